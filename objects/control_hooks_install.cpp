#include "objects/control_hooks_install.h"

#include "formula/arg_fetch.h"
#include "formula/control_hooks.h"
#include "objects/control_item_readers.h"
#include "objects/control_items.h"
#include "objects/control_value.h"

namespace {

// Formulas set a control unseen: no change count, no redraw.
int set_value_quietly(ControlRecord *control, int n, const ValueRecord *value) {
  return ctl_set_value(control, n, value, nullptr, nullptr);
}

// The text items of a list control; false for a control without them.
bool has_text_items(const ControlRecord *control, const ControlTextItem **items, int16_t *count) {
  const void *array = nullptr;
  if (!ctl_get_items(control, &array, count) || array == nullptr) return false;
  *items = static_cast<const ControlTextItem *>(array);
  return true;
}

// The 1-based position of the first item equal to `text` byte for byte,
// else of the first equal ignoring case; 0 when none.
int find_item(const ControlTextItem *items, int count, const LenString *text) {
  for (int exact = 1; exact >= 0; exact--) {
    for (int i = 0; i < count; i++) {
      const LenString *item = items[i].text != nullptr ? items[i].text : vm_empty_text;
      int d = exact ? pstr_compare(item, text) : pstr_compare_nocase(item, text);
      if (d == 0) return i + 1;
    }
  }
  return 0;
}

// The position of the item `text` names among the control's text items.
int item_position(const ControlRecord *control, const LenString *text) {
  const ControlTextItem *items = nullptr;
  int16_t count = 0;
  return has_text_items(control, &items, &count) ? find_item(items, count, text) : 0;
}

}  // namespace

void objects_install_control_hooks() {
  control_hooks = {
      .find_by_name = obj_find_by_name,
      .find_by_number = obj_find_by_number,
      .set_value = set_value_quietly,
      .read_item = control_item_read,
      .item_position = item_position,
  };
}
