// The attribute statement in worksheet windows (sheet/cell_attribute.h).
#ifndef VORLA_SCRIPT_CELL_ATTRIBUTE_COMMAND_H
#define VORLA_SCRIPT_CELL_ATTRIBUTE_COMMAND_H

#include <cstdint>

// Runs one attribute statement (sub-command byte and its arguments) on
// the front worksheet window's selection, then on its selected objects.
// 1 done; 0 with the error posted (a bad argument changes nothing; a
// protection check or a full format table ends the walk, the cells
// already changed stay changed; 998 when a control-linked cell refused
// its lock, the other cells changed all the same).
int cell_attribute_command(const uint8_t *block);

#endif
