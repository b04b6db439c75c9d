// Inside the worksheet window's keys: the keyboard selection modes and
// where a focused sheet control lies.
#ifndef VORLA_SHEETWIN_KEYS_IMPL_H
#define VORLA_SHEETWIN_KEYS_IMPL_H

#include <cstdint>

struct ControlRecord;
struct WindowRecord;

// key_select_mode: the low two bits are the mode, the others mark how it
// went on.
enum : int16_t {
  KEY_MODE_EXTEND = 1,
  KEY_MODE_ADD = 2,
  KEY_MODE_ADD_STARTED = 6,  // add, after the added range was started
  KEY_MODE_SHIFT_STARTED = 8,
};

// Movement codes of the navigation slot besides the pointer's own.
enum { NAV_SELECT_KEY = 16, NAV_SHIFT_UP = 17, NAV_SHIFT_DOWN = 18, NAV_EDIT_CELL = 19 };

// The focused control's rectangle in the window: its host object's frame
// (scrolling the window to the host when it is not on screen), else its
// place in the window's control list. False when neither is known.
bool keys_control_rect(WindowRecord *window, ControlRecord *control, int32_t rect[4]);

#endif
