// The cell range a list-type control takes its items from.
#ifndef VORLA_OBJECTS_CONTROL_LIST_RANGE_H
#define VORLA_OBJECTS_CONTROL_LIST_RANGE_H

struct ControlRecord;
struct RangeRef;

// Ties the control's items to `range` (null, or a first row of -2: unties
// them): refused with message 511 for a range over two sheets and 510 for
// a type without text items. 1 done, 0 refused.
int ctl_set_list_range(ControlRecord *control, const RangeRef *range);

#endif
