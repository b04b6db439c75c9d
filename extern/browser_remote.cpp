// Driving a running browser through its X remote-control properties: find
// its top-level window, take the lock, write each command and wait for
// the response, release the lock. Every wait is bounded.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xmu/WinUtil.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "extern/browser.h"
#include "foundation/memory.h"
#include "graphics/xdisplay.h"

int browser_wait_ms = 10000;

namespace {

constexpr long PROPERTY_MAX_LONGS = 0x4000;
constexpr int POLL_SLICE_MS = 100;
constexpr int HOST_MAX = 100;
constexpr int NO_BROWSER = -1;
constexpr int WINDOW_GONE = 6;
const char EXPECTED_VERSION[] = "1.1";

// What lasts between calls: the atoms (of the display they were interned
// on), the lock value and the virtual root of the last screen asked.
struct BrowserSession {
  Display *display;
  Atom version, lock, command, response, vroot;
  char lock_value[HOST_MAX + 32];
  Screen *vroot_screen;
  Window vroot_window;
};

BrowserSession session;

void intern_atoms(Display *d) {
  if (session.display == d) return;
  session.display = d;
  session.version = XInternAtom(d, "_MOZILLA_VERSION", False);
  session.lock = XInternAtom(d, "_MOZILLA_LOCK", False);
  session.command = XInternAtom(d, "_MOZILLA_COMMAND", False);
  session.response = XInternAtom(d, "_MOZILLA_RESPONSE", False);
  session.vroot = XInternAtom(d, "__SWM_VROOT", False);
  session.vroot_screen = nullptr;
}

const char *lock_value() {
  if (session.lock_value[0] == '\0') {
    char host[HOST_MAX + 1] = "";
    gethostname(host, HOST_MAX);
    host[HOST_MAX] = '\0';
    std::snprintf(session.lock_value, sizeof session.lock_value, "pid%d@%s",
                  static_cast<int>(getpid()), host);
  }
  return session.lock_value;
}

// A STRING property as a new C string (XFree it); null when it cannot be
// read or has no type.
char *read_text(Display *d, Window w, Atom property, bool remove) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = nullptr;
  const int status =
      XGetWindowProperty(d, w, property, 0, PROPERTY_MAX_LONGS, remove ? True : False, XA_STRING,
                         &type, &format, &count, &after, &data);
  if (status != Success || type == None || data == nullptr) {
    if (data != nullptr) XFree(data);
    return nullptr;
  }
  return reinterpret_cast<char *>(data);
}

Window virtual_root(Display *d) {
  Screen *screen = DefaultScreenOfDisplay(d);
  if (screen == session.vroot_screen) return session.vroot_window;
  Window root = RootWindowOfScreen(screen), parent, *children = nullptr;
  unsigned int n = 0;
  Window found = root;
  if (XQueryTree(d, root, &root, &parent, &children, &n)) {
    for (unsigned int i = 0; i < n && found == root; i++) {
      Atom type = None;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char *data = nullptr;
      if (XGetWindowProperty(d, children[i], session.vroot, 0, 1, False, XA_WINDOW, &type, &format,
                             &count, &after, &data) == Success &&
          type == XA_WINDOW && data != nullptr && count == 1)
        found = *reinterpret_cast<Window *>(data);
      if (data != nullptr) XFree(data);
    }
    if (children != nullptr) XFree(children);
  }
  session.vroot_screen = screen;
  session.vroot_window = found;
  return found;
}

// The top-most window that runs the expected version; else the second
// found with another version, else the only one.
Window find_browser(Display *d) {
  Window root, parent, *children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(d, virtual_root(d), &root, &parent, &children, &n)) return None;
  Window result = None, noted = None;
  for (unsigned int i = n; i-- > 0 && result == None;) {
    const Window client = XmuClientWindow(d, children[i]);
    char *version = read_text(d, client, session.version, false);
    if (version == nullptr) continue;
    if (std::strcmp(version, EXPECTED_VERSION) == 0 || noted != None) {
      result = client;
    } else {
      noted = client;
    }
    XFree(version);
  }
  if (children != nullptr) XFree(children);
  return result != None ? result : noted;
}

bool is_browser(Display *d, Window w) {
  char *version = read_text(d, w, session.version, false);
  if (version == nullptr) return false;
  XFree(version);
  return true;
}

long long now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// The next property or structure event of `w`, read straight from the
// connection; false when none comes before the deadline.
bool next_event(Display *d, Window w, XEvent *event, long long deadline) {
  for (;;) {
    if (XCheckWindowEvent(d, w, PropertyChangeMask | StructureNotifyMask, event)) return true;
    const long long left = deadline - now_ms();
    if (left <= 0) return false;
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    poll(&p, 1, static_cast<int>(left < POLL_SLICE_MS ? left : POLL_SLICE_MS));
  }
}

