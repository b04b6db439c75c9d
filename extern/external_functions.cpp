#include "extern/external_functions.h"

// No external program or library is attached in this build.
int external_function_flags(const LenString *, const LenString *) { return -1; }
