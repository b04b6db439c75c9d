// The templates new drawing objects are made from, one per kind 2 to 10,
// and the making of an object on the current sheet.
#ifndef VORLA_OBJECTS_OBJECT_TEMPLATES_H
#define VORLA_OBJECTS_OBJECT_TEMPLATES_H

#include <cstdint>

#include "foundation/pstring.h"

struct DrawObject;
struct WorksheetDocument;

// The drawing style new objects start from.
struct ObjectDefaults {
  uint32_t fill[2];     // colour words: pattern in the top byte, RGB below
  uint32_t pen[2];      // colour words
  int32_t pen_width;    // twips
  int16_t arrow_size;   // twips
  int32_t frame[9];     // the framed box's frame style
  uint32_t face_color;  // the display's default colour word
};

// Bits of a line's flag word (words[1]) and a polygon's shape word
// (words[0]). Stored in documents.
enum : uint16_t {
  LINE_SWAP_HORIZONTAL = 0x0001,
  LINE_SWAP_VERTICAL = 0x0002,
  SHAPE_CLOSED = 0x0001,
  SHAPE_SMOOTHED = 0x0002,
  ARROW_AT_START = 0x0040,
  ARROW_AT_END = 0x0080,
};

// The style of a new workspace: a white-on-pattern fill, a thin black pen.
ObjectDefaults object_defaults_standard();
// Fills every template from `defaults` and starts the chart library
// (through the chart hooks); called once at start-up (and by tests), before any object
// is made.
void init_object_templates(const ObjectDefaults &defaults);
// The template of `type`, or null for kinds without one.
const DrawObject *object_template(int type);

// An object's name: a length byte and at most this many characters.
constexpr int OBJECT_NAME_MAX = 15;
// Sets the name, clipped to OBJECT_NAME_MAX characters.
void object_set_name(DrawObject *object, const LenString *name);

// The document's next object id: its counter raised by one.
int32_t doc_next_object_id(WorksheetDocument *document);
#endif
