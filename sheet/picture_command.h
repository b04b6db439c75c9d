// The picture statement: registering and unregistering named pictures,
// placing a picture over a range, converting selected pictures to GIF.
#ifndef VORLA_SHEET_PICTURE_COMMAND_H
#define VORLA_SHEET_PICTURE_COMMAND_H

#include <cstdint>

struct SheetArgReaders;

// Actions of the first argument byte.
enum : uint8_t {
  PICTURE_ACTION_PLACE = 7,  // name, range
  PICTURE_ACTION_TABLE = 8,  // then 0 register (path, name), 1 unregister (name), 2 convert
};

// The statement's arguments after its command number, read with
// `readers`. 1 or 0 with the error posted.
int exec_picture_command_with(const uint8_t *args, const SheetArgReaders *readers);

#endif
