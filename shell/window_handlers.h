// What the event dispatcher keeps in every window record for the window's
// toolkit side, and the pointer flags it hands the window operations.
#ifndef VORLA_SHELL_WINDOW_HANDLERS_H
#define VORLA_SHELL_WINDOW_HANDLERS_H

#include <cstdint>

struct _XIC;

// Pointer flags of the pointer moved, pressed and released operations;
// the tracking word of the event loop uses the same bits.
enum : uint16_t {
  POINTER_CONTROL = 0x0001,
  POINTER_SHIFT = 0x0002,
  POINTER_MULTI_SECOND = 0x0004,  // release: quick release in a sequence, with 0x0008
  POINTER_MULTI_THIRD = 0x0008,
  POINTER_QUICK_CLICK = 0x0010,  // released within 250 ms and 5 pixels
  POINTER_RESTING = 0x0020,      // idle repeat while the button is held still
  POINTER_BUTTON1 = 0x0040,      // also any button but 2 and 3
  POINTER_BUTTON3 = 0x0100,
  POINTER_BUTTON2 = 0x0200,
  POINTER_ALT = 0x0400,
};

// Bits of the geometry-guard word: set while the program itself moves,
// resizes or raises the window, so its own notifications do not start the
// same change again.
enum : uint16_t { GUARD_MOVING = 0x01, GUARD_RESIZING = 0x02, GUARD_RAISING = 0x04 };

// The toolkit side of a window. Its X window is the port's drawable (the
// drawing area's, a dialog's bulletin board's).
struct WindowShellPart {
  void *widget;                 // the shell (a Widget); null: no toolkit side
  int32_t x, y, width, height;  // stored position and size, pixels
  uint16_t geometry_guard;      // GUARD_*
  int32_t scroll_v, scroll_h;   // scroll offset, pixels
  uint16_t configured;          // document dialogs: 0 until their geometry is taken
  _XIC *input_context;          // keys are looked up through it; null: none
  void *scroll_bars[2];         // horizontal, vertical (Widgets); null: absent
  void *main_widget;            // the main window, a dialog's bulletin board
  int16_t sub_kind;             // the named-item code the window was made for, else 0
};

#endif
