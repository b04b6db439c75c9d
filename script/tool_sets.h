// Named tool sets as the other parts of the script layer meet them.
#ifndef VORLA_SCRIPT_TOOL_SETS_H
#define VORLA_SCRIPT_TOOL_SETS_H

#include "foundation/pstring.h"

struct ToolSet;

// The current tool set, or null when none is current.
extern ToolSet *namedset_current_set;

// The kind of the current item of the current tool set: the tool the
// worksheet windows draw with (0 none, 1 the selection arrow, 2 to 10 the
// drawing tools). Until tool sets hold items there is none: 0.
int namedset_current_kind();
// Makes the tool named `name` (case ignored) the current tool of the
// current set: 1, or 0 with error 606 (no such tool) or 608 (no set).
int namedset_select_item(const LenString *name);

#endif
