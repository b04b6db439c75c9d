// The core initialisation of start-up: what the formula language needs
// before any document is opened.
#ifndef VORLA_SHELL_CORE_INIT_H
#define VORLA_SHELL_CORE_INIT_H

#include "foundation/pstring.h"
#include "sheet/core_names.h"

struct ScriptObject;

// The start-up script (core message 2061 + the product variant) and the
// application script (1980), files looked for beside cmds.dat.
extern char startup_script_name[PSTR_MAX_LEN + 1];
extern char application_script_name[PSTR_MAX_LEN + 1];
// The scripts loaded from them (one use held by start-up), or null.
extern ScriptObject *application_script;
extern ScriptObject *startup_script;
// Non-zero while core_init loads and runs the start-up scripts.
extern int16_t start_up_running;

// The core's start-up, once, after the message file and before the
// command line: loads the commands file `commands_path` (a second call
// finds it loaded), checks its opcode table (building the opcode class
// table), seeds the random generator from the time of day, fills the name
// lists and the standard date and time pictures from core messages, loads
// the built-in collation, makes the screen device current (once it has
// started), loads the product strings, chooses the scripts, repairs
// the separators, then loads the application script and runs the start-up
// script, both from the directory of the commands file. 1, or 0 with the
// error posted (699 for an opcode table that is not this program's, 21
// when memory runs out; then no name list is held) and shown.
int core_init(const LenString *commands_path);
// Releases the scripts core_init loaded and unloads the real-time modules
// (quitting).
void core_release_scripts();
// Frees the name lists and pictures that core_init filled (tests).
void core_free_name_lists();

#endif
