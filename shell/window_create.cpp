#include "shell/window_create.h"

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "data/messages.h"
#include "foundation/messages.h"
#include "graphics/device.h"
#include "graphics/xdisplay.h"
#include "shell/event_loop.h"
#include "shell/event_window_dispatch.h"
#include "shell/window_registry.h"

namespace {

// The shell hears structure and focus changes, the drawing area the input
// and exposures.
const EventMask kShellMask = StructureNotifyMask | FocusChangeMask;
const EventMask kAreaMask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | ExposureMask;

struct ShellRequest {
  const int32_t *rect;
  const char *title;
  WidgetClass shell_class;
  int minimum;  // pixels across and down
  bool hidden;
};

Dimension extent(int32_t from, int32_t to, int minimum) {
  int32_t n = to - from + 1;
  if (n < minimum) n = minimum;
  return static_cast<Dimension>(n > 0x7fff ? 0x7fff : n);
}

// The title as a C string: at most 255 characters.
void title_text(char out[PSTR_MAX_LEN + 1], const LenString *directory, const LenString *name) {
  out[0] = '\0';
  for (const LenString *part : {directory, name}) {
    if (part == nullptr) continue;
    size_t used = std::strlen(out);
    size_t n = part[0];
    if (used + n > PSTR_MAX_LEN) n = PSTR_MAX_LEN - used;
    std::memcpy(out + used, part + 1, n);
    out[used + n] = '\0';
  }
}

int make_shell(WindowRecord *window, const ShellRequest &request) {
  Display *display = xdisplay.display;
  if (display == nullptr || app_context == nullptr) return 0;
  Arg args[6];
  Cardinal n = 0;
  XtSetArg(args[n], XtNx, request.rect[1] > 0 ? request.rect[1] : 0), n++;
  XtSetArg(args[n], XtNy, request.rect[0] > 0 ? request.rect[0] : 0), n++;
  XtSetArg(args[n], XtNtitle, request.title), n++;
  XtSetArg(args[n], XtNmappedWhenManaged, request.hidden ? False : True), n++;
  Widget shell = XtAppCreateShell("window", "VorlaPro", request.shell_class, display, args, n);
  Dimension width = extent(request.rect[1], request.rect[3], request.minimum);
  Dimension height = extent(request.rect[0], request.rect[2], request.minimum);
  n = 0;
  XtSetArg(args[n], XtNwidth, width), n++;
  XtSetArg(args[n], XtNheight, height), n++;
  Widget area = XtCreateManagedWidget("drawingWindow", widgetClass, shell, args, n);
  XtAddEventHandler(shell, kShellMask, False, window_event_handler, window);
  XtAddEventHandler(area, kAreaMask, False, window_event_handler, window);
  XtRealizeWidget(shell);
  window->shell.widget = shell;
  window->shell.x = request.rect[1];
  window->shell.y = request.rect[0];
  window->shell.width = width;
  window->shell.height = height;
  window->port.drawable = XtWindow(area);
  window->port.width = static_cast<int16_t>(width);
  window->port.height = static_cast<int16_t>(height);
  if (dev_ops != nullptr && dev_ops->open_port != nullptr) dev_ops->open_port(&window->port);
  if (!win_register(window)) {
    win_destroy_toolkit(window);
    return 0;
  }
  return 1;
}

void take_handlers(WindowRecord *window, const WindowHandlers *handlers) {
  if (handlers != nullptr) window->handlers = *handlers;
}

}  // namespace

int create_dialog_window(WindowRecord *window, const int32_t rect[4], const LenString *name,
                         const WindowHandlers *handlers, int flags, int modal) {
  char title[PSTR_MAX_LEN + 1];
  if (modal == 0) {
    std::strcpy(title, " ");
  } else if (name == nullptr || name[0] == 0) {
    std::snprintf(title, sizeof title, "%s", msgfile_cstr(MSG_DIALOG_TITLE));
  } else {
    title_text(title, nullptr, name);
  }
  take_handlers(window, handlers);
  if (modal == 0) window->flags = static_cast<uint16_t>(flags);
  ShellRequest request = {rect, title,
                          modal != 0 ? transientShellWidgetClass : topLevelShellWidgetClass, 1,
                          (window->flags & WIN_HIDDEN) != 0};
  return make_shell(window, request);
}

int create_modeless_window(WindowRecord *window, const int32_t rect[4], const LenString *name,
                           const WindowHandlers *handlers) {
  char title[PSTR_MAX_LEN + 1];
  title_text(title, nullptr, name);
  take_handlers(window, handlers);
  ShellRequest request = {rect, title, topLevelShellWidgetClass, 1,
                          (window->flags & WIN_HIDDEN) != 0};
  return make_shell(window, request);
}

int win_create(WindowRecord *window, const int32_t rect[4], const LenString *name,
               const LenString *directory, const WindowHandlers *handlers, int kind, int flags) {
  char title[PSTR_MAX_LEN + 1];
  title_text(title, win_titles_show_paths() ? directory : nullptr, name);
  take_handlers(window, handlers);
  window->kind = static_cast<int16_t>(kind);
  window->flags = static_cast<uint16_t>(flags);
  ShellRequest request = {rect, title, topLevelShellWidgetClass, 60, (flags & WIN_HIDDEN) != 0};
  return make_shell(window, request);
}

void win_destroy_toolkit(WindowRecord *window) {
  auto *shell = static_cast<Widget>(window->shell.widget);
  if (shell == nullptr) return;
  if (dev_ops != nullptr && dev_ops->close_port != nullptr) dev_ops->close_port(&window->port);
  window->port.drawable = 0;
  window->shell.widget = nullptr;
  XtDestroyWidget(shell);
}
