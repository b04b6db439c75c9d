#include "script/run_script.h"

// Scripts cannot be compiled yet: nothing runs, and nothing is reported
// done.
int run_script_text(const char *) { return 0; }
