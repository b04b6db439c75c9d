// The object selection statement. The new items are collected in an
// emptied selection and then put after the items the window had, so that
// an object already selected finds its item only among the new ones; the
// duplicates are dropped at the end.
#include "objects/object_select_command.h"

#include <cmath>
#include <cstring>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/value.h"
#include "graphics/port.h"
#include "objects/chart_interaction_hooks.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/object_select.h"
#include "script/args.h"
#include "sheet/chart_hooks.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/repaint.h"
#include "sheet/row_table.h"
#include "sheet/sel_list_duplicates.h"
#include "sheet/sheets.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/select_command.h"
#include "sheetwin/selection.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/tabs.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

enum : uint8_t { MODE_ADD, MODE_REPLACE, MODE_KEEP_COPY, MODE_KEEP_ASIDE };

enum : uint8_t {
  SELECT_MARKED_FIELDS,
  SELECT_FIELDS,
  SELECT_CONTROLS,  // control hosts but text fields
  SELECT_DRAWINGS,  // everything but control hosts
  SELECT_BY_VALUE,  // names and numbers
  SELECT_FIELD,
  SELECT_FIELD_TEXT,
  SELECT_ALL,
};

// The text field option the selectors of marked and plain fields tell
// apart.
constexpr uint16_t kFieldMarked = 0x100;
constexpr int kClearSelection = MOVE_CLEAR_CELLS | MOVE_CLEAR_OBJECTS;
constexpr int kToAnchor =
    MOVE_CLEAR_CELLS | MOVE_CLEAR_OBJECTS | MOVE_POINTER | MOVE_SET_VIEW | MOVE_TO;

// A name or number objects are matched with.
struct Wanted {
  bool valid = false;
  bool is_number = false;
  int32_t id = 0;
  LenString text[PSTR_MAX_LEN + 2] = {0};
};

// Reads the value into `wanted`; numbers beyond the ids match nothing.
void wanted_from(const ValueRecord &value, const LenString *text, Wanted *wanted) {
  *wanted = Wanted{};
  if (value.tag == VAL_NUMBER) {
    const double id = std::trunc(value.number);
    wanted->valid = id >= INT32_MIN && id <= INT32_MAX;
    wanted->is_number = true;
    wanted->id = wanted->valid ? static_cast<int32_t>(id) : 0;
  } else if (value.tag == VAL_HEAP_TEXT || value.tag == VAL_OWNED_TEXT) {
    wanted->valid = true;
    std::memcpy(wanted->text, text, size_t{text[0]} + 1);
  }
}

bool value_matches(const DrawObject *object, const Wanted &wanted) {
  if (!wanted.valid) return false;
  if (wanted.is_number) return object->id == wanted.id;
  return object_has_name(object, wanted.text) != 0;
}

// The text field a control host places, or null.
const ControlRecord *field_of(const DrawObject *object) {
  const auto *control = static_cast<const ControlRecord *>(object->data);
  if (object->type != OBJECT_CONTROL_HOST || control == nullptr) return nullptr;
  return control->type == CONTROL_TEXT_BOX ? control : nullptr;
}

// Objects taken off the sheet by an operation that can still be undone
// are not there to select.
bool matches(const DrawObject *object, int selector, const Wanted &wanted) {
  if (object->type & OBJECT_DELETED) return false;
  const ControlRecord *field = field_of(object);
  const bool host = object->type == OBJECT_CONTROL_HOST && object->data != nullptr;
  switch (selector) {
    case SELECT_MARKED_FIELDS:
      return field != nullptr && (field->flags & kFieldMarked) != 0;
    case SELECT_FIELDS:
      return field != nullptr && (field->flags & kFieldMarked) == 0;
    case SELECT_CONTROLS:
      return host && field == nullptr;
    case SELECT_DRAWINGS:
      return object->type != OBJECT_CONTROL_HOST;
    case SELECT_BY_VALUE:
      return value_matches(object, wanted);
    case SELECT_FIELD:
    case SELECT_FIELD_TEXT:
      return field != nullptr && value_matches(object, wanted);
    default:
      return true;
  }
}

DrawObject *sheet_objects(WorksheetDocument *document, int sheet) {
  const SheetRecord *record = sheet_record_of(document, sheet);
  return record != nullptr ? record->objects : nullptr;
}

