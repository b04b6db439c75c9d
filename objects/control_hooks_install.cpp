#include "objects/control_hooks_install.h"

#include "formula/control_hooks.h"
#include "objects/control_item_readers.h"
#include "objects/control_value.h"

namespace {

// Formulas set a control unseen: no change count, no redraw.
int set_value_quietly(ControlRecord *control, int n, const ValueRecord *value) {
  return ctl_set_value(control, n, value, nullptr, nullptr);
}

}  // namespace

void objects_install_control_hooks() {
  control_hooks = {
      .find_by_name = obj_find_by_name,
      .find_by_number = obj_find_by_number,
      .set_value = set_value_quietly,
      .read_item = control_item_read,
  };
}
