// Named tool sets as the other parts of the script layer meet them.
#ifndef VORLA_SCRIPT_TOOL_SETS_H
#define VORLA_SCRIPT_TOOL_SETS_H

struct ToolSet;

// The current tool set, or null when none is current.
extern ToolSet *namedset_current_set;

#endif
