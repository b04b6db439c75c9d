// Small services of the window-manager side: restacking, the title of the
// application shell, the colour levels of the current port, and loading
// external function libraries.
#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/memory.h"
#include "graphics/port.h"
#include "graphics/xdisplay.h"
#include "shell/process_start.h"
#include "shell/process_version.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"

int16_t window_restack_state;

void win_restack_begin() { window_restack_state = 1; }

void win_restack_end(WindowRecord *window) {
  window_restack_state = 0;
  if (window == nullptr || (window->flags & WIN_ICONIFIED) != 0 ||
      (window->shell.geometry_guard & GUARD_RAISING) != 0)
    return;
  auto *shell = static_cast<Widget>(win_shell_widget(window));
  if (shell != nullptr && XtIsRealized(shell)) XRaiseWindow(XtDisplay(shell), XtWindow(shell));
}

int win_decoration_height() { return decoration_height; }

int port_colour_levels() {
  return current_port != nullptr && current_port->color_flag != 0 ? xdisplay.map_entries : 2;
}

void app_shell_set_title() {
  if (app_shell == nullptr || product_display_name == nullptr || product_display_name[0] == 0)
    return;
  char title[PSTR_MAX_LEN + 1];
  pstr_to_c_buf(product_display_name, title);
  XtVaSetValues(app_shell, XtNtitle, title, nullptr);
}

void win_noop(WindowRecord *) {}

void *boundin_dlopen(const char *path) {
  void *handle = dlopen(path, RTLD_NOW);
  if (handle != nullptr || path[0] == '/') return handle;
  const char *home = std::getenv("VORLA3");
  if (home == nullptr) return nullptr;
  // Any length: the name is formed on the heap, never clipped.
  const int length = std::snprintf(nullptr, 0, "%s/lib/LINUX/%s", home, path);
  if (length < 0) return nullptr;
  auto *name = static_cast<char *>(mem_alloc_zero(static_cast<size_t>(length) + 1));
  if (name == nullptr) return nullptr;
  std::snprintf(name, static_cast<size_t>(length) + 1, "%s/lib/LINUX/%s", home, path);
  if (access(name, F_OK) == 0) handle = dlopen(name, RTLD_NOW);
  mem_free_and_null(&name);
  return handle;
}

LenString *pstr_dup_from_c(const char *text) {
  size_t length = std::strlen(text);
  if (length > PSTR_MAX_LEN) length = PSTR_MAX_LEN;
  auto *copy = static_cast<LenString *>(mem_alloc_zero(length + 2));
  if (copy == nullptr) return nullptr;
  copy[0] = static_cast<LenString>(length);
  std::memcpy(copy + 1, text, length);
  copy[length + 1] = 0;
  return copy;
}

LenString *pstr_dup_base_name(const char *path) {
  const char *slash = std::strrchr(path, '/');
  return pstr_dup_from_c(slash != nullptr ? slash + 1 : path);
}
