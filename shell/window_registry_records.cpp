// Window records made and freed by the registry until the toolkit window
// creators exist.
#include <initializer_list>

#include "foundation/memory.h"
#include "graphics/zoom.h"
#include "shell/window_registry.h"

WindowRecord *win_register(int kind, WorksheetDocument *document) {
  auto *window = static_cast<WindowRecord *>(mem_alloc_zero(sizeof(WindowRecord)));
  if (window == nullptr) return nullptr;
  window->document = document;
  window->port.owner = window;
  if (!win_begin_define(window, kind) || !win_register(window)) {
    if (defining_window == window) win_begin_define(nullptr, kind);
    mem_free_and_null(&window);
    return nullptr;
  }
  return window;
}

void win_unregister(WindowRecord *window) {
  if (!is_window_of_type(window, -1)) return;
  win_remove(window);
  if (dev_ops != nullptr && dev_ops->close_port != nullptr) dev_ops->close_port(&window->port);
  zoom_free_mappings(&window->port);
  for (LenString **text : {&window->name, &window->path, &window->file_name,
                           &window->dialog_name, &window->title})
    mem_free_and_null(text);
  mem_free_and_null(&window);
}
