// Running a line of script text as a temporary script.
#ifndef VORLA_SCRIPT_RUN_SCRIPT_H
#define VORLA_SCRIPT_RUN_SCRIPT_H

#include <cstdint>

// The flags word that a script command sets letter by letter; code that
// runs commands on the program's behalf clears it around them.
extern uint32_t script_flags_word;

// Compiles and runs the NUL-terminated script text; 1 on success, 0 with
// the error posted. Text from outside goes in only as a quoted literal
// (foundation/script_quote.h).
int run_script_text(const char *text);

#endif
