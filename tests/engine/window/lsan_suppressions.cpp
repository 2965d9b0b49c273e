// Under LeakSanitizer: libdbus, which SDL's video start-up loads, keeps a buffer for the life of the
// process (only dbus_shutdown frees it, and SDL 2.26 never calls it). That is not ours to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
