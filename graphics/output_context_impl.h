// The output context record and the conversions between a script's user
// coordinates and the world coordinates of the graphics state, shared by
// the context's push and pop and the drawing statements.
#ifndef VORLA_GRAPHICS_OUTPUT_CONTEXT_IMPL_H
#define VORLA_GRAPHICS_OUTPUT_CONTEXT_IMPL_H

#include <cstdint>

#include "foundation/rect_point.h"
#include "graphics/output_context.h"
#include "script/arg_attributes.h"
#include "sheet/border_style.h"

struct SheetArgReaders;

// One script drawing run. Axis arrays are x, y, z.
struct OutputContext {
  OutputContext *previous;
  double origin[3];    // user values at world 0
  double position[3];  // the current point, relative points start here
  double scale[3];     // world units per user unit, negative when reversed
  Rect rect;           // the drawing area, in the caller's coordinates
  Rect world;          // the world rectangle last set (resumption re-applies it)
  FontSpec font;       // owns its name
  BoxAttr shape;       // fill pair, pen, frame style byte and shadow offsets
  FillAttr marker;     // colour, pen width, size; the symbol in `pattern`
  ValuesAttr shading;  // owns its light table
  int32_t saved_arrow_size;
  Point3 box_origin;  // always 0
  Point3 box_extent;  // world size of the user box
  Point last_point;
  Point3 last_point3;
  View3dAttr view;
  uint16_t picture_mode;  // low two bits
  int16_t is_3d;
  int16_t keep_aspect;
  int16_t clip_depth;  // 0..OCTX_CLIP_DEPTH_MAX
};

// The world extent of default coordinates and of the longer side of a
// user coordinate system.
constexpr int32_t OCTX_WORLD_SIZE = 7500;
// Clips the statements may push on top of the context's own.
constexpr int16_t OCTX_CLIP_DEPTH_MAX = 5;
// The arrowhead size of a new context, twips.
constexpr int32_t OCTX_ARROW_SIZE = 540;
// World coordinates saturate here, so that the difference of two still
// fits 32 bits.
constexpr double OCTX_WORLD_LIMIT = 1.0e9;

// The graphics state of the current context onto the rectangle with
// default coordinates (world 0..7500, user 0..1, 2D); 0 for an empty
// rectangle or without a context.
int octx_reset_mapping(const Rect *rect);
// The coordinate statements: opcode 1 and 3 keep the aspect, 3 and 4 are
// 3D; the cursor after the opcode byte, read with `args`. 1, or 0 when an
// argument cannot be read (fields already read stay changed).
int octx_set_user_coords(const SheetArgReaders *args, const uint8_t **cursor, int opcode);
// A point argument (mode byte, x, y) read with `args`, in world
// coordinates; also the context's last point. 0 when unreadable or not
// finite.
int octx_read_point(const SheetArgReaders *args, const uint8_t **cursor, Point *out);
int octx_read_point3(const SheetArgReaders *args, const uint8_t **cursor, Point3 *out);
// A user value in world units: truncated toward zero, saturated at
// OCTX_WORLD_LIMIT; false for a value that is not finite.
bool octx_to_world(double user, double origin, double scale, int32_t *out);

// The context's attributes onto the device: font, pen and fill, and in
// 3D the view and shading, else its world rectangle. The mapping switch
// is left off.
void octx_apply_attributes(OutputContext *context);
void octx_apply_mapping(const OutputContext *context);
// The frame style the styled-frame statement draws with the context's
// shape attributes.
BorderStyle octx_border_style(const BoxAttr *shape);

// The 3D projection of the context's box and view, then its shading;
// the shading alone.
void octx_apply_view(const OutputContext *context);
void octx_apply_shading(const OutputContext *context);

#endif
