// libp11-kit, loaded with libcurl through JUCE, keeps the locale path list glibc builds for it in its
// load-time initialiser when LOCPATH is set, before main runs. The fast unwinder sees only glibc's frame.
// LeakSanitizer reads these suppressions in addition to tests/lsan.supp.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:__argz_add_sep\n"
           "leak:libp11-kit\n";
}
