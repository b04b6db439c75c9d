// How scripts and formulas reach controls: by the id of the drawing
// object that hosts a sheet control, by a dialog control's item number or
// name, or as the control of the running event or the focused one.
#include <cstdint>

#include "data/messages.h"
#include "foundation/errors.h"
#include "objects/control.h"
#include "objects/control_item_readers.h"
#include "objects/control_list.h"
#include "objects/control_ops.h"
#include "objects/control_value.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/selection.h"
#include "sheetwin/script_editor.h"
#include "sheetwin/selection.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

bool is_worksheet(const WindowRecord *window) { return win_kind(window) == WINDOW_KIND_WORKSHEET; }

DrawObject *sheet_objects(const WindowRecord *window) {
  return window->document != nullptr ? window->document->objects : nullptr;
}

ControlRecord *hosted_control(DrawObject *object) {
  return object->type == OBJECT_CONTROL_HOST ? static_cast<ControlRecord *>(object->data) : nullptr;
}

// The first control host of `list` that `match` accepts.
template <typename Match>
DrawObject *find_host(DrawObject *list, Match match) {
  for (DrawObject *o = list; o != nullptr; o = o->next)
    if (hosted_control(o) != nullptr && match(o)) return o;
  return nullptr;
}

// A host found on one of the document's sheets, with the list it is in.
struct HostPlace {
  DrawObject *host;
  DrawObject *list;
};

// The first host `match` accepts on the window's current sheet, then on
// the document's other sheets in their order.
template <typename Match>
HostPlace host_in_sheets(const WindowRecord *window, Match match) {
  HostPlace place{find_host(sheet_objects(window), match), sheet_objects(window)};
  const WorksheetDocument *document = window->document;
  for (int p = 0; place.host == nullptr && document != nullptr && p < document->sheet_count; p++) {
    const SheetRecord &sheet = document->sheets[p];
    if (sheet.sheet_id == document->current_sheet) continue;
    place = {find_host(sheet.objects, match), sheet.objects};
  }
  return place;
}

auto hosting(const ControlRecord *control) {
  return [control](const DrawObject *o) { return o->data == control; };
}

auto with_id(int32_t id) {
  return [id](const DrawObject *o) { return o->id == id; };
}

// An object's own name, its control's label or title.
auto named(const LenString *name) {
  return [name](const DrawObject *o) {
    const auto *c = static_cast<const ControlRecord *>(o->data);
    return (o->head_bytes[0] < sizeof o->head_bytes &&
            pstr_compare_nocase(o->head_bytes, name) == 0) ||
           (c->label != nullptr && pstr_compare_nocase(c->label, name) == 0) ||
           (c->title != nullptr && pstr_compare_nocase(c->title, name) == 0);
  };
}

DrawObject *host_of(const WindowRecord *window, const ControlRecord *control) {
  return control != nullptr ? find_host(sheet_objects(window), hosting(control)) : nullptr;
}

// The id scripts know `control` by in `window`; false when it is not
// there.
bool script_id(WindowRecord *window, const ControlRecord *control, int32_t *id) {
  if (control == nullptr) return false;
  if (is_worksheet(window)) {
    const DrawObject *host = host_of(window, control);
    if (host != nullptr) *id = host->id;
    return host != nullptr;
  }
  const ControlNode *node = ctl_find_by_control(window, control);
  if (node != nullptr) *id = node->number;
  return node != nullptr;
}

// The control with id `id` (above 0) in `window`.
ControlRecord *control_by_id(WindowRecord *window, int32_t id) {
  if (is_worksheet(window)) {
    DrawObject *host = find_host(sheet_objects(window), with_id(id));
    return host != nullptr ? hosted_control(host) : nullptr;
  }
  if (win_kind(window) == WINDOW_KIND_SCRIPT_EDITOR)
    return id == 1 ? scriptwin_text_box(window) : nullptr;
  const ControlNode *node = ctl_node_by_number(window, id);
  return node != nullptr ? node->control : nullptr;
}

ControlRecord *control_by_name(WindowRecord *window, const LenString *name) {
  if (is_worksheet(window)) {
    DrawObject *host = find_host(sheet_objects(window), named(name));
    return host != nullptr ? hosted_control(host) : nullptr;
  }
  const ControlNode *node = ctl_find_by_name(window, name);
  return node != nullptr ? node->control : nullptr;
}

// The control a value names in `window`: a text by name, a number by id.
ControlRecord *control_named_by(WindowRecord *window, const ValueRecord *value) {
  if (const LenString *name = val_text(value)) return control_by_name(window, name);
  if (value->tag != VAL_NUMBER || !(value->number >= 1 && value->number <= INT32_MAX))
    return nullptr;
  return control_by_id(window, static_cast<int32_t>(value->number));
}

