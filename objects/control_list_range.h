// The cell range a list-type control takes its items from.
#ifndef VORLA_OBJECTS_CONTROL_LIST_RANGE_H
#define VORLA_OBJECTS_CONTROL_LIST_RANGE_H

#include <cstdint>

struct ControlRecord;
struct ListenerEvent;
struct RangeRef;

// Ties the control's items to `range` (null, or a first row of -2: unties
// them): refused with message 511 for a range over two sheets and 510 for
// a type without text items. 1 done, 0 refused.
// Where the type keeps its source range {first row, last row, first
// column, last column}; null for a type without one.
int16_t *ctl_list_range_bounds(ControlRecord *control);
// With a range, the items are filled from it at once and follow its cells
// (a range listener); 0 also when the listener could not be made.
int ctl_set_list_range(ControlRecord *control, const RangeRef *range);
// The range listener's callback (and the first fill, without an event):
// the items are filled again, column by column, from the texts the cells
// show; a sorted control sorts them; the control's number is chosen again.
void ctl_list_range_changed(int32_t handle, const ListenerEvent *event, void *control);

#endif
