// The program's own help: its help file in the product directory, shown
// from the Help menu (Contents, Search) and from F1 (the topic of the
// menu item or function at hand). One help window shows it; the
// operations open it or bring it to the front.
#ifndef VORLA_HELP_HELP_PROGRAM_H
#define VORLA_HELP_HELP_PROGRAM_H

#include "foundation/pstring.h"

// Shows the first topic (the contents). 1, or 0 with the error posted.
int help_program_contents();
// Shows the topic named `text` (blanks and case ignored), else the first
// place the text stands. 1, or 0 with the error posted (message 1273 when
// it stands nowhere).
int help_program_search(const LenString *text);
// Asks for the text to search for, then searches; 1 also when the user
// cancelled.
int help_program_ask_and_search();
// Shows the topic named `name`, else the contents.
int help_program_context(const LenString *name);
// Shows the topic of what the front window has at hand: in a worksheet,
// the function whose name stands before the caret of the edit line (or
// the first one of its text); else the contents.
int help_program_front_context();

// How the interactive program asks for the search text: true with the
// text in `out`, false when the user cancelled. Without one (the batch
// tool) nothing is asked and nothing searched.
using HelpAskText = bool (*)(LenString *out);
void help_install_ask_text(HelpAskText ask);

#endif
