// Uses of script objects by documents, windows, controls and running code.
#ifndef VORLA_SCRIPT_SCRIPT_USE_H
#define VORLA_SCRIPT_SCRIPT_USE_H

struct ScriptObject;

// Drops one use of the script held in `*slot`. The release of the last use
// detaches the script from the debugger, its named events and the extern
// slots of running scripts, frees its contents and takes it off the script
// list; then, unless the caller owns the record (flag 0x2000), frees the
// source and the record and clears `*slot`. A null script, or a permanent
// one (header flag 0x0001), is left untouched.
void script_release(ScriptObject **slot);
// Frees the run-time tables made by linking (reference caches and their
// converted copies, extern slots, procedure table) and clears the linked
// flag; the globals stay.
void script_free_link_tables(ScriptObject *script);

// Frees the global variables and what they own (texts, arrays).
void script_free_globals(ScriptObject *script);

#endif
