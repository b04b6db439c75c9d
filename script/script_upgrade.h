// Script text upgrade: rewrites the source of old scripts whose real-time
// functions and timed statements no longer exist.
#ifndef VORLA_SCRIPT_SCRIPT_UPGRADE_H
#define VORLA_SCRIPT_SCRIPT_UPGRADE_H

struct ScriptObject;

// Rewrites the script's source in place: the old real-time functions
// become functions of the module "rt" (names matched without regard to
// case, also inside quotes and comments, where names stand apart), and
// the old timed-execution and server statements become comments. When
// anything changed the script is compiled again from the new source. The
// number of kinds of change made; 0 when nothing changed, the script or
// its source is missing, or memory ran out.
int upgrade_script_text(ScriptObject *script);

#endif
