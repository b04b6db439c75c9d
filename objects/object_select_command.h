// Selecting drawing objects of the current sheet in the front worksheet
// window by kind, by name or number, or a text field with part of its
// text.
#ifndef VORLA_OBJECTS_OBJECT_SELECT_COMMAND_H
#define VORLA_OBJECTS_OBJECT_SELECT_COMMAND_H

#include <cstdint>

// The object selection statement (the bytes after its command number): a
// mode byte (0 add, 1 replace, 2 add while the selection shown is kept,
// 3 replace while it is kept), a selector byte and the selector's
// arguments. 1 when something was selected or the argument was read.
int object_select_command(const uint8_t *block);

#endif
