// What the X side of the clipboard keeps between its files: the held
// data, the selection window and the waits for other owners.
#ifndef VORLA_SHELL_CLIP_IMPL_H
#define VORLA_SHELL_CLIP_IMPL_H

#include <X11/Xlib.h>

#include <cstdint>

struct ImageRecord;

// The data the program holds for the selections: what it put, or what a
// foreign owner sent.
struct ClipHeld {
  char *bytes;     // owned, NUL after the last byte; for kind 2 the pixmap id
  int32_t length;  // bytes held
  int16_t kind;    // CLIP_*, CLIP_AWAITING while a request waits
  int16_t offered;
  Time time;
  bool own_pixmap;  // the pixmap was made here and is freed with the data
};
extern ClipHeld clip_held;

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

// Frees the held data and sets length, kind, offered kind and time to 0.
void clip_clear_held();
// Replaces the held data by `length` bytes of `data` (a NUL after them).
// False when memory ran out (nothing held then).
bool clip_hold_bytes(const char *data, int32_t length, int kind);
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
