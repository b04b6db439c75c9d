// The sort dialog: the range to sort and up to two keys, each with its
// order, asked for in one box.
#ifndef VORLA_SHELL_SORT_DIALOG_H
#define VORLA_SHELL_SORT_DIALOG_H

struct WindowRecord;

// Asks for the range (filled from the window's first selected range) and
// its keys, then sorts with the sort statement, as a script would; the
// range stays selected.
void sort_dialog_ask(WindowRecord *window);

#endif
