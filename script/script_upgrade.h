// Script text upgrade: rewrites the source of old scripts whose real-time
// functions and timed statements no longer exist.
#ifndef VORLA_SCRIPT_SCRIPT_UPGRADE_H
#define VORLA_SCRIPT_SCRIPT_UPGRADE_H

struct ScriptObject;

// Rewrites the script's source in place and recompiles it when anything
// changed. The number of kinds of change made; 0 when nothing changed.
// The rename tables are not built yet: it changes nothing and gives 0.
int upgrade_script_text(ScriptObject *script);

#endif
