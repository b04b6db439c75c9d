// Item data of the current control as formulas read it.
#ifndef VORLA_OBJECTS_CONTROL_ITEM_READERS_H
#define VORLA_OBJECTS_CONTROL_ITEM_READERS_H

#include "formula/control_hooks.h"
#include "foundation/value.h"

// Reads data `kind` of item `item` (0-based) of the current control into
// `result` (a value the caller has released). 0 on success; otherwise the
// error number: 66 without a current control, 67 without a window.
int control_item_read(int kind, int item, ValueRecord *result);

#endif
