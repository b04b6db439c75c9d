// The drawing objects' stand-ins, in one place so that later work finds
// them: the window layer's current control and controls with item lists
// and cell links replace them.
#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "graphics/pict_record.h"
#include "objects/control.h"
#include "objects/control_item_readers.h"
#include "objects/control_items.h"
#include "objects/control_link.h"
#include "objects/control_list_range.h"
#include "objects/control_ops.h"
#include "objects/control_sheet_link.h"
#include "objects/control_value.h"
#include "objects/object_list.h"
#include "objects/object_select.h"
#include "sheet/reference.h"
#include "shell/control_list_impl.h"
#include "shell/window_registry.h"

// Item ranges are refused as the range itself asks; the items do not yet
// follow the cells.
int ctl_set_list_range(ControlRecord *control, const RangeRef *range) {
  control->link_flags &= static_cast<int16_t>(~CONTROL_LINK_ITEMS_RANGE);
  if (range == nullptr || range->first_row == -2) return 1;
  if (range->first_sheet != range->last_sheet) {
    report_error(ERR_LIST_RANGE_SHEETS);
    return 0;
  }
  const int type = control->type;
  const bool listed = type == CONTROL_RADIO_GROUP || type == CONTROL_CHECK_GROUP ||
                      type == CONTROL_LIST_BOX || type == CONTROL_POPUP_BUTTON ||
                      type == CONTROL_ITEM_PICKER;
  report_error(listed ? ERR_NOT_AVAILABLE : ERR_LIST_RANGE_TYPE);
  return 0;
}
