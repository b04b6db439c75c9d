// The control layer's state while a control command runs.
#ifndef VORLA_OBJECTS_CONTROL_COMMAND_H
#define VORLA_OBJECTS_CONTROL_COMMAND_H

#include <cstdint>

// The kind of the window a control command works in while it runs; -1
// otherwise.
extern int16_t control_current_kind;

#endif
