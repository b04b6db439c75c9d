// The blinking text caret: one pixel wide, shown in one window at a time,
// drawn over pixels it saves and puts back.
#ifndef VORLA_SHELL_CARET_H
#define VORLA_SHELL_CARET_H

#include <cstdint>
#include <ctime>

#include "graphics/device.h"

struct WindowRecord;

// What a window keeps of its caret (port pixels, inclusive edges).
struct CaretState {
  Rect rect;          // where the caret should be, already clipped
  Rect drawn_rect;    // where it was last drawn; right = left
  int16_t wanted;     // the window wants a caret
  int16_t drawn;      // the caret is drawn
  time_t last_blink;  // the clock at the last blink step; 0 after a move or erase
};

// The "noBlink" resource: the caret is drawn once and stays.
extern int16_t caret_no_blink;
// The window whose text has the keyboard entry, or null: the caret is
// shown there, else in the first shown window.
extern WindowRecord *keyboard_entry_window;
// The blinking clock (seconds); tests put a fake one here.
extern time_t (*caret_clock)();

// Places the window's caret at the text baseline point (v, h) in the
// current font, cut to `clip`; an empty result, or an iconified or hidden
// window, wants no caret.
void caret_set(WindowRecord *window, int32_t v, int32_t h, const Rect *clip);
// The caret is wanted while the window is shown and its rectangle is not
// empty.
void caret_update_visibility(WindowRecord *window);
// The window wants no caret; a shown front window's caret goes at once.
void caret_hide(WindowRecord *window);
// On every idle tick and after input and exposures: moves, blinks (at
// most once a second of the clock) or, with `force` non-zero or no caret
// wanted, erases the caret of the caret's window.
void caret_blink(int force);

// Mode 1 draws the caret rectangle in the current port, saving the pixels
// under it first and alternating black and white; mode 0 only puts the
// saved pixels back. Either first puts back pixels saved in another port.
// The X side of the screen's pixel hooks' draw_caret, which the caret
// draws through (graphics/screen_pixel_hooks.h).
void caret_draw(int32_t top, int32_t left, int32_t bottom, int32_t right, int mode);
// The window is closing as a port: the pixels saved from it are dropped
// without being put back.
void caret_forget_image(WindowRecord *window);
void caret_forget_port(const struct Port *port);

#endif
