// Mirroring a drawing object within its frame.
#include "objects/frames/anchor.h"
#include "objects/object_command.h"
#include "objects/object_templates.h"
#include "sheet/draw_object.h"

namespace {

int32_t mirrored_unit(int32_t unit) { return FRAME_UNITS - unit; }

// Start angle and sweep in tenths of a degree, counter-clockwise.
void mirror_arc(DrawObject *arc, bool horizontal) {
  const int start = arc->words[0];
  int mirrored;
  if (horizontal) {
    mirrored = start < 1800 ? 1800 - start : 5400 - start;
    arc->arc_point.b = mirrored_unit(arc->arc_point.b);
  } else {
    mirrored = 3600 - start;
    arc->arc_point.a = mirrored_unit(arc->arc_point.a);
  }
  arc->words[0] = static_cast<int16_t>(mirrored);
  arc->words[1] = static_cast<int16_t>(-arc->words[1]);
}

void mirror_points(DrawObject *polygon, bool horizontal) {
  for (int i = 0; i < polygon->words[2] && polygon->points != nullptr; i++) {
    RecPoint &p = polygon->points[i];
    if (horizontal)
      p.b = mirrored_unit(p.b);
    else
      p.a = mirrored_unit(p.a);
  }
}

// A shape mirrors itself; a group only its members' frames and shapes,
// a nested group keeping its own members as they are.
void mirror_shape(DrawObject *object, bool horizontal) {
  switch (object->type) {
    case OBJECT_LINE:
      object->words[1] ^= horizontal ? LINE_SWAP_HORIZONTAL : LINE_SWAP_VERTICAL;
      break;
    case OBJECT_ARC:
      mirror_arc(object, horizontal);
      break;
    case OBJECT_POLYGON:
      mirror_points(object, horizontal);
      break;
    default:
      break;
  }
}

void mirror_member_frame(DrawObject *member, bool horizontal) {
  int16_t *near = horizontal ? &member->first_column : &member->first_row;
  int16_t *far = horizontal ? &member->last_column : &member->last_row;
  const int16_t old_near = *near;
  *near = static_cast<int16_t>(mirrored_unit(*far));
  *far = static_cast<int16_t>(mirrored_unit(old_near));
}

}  // namespace

void object_mirror(DrawObject *object, bool horizontal) {
  if (object->type != OBJECT_GROUP) {
    mirror_shape(object, horizontal);
    return;
  }
  for (auto *m = static_cast<DrawObject *>(object->data); m != nullptr; m = m->next) {
    mirror_member_frame(m, horizontal);
    mirror_shape(m, horizontal);
  }
}
