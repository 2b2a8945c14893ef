// Linked into every test executable of the address-sanitizer build; what it turns off is said where the
// options are set (cmake/TarvelModule.cmake). ASAN_OPTIONS from the environment still add to them.
extern "C" const char* __asan_default_options() { return TARVEL_TEST_ASAN_OPTIONS; }
