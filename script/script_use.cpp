#include "script/script_use.h"

// Script objects are not made yet, so a holder's use is only given up.
void script_release(ScriptObject **script) { *script = nullptr; }
