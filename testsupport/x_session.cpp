#include "testsupport/x_session.h"

#include <X11/Shell.h>
#include <X11/Xatom.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>

#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "foundation/startup_globals.h"
#include "graphics/device.h"
#include "graphics/xdisplay.h"
#include "print/printer_descriptions.h"
#include "shell/display_facts.h"
#include "shell/event_loop.h"
#include "shell/process_start.h"
#include "shell/update_region.h"
#include "testsupport/xvfb_fixture.h"

namespace {

constexpr int kWindowManagerTimeoutMs = 10000;
constexpr int kPollMs = 20;

using Clock = std::chrono::steady_clock;

long elapsed_ms(Clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

bool window_manager_running(Display *display) {
  Atom info = XInternAtom(display, "_MOTIF_WM_INFO", True);
  if (info == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = nullptr;
  XGetWindowProperty(display, DefaultRootWindow(display), info, 0, 2, False, AnyPropertyType, &type,
                     &format, &count, &after, &data);
  if (data != nullptr) XFree(data);
  return type != None;
}

// Takes a manager's announcement off the root window.
void forget_window_manager(Display *display) {
  XDeleteProperty(display, DefaultRootWindow(display),
                  XInternAtom(display, "_MOTIF_WM_INFO", False));
  XSync(display, False);
}

void wait_readable(Display *display) {
  pollfd fd{ConnectionNumber(display), POLLIN, 0};
  poll(&fd, 1, kPollMs);
}

// The shared display once a case has opened it.
Display *opened_display;

}  // namespace

Display *event_display_if_open() { return opened_display; }

Display *event_display() {
  static Display *display = nullptr;
  if (display != nullptr || !xvfb_use(24)) return display;
  display = XOpenDisplay(nullptr);
  if (display == nullptr) return nullptr;
  // A key the server holds down while the machine is loaded would repeat
  // into whatever has the focus next: the tests' keys never repeat.
  XAutoRepeatOff(display);
  XtToolkitInitialize();
  app_context = XtCreateApplicationContext();
  int argc = 0;
  XtDisplayInitialize(app_context, display, "vorlaPro", "VorlaPro", nullptr, 0, &argc, nullptr);
  xdisplay.display = display;
  xdisplay.screen = DefaultScreen(display);
  xdisplay.root = DefaultRootWindow(display);
  // Widgets take the look's colormap, as start-up sets it.
  xdisplay.colormap = DefaultColormap(display, xdisplay.screen);
  // Dialogs live under the application shell, as start-up makes it (not
  // realised: it shows nothing).
  app_shell =
      XtAppCreateShell("vorlaPro", "VorlaPro", applicationShellWidgetClass, display, nullptr, 0);
  opened_display = display;
  return display;
}

namespace {

// Starts the device once per process; 1 when it runs.
int start_screen_device_once() {
  static int started = -1;
  if (started >= 0) return started;
  Display *display = event_display();
  if (display == nullptr) return started = 0;
  LenString name[PSTR_MAX_LEN + 1];
  if (load_message_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/msgs.dat", name)) != 1) return started = 0;
  setenv("VORLA_FONTDIR", "/usr/share/fonts/type1/urw-base35", 0);
  if (startup_globals.search_dir == nullptr || startup_globals.search_dir[0] == '\0')
    startup_globals.search_dir = const_cast<char *>(VORLA_BUILD_DATA_DIR);
  // As the UI initialisation does, the printers are known before the fonts.
  if (printer_description.printer_count == 0 && !printer_descriptions_load()) return started = 0;
  DisplayOptions options{0, 0, false, 9999};
  return started = start_display_device(display, &options);
}

}  // namespace

// The case reset puts back the tables a case found: every case that draws
// on the screen makes them current again.
bool screen_device_start() {
  if (start_screen_device_once() != 1) return false;
  dev_select(DEVICE_SCREEN);
  // As the start-up of the interface does: windows queue what they cannot
  // paint now.
  upd_install_screen_table();
  return true;
}

bool await_window_manager(Display *display) {
  // An announcement with no manager of ours behind it is stale (a manager
  // stopped without taking it off): the one started now is awaited.
  if (!xvfb_window_manager_started(24)) forget_window_manager(display);
  if (!xvfb_start_window_manager(24)) return false;
  const Clock::time_point start = Clock::now();
  while (!window_manager_running(display)) {
    if (elapsed_ms(start) >= kWindowManagerTimeoutMs) return false;
    wait_readable(display);
  }
  return true;
}

void end_window_manager(Display *display) {
  xvfb_stop_window_manager(24);
  if (display != nullptr) forget_window_manager(display);
}

bool run_until(const std::function<bool()> &condition, int timeout_ms) {
  const Clock::time_point start = Clock::now();
  Display *display = event_display();
  while (!condition()) {
    if (elapsed_ms(start) >= timeout_ms) return false;
    if (XtAppPending(app_context)) {
      XtAppProcessEvent(app_context, XtIMAll);
      continue;
    }
    wait_readable(display);
  }
  return true;
}

bool x_drain(int timeout_ms) {
  const Clock::time_point start = Clock::now();
  Display *display = event_display();
  // A test skipped for want of a server still tears down: nothing to drain.
  if (display == nullptr) return false;
  for (;;) {
    XSync(display, False);
    if ((XtAppPending(app_context) & XtIMXEvent) == 0) return true;
    if (elapsed_ms(start) >= timeout_ms) return false;
    XtAppProcessEvent(app_context, XtIMXEvent);
  }
}

std::ostream &operator<<(std::ostream &out, const Box &b) {
  return out << b.width << "x" << b.height << "+" << b.x << "+" << b.y;
}

Window frame_of(Window window) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  while (XQueryTree(event_display(), window, &root, &parent, &children, &count) != 0) {
    if (children != nullptr) XFree(children);
    if (parent == root) return window;
    window = parent;
  }
  return window;
}

Box root_box(Window window) {
  Display *display = event_display();
  XWindowAttributes attributes;
  XGetWindowAttributes(display, window, &attributes);
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child);
  if (frame_of(window) == window) {
    x -= attributes.border_width;
    y -= attributes.border_width;
  }
  return {x, y, attributes.width, attributes.height};
}

bool viewable(Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(event_display(), window, &attributes) &&
         attributes.map_state == IsViewable;
}

bool await_viewable(Window window, int timeout_ms) {
  const Clock::time_point start = Clock::now();
  Display *display = event_display();
  while (!viewable(window)) {
    if (elapsed_ms(start) >= timeout_ms) return false;
    wait_readable(display);
  }
  return true;
}
