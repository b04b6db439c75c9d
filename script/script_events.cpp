#include "script/script_events.h"

ScriptCallFrame *script_call_frames;

// No script can run before the interpreter exists: nothing to fire.
void script_fire_event(ScriptObject *, int, void *, WindowRecord *) {}
