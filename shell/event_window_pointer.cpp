// The pointer half of the window event dispatcher: presses, releases and
// motion, with the drag protocol the event loop and the idle tick share.
#include <cstdlib>

#include "shell/caret.h"
#include "shell/event_loop.h"
#include "shell/event_window_dispatch.h"
#include "shell/event_window_impl.h"
#include "shell/idle_tick.h"
#include "shell/key_translate.h"
#include "shell/popup.h"
#include "shell/window_registry.h"

// Turns button and motion events into calls of a window's pointer handlers. A press makes its
// window the tracking window and gathers button, modifier and repeat-click bits in *track_state;
// motion hands the active ones on to pointer_moved; a release ends the drag and calls
// pointer_released. A press or move handler can end the drag early by setting a stop bit, and the
// release handler then runs at once. Each position pair holds the vertical coordinate first.
int32_t press_pos[2];
// Where the last press that was no repeat click ended. Repeat clicks leave it alone, so a third
// click is measured from the first and not from the second.
int32_t click_anchor[2];
Time press_time, release_time;
Time last_event_time;
// Kept with the pointer events that clear it (shell/popup.h).
int16_t popup_pending;

namespace {

// A click stays a click within this time (server milliseconds) and this
// distance (pixels, horizontal plus vertical).
const Time CLICK_TIME = 250;
const int32_t CLICK_DISTANCE = 5;
// What a stopped press passes on to its release.
const uint16_t STOPPED_PRESS_KEEP = 0x27df;

enum { BELL_PERCENT = 50 };
// Rows (lines) a notch of the wheel scrolls.
constexpr int WHEEL_ROWS = 3;

bool near(const int32_t a[2], const int32_t b[2]) {
  return std::labs(static_cast<long>(a[0]) - b[0]) + std::labs(static_cast<long>(a[1]) - b[1]) <=
         CLICK_DISTANCE;
}

// Server times wrap: the unsigned 32-bit difference is the elapsed time.
bool soon_after(Time later, Time earlier) {
  // Time can be wider than 32 bits, so the cast is what makes the wrap work: from 4294967196 to 50
  // gives 150, which is within the limit.
  return static_cast<uint32_t>(later - earlier) <= CLICK_TIME;
}

uint16_t button_bit(unsigned int button) {
  if (button == Button3) return POINTER_BUTTON3;
  if (button == Button2) return POINTER_BUTTON2;
  return POINTER_BUTTON1;
}

void drop_outer_stop(uint16_t stop_bits) {
  if (outer_track_state != nullptr) *outer_track_state |= stop_bits;
}

// The end of a click: a drag a window operation stopped ends here too.
void click_end(uint16_t flags) {
  if (!(*track_state & TRACK_MULTI_CLICK)) {
    // Saved before tracking_stop, which may overwrite pointer_pos with -1.
    click_anchor[0] = pointer_pos[0];
    click_anchor[1] = pointer_pos[1];
  }
  // A stopped drag loses its whole state; an ordinary end keeps the multi-click bit, by which the
  // next press knows a third click from a second.
  if (*track_state & TRACK_STOP_BITS) {
    tracking_stop(pointer_pos);
  } else {
    *track_state &= TRACK_MULTI_CLICK;
  }
  popup_pending = 0;
  tracking_release(tracking_window, tracking_window_type, pointer_pos, flags);
}

void press(WindowRecord *window, XButtonEvent *event) {
  if (modal_window != nullptr && window != modal_window) {
    XBell(event->display, BELL_PERCENT);
    return;
  }
  press_hold = 1;
  tick_count = 0;
  uint16_t bit = button_bit(event->button);
  *track_state = static_cast<uint16_t>((*track_state & TRACK_MULTI_CLICK) | bit);
  press_pos[0] = last_pointer_pos[0] = pointer_pos[0];
  press_pos[1] = last_pointer_pos[1] = pointer_pos[1];
  press_time = event->time;
  uint16_t flags = bit;
  if (soon_after(event->time, release_time) && near(click_anchor, pointer_pos)) {
    // A quick second press finds the bit clear, counts as POINTER_MULTI_SECOND and sets it; a
    // quick third, and any quick one after that, finds it set and counts as POINTER_MULTI_THIRD.
    uint16_t kind = (*track_state & TRACK_MULTI_CLICK) ? POINTER_MULTI_THIRD : POINTER_MULTI_SECOND;
    flags |= kind;
    *track_state |= static_cast<uint16_t>(kind | TRACK_MULTI_CLICK);
  } else {
    *track_state &= static_cast<uint16_t>(~TRACK_MULTI_CLICK);
  }
  uint16_t modifiers = pointer_modifier_flags(event->state);
  flags |= modifiers;
  *track_state |= modifiers;
  tracking_window = window;
  window_prepare(window);
  // Noted before the handler runs, because the handler may close the window; tracking_release
  // compares the type before it calls the window again.
  tracking_window_type = window->window_type;
  if (window->handlers.pointer_pressed != nullptr)
    window->handlers.pointer_pressed(window, pointer_pos[0], pointer_pos[1], flags);
  if (!(*track_state & TRACK_STOP_BITS)) return;
  // The signed difference lets release_time only move forward, wrap included, so a later release
  // handled while the handler ran is not set back.
  if (static_cast<int32_t>(event->time - release_time) > 0) release_time = event->time;
  click_end(static_cast<uint16_t>((*track_state & STOPPED_PRESS_KEEP) | POINTER_QUICK_CLICK));
}

void release(XButtonEvent *event) {
  // No press is active if, for instance, its handler already stopped it; the real release then has
  // nothing left to end.
  if (!(*track_state & TRACK_ACTIVE_BITS)) {
    tracking_window = nullptr;
    return;
  }
  uint16_t flags = button_bit(event->button);
  release_time = event->time;
  if (soon_after(event->time, press_time) && near(press_pos, pointer_pos))
    flags |= (*track_state & TRACK_MULTI_CLICK) ? (POINTER_MULTI_SECOND | POINTER_MULTI_THIRD)
                                                : POINTER_QUICK_CLICK;
  flags |= pointer_modifier_flags(event->state);
  click_end(flags);
}

// A notch of the wheel (buttons 4 and 5) scrolls the window's view, as
// the arrows of its scroll bar do; it selects nothing.
void wheel(WindowRecord *window, XButtonEvent *event) {
  if (event->type != ButtonPress || window->handlers.scroll_key == nullptr) return;
  if (modal_window != nullptr && window != modal_window) return;
  const int code = event->button == Button4 ? KEY_CODE_UP : KEY_CODE_DOWN;
  window_prepare(window);
  // Checked before each row, since the handler may close the window.
  for (int i = 0; i < WHEEL_ROWS && is_window_of_type(window, -1); i++)
    window->handlers.scroll_key(window, code, 0);
}

}  // namespace

