// Drawing objects of a sheet. A sheet's objects hang from its SheetRecord
// in a list; a group's members hang from the group in a list of their
// own. The head is common to every kind; the kind's own fields follow,
// each kind using the members named for it below.
#ifndef VORLA_SHEET_DRAW_OBJECT_H
#define VORLA_SHEET_DRAW_OBJECT_H

#include <cstdint>

#include "sheet/picture_record.h"
#include "sheet/stored_values.h"

struct ScriptObject;

// Object kinds (the whole kind word is compared). Stored in documents: do
// not renumber.
enum : uint16_t {
  OBJECT_CONTROL_HOST = 2,
  OBJECT_PLACEHOLDER = 3,  // drawn, stored and freed as nothing
  OBJECT_CHART = 4,
  OBJECT_LINE = 5,
  OBJECT_ARC = 6,
  OBJECT_KIND_7 = 7,
  OBJECT_KIND_8 = 8,
  OBJECT_POLYGON = 9,
  OBJECT_PICTURE = 10,
  OBJECT_GROUP = 11,
  OBJECT_LAST_KIND = 11,
  OBJECT_DISCARD = 911,     // a further view of a chart read before: dropped
  OBJECT_DROPPED = 912,     // a chart the reader could not convert: dropped, never stored
  OBJECT_DELETED = 0x8000,  // deleted by a cut or clear that can be undone
};

// Bits of the word after the kind. Stored in documents.
enum : uint16_t {
  OBJECT_HIDDEN = 0x4000,  // not drawn (a control host's control is hidden too)
  OBJECT_LOCKED = 0x8000,  // left alone by moving, resizing, flipping, reordering
};

// Groups nest at most this deep (a group of plain objects is 1 deep): the
// group statement refuses a deeper one and the reader takes one as damage.
constexpr int OBJECT_GROUP_DEPTH_MAX = 64;

struct DrawObject {
  DrawObject *next;
  // Head.
  uint8_t head_bytes[16];
  int32_t id;
  uint8_t fractions[4];  // of the anchor rectangle's four edges
  // Anchor rectangle (stored top, left, bottom, right).
  int16_t first_row;
  int16_t last_row;
  int16_t first_column;
  int16_t last_column;
  uint16_t type;          // OBJECT_*: the kind
  uint16_t flags;         // the word after the kind: OBJECT_LOCKED, OBJECT_HIDDEN
  int16_t head_words[2];  // version 10 and later; 0 in older files
  ScriptObject *script;   // owned: version 10 and later
  // Lines (5), arcs (6), kind 7 and polygons (9): the pen.
  uint8_t pen_raw[8];
  RecRaw8Value pen;
  // Lines: words 0-1; arcs: 0-1; polygons: 0-2, the third the point count;
  // charts: word 0, the chart kind (5 for a library chart).
  int16_t words[3];
  RecPoint arc_point;  // arcs
  RecStyle fill;       // kind 8
  RecPoint *points;    // polygons: owned, words[2] entries
  PictRecord picture;  // pictures: owned elements
  // Members of a group (DrawObject *), the control of a host
  // (ControlRecord *), the chart of a chart object (VtChart *, one counted
  // reference): owned.
  void *data;
  int16_t mark;  // scratch of the grouping walk: 1 joins the new group
};

// The point count of a polygon.
inline int16_t &object_point_count(DrawObject *object) { return object->words[2]; }

#endif
