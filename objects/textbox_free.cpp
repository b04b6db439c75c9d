// The text box's free entry: its text with its tables and undo record,
// and its scroll bar.
#include "objects/control.h"
#include "objects/control_handlers.h"
#include "objects/control_ops.h"

void textbox_free_control(ControlRecord *box) {
  if (box == nullptr) return;
  ControlRecord *bar = box->text.scroll_bar;
  textbox_free(&box->text);
  ctl_destroy(nullptr, &bar);
}
