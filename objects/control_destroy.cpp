// Destroying a control: out of its window's list with the tab links and
// the list's roles repaired, out of the running events, then freed.
#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "objects/control.h"
#include "objects/control_handlers.h"
#include "objects/control_ops.h"
#include "script/script_events.h"

namespace {

// A control must not go while the drawing event of a control runs: its
// drawing code still uses the record.
bool drawing_event_runs() {
  for (const ControlEvent *e = ctl_event_top; e != nullptr; e = e->next)
    if (e->code == EVENT_PAINT) return true;
  return false;
}

void repair_tab_links(ControlList *list, const ControlNode *gone) {
  for (ControlNode *n = list->first; n != nullptr; n = n->next) {
    if (n->next_tab == gone->number) n->next_tab = gone->next_tab;
    if (n->previous_tab == gone->number) n->previous_tab = gone->previous_tab;
  }
}

void unlink_node(ControlList *list, ControlNode *node) {
  if (node->previous != nullptr)
    node->previous->next = node->next;
  else
    list->first = node->next;
  if (node->next != nullptr) node->next->previous = node->previous;
}

void clear_roles(ControlList *list, const ControlNode *node, ControlRecord *control) {
  if (list->pressed == control) list->pressed = nullptr;
  if (list->active == control) list->active = nullptr;
  if (list->focus_text == control) list->focus_text = nullptr;
  if (list->undo_owner == control) list->undo_owner = nullptr;
  if (list->focus != control) return;
  if (!ctl_set_focus(list, control, 0)) list->focus = nullptr;
  list->focus_text = nullptr;
  if (node != nullptr && node->previous != nullptr)
    ctl_try_set_focus(list, node->previous->control, 1);
}

// Events of the control still running see it as cancelled.
void cancel_running_events(const ControlRecord *control) {
  if (ctl_event_control == control) ctl_event_control = nullptr;
  for (ControlEvent *e = ctl_event_top; e != nullptr; e = e->next)
    if (e->control == control) e->modifiers |= 0x8000;
}

}  // namespace

void ctl_detach(ControlList *list, ControlRecord *control) {
  if (list->event_node != nullptr && list->event_node->control == control)
    list->event_node = nullptr;
  ControlNode *node = list->first;
  while (node != nullptr && node->control != control) node = node->next;
  if (node != nullptr) {
    repair_tab_links(list, node);
    unlink_node(list, node);
  }
  // The roles go even without a node: a list never keeps a freed control.
  clear_roles(list, node, control);
  mem_free_and_null(&node);
}

void ctl_destroy(ControlList *list, ControlRecord **control) {
  if (control == nullptr || *control == nullptr) return;
  if (drawing_event_runs()) {
    report_error(ERR_CONTROL_IN_DRAW_EVENT);
    return;
  }
  ControlRecord *c = *control;
  if (list != nullptr) ctl_detach(list, c);
  cancel_running_events(c);
  CtlControlFn free_type =
      c->type < CONTROL_TYPE_COUNT ? control_type_handlers.free[c->type] : nullptr;
  if (free_type != nullptr) free_type(c);
  control_free(control);
}
