// The scroll bars of document windows as their records keep them: each
// bar's range, slider and value follow what the window shows, and are
// shown on the toolkit's bars through its hooks (the bars themselves and
// the user's actions on them: shell/window_scrollbars_motif.h).
#ifndef VORLA_SHELL_WINDOW_SCROLLBARS_H
#define VORLA_SHELL_WINDOW_SCROLLBARS_H

struct WindowRecord;

// The visible fraction (0..1) a window kind's bar shows, for the kinds
// whose rule lives with their contents; `leave` set: the bar is left as
// it is. Null (or a kind not given): a fixed 20-pixel slider. `kind` is
// one of the window kinds.
using ScrollFraction = double (*)(WindowRecord *window, bool vertical, bool *leave);
void win_set_scroll_fraction(int kind, ScrollFraction rule);

// Brings stale ranges up to date and sets both bars' values (pixels).
void win_update_scrollbars(WindowRecord *window, int v, int h);
// Recomputes the ranges, slider sizes and values by window kind.
void win_compute_scroll_ranges(WindowRecord *window);

#endif
