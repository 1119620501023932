// Leaks that LeakSanitizer reports inside system libraries, not in our code:
// fontconfig keeps a few patterns of its font cache until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
