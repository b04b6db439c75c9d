// What every toolkit side has: regions, input context, the close protocol,
// the port and registration, and its destruction.
#include <X11/Xutil.h>
#include <Xm/Protocols.h>
#include <Xm/Xm.h>

#include <initializer_list>

#include "graphics/device.h"
#include "shell/event_loop.h"
#include "shell/event_window_dispatch.h"
#include "shell/idle_tick.h"
#include "shell/native_busy.h"
#include "shell/platform_hooks.h"
#include "shell/process_start.h"
#include "shell/window_create.h"
#include "shell/window_registry.h"
#include "shell/window_toolkit_hooks.h"
#include "shell/window_toolkit_impl.h"

namespace {

// choose_style drops a style with any bit outside this set, such as one that wants preedit
// callbacks or a status area.
constexpr XIMStyle kStyleBits =
    XIMPreeditNothing | XIMPreeditNone | XIMStatusNothing | XIMStatusNone;
constexpr XIMStyle kPreeditBits =
    XIMPreeditArea | XIMPreeditCallbacks | XIMPreeditPosition | XIMPreeditNothing | XIMPreeditNone;
constexpr uint16_t kTrackDisturbed = 0x1000;

// Whether `style` should replace the choice so far (0: none): the simplest
// style that needs no preedit or status area of the program's.
bool better_style(XIMStyle style, XIMStyle chosen) {
  if (style == chosen) return false;
  // The first acceptable style is taken whatever it is, and later ones must improve on it. Offered
  // None/None, Nothing/None and Nothing/Nothing (preedit/status) in turn, the choice moves through
  // all three. Once Nothing/Nothing is held, Nothing/None fails every test below and leaves it in
  // place.
  if (chosen == 0) return true;
  if ((style & XIMPreeditNothing) && (style & XIMStatusNothing)) return true;
  if ((style & XIMPreeditNothing) && !(chosen & XIMPreeditNothing)) return true;
  return (style & kPreeditBits) == (chosen & kPreeditBits) && (style & XIMStatusNothing);
}

// The result is 0 when the input method has listed no styles or none passes the filter.
XIMStyle choose_style() {
  XIMStyle chosen = 0;
  if (input_styles == nullptr) return chosen;
  for (unsigned short i = 0; i < input_styles->count_styles; i++) {
    XIMStyle style = input_styles->supported_styles[i];
    if ((style & ~kStyleBits) == 0 && better_style(style, chosen)) chosen = style;
  }
  return chosen;
}

void destroy_region(_XRegion **region) {
  if (*region != nullptr) XDestroyRegion(*region);
  *region = nullptr;
}

}  // namespace

// Only missing regions are created, so a record that already has some keeps them and their
// contents.
void win_make_regions(WindowRecord *window) {
  for (_XRegion **region :
       {&window->port.clip_region, &window->port.update_region, &window->port.scratch_region})
    if (*region == nullptr) *region = XCreateRegion();
}

void win_make_input_context(WindowRecord *window) {
  window->shell.input_context = nullptr;
  if (input_method == nullptr) return;
  // The port's drawable must already be the realised window, since the context is bound to it both
  // as client and as focus window.
  auto xwindow = static_cast<Window>(window->port.drawable);
  window->shell.input_context = XCreateIC(input_method, XNInputStyle, choose_style(),
                                          XNClientWindow, xwindow, XNFocusWindow, xwindow, nullptr);
}

void win_watch_delete(Widget shell, WindowRecord *window) {
  Atom delete_window =
      XmInternAtom(XtDisplay(shell), const_cast<char *>("WM_DELETE_WINDOW"), False);
  // The record is the callback's client data, so it has to outlive the shell.
  XmAddWMProtocolCallback(shell, delete_window, win_delete_request, window);
}

int win_open_and_register(WindowRecord *window) {
  // The port learns its owner, kind and type before open_port is handed it.
  window->port.owner = window;
  window->port.window_kind = window->kind;
  window->port.window_type = window->window_type;
  if (dev_ops != nullptr && dev_ops->open_port != nullptr) dev_ops->open_port(&window->port);
  // A pointer drag under way is marked, because a window has opened in the middle of it.
  if ((*track_state & TRACK_ACTIVE_BITS) != 0) *track_state |= kTrackDisturbed;
  if (win_register(window)) return 1;
  // This also frees the record's names and closes its port, so after a 0 the caller has no toolkit
  // side to tear down.
  win_destroy_toolkit(window);
  return 0;
}

void win_delete_request(Widget, XtPointer client, XtPointer) {
  auto *window = static_cast<WindowRecord *>(client);
  // While a modal window is up it can still be closed itself; requests for other windows only
  // beep. A busy native dialog turns away requests for every window.
  if (native_dialog_busy != 0 || (modal_window != nullptr && modal_window != window)) {
    app_beep();
    return;
  }
  // Brought to the front of its list as after input, without a raise.
  window->shell.geometry_guard |= GUARD_RAISING;
  win_bring_to_front(window);
  window->shell.geometry_guard &= static_cast<uint16_t>(~GUARD_RAISING);
  // Closing comes last because the handler or win_remove may end the window; nothing reads the
  // record afterwards.
  if (window->handlers.close != nullptr)
    window->handlers.close(window);
  else
    win_remove(window);
}

void win_destroy_widgets(WindowRecord *window) {
  auto *shell = static_cast<Widget>(window->shell.widget);
  Display *display = shell != nullptr ? XtDisplay(shell) : nullptr;
  // The icon window is not a widget, so destroying the shell would leave it behind. It is looked
  // up only for main windows, while the shell can still be asked.
  if (shell != nullptr && window->window_type == WINDOW_TYPE_MAIN) {
    Window icon = 0;
    XtVaGetValues(shell, XmNiconWindow, &icon, nullptr);
    if (icon != 0) XDestroyWindow(display, icon);
  }
  destroy_region(&window->port.clip_region);
  destroy_region(&window->port.update_region);
  destroy_region(&window->port.scratch_region);
  if (tracking_window == window) {
    *track_state &= static_cast<uint16_t>(~TRACK_ACTIVE_BITS);
    tracking_window = nullptr;
  }
  // A focus timer left running would fire for a window that is gone.
  focus_timer_cancel_for(window);
  window->shell.main_widget = nullptr;
  window->shell.scroll_bars[0] = window->shell.scroll_bars[1] = nullptr;
  // Destroying unrealises; unrealising first would keep Motif from
  // freeing the shell's drop-site records.
  if (shell != nullptr) {
    // Xt puts off the real destruction when called from within event dispatch, so unmapping takes
    // the window off the screen at once.
    if (XtIsRealized(shell)) XUnmapWindow(display, XtWindow(shell));
    XtDestroyWidget(shell);
  }
  if (window->shell.input_context != nullptr) XDestroyIC(window->shell.input_context);
  window->shell.input_context = nullptr;
  // With the pointers cleared and the regions nulled, a second call finds no shell, region or
  // context to destroy again.
  window->shell.widget = nullptr;
}
