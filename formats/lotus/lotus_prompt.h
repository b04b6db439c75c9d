// Asking the user about a problem met while converting a 1-2-3 or SYLK
// file: a dialog script made from message 1096 around a message that names
// the cell or the name, the text quoted as a script literal.
#ifndef VORLA_FORMATS_LOTUS_LOTUS_PROMPT_H
#define VORLA_FORMATS_LOTUS_LOTUS_PROMPT_H

#include "foundation/pstring.h"

// The answers of the dialog.
enum : int { LOTUS_ANSWER_CANCEL = 0, LOTUS_ANSWER_ASK_AGAIN = 1, LOTUS_ANSWER_STOP_ASKING = 2 };

// Runs the dialog script (fixed separators) and gives its answer in
// *answer: 1, or 0 when the script failed or gave no number. The windows
// install the box at start-up (lotus_prompt_script, shell/lotus_prompt_box.h);
// until then (the batch tool) the conversion goes on without asking. Tests
// replace it to answer as a user would.
extern int (*lotus_prompt_runner)(const char *script, double *answer);

// Asks about problem message `n` (1071, 1073, 1074, 1098) naming
// `subject`. 1 with the answer, 0 when the subject cannot be quoted or the
// runner gave no number. Saves the current document and cell around it.
int lotus_prompt_ask(int n, const LenString *subject, double *answer);

// Runs message 1267 about a name that is no name of ours; 1 with the text
// the answer gives in `name` (256 bytes), 0 when it gives none.
int lotus_prompt_rename(const LenString *name, LenString *renamed);

#endif
