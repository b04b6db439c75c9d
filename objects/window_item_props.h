// The properties of controls that the page-239 control functions read:
// the common ones, each type's own fields and the control's style.
#ifndef VORLA_OBJECTS_WINDOW_ITEM_PROPS_H
#define VORLA_OBJECTS_WINDOW_ITEM_PROPS_H

#include "foundation/value.h"

struct ControlRecord;
struct WindowItem;

// The scroll bar of a control: a scroll bar itself, that of a text box or
// a list box; null for the other types.
const ControlRecord *ctl_scroll_bar(const ControlRecord *control);
// Control property 0 to 38 into v (error 16 above 38).
void control_property(ValueRecord *v, const WindowItem &item, int property);
// Style property 0 to 11 into v (error 16 otherwise).
void control_style_property(ValueRecord *v, const ControlRecord *control, int property);

#endif