uint16_t pointer_modifier_flags(unsigned int state) {
  uint16_t flags = 0;
  if (state & ControlMask) flags |= POINTER_CONTROL;
  if (state & ShiftMask) flags |= POINTER_SHIFT;
  if (state & Mod1Mask) flags |= POINTER_ALT;
  return flags;
}

void tracking_stop(int32_t pos[2]) {
  // Without TRACK_KEEP_POSITION the release handler gets -1, -1 instead of a place in the window.
  if (!(*track_state & TRACK_KEEP_POSITION)) pos[0] = pos[1] = -1;
  drop_outer_stop(*track_state & TRACK_STOP_BITS);
  *track_state = 0;
}

void tracking_release(WindowRecord *window, int type, const int32_t pos[2], uint16_t flags) {
  if (window != nullptr && is_window_of_type(window, type) &&
      window->handlers.pointer_released != nullptr) {
    tracking_window = window;
    window_prepare(window);
    window->handlers.pointer_released(window, pos[0], pos[1], flags);
  }
  tracking_window = nullptr;
}

void button_event(WindowRecord *window, XButtonEvent *event) {
  last_event_time = event->time;
  if (input_block_word & ~INPUT_BLOCK_SPLASH) {
    if (event->type == ButtonPress) XBell(event->display, BELL_PERCENT);
    return;
  }
  if (event->button == Button4 || event->button == Button5) {
    wheel(window, event);
    return;
  }
  pointer_pos[0] = event->y;
  pointer_pos[1] = event->x;
  if (event->type == ButtonPress)
    press(window, event);
  else
    release(event);
}

void motion_event(WindowRecord *window, XMotionEvent *event) {
  bool dragging = (*track_state & TRACK_ACTIVE_BITS) != 0;
  if (popup_pending || input_block_word != 0) return;
  if (dragging && window != tracking_window) return;
  last_event_time = event->time;
  // The window went away in mid-drag: the state is dropped and no release handler is called.
  if (dragging && !is_window_of_type(tracking_window, tracking_window_type)) {
    drop_outer_stop(*track_state & TRACK_STOP_BITS);
    tracking_window = nullptr;
    *track_state = 0;
    return;
  }
  if (window->handlers.pointer_moved == nullptr) return;
  pointer_pos[0] = last_pointer_pos[0] = event->y;
  pointer_pos[1] = last_pointer_pos[1] = event->x;
  window_prepare(window);
  uint16_t flags = pointer_modifier_flags(event->state);
  if (dragging) flags |= *track_state & TRACK_ACTIVE_BITS;
  window->handlers.pointer_moved(window, pointer_pos[0], pointer_pos[1], flags);
  // A stop bit set by the move handler ends the drag here; when no drag was on before the call, it
  // is left alone.
  if (!dragging || !(*track_state & TRACK_STOP_BITS)) return;
  tracking_stop(pointer_pos);
  popup_pending = 0;
  tracking_release(window, window->window_type, pointer_pos, flags);
}
