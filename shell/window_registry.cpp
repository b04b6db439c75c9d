#include "shell/window_registry.h"

#include "foundation/memory.h"
#include "graphics/port.h"
#include "graphics/zoom.h"
#include "shell/event_window.h"
#include "shell/window_kinds.h"

WindowRecord *defining_window;

Port *win_port(WindowRecord *window) { return &window->port; }

namespace {
WindowRecord *front_window;  // the registry, front first
}  // namespace

WindowRecord *win_register(int kind, WorksheetDocument *document) {
  auto *window = static_cast<WindowRecord *>(mem_alloc_zero(sizeof(WindowRecord)));
  if (window == nullptr) return nullptr;
  window->kind = static_cast<int16_t>(kind);
  window->document = document;
  window->port.owner = window;
  window->next = front_window;
  front_window = window;
  return window;
}

void win_unregister(WindowRecord *window) {
  for (WindowRecord **link = &front_window; *link != nullptr; link = &(*link)->next) {
    if (*link == window) {
      *link = window->next;
      if (dev_ops != nullptr && dev_ops->close_port != nullptr) dev_ops->close_port(&window->port);
      zoom_free_mappings(&window->port);
      mem_free_and_null(&window);
      return;
    }
  }
}

int win_kind(const WindowRecord *window) { return window->kind; }
WorksheetDocument *win_document(const WindowRecord *window) { return window->document; }
WindowRecord *win_next(const WindowRecord *window) {
  return window == nullptr ? front_window : window->next;
}

bool is_window_of_type(const WindowRecord *window, int) {
  for (const WindowRecord *w = front_window; w != nullptr; w = w->next)
    if (w == window) return true;
  return false;
}

WindowRecord *find_window(int selector) {
  if (selector >= 0) return first_window_of_kind(selector);
  switch (selector) {
    case WIN_SELECT_ACTIVE:
    case WIN_SELECT_COMMAND_TARGET:
      return front_window;
    case WIN_SELECT_FRONT_DOCUMENT:
      for (WindowRecord *w = front_window; w != nullptr; w = w->next) {
        if (w->kind == WINDOW_KIND_WORKSHEET || w->kind == WINDOW_KIND_SCRIPT_EDITOR) return w;
      }
      return nullptr;
    case WIN_SELECT_EVENT_TARGET:
      return event_window;
    default:  // no fill addresses a window yet
      return nullptr;
  }
}
