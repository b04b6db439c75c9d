#include "script/script_upgrade.h"

// The rename tables are not built yet: old texts are kept as they are.
int upgrade_script_text(ScriptObject *) { return 0; }
