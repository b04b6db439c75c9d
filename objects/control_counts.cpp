// Where a control keeps the counts of its item and width lists: fields of
// its tail that depend on its type. Kept apart from freeing a control,
// which the many that only read a count do not need.
#include "objects/control.h"
#include "sheet/control_record.h"

int16_t *control_item_count(ControlRecord *control) {
  switch (control->type) {
    case CONTROL_RADIO_GROUP:
      return &control->tail[1];
    case CONTROL_CHECK_GROUP:
    case CONTROL_LIST_BOX:
    case CONTROL_POPUP_BUTTON:
    case CONTROL_TEXT_FIELD:
      return &control->tail[0];
    default:
      return nullptr;
  }
}

int16_t *control_width_count(ControlRecord *control) {
  return control->type == CONTROL_ITEM_PICKER ? &control->tail[2] : nullptr;
}
