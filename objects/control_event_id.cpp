// Which control raised the event a script handles, as scripts name it: in
// a worksheet the id of the drawing object that holds it, elsewhere its
// item number in the window's control list.
#include "data/messages.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/draw_object.h"
#include "sheet/document.h"
#include "shell/control_list.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

bool sheet_object_id(const WindowRecord *window, const ControlRecord *control, int32_t *id) {
  if (window->document == nullptr) return false;
  for (const DrawObject *o = window->document->objects; o != nullptr; o = o->next) {
    if (o->type == OBJECT_CONTROL_HOST && o->data == control) {
      *id = o->id;
      return true;
    }
  }
  return false;
}

bool item_number(WindowRecord *window, const ControlRecord *control, int32_t *id) {
  const ControlNode *node = ctl_find_by_control(window, control);
  if (node != nullptr) *id = node->number;
  return node != nullptr;
}

}  // namespace

int ctl_event_control_id(WindowRecord *window, int32_t *id) {
  const ControlRecord *control = ctl_event_control;
  if (control == nullptr) return ERR_NO_EVENT_CONTROL;
  bool found = win_kind(window) == WINDOW_KIND_WORKSHEET ? sheet_object_id(window, control, id)
                                                         : item_number(window, control, id);
  return found ? 0 : ERR_NO_EVENT_CONTROL;
}