bool take_lock(Display *d, Window w) {
  XSelectInput(d, w, PropertyChangeMask | StructureNotifyMask);
  // Events queued before this call may be of an earlier window that had
  // the same id: they say nothing of this one.
  XSync(d, False);
  XEvent stale;
  while (XCheckWindowEvent(d, w, PropertyChangeMask | StructureNotifyMask, &stale)) {
  }
  const long long deadline = now_ms() + browser_wait_ms;
  for (;;) {
    XGrabServer(d);
    char *holder = read_text(d, w, session.lock, false);
    const bool locked = holder == nullptr;
    if (locked) {
      const char *value = lock_value();
      XChangeProperty(d, w, session.lock, XA_STRING, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char *>(value),
                      static_cast<int>(std::strlen(value)));
    } else {
      XFree(holder);
    }
    XUngrabServer(d);
    XSync(d, False);
    if (locked) return true;
    XEvent event;
    for (;;) {
      if (!next_event(d, w, &event, deadline)) return false;
      if (event.type == DestroyNotify && event.xdestroywindow.window == w) return false;
      if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete &&
          event.xproperty.atom == session.lock)
        break;
    }
  }
}

// The result of a response text: 0 for 2xx, 3 to 5 for its class, -1 for
// progress (1xx), 6 for anything else.
int response_class(const char *text) {
  if (text == nullptr || std::strlen(text) <= 4) return WINDOW_GONE;
  switch (text[0]) {
    case '1':
      return -1;
    case '2':
      return 0;
    case '3':
      return 3;
    case '4':
    case '5':
      return text[0] - '0';
    default:
      return WINDOW_GONE;
  }
}

// Without raise, the command's last ")" becomes ", noraise)"; a command
// without one gets "(noraise)".
void command_text(const char *command, bool raise, char *out, size_t size) {
  const char *close = std::strrchr(command, ')');
  if (raise) {
    std::snprintf(out, size, "%s", command);
  } else if (close == nullptr) {
    std::snprintf(out, size, "%s(noraise)", command);
  } else {
    std::snprintf(out, size, "%.*s, noraise%s", static_cast<int>(close - command), command, close);
  }
}

int send_command(Display *d, Window w, const char *command, bool raise) {
  const size_t size = std::strlen(command) + 16;
  auto *text = static_cast<char *>(mem_alloc_raw(size));
  if (text == nullptr) return WINDOW_GONE;
  command_text(command, raise, text, size);
  XChangeProperty(d, w, session.command, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(text),
                  static_cast<int>(std::strlen(text)));
  mem_free_and_null(&text);
  const long long deadline = now_ms() + browser_wait_ms;
  XEvent event;
  while (next_event(d, w, &event, deadline)) {
    if (event.type == DestroyNotify && event.xdestroywindow.window == w) return WINDOW_GONE;
    if (event.type != PropertyNotify || event.xproperty.state != PropertyNewValue ||
        event.xproperty.atom != session.response)
      continue;
    char *response = read_text(d, w, session.response, true);
    const int result = response_class(response);
    if (response != nullptr) XFree(response);
    if (result >= 0) return result;
  }
  return WINDOW_GONE;
}

int ignore_x_error(Display *, XErrorEvent *) { return 0; }

int remote_control(Display *d, Window window, const char *const *args) {
  intern_atoms(d);
  const Window w = window != 0 ? (is_browser(d, window) ? window : None) : find_browser(d);
  if (w == None || !take_lock(d, w)) return NO_BROWSER;
  bool raise = true;
  int result = 0;
  for (const char *const *arg = args; *arg != nullptr && result == 0; arg++) {
    if (std::strcmp(*arg, "-raise") == 0) {
      raise = true;
    } else if (std::strcmp(*arg, "-noraise") == 0) {
      raise = false;
    } else {
      result = send_command(d, w, *arg, raise);
    }
  }
  if (result != WINDOW_GONE) {
    char *lock = read_text(d, w, session.lock, true);
    if (lock != nullptr) XFree(lock);
  }
  return result;
}

}  // namespace

int browser_remote_control(_XDisplay *display, unsigned long window, const char *const *args) {
  Display *d = display != nullptr ? display : xdisplay.display;
  if (d == nullptr) return NO_BROWSER;
  // A window that goes away between two requests is an answer, not a fault.
  XSync(d, False);
  XErrorHandler previous = XSetErrorHandler(ignore_x_error);
  const int result = remote_control(d, window, args);
  XSync(d, False);
  XSetErrorHandler(previous);
  return result;
}
