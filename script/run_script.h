// Running a line of script text at once: menu items, keys, tools, dialog
// buttons, command-line arguments and stored command texts compile their
// line into a temporary script, run it and record it in the macro
// recorder. Also the exchange of the fixed separators and the user's.
#ifndef VORLA_SCRIPT_RUN_SCRIPT_H
#define VORLA_SCRIPT_RUN_SCRIPT_H

#include <cstdint>

// The fixed separators in which stored command texts are written.
enum : char { FIXED_DECIMAL = '.', FIXED_LIST = ',', FIXED_STATEMENT = ';' };

// Running

// Compiles the NUL-terminated line into a temporary script (in this call's
// storage, the text used in place) and runs it. `fixed` non-zero: the line
// is written with the fixed separators. A leading "+" is skipped; a
// leading "@" (after it) keeps the line out of the macro recorder. 1 when
// the run posted no new error (also for a null or empty text), else 0;
// the error is left pending for the caller to report. The value the
// line's last call returned is left in the result register (empty when
// it made none). Re-entrant.
int16_t run_script_text_ex(const char *text, int fixed);
// run_script_text_ex of a line in the user's separators. Text from
// outside goes in only as a quoted literal (foundation/script_quote.h).
int run_script_text(const char *text);
// Runs core message `n` (fixed separators; each statement separator
// starts a new line, so one message holds several statements).
int16_t run_script_message(int n);

// Separators

// Rewrites the text in place, replacing the characters a, b, c by x, y, z
// at once (so two of them may be exchanged) outside quoted texts and {}
// comments; a run of two or more equal separators is left as it stands.
void swap_separators(char *text, char a, char b, char c, char x, char y, char z);

#endif
