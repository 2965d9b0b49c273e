// Linked into every test program that draws (tests/CMakeLists.txt). Under AddressSanitizer: the OpenGL driver
// (Mesa, loaded at run time) and libdbus (loaded by SDL's video start-up) keep allocations for the life of
// the process, and the driver's frames cannot be unwound to name it in a suppression. Leak checks are left to
// the headless programs; every other check (overflows, use after free) stays on here.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
