/*
 * Routes each X event delivered for a window to the code that handles its kind, with the window
 * record arriving as the handler's client pointer. The modal check runs before any dispatch, so a
 * refused event neither raises a window nor reaches an operation. Key and button events then raise
 * the window before they are handled, while motion, focus, exposure and structure events go
 * straight on. Mapping and unmapping are handled here by keeping the iconified flag, the recording
 * and the menus in step.
 */
#include "shell/event_window_dispatch.h"

#include "foundation/messages.h"
#include "foundation/precondition.h"
#include "graphics/port.h"
#include "script/recorder.h"
#include "shell/caret.h"
#include "shell/event_loop.h"
#include "shell/event_window_impl.h"
#include "shell/key_translate.h"
#include "shell/window_registry.h"

int16_t painting;
uint16_t input_block_word;

namespace {

enum { BELL_PERCENT = 50 };
// Core messages holding the recorded command texts.
enum { MSG_ICONIFY_COMMAND = 1301, MSG_RESTORE_COMMAND = 1352 };
const KeySym BACKSPACE_KEYSYM = 0xff08;

// Input aimed at another window than the modal one: presses beep, the
// other input events are dropped; the rest goes on.
bool refused_by_modal(XEvent *event) {
  if (modal_window == nullptr) return false;
  Window target = event->xany.window;
  // The modal window can be named by its port's drawable or by its widget's X window, so a match
  // with either lets the event through.
  if (target == win_port(modal_window)->drawable) return false;
  auto *widget = static_cast<Widget>(modal_window->shell.widget);
  if (widget != nullptr && XtIsRealized(widget) && target == XtWindow(widget)) return false;
  switch (event->type) {
    case KeyPress:
    case ButtonPress:
      XBell(event->xany.display, BELL_PERCENT);
      return true;
    case KeyRelease:
    case ButtonRelease:
    case FocusIn:
    case FocusOut:
      return true;
    default:
      return false;
  }
}

// Appends the command text of a core message to the recording.
void record_action(int message) {
  char text[256];
  msg_copy_cstr(message, text);
  if (text[0] != '\0') recorder_append(text, 0);
}

void unmap_event(WindowRecord *window) {
  if (window->flags & WIN_HIDDEN) return;
  // The flag still holds the old state here, so a second unmap of an iconified window is not
  // recorded again.
  if (!(window->flags & WIN_ICONIFIED) && win_records_actions(window))
    record_action(MSG_ICONIFY_COMMAND);
  window->flags = static_cast<uint16_t>((window->flags | WIN_ICONIFIED) & ~WIN_MAXIMISED);
  win_activate_next_visible(window);
  win_update_menus(0);
}

void map_event(WindowRecord *window) {
  if (!(window->flags & WIN_ICONIFIED)) return;
  if (win_records_actions(window)) record_action(MSG_RESTORE_COMMAND);
  // WIN_MAXIMISED, cleared on iconifying, is not set again here.
  window->flags = static_cast<uint16_t>(window->flags & ~WIN_ICONIFIED);
  win_update_menus(0);
}

void mapping_event(XEvent *event) {
  // The refresh comes first because the keycode lookup reads Xlib's cached mapping, which would
  // otherwise still be the old one.
  XRefreshKeyboardMapping(&event->xmapping);
  backspace_keycode = XKeysymToKeycode(event->xany.display, BACKSPACE_KEYSYM);
}

}  // namespace

void window_prepare(WindowRecord *window) {
  caret_blink(1);
  device_set_port(window);
}

void raise_on_input(WindowRecord *window) {
  if (window->flags & (WIN_HIDDEN | WIN_SELECTED)) return;
  if (modal_window != nullptr && window != modal_window) return;
  // The bit marks the time in which the window is being brought forward; the early returns above
  // leave it untouched, and other guard bits are kept.
  window->shell.geometry_guard |= GUARD_RAISING;
  win_bring_to_front(window);
  window->shell.geometry_guard &= static_cast<uint16_t>(~GUARD_RAISING);
}

void window_event_handler(Widget, XtPointer client, XEvent *event, Boolean *) {
  auto *window = static_cast<WindowRecord *>(client);
  PRECONDITION(window != nullptr);
  if (window->shell.widget == nullptr) return;
  if (refused_by_modal(event)) return;
  switch (event->type) {
    case KeyPress:
      raise_on_input(window);
      key_press_event(window, &event->xkey);
      break;
    case KeyRelease:
      raise_on_input(window);
      key_release_event(window, &event->xkey);
      break;
    case ButtonPress:
    case ButtonRelease:
      raise_on_input(window);
      button_event(window, &event->xbutton);
      break;
    case MotionNotify:
      motion_event(window, &event->xmotion);
      break;
    case FocusIn:
    case FocusOut:
      focus_event(window, &event->xfocus);
      break;
    case Expose:
    case GraphicsExpose:
      expose_event(window, event);
      break;
    case UnmapNotify:
      unmap_event(window);
      break;
    case MapNotify:
      map_event(window);
      break;
    case ConfigureNotify:
      configure_event(window, &event->xconfigure);
      break;
    case MappingNotify:
      mapping_event(event);
      break;
    default:
      break;
  }
}
