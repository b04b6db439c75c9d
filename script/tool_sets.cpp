#include "script/tool_sets.h"

// No tool set is defined in this build.
ToolSet *namedset_current_set;

int namedset_current_kind() { return 0; }
