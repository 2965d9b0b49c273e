// Linked into the eyrie program only. Under LeakSanitizer: libdbus, which SDL's video start-up loads,
// keeps a buffer for the life of the process (only dbus_shutdown frees it, and SDL never calls it).
// That is not ours to free. The OpenGL driver's allocations are kept reachable instead (see
// keepDisplayLibrariesLoaded in windowed_run.cpp), so every other leak is still reported.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
