// How scripts and formulas reach controls: by the id of the drawing
// object that hosts a sheet control, by a dialog control's item number or
// name, or as the control of the running event or the focused one.
#include <cstdint>

#include "data/messages.h"
#include "foundation/errors.h"
#include "objects/control.h"
#include "objects/control_item_readers.h"
#include "objects/control_ops.h"
#include "objects/control_value.h"
#include "objects/draw_object.h"
#include "sheet/document.h"
#include "sheet/selection.h"
#include "sheetwin/script_editor.h"
#include "sheetwin/selection.h"
#include "shell/control_list.h"
#include "shell/control_list_impl.h"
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

DrawObject *host_of(const WindowRecord *window, const ControlRecord *control) {
  for (DrawObject *o = sheet_objects(window); o != nullptr; o = o->next)
    if (control != nullptr && hosted_control(o) == control) return o;
  return nullptr;
}

DrawObject *host_by_id(const WindowRecord *window, int32_t id) {
  for (DrawObject *o = sheet_objects(window); o != nullptr; o = o->next)
    if (o->id == id && hosted_control(o) != nullptr) return o;
  return nullptr;
}

DrawObject *host_by_name(const WindowRecord *window, const LenString *name) {
  for (DrawObject *o = sheet_objects(window); o != nullptr; o = o->next) {
    const ControlRecord *c = hosted_control(o);
    if (c == nullptr) continue;
    const bool named = (o->head_bytes[0] < sizeof o->head_bytes &&
                        pstr_compare_nocase(o->head_bytes, name) == 0) ||
                       (c->label != nullptr && pstr_compare_nocase(c->label, name) == 0) ||
                       (c->title != nullptr && pstr_compare_nocase(c->title, name) == 0);
    if (named) return o;
  }
  return nullptr;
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
    DrawObject *host = host_by_id(window, id);
    return host != nullptr ? hosted_control(host) : nullptr;
  }
  if (win_kind(window) == WINDOW_KIND_SCRIPT_EDITOR)
    return id == 1 ? scriptwin_text_box(window) : nullptr;
  const ControlNode *node = ctl_node_by_number(window, id);
  return node != nullptr ? node->control : nullptr;
}

ControlRecord *control_by_name(WindowRecord *window, const LenString *name) {
  if (is_worksheet(window)) {
    DrawObject *host = host_by_name(window, name);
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

// Where a name or number lookup found the control.
ControlRecord *found(WindowRecord *window, ControlRecord *control, int16_t *number, int16_t *index,
                     int error) {
  if (control == nullptr) {
    report_error(error);
    return nullptr;
  }
  int32_t id = 0;
  if (number != nullptr && script_id(window, control, &id)) *number = static_cast<int16_t>(id);
  if (index != nullptr) {
    int16_t i = 0;
    if (is_worksheet(window)) {
      for (DrawObject *o = sheet_objects(window); o != nullptr && hosted_control(o) != control;
           o = o->next)
        i++;
    } else {
      for (ControlNode *n = window->controls.first; n != nullptr && n->control != control;
           n = n->next)
        i++;
    }
    *index = i;
  }
  return control;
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
  ControlRecord *control =
      window != nullptr && name != nullptr ? control_by_name(window, name) : nullptr;
  return found(window, control, number, index, error);
}

ControlRecord *obj_find_by_number(WindowRecord *window, int number, int, int16_t *found_number,
                                  int16_t *index, int error) {
  ControlRecord *control = nullptr;
  if (window != nullptr && number > 0) control = control_by_id(window, number);
  if (window != nullptr && number == 0) control = first_addressed(window);
  return found(window, control, found_number, index, error);
}
