// Uses of script objects by documents, windows and controls.
#ifndef VORLA_SCRIPT_SCRIPT_USE_H
#define VORLA_SCRIPT_SCRIPT_USE_H

struct ScriptObject;

// Drops one use of the script held in `*script` and clears the field.
void script_release(ScriptObject **script);

#endif
