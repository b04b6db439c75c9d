// Sheet controls and their cells: which controls write after input, the
// linked cell, and Tab between the text controls of a sheet.
#include "objects/control_sheet_link.h"

#include "graphics/port.h"
#include "objects/control.h"
#include "objects/control_link.h"
#include "objects/control_ops.h"
#include "objects/object_select.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/row_table.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/selection.h"
#include "sheetwin/window_events.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

constexpr int KEY_TAB = 9;
constexpr int MODIFIER_CONTROL_OR_SHIFT = 0x03;
constexpr int MODIFIER_SHIFT = 0x02;
// A text control with this control flag keeps a plain Tab for itself.
constexpr uint16_t KEEPS_TAB = 0x40;
// Flags that make a control no Tab stop: hidden, no input, dimmed.
constexpr uint16_t NOT_A_STOP = 0x2c;
// The window event of a sheet control taking the focus by Tab.
constexpr int EVENT_TAB_FOCUS = 27;
// A text box whose text flags have this bit keeps its caret on Tab.
constexpr uint16_t TEXT_KEEPS_CARET = 0x40;

bool is_text_control(const ControlRecord *control) {
  return control->type == CONTROL_TEXT_BOX || control->type == CONTROL_EMBEDDED_TEXT;
}

// The object of the list that hosts `control`, or null.
DrawObject *host_of(DrawObject *objects, const ControlRecord *control) {
  for (DrawObject *object = objects; object != nullptr; object = object->next) {
    if (object->type == OBJECT_CONTROL_HOST && object->data == control) return object;
  }
  return nullptr;
}

// The caret at the end of the target's text (a number field's text box).
void caret_to_end(ControlRecord *control) {
  if (control->type == CONTROL_TEXT_BOX && (control->text.flags & TEXT_KEEPS_CARET) == 0) {
    text_set_selection(&control->text, control->text.length, control->text.length, nullptr);
  }
  if (control->type == CONTROL_EMBEDDED_TEXT && control->part != nullptr) {
    TextEditState &text = control->part->text;
    text_set_selection(&text, text.length, text.length, nullptr);
  }
}

}  // namespace

bool sheetctl_is_current(const ControlRecord *control) {
  return (control->link_flags & CONTROL_LINK_CELL) != 0 && current_sheet_window != nullptr &&
         sheetwin_entry_line(current_sheet_window) != control;
}

void sheetctl_write_linked(ControlRecord *control) {
  if (sheetctl_is_current(control)) ctl_store_to_linked_cell(control);
}

int control_linked_cell(const ControlRecord *control, int16_t *sheet, int16_t *row,
                        int16_t *column) {
  if ((control->link_flags & CONTROL_LINK_CELL) == 0 || control->linked_row < 0) return 0;
  *sheet = control->linked_sheet;
  *row = control->linked_row;
  *column = control->linked_column;
  return 1;
}

int sheetctl_is_tab_stop(const DrawObject *object) {
  if (object->type != OBJECT_CONTROL_HOST || object->data == nullptr) return 0;
  const auto *control = static_cast<const ControlRecord *>(object->data);
  return is_text_control(control) && (control->flags & NOT_A_STOP) == 0;
}

DrawObject *sheetctl_find_tab_target(DrawObject *first, DrawObject *current, int link,
                                     int forward) {
  for (DrawObject *object = first; link != 0 && object != nullptr; object = object->next) {
    if (object->id == link && sheetctl_is_tab_stop(object)) return object;
  }
  DrawObject *found = nullptr;
  DrawObject *object = current->next != nullptr ? current->next : first;
  for (; object != nullptr && object != current;
       object = object->next != nullptr ? object->next : (current == first ? nullptr : first)) {
    if (!sheetctl_is_tab_stop(object)) continue;
    found = object;
    if (!forward) break;
  }
  return found;
}

int sheetctl_tab_focus(ControlRecord *control, int key, int modifiers) {
  WindowRecord *window = current_sheet_window;
  if (key != KEY_TAB || sheetwin_tail(window) == nullptr || current_port != &window->port) return 0;
  WorksheetDocument *document = win_document(window);
  if (document == nullptr) return 0;
  if (!is_text_control(control)) return 0;
  if ((control->flags & KEEPS_TAB) && (modifiers & MODIFIER_CONTROL_OR_SHIFT) == 0) return 0;
  SheetRecord *sheet = sheet_record_of(document, document->current_sheet);
  DrawObject *first = sheet != nullptr ? sheet->objects : nullptr;
  DrawObject *current = host_of(first, control);
  if (current == nullptr) return 0;
  const bool backward = (modifiers & MODIFIER_SHIFT) != 0;
  DrawObject *target =
      sheetctl_find_tab_target(first, current, current->head_words[backward ? 1 : 0], !backward);
  // A sheet whose only Tab stop is this control keeps the focus there.
  if (target == nullptr && sheetctl_is_tab_stop(current)) target = current;
  if (target == nullptr) return 0;
  ControlList *list = &window->controls;
  if (target == current && list->focus != nullptr) return 1;
  if (list->focus != nullptr && !ctl_set_focus(list, list->focus, 0)) return 0;
  auto *next = static_cast<ControlRecord *>(target->data);
  objsel_draw_handles(0, 1);
  sheetwin_clear_selection(window);
  objsel_select_object(target);
  caret_to_end(next);
  ctl_set_focus(list, next, 1);
  objsel_link_items();
  objsel_draw_handles(1, 0);
  script_fire_window_event(EVENT_TAB_FOCUS, window, target, nullptr, nullptr, nullptr);
  return 1;
}
