// Window events for scripts: the worksheet window's handlers ask the
// document's script (or the drawing object's, or a control's) before
// their default action; the handler may change two values or cancel.
#include "sheetwin/window_events.h"

#include "graphics/device.h"
#include "graphics/port.h"
#include "objects/control.h"
#include "script/script_events.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/sheet_view.h"
#include "sheetwin/handlers.h"
#include "sheetwin/pointer.h"
#include "sheetwin/selection.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// Kinds not delivered while the window handles a mouse press.
bool held_during_press(int kind) { return kind == EVENT_KEY || kind == 26 || kind == 27; }

// Kinds whose record describes the window's entry.
bool entry_kind(int kind) { return kind >= EVENT_KEY && kind <= EVENT_KEY_SECOND; }

// A visible, realized worksheet window draws for its handler.
constexpr uint16_t WINDOW_VISIBLE_MASK = WIN_REALIZED | WIN_HIDDEN | WIN_ICONIFIED;

// The record's item and range: the entry's for the entry kinds, else the
// window's current range {first row, first column, last row, last column}.
void fill_item_and_range(ControlEvent *record, int kind, WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return;
  if (entry_kind(kind)) {
    record->control = tail->entry.active_text;
    for (int i = 0; i < 4; i++) record->rect[i] = tail->entry.control_rect[i];
    return;
  }
  const SelectionItem *item = sel_list_current(window, 0);
  if (item == nullptr) return;
  record->rect[0] = item->first_row;
  record->rect[1] = item->first_column;
  record->rect[2] = item->last_row;
  record->rect[3] = item->last_column;
}

// The script that handles the event: the object's (a control's item's
// for a control host) over the document's.
ScriptObject *handler_script(WindowRecord *window, DrawObject *object, ControlEvent *record) {
  const WorksheetDocument *document = win_document(window);
  ScriptObject *script = document != nullptr ? document->script : nullptr;
  if (object == nullptr) return script;
  if (object->type == OBJECT_CONTROL_HOST && object->data != nullptr) {
    auto *control = static_cast<ControlRecord *>(object->data);
    record->control = control;
    return control->script;
  }
  return object->script;
}

}  // namespace

int script_fire_window_event(int kind, WindowRecord *window, DrawObject *object,
                             const int32_t point[2], int16_t *first, int16_t *second) {
  if (kind == script_event_kind()) return 1;
  if (held_during_press(kind) && mouse_button_down != 0) return 1;
  ControlEvent record{};
  fill_item_and_range(&record, kind, window);
  ScriptObject *script = handler_script(window, object, &record);
  if (script == nullptr) return 1;
  Port *previous_port = current_port;
  const bool visible = (window->flags & WINDOW_VISIBLE_MASK) == WIN_REALIZED;
  device_set_port(visible ? window : nullptr);
  sheet_set_current(window, sheet_view_of_window(win_document(window), window));
  record.point[0] = point != nullptr ? point[0] : record.rect[0];
  record.point[1] = point != nullptr ? point[1] : record.rect[1];
  record.code = static_cast<int16_t>(kind);
  record.modifiers = first != nullptr ? static_cast<uint16_t>(*first) : 0;
  record.extra = second != nullptr ? *second : 0;
  script_fire_event(script, kind, &record, window);
  const bool cancelled = script_event_result() != 0;
  if (!cancelled) {
    if (first != nullptr) *first = static_cast<int16_t>(record.modifiers);
    if (second != nullptr) *second = record.extra;
  }
  if (is_window_of_kind(window, WINDOW_KIND_WORKSHEET)) {
    // The very port drawn into before, also one no window owns.
    if (dev_ops != nullptr && dev_ops->set_port != nullptr) dev_ops->set_port(previous_port);
    return cancelled ? 0 : 1;
  }
  sheet_current_from_front();
  mouse_button_down = 0;
  object_drag_active = 0;
  return 0;
}
