// What the X side of the clipboard shares between its files: the
// selection window, the atoms and the waits for other owners.
#ifndef VORLA_SHELL_CLIP_IMPL_H
#define VORLA_SHELL_CLIP_IMPL_H

#include <X11/Xlib.h>

#include <cstdint>

#include "shell/clip_held.h"

struct ImageRecord;

// How long a foreign owner may take to answer a request or to send the
// next piece of an incremental transfer, in milliseconds.
extern int clip_answer_timeout_ms;

// The display, or null when the program runs without one.
Display *clip_display();
// The window that owns the selections (the application shell's), or None.
Window clip_window();
// The time of the last user event, or CurrentTime before any.
Time clip_user_time();
// The largest piece of property data one request carries, in bytes.
long clip_piece_bytes(Display *display);
// The selection atoms and targets the exchange uses.
Atom clip_atom_clipboard();
Atom clip_atom(int startup_atom);

// The selections' entries of the held clipboard, as the shell installs
// them.
extern const ClipSelections clip_x_selections;
// Asks the owner of `selection` to convert it to `target` and waits,
// handling only selection events, until the answer came or the time ran
// out (nothing held then).
void clip_request_and_wait(Atom selection, Atom target);
// Takes in the answer to a request: the held data becomes what the owner
// sent, also in incremental pieces.
void clip_receive(const XSelectionEvent *notify);
// Answers another client's request for the selection.
void clip_answer_request(const XSelectionRequestEvent *request);
// Writes the held bytes to the requestor's property in pieces; 0 when an
// X error interrupted it (the property deleted).
int clip_send_in_pieces(const XSelectionRequestEvent *request, Atom property);
// SelectionClear, SelectionRequest and SelectionNotify of the window.
void clip_selection_event(XEvent *event);

// Pixmaps of pictures: a new pixmap of the screen's depth showing the
// bitmap (0 when it cannot be made), and a new bitmap read from a pixmap
// (null when it cannot be read).
Pixmap clip_pixmap_from_image(Display *display, const ImageRecord *image);
ImageRecord *clip_image_from_pixmap(Display *display, Pixmap pixmap, int32_t size[2]);

#endif
