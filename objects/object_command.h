// The drawing-object statement: creating objects, numbering and naming
// them, placing, shaping, ordering, grouping, locking and hiding the
// selected objects of the front worksheet window.
#ifndef VORLA_OBJECTS_OBJECT_COMMAND_H
#define VORLA_OBJECTS_OBJECT_COMMAND_H

#include <cstdint>

struct DrawObject;

// Sub-commands (the byte after the command number). Stored in scripts: do
// not renumber.
enum : uint8_t {
  OBJCMD_CREATE = 0,
  OBJCMD_SET_ID = 1,
  OBJCMD_RENAME = 2,
  OBJCMD_PLACE = 3,
  OBJCMD_ARC_ANGLES = 4,
  OBJCMD_POLYGON_SHAPE = 5,
  OBJCMD_ARROWHEADS = 6,
  OBJCMD_ARROW_SIZE = 7,
  OBJCMD_TEXTBOX_OPTION = 8,
  OBJCMD_CHART_BYTE = 9,
  OBJCMD_ORDER = 10,
  OBJCMD_GROUPING = 11,
  OBJCMD_LOCK = 12,
  OBJCMD_SHOW = 20,
};

// Runs the statement's block (from the sub-command byte); non-zero when
// the sub-command did its work, errors posted.
int exec_object_command(const uint8_t *block);
// Installs exec_object_command as the dispatcher's executor.
void object_command_install();

// Sub-command 0 from the kind byte on; non-zero when an object was made.
int object_create_command(const uint8_t *block);
// Sub-command 3: moves and scales the selection into an anchored range
// (`keep_size`: every object keeps its size).
int objects_place(const uint8_t *block, int keep_size);
// Mirrors an object across its frame's vertical axis (`horizontal`) or
// its horizontal one, with its points, arc or group members.
void object_mirror(DrawObject *object, bool horizontal);

// Sub-commands 10 and 11 on the current worksheet window.
void objects_bring_to_front();
void objects_send_to_back();
int objects_group();
void objects_ungroup();

#endif
