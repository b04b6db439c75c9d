// Window events for scripts: before a worksheet window performs its
// default action for a press, a key, an entry or a cell under the
// pointer, the handler of the document's script (or of the drawing object
// concerned) runs, may change the event's two values and may cancel the
// action.
#ifndef VORLA_SHEETWIN_WINDOW_EVENTS_H
#define VORLA_SHEETWIN_WINDOW_EVENTS_H

#include <cstdint>

struct DrawObject;
struct WindowRecord;

// Runs the handler of event `kind` for the worksheet window; `point` the
// pair (vertical, horizontal) or null, `first` and `second` the in-out
// values or null. 1 when the default action may go on, 0 when the handler
// cancelled it or closed the window.
int script_fire_window_event(int kind, WindowRecord *window, DrawObject *object,
                             const int32_t point[2], int16_t *first, int16_t *second);

#endif