// Number 0 addresses the first selected control host of a worksheet, or
// the focused control elsewhere.
ControlRecord *first_addressed(WindowRecord *window) {
  if (!is_worksheet(window)) return window->controls.focus;
  for (const SelectionItem *item = sheetwin_selection(window); item != nullptr; item = item->next) {
    auto *object = static_cast<DrawObject *>(item->object);
    const bool object_item = item->kind == SEL_ITEM_OBJECT || item->kind == SEL_ITEM_CONTROL_TEXT;
    if (object_item && object != nullptr && hosted_control(object) != nullptr)
      return hosted_control(object);
  }
  return nullptr;
}

WindowRecord *front_window() { return find_window(WIN_SELECT_COMMAND_TARGET); }

// The focused control of `window`: its control list's focus in a
// worksheet or in a window navigated by keyboard.
ControlRecord *focused_control(WindowRecord *window) {
  if (!is_worksheet(window) && (window->flags & WIN_FOCUS_MARK) == 0) return nullptr;
  return window->controls.focus;
}

// Releases what *v holds and makes it the error value `code`.
void fail(ValueRecord *v, int code) {
  val_clear(v);
  val_set_error(v, code);
}

// Where a lookup in a window that is no worksheet found the control: its
// item number and its place in the window's control list.
ControlRecord *found_in_list(WindowRecord *window, ControlRecord *control, int16_t *number,
                             int16_t *index, int error) {
  if (control == nullptr) {
    report_error(error);
    return nullptr;
  }
  int32_t id = 0;
  if (number != nullptr && script_id(window, control, &id)) *number = static_cast<int16_t>(id);
  if (index != nullptr) {
    int16_t i = 0;
    for (ControlNode *n = window->controls.first; n != nullptr && n->control != control;
         n = n->next)
      i++;
    *index = i;
  }
  return control;
}

// Where a lookup in a worksheet found the control: its host's object id
// and its place in its sheet's object list.
ControlRecord *found_on_sheet(HostPlace place, int16_t *number, int16_t *index, int error) {
  if (place.host == nullptr) {
    report_error(error);
    return nullptr;
  }
  if (number != nullptr) *number = static_cast<int16_t>(place.host->id);
  if (index != nullptr) {
    int16_t i = 0;
    for (DrawObject *o = place.list; o != place.host; o = o->next) i++;
    *index = i;
  }
  return hosted_control(place.host);
}

}  // namespace

void vm_control_value(int32_t id, int item, ValueRecord *value, int numeric) {
  ControlRecord *control = nullptr;
  if (id == 0 || (id < 0 && value->tag == VAL_NUMBER && value->number == 0)) {
    control = ctl_event_control;
  } else {
    WindowRecord *window = front_window();
    if (window == nullptr) {
      fail(value, ERR_NO_WINDOW);
      return;
    }
    control = id < 0 ? control_named_by(window, value) : control_by_id(window, id);
  }
  if (control == nullptr) {
    fail(value, ERR_NO_EVENT_CONTROL);
    return;
  }
  val_clear(value);
  const int n = item - 1;
  if (numeric)
    ctl_get_number(control, n, value);
  else
    ctl_get_text(control, n, value);
}

void vm_control_id(ValueRecord *out, int which) {
  val_clear(out);
  WindowRecord *window = front_window();
  if (window == nullptr) {
    fail(out, ERR_NO_WINDOW);
    return;
  }
  const ControlRecord *control = which == 0 ? ctl_event_control : focused_control(window);
  int32_t id = 0;
  if (!script_id(window, control, &id)) {
    fail(out, ERR_NO_EVENT_CONTROL);
    return;
  }
  out->number = id;
}

int control_item_read(int kind, int item, ValueRecord *result) {
  if (front_window() == nullptr) return ERR_NO_WINDOW;
  ControlRecord *control = ctl_event_control;
  if (control == nullptr) return ERR_NO_EVENT_CONTROL;
  const int n = item - 1;
  return kind == CONTROL_ITEM_TEXT ? ctl_get_text(control, n, result)
                                   : ctl_get_number(control, n, result);
}

ControlRecord *obj_find_by_name(WindowRecord *window, const LenString *name, int, int16_t *number,
                                int16_t *index, int error) {
  if (window != nullptr && name != nullptr && is_worksheet(window))
    return found_on_sheet(host_in_sheets(window, named(name)), number, index, error);
  ControlRecord *control =
      window != nullptr && name != nullptr ? control_by_name(window, name) : nullptr;
  return found_in_list(window, control, number, index, error);
}

ControlRecord *obj_find_by_number(WindowRecord *window, int number, int, int16_t *found_number,
                                  int16_t *index, int error) {
  if (window != nullptr && is_worksheet(window)) {
    HostPlace place{};
    if (number > 0) place = host_in_sheets(window, with_id(number));
    const ControlRecord *chosen = number == 0 ? first_addressed(window) : nullptr;
    if (chosen != nullptr) place = host_in_sheets(window, hosting(chosen));
    return found_on_sheet(place, found_number, index, error);
  }
  ControlRecord *control = nullptr;
  if (window != nullptr && number > 0) control = control_by_id(window, number);
  if (window != nullptr && number == 0) control = first_addressed(window);
  return found_in_list(window, control, found_number, index, error);
}
