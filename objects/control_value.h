// The value of every control, as a number and as a text, for the whole
// control or one item; setting a control from a script or cell value; and
// how scripts and formulas reach controls by object id or item number.
// Item numbers n are 0-based here: -1 the control as a whole, -2 a list
// box's top item (a popup button's whole value); scripts pass n + 1.
#ifndef VORLA_OBJECTS_CONTROL_VALUE_H
#define VORLA_OBJECTS_CONTROL_VALUE_H

#include <cstdint>

#include "foundation/pstring.h"
#include "foundation/value.h"
#include "objects/control_list.h"

struct ControlRecord;
struct ControlTextItem;
struct WindowRecord;

// Whether a step or range of the scroll bars and sliders counts: above
// 1e-14 in size.
inline bool real_not_negligible(double x) { return x > 1e-14 || x < -1e-14; }

// Reading. Each makes *out the value (released first) or an error value
// and gives 0 or the error code: 16 an item number below -1 (or a text
// query a text box cannot answer), 77 one past the control's items.
int ctl_check_item_index(ControlRecord *control, int n);
int ctl_get_number(ControlRecord *control, int n, ValueRecord *out);
int ctl_get_text(ControlRecord *control, int n, ValueRecord *out);
// The text form for the text-valued types, the number form for the
// others; a plain item leaves *out alone.
void ctl_get_value(ControlRecord *control, int n, ValueRecord *out);
// The number and the text (a LenString buffer of 256 bytes) a sheet
// control writes to its linked cell: check-box groups and multiple-
// selection list boxes give their items as bits (low word + high word x
// 2^32).
void ctl_get_cell_value(ControlRecord *control, double *number, LenString *text);

// Setting. The control takes `value` by its type; *changed (when given)
// counts the changes; `notifier` (or null) redraws. 0 or an error code:
// 12, 16, 21, 77, 78, or the code of an error value given.
int ctl_set_value(ControlRecord *control, int n, const ValueRecord *value, int *changed,
                  ControlDrawHook notifier);
// The index of the first of `count` items whose text equals `text`
// ignoring case or, with `number`, reads wholly as that number; `count`
// when none does.
int ctl_find_item_by_value(int count, const ControlTextItem *items, const double *number,
                           const LenString *text);
// Takes the state of a number (a check-box group's or multiple-selection
// list box's items as bits); 1 when anything changed. A number that is
// not finite or lies outside 0 to 2^50 for the bit-encoded types is
// refused with error 12 and changes nothing.
int ctl_set_state_from_number(ControlRecord *control, double number, ControlDrawHook notifier);

// Script access. The control `id` names in the front window (below 0:
// the one *value names, or with the number 0 the control of the running
// event; 0 that control; above 0 an object id in a worksheet, else an
// item number), read with the 1-based `item` into *value (released
// first): the number form when `numeric`, else the text form; errors 66
// no such control, 67 no window as error values.
void vm_control_value(int32_t id, int item, ValueRecord *value, int numeric);
// The id of the control of the running event (which 0) or of the focused
// control (other): the hosting object's id in a worksheet window, the
// item number elsewhere; errors 66 and 67 as error values.
void vm_control_id(ValueRecord *out, int which);

// The control of `window` whose object name, label or title is `name`
// (`kind` 2: controls): in a worksheet window the objects hosting
// controls on the document's current sheet, then on its other sheets in
// their order; else the window's control list. Its item number (object
// id) in *number and its index (in its sheet's object list) in *index
// (both optional); null with `error` posted when there is none.
ControlRecord *obj_find_by_name(WindowRecord *window, const LenString *name, int kind,
                                int16_t *number, int16_t *index, int error);
// The same by item number (object id in a worksheet window).
ControlRecord *obj_find_by_number(WindowRecord *window, int number, int kind, int16_t *found,
                                  int16_t *index, int error);

#endif
