// Controls of dialogs and sheets: the fields the worksheet model reads.
#ifndef VORLA_OBJECTS_CONTROL_H
#define VORLA_OBJECTS_CONTROL_H

#include <cstdint>

// Control types.
enum : uint8_t {
  CONTROL_TEXT_BOX = 1,  // multi-line text box
  CONTROL_EMBEDDED_TEXT = 6,
  CONTROL_TEXT_FIELD = 15,
};

// Control flags.
enum : uint16_t {
  CONTROL_HAS_FORMULAS = 0x0002,
  CONTROL_CHANGED = 0x1000,  // its text changed since the document was last saved
};

struct ControlRecord {
  uint8_t type;
  uint16_t flags;
};

#endif
