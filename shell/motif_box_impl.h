// What the Motif message box and progress box share: one widget set (at
// most one of the two boxes exists), the button values and the result,
// and the modal run that shows either.
#ifndef VORLA_SHELL_MOTIF_BOX_IMPL_H
#define VORLA_SHELL_MOTIF_BOX_IMPL_H

#include <Xm/Xm.h>

#include <cstdint>

// The values of buttons 0, 1 and 2 (OK, Cancel, Help children) and the
// answer: the type's default until a button is pressed.
struct BoxResult {
  int16_t values[3];
  int16_t result;
};

enum MotifBoxKind { MOTIF_BOX_MESSAGE, MOTIF_BOX_PROGRESS };

struct MotifBoxState {
  Widget box;  // the message dialog "msg" or the working dialog "prg"; null: none
  MotifBoxKind kind;
  Widget buttons[3];
  Widget bar;  // the progress box's bar "scale", or null
  BoxResult result;
  int focus_index;  // the button that takes the focus when the box maps
  int16_t done;     // ends the modal run
  bool answered;    // a button was pressed since the box was prepared
  int percent;      // the progress last shown; 0 after a reset
};
extern MotifBoxState motif_box;

// The box of `kind` with `message` and `title` set on it, made when there
// is none (destroying a box of the other kind): null when it cannot be
// made (no menu bar to own it, or the toolkit refused). Frees neither
// string.
Widget motif_box_prepare(MotifBoxKind kind, XmString message, XmString title);
// Labels button `index` with message-file text `message` and manages it;
// message 0 unmanages it.
void motif_box_label_button(int index, int message);
// Centres the box, shows it and runs the modal loop until a button, an
// interrupt key or the window manager closes it, or the progress box is
// hidden; then restores what showing changed. The answer.
int motif_box_run();
// Shows `box` (a dialog's child) with the rest of the interface
// insensitive, busy bit `busy_bit` set, and runs the modal loop until
// *done is set; then takes the box down and gives the interface back.
void motif_box_run_modal(Widget box, int16_t *done, uint16_t busy_bit);

// Moves a box made a moment ago, which has no size until it is first
// managed, to the middle of the screen at its preferred size.
void motif_box_centre(Widget box);

// The title as a compound string in the display character set; a null
// title is core message 529.
XmString motif_box_title(const char *title);

// Wraps `text` into lines for the box: a line feed or carriage return
// ends a line; a line wider than `width` (as `measure` finds it) breaks at
// its last blank, or after the character that overflowed when it has
// none. `line` receives each line in order.
struct BoxWrapOps {
  int (*measure)(void *context, const char *text, int length);
  void (*line)(void *context, const char *text, int length);
  void *context;
};
void box_wrap_text(const char *text, int width, const BoxWrapOps *ops);

// The percentage the bar moves to after an update of `done` of `total`
// when `shown` was shown last (0: none since the reset), or -1 when the
// bar stays: totals of 0 or less show nothing, and the bar moves in steps
// of at least 5.
int progress_next_percent(int shown, int64_t done, int64_t total);

#endif
