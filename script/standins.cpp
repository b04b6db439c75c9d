// The script machinery's stand-ins besides the commands of
// pending_executors (dispatch_table.cpp), in one place so that later work
// finds them: the rename tables of the script text upgrade replace them.
#include "script/script_upgrade.h"

// Old texts are kept as they are.
int upgrade_script_text(ScriptObject *) { return 0; }
