// Linked, in sanitizer builds, into the program and the tests that run its
// Qt Quick interface. Qt's libraries have no frame pointers, so the fast
// unwinder stops at their first frame and the leak suppressions for Qt's own
// caches (tools/lsan.supp) cannot match; the slow unwinder follows the stack
// deep enough for them (eight frames reach them), at a cost in speed that
// grows with the depth. Options given in ASAN_OPTIONS still win.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char *__asan_default_options()
{
    return "fast_unwind_on_malloc=0:malloc_context_size=8";
}
#endif
