// Finding windows by kind (sheet/window_kind.h): what a window is, stored
// in its record; the registry chooses its list by the kind's WindowType.
#ifndef VORLA_SHELL_WINDOW_KINDS_H
#define VORLA_SHELL_WINDOW_KINDS_H

#include "sheet/window_kind.h"

struct WindowRecord;
struct WorksheetDocument;

// The first window of `kind` (see the registry's rules), or null.
WindowRecord *first_window_of_kind(int kind);
// The next window of the same kind as `window` in its list, or null.
WindowRecord *next_window_of_kind(WindowRecord *window);
// The front worksheet window showing `document`, or null.
WindowRecord *first_window_showing(const WorksheetDocument *document);
// Whether the window is still registered and of `kind` (-1 any): what a
// handler asks after a script or an object handler ran.
bool is_window_of_kind(const WindowRecord *window, int kind);

#endif
