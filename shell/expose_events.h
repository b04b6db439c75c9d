// Exposure events between the steps of a script: after each statement the
// windows the statement uncovered are redrawn at once, unless the command
// that ran asked not to be refreshed (formula/statement_exposures.h).
#ifndef VORLA_SHELL_EXPOSE_EVENTS_H
#define VORLA_SHELL_EXPOSE_EVENTS_H

struct WindowRecord;

// Handles the pending exposure events without waiting for more.
void process_expose_events();
// Repaints `window` (null: every window) whole, with its controls, and
// dispatches the exposures at once.
void win_repaint_now(WindowRecord *window);

#endif