// Adds every matching object of the current sheet; 0 when an item could
// not be added.
int select_matching(WorksheetDocument *document, int selector, const Wanted &wanted) {
  for (DrawObject *o = sheet_objects(document, document->current_sheet); o != nullptr;
       o = o->next) {
    if (matches(o, selector, wanted) && objsel_select_object(o) == nullptr) return 0;
  }
  return 1;
}

bool list_empty(const SelectionItem *head) { return head->kind == SEL_ITEM_EMPTY; }

// The state of one statement.
struct ObjectSelect {
  WindowRecord *window;
  SheetSelection *sel;
  WorksheetDocument *document;
  int mode;
  int selector;
  SelectionItem kept;  // the items the window had
  Wanted wanted;       // the last name or number read
};

// Looks on the other sheets for the first object with the last name or
// number read; shows its sheet with the pointer on its anchor and selects
// it. The items kept belong to the sheet left: they go back first.
int select_on_other_sheet(ObjectSelect &s) {
  WorksheetDocument *d = s.document;
  for (int id = 0; id < d->sheet_index_count; id++) {
    if (id == d->current_sheet || sheet_record_of(d, id) == nullptr) continue;
    DrawObject *o = sheet_objects(d, id);
    while (o != nullptr && !matches(o, SELECT_BY_VALUE, s.wanted)) o = o->next;
    if (o == nullptr) continue;
    list_free_all(&s.sel->head);
    s.sel->head = s.kept;
    s.kept = SelectionItem{};
    const int position = sheet_position(d, id);
    if (s.mode == MODE_KEEP_COPY || s.mode == MODE_KEEP_ASIDE) {
      sheetwin_switch_sheet_temp(s.window, position);
    } else if (!sheetwin_select_sheet(s.window, position)) {
      report_error(ERR_NO_SUCH_SHEET);
      return 0;
    }
    sheetwin_move_cell_pointer(s.window, kToAnchor, MOVEF_KEEP_ENTRY, o->first_row, o->first_column,
                               o->first_row, o->first_column);
    return objsel_select_object(o) != nullptr;
  }
  return 1;
}

// Selector 4: every name or number of the list argument; then the charts
// selected get the rest of the statement.
int select_by_values(ObjectSelect &s, const uint8_t **cursor) {
  int ok = arg_each_value(cursor, [&](const ValueRecord &value, const LenString *text) {
    wanted_from(value, text, &s.wanted);
    return select_matching(s.document, SELECT_BY_VALUE, s.wanted) != 0;
  });
  if (ok && list_empty(&s.sel->head) && s.wanted.valid) ok = select_on_other_sheet(s);
  for (SelectionItem *item = &s.sel->head; ok && item != nullptr; item = item->next) {
    auto *object = static_cast<DrawObject *>(item->object);
    if (item->kind == SEL_ITEM_OBJECT && object != nullptr && object->type == OBJECT_CHART)
      chart_interaction_hooks.select_items(*cursor, chart_hooks.chart_of(object),
                                           s.mode == MODE_ADD ? 1 : 0);
  }
  return ok;
}

// Drops empty items; an empty head takes over the item after it.
void drop_empty_items(SelectionItem *head) {
  while (head->kind == SEL_ITEM_EMPTY && head->next != nullptr) {
    SelectionItem *next = head->next;
    *head = *next;
    mem_free_and_null(&next);
  }
  for (SelectionItem *item = head; item->next != nullptr;) {
    SelectionItem *next = item->next;
    if (next->kind != SEL_ITEM_EMPTY) {
      item = next;
      continue;
    }
    item->next = next->next;
    mem_free_and_null(&next);
  }
}

