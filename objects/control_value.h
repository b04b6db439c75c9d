// Setting controls from script values and finding the controls and sheet
// objects of a window by name or number. Least forms until the control
// values are built: a number chooses an item of a control with items, a
// text replaces one item; lookups search the window's control list.
#ifndef VORLA_OBJECTS_CONTROL_VALUE_H
#define VORLA_OBJECTS_CONTROL_VALUE_H

#include <cstdint>

#include "foundation/pstring.h"
#include "foundation/value.h"
#include "shell/control_list.h"

struct ControlRecord;
struct WindowRecord;

// Whether a step or range of the scroll bars and sliders counts: above
// 1e-14 in size.
inline bool real_not_negligible(double x) { return x > 1e-14 || x < -1e-14; }

// Sets the control's value from `value` by its type; `n` is the 1-based
// item number less one (-1 the control as a whole). *changed (when given)
// counts the changes; `notifier` (or null) redraws. 0 or an error code (an
// error value gives its own code).
int ctl_set_value(ControlRecord *control, int n, const ValueRecord *value, int *changed,
                  ControlDrawHook notifier);
// Sets item `index` (1-based) of the control from `value`, or with index
// -1 the control's value. 0 or an error code.
int ctl_set_item(ControlRecord *control, int index, const ValueRecord *value);

// The control of `window` whose label or name is `name` (`kind` 2:
// controls), its item number in *number and its index in *index (both
// optional); null with `error` posted when there is none.
ControlRecord *obj_find_by_name(WindowRecord *window, const LenString *name, int kind,
                                int16_t *number, int16_t *index, int error);
// The same by item number.
ControlRecord *obj_find_by_number(WindowRecord *window, int number, int kind, int16_t *found,
                                  int16_t *index, int error);

#endif
