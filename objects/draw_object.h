// Drawing objects of a sheet: the fields the worksheet model reads. A
// sheet's objects hang from its SheetRecord in a list.
#ifndef VORLA_OBJECTS_DRAW_OBJECT_H
#define VORLA_OBJECTS_DRAW_OBJECT_H

#include <cstdint>

// Object types (the whole type word is compared).
enum : uint16_t {
  OBJECT_CONTROL_HOST = 2,
  OBJECT_CHART = 4,
  OBJECT_PICTURE = 10,
  OBJECT_GROUP = 11,
  OBJECT_DELETED = 0x8000,  // deleted by a cut or clear that can be undone
};

struct DrawObject {
  DrawObject *next;
  int32_t id;
  uint16_t type;
  uint16_t flags;  // 0x8000 while being built
  // Anchor rectangle and the fractions of its four edges.
  int16_t first_row;
  int16_t last_row;
  int16_t first_column;
  int16_t last_column;
  uint8_t fractions[4];
  void *data;  // members of a group, the control of a host, the chart
};

#endif