// The first selected field gets the focus and, with both positions read,
// its text [start, end) is selected: the selection then names the text.
void focus_field(ObjectSelect &s, const int32_t *range) {
  SelectionItem &head = s.sel->head;
  auto *object = static_cast<DrawObject *>(head.object);
  auto *field = object != nullptr ? static_cast<ControlRecord *>(object->data) : nullptr;
  if (head.kind != SEL_ITEM_OBJECT || field == nullptr) return;
  Port *saved_port = current_port;
  device_set_port(s.window);
  Port pen{};
  if (current_port != nullptr) pen = *current_port;
  ControlList *list = &s.window->controls;
  ctl_try_set_focus(list, field, 1);
  if (range != nullptr) {
    text_set_selection(&field->text, range[0], range[1], list->draw_hook);
    head.kind = SEL_ITEM_CONTROL_TEXT;
  }
  if (current_port != nullptr) {
    current_port->pen_v = pen.pen_v;
    current_port->pen_h = pen.pen_h;
    current_port->pen_width_pixels = pen.pen_width_pixels;
    current_port->pen_width_twips = pen.pen_width_twips;
    current_port->pen_color = pen.pen_color;
    current_port->pen_background = pen.pen_background;
  }
  device_set_port(saved_port != nullptr ? saved_port->owner : nullptr);
}

// Puts the items the window had back before the new ones. 0 with the old
// selection shown again when the node for the kept head cannot be made.
int join_lists(ObjectSelect &s) {
  SelectionItem &head = s.sel->head;
  if (list_empty(&s.kept)) return 1;
  if (!list_empty(&head)) {
    auto *moved = static_cast<SelectionItem *>(mem_alloc_raw(sizeof(SelectionItem)));
    if (moved == nullptr) {
      list_free_all(&head);
      head = s.kept;
      repaint_hooks.reshow_selection(sheetwin_tail(s.window));
      return 0;
    }
    *moved = head;
    SelectionItem *last = &s.kept;
    while (last->next != nullptr) last = last->next;
    last->next = moved;
  }
  head = s.kept;
  return 1;
}

// Saves, moves aside or restores the selection as the mode says.
int begin_mode(ObjectSelect &s) {
  if (s.mode == MODE_ADD || s.mode == MODE_REPLACE) {
    if (sheetwin_has_saved_selection(s.window)) sheetwin_restore_saved_selection(s.window);
  } else if (!sheetwin_save_selection_temp(s.window, s.mode == MODE_KEEP_COPY ? 1 : 0)) {
    return 0;
  }
  if (s.mode == MODE_REPLACE || s.mode == MODE_KEEP_ASIDE)
    sheetwin_move_cell_pointer(s.window, kClearSelection, MOVEF_KEEP_ENTRY, 0, 0, 0, 0);
  return 1;
}

}  // namespace

int object_select_command(const uint8_t *block) {
  const uint8_t *cursor = block;
  ObjectSelect s{};
  s.window = current_sheet_window;
  WorksheetWindowTail *tail = sheetwin_tail(s.window);
  s.document = sheetwin_document(s.window);
  if (tail == nullptr || s.document == nullptr) {
    report_error(ERR_NO_DOCUMENT);
    return 0;
  }
  s.sel = &tail->sel;
  s.mode = arg_raw_byte(&cursor);
  s.selector = arg_raw_byte(&cursor);
  int32_t range[2] = {0, 0};
  bool has_range = false;
  if (s.selector == SELECT_FIELD || s.selector == SELECT_FIELD_TEXT) {
    ValueRecord value{};
    LenString text[PSTR_MAX_LEN + 2] = {0};
    if (!arg_as_value(&cursor, &value, text)) return 0;
    wanted_from(value, text, &s.wanted);
    val_clear(&value);
    has_range = s.selector == SELECT_FIELD_TEXT && arg_as_integer(&cursor, &range[0]) &&
                arg_as_integer(&cursor, &range[1]);
  }
  if (!begin_mode(s)) return 0;
  objsel_draw_handles(0, 1);
  s.kept = s.sel->head;
  s.sel->head = SelectionItem{};
  s.sel->current = nullptr;
  int ok = s.selector == SELECT_BY_VALUE ? select_by_values(s, &cursor)
                                         : select_matching(s.document, s.selector, s.wanted);
  drop_empty_items(&s.sel->head);
  if (!list_empty(&s.sel->head) && (s.selector == SELECT_FIELD || s.selector == SELECT_FIELD_TEXT))
    focus_field(s, has_range ? range : nullptr);
  if (!join_lists(s)) return 0;
  sel_list_drop_duplicate_items(&s.sel->head);
  objsel_link_items();
  objsel_draw_handles(1, 0);
  return ok;
}
