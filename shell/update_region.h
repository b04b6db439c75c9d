// The screen's update-region operations on the current port (queue a
// repaint, test and clip against what is being repainted), and what the
// device tells the shell when a port closes.
#ifndef VORLA_SHELL_UPDATE_REGION_H
#define VORLA_SHELL_UPDATE_REGION_H

#include <X11/Xlib.h>

#include <cstdint>

#include "graphics/device.h"

struct WindowRecord;

// Queues a repaint of the rectangle: a synthetic exposure of the port's
// window, painted when the event loop delivers it. 1; 0 without a window.
int upd_invalidate_rect(int32_t top, int32_t left, int32_t bottom, int32_t right);
// Non-zero when the rectangle meets the port's update region.
int upd_rect_needs_paint(int32_t top, int32_t left, int32_t bottom, int32_t right);
// Cuts the rectangle to what is being painted: the exposed area while an
// exposure is repainted, the port rectangle otherwise. 0 when nothing is
// left, or the port's window is iconified or hidden. A port without a
// window draws everything.
int upd_clip_to_update(Rect *rect);

// Fills slots 0 to 2 of the screen update-region table and makes it
// current.
void upd_install_screen_table();

// The rectangle (port coordinates) as an X rectangle of the port's
// drawable: mapped, normalised and moved by the port's origin.
XRectangle upd_port_xrect(const Port *port, int32_t top, int32_t left, int32_t bottom,
                          int32_t right);

// How long wait_for_expose waits, in milliseconds.
extern int32_t expose_wait_ms;

// Waits up to about two seconds for the first exposure of `xwindow`
// (`window`'s or another's), which stays queued; a shown window that has
// none half-way is mapped again once. False when none came: the caller
// goes on without it.
bool wait_for_expose(WindowRecord *window, Window xwindow);

#endif
