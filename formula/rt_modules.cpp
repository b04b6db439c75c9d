#include "formula/rt_modules.h"

// No module is listed in this build, so no module knows a name.
int rt_lookup_function() { return 0; }
