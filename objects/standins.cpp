// The drawing objects' stand-ins, in one place so that later work finds
// them: the window layer's current control and controls with item lists
// and cell links replace them.
#include "objects/control.h"
#include "objects/control_item_readers.h"
#include "objects/control_items.h"
#include "objects/control_link.h"
#include "objects/control_sheet_link.h"
#include "objects/object_list.h"

// No window holds a current control.
int control_item_read(int, int, ValueRecord *) { return 67; }

// Objects and controls carry no scripts yet.
ScriptObject *draw_object_script(const DrawObject *) { return nullptr; }

// Controls keep their state until their values are built.
int ctl_set_state_from_number(ControlRecord *, double) { return 0; }
