// Window records made and freed by the registry until the toolkit window
// creators exist.
#include <initializer_list>

#include "foundation/memory.h"
#include "graphics/zoom.h"
#include "shell/window_registry.h"

// Makes and frees window records, and derives a window's type from its kind; a kind not listed
// here counts as a main window. A record starts zeroed, gets its kind and type in both the window
// and its port, and then enters the registry. Freeing runs the other way: out of the registry
// first, then port, mappings and texts, then the record.
int16_t win_type_of_kind(int kind) {
  switch (kind) {
    case WINDOW_KIND_MODAL_DIALOG:
      return WINDOW_TYPE_MODAL;
    case WINDOW_KIND_DOC_DIALOG:
    case WINDOW_KIND_DOC_DIALOG_ALT:
      return WINDOW_TYPE_DOC_DIALOG;
    case WINDOW_KIND_MODELESS_DIALOG:
      return WINDOW_TYPE_MODELESS;
    case WINDOW_KIND_PALETTE:
      return WINDOW_TYPE_PALETTE;
    default:
      return WINDOW_TYPE_MAIN;
  }
}

WindowRecord *win_register(int kind, WorksheetDocument *document) {
  auto *window = static_cast<WindowRecord *>(mem_alloc_zero(sizeof(WindowRecord)));
  if (window == nullptr) return nullptr;
  window->document = document;
  window->port.owner = window;
  window->kind = static_cast<int16_t>(kind);
  window->window_type = win_type_of_kind(kind);
  window->port.window_kind = window->kind;
  window->port.window_type = window->window_type;
  // When the registry refuses the record it is freed here, so the caller gets either a registered
  // window or null.
  if (!win_register(window)) {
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
  for (LenString **text :
       {&window->name, &window->path, &window->file_name, &window->dialog_name, &window->title})
    mem_free_and_null(text);
  // Only this local pointer is nulled; the caller's own copy must not be used afterwards.
  mem_free_and_null(&window);
}
