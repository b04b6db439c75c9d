// Kept apart from the rest of the runner: tests of code that runs command
// text replace this one function.
#include "script/run_script.h"

int run_script_text(const char *text) { return run_script_text_ex(text, 0); }
