// The drawing objects' stand-ins, in one place so that later work finds
// them: the window layer's current control, controls with item lists and
// cell links, and copying objects replace them.
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "graphics/pict_record.h"
#include "objects/control.h"
#include "objects/control_item_readers.h"
#include "objects/control_items.h"
#include "objects/control_link.h"
#include "objects/control_ops.h"
#include "objects/control_sheet_link.h"
#include "objects/control_value.h"
#include "objects/object_copy.h"
#include "objects/object_list.h"
#include "objects/object_select.h"
#include "shell/control_list_impl.h"
#include "shell/window_registry.h"

// No window holds a current control.
int control_item_read(int, int, ValueRecord *) { return 67; }

// Controls keep their state until their values are built.
int ctl_set_state_from_number(ControlRecord *, double) { return 0; }

// Drawing objects are not copied yet: cells travel through the clipboard,
// objects stay where they are.
int objects_copy_selected(const int16_t *, const int16_t *, WorksheetDocument *, const int16_t *,
                          const SelectionItem *, const int16_t *, const int16_t *,
                          WorksheetDocument *, const int16_t *, SelectionItem *) {
  return 1;
}

// Control values: a number of at least 1 chooses that item of a control
// with items; other values leave the control as it is until the values
// of every type are built.
int ctl_set_value(ControlRecord *control, int, const ValueRecord *value, int *changed,
                  ControlDrawHook) {
  if (changed != nullptr) *changed = 0;
  if (value->tag == VAL_ERROR) return value->error;
  int16_t *count = control_item_count(control);
  if (value->tag != VAL_NUMBER || count == nullptr) return 0;
  const double x = value->number;
  if (!(x >= 1 && x < *count + 1)) return 78;
  ctl_set_current_item(control, static_cast<int>(x) - 1);
  if (changed != nullptr) *changed = 1;
  return 0;
}

// A text replaces item `index` of a control with items; anything else
// goes to the control's value.
int ctl_set_item(ControlRecord *control, int index, const ValueRecord *value) {
  const LenString *text = val_text(value);
  int16_t *count = control_item_count(control);
  if (index < 1 || text == nullptr || count == nullptr)
    return ctl_set_value(control, index < 1 ? -1 : index - 1, value, nullptr, nullptr);
  if (index > *count + 1) return 77;
  if (index == *count + 1) return ctl_add_item(control, text, ITEM_GROWTH) ? 0 : ERR_OUT_OF_MEMORY;
  ControlTextItem *item = &control->items[index - 1];
  return ctl_parse_label_mnemonic(text, &item->mnemonic_position, &item->mnemonic, &item->text)
             ? 0
             : ERR_OUT_OF_MEMORY;
}

namespace {

ControlRecord *found_control(WindowRecord *window, ControlNode *node, int16_t *number,
                             int16_t *index, int error) {
  if (node == nullptr) {
    report_error(error);
    return nullptr;
  }
  if (number != nullptr) *number = node->number;
  if (index != nullptr) {
    int16_t i = 0;
    for (ControlNode *n = window->controls.first; n != node; n = n->next) i++;
    *index = i;
  }
  return node->control;
}

}  // namespace

// Sheet objects are not searched until they host controls.
ControlRecord *obj_find_by_name(WindowRecord *window, const LenString *name, int, int16_t *number,
                                int16_t *index, int error) {
  ControlNode *node = window != nullptr ? ctl_find_by_name(window, name) : nullptr;
  return found_control(window, node, number, index, error);
}

ControlRecord *obj_find_by_number(WindowRecord *window, int number, int, int16_t *found,
                                  int16_t *index, int error) {
  ControlNode *node = window != nullptr ? ctl_node_by_number(window, number) : nullptr;
  return found_control(window, node, found, index, error);
}

// Selected objects and text take no attribute statement yet: the cells of
// the selection are changed, the objects keep their look.
int apply_text_format_to_selection(const uint8_t *) { return 1; }
