// The sanitizers' settings for every executable of a sanitized build (cmake/Sanitizers.cmake).
// The runtimes call these hooks at start-up; options given in ASAN_OPTIONS, UBSAN_OPTIONS or
// LSAN_OPTIONS still win over them.
//
// Suppressions name only third-party libraries, each with the reason it is there. A report
// from our own code is a fault to mend, never a line here.

extern "C" {

const char* __asan_default_options() {
    // Stack use after return catches a coroutine frame read after it went; the rest makes a
    // report stop the test that caused it.
    return "detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
           ":detect_leaks=1:halt_on_error=1";
}

const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}

const char* __lsan_default_suppressions() {
    // Qt PDF (with the PDFium inside it) keeps blocks of a loaded document after the document
    // is closed and destroyed; reading a PDF's text through a QPdfDocument on the stack is
    // enough to show it.
    return "leak:libQt6Pdf.so\n";
}

}  // extern "C"
