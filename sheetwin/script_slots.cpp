#include "sheetwin/script_slots.h"

#include "docfile/script_file_hooks.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/selection.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// The slot an item keeps its script in: a drawing object's own, a control
// host's control's, or for a cell range the document's. False for items
// that keep none.
bool slot_of(const SelectionItem *item, WorksheetDocument *document, ScriptSlotItem *out) {
  if (item->kind == SEL_ITEM_CELLS) {
    if (document == nullptr) return false;
    *out = {&document->script, nullptr, false};
    return true;
  }
  if (item->kind != SEL_ITEM_OBJECT && item->kind != SEL_ITEM_CONTROL_TEXT) return false;
  auto *object = static_cast<DrawObject *>(item->object);
  if (object == nullptr) return false;
  ScriptObject **slot = &object->script;
  if (object->type == OBJECT_CONTROL_HOST) {
    auto *control = static_cast<ControlRecord *>(object->data);
    if (control == nullptr) return false;
    slot = &control->script;
  }
  *out = {slot, object, (object->flags & OBJECT_LOCKED) != 0};
  return true;
}

// The worksheet window whose selection counts: the current one, else the
// front one (an editor or a dialog may be in front of it).
WindowRecord *selection_window() {
  WindowRecord *window = current_sheet_window;
  if (window != nullptr && win_kind(window) == WINDOW_KIND_WORKSHEET) return window;
  return find_window(WINDOW_KIND_WORKSHEET);
}

int each_selected_slot(ScriptSlotVisitor visit, void *data) {
  WindowRecord *window = selection_window();
  if (window == nullptr) return 1;
  int result = 1;
  for (const SelectionItem *item = sheetwin_selection(window);
       item != nullptr && item->kind != SEL_ITEM_EMPTY; item = item->next) {
    ScriptSlotItem entry{};
    if (!slot_of(item, window->document, &entry)) continue;
    result = visit(entry, data);
    if (result == 0) break;
  }
  return result;
}

}  // namespace

void script_slots_install() {
  script_file_hooks.each_selected_slot = each_selected_slot;
  script_file_hooks.bind_control_scripts = ctl_rebind_scripts;
}
