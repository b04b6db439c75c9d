// The progress box: a modal box with a message, a bar and one button,
// shown while a transfer runs; what runs meanwhile updates and closes it.
#ifndef VORLA_SHELL_PROGRESS_BOX_H
#define VORLA_SHELL_PROGRESS_BOX_H

#include <cstdint>

// Shows the progress box with `text` and `title` (null: the program's
// title) until progress_close or its button ends it; the answer, 1 when
// no box can be shown (and after a user interrupt).
int win_progress_box(const char *text, const char *title);
// While a box is up, moves the bar to done of total.
void progress_set_value(int64_t done, int64_t total);
// While a box is up, takes the progress box down; box_result becomes 2.
void progress_close();

#endif
