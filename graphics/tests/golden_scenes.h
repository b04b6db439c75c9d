// The scenes of the golden screenshots: each draws, through the current
// device table only, into a current port of GOLDEN_SCENE_WIDTH x
// GOLDEN_SCENE_HEIGHT pixels at 72 dpi (20 twips a pixel). No text: the
// pixels follow from the shape, clip and picture slots alone.
#ifndef VORLA_GRAPHICS_TESTS_GOLDEN_SCENES_H
#define VORLA_GRAPHICS_TESTS_GOLDEN_SCENES_H

#include "graphics/pict_record.h"

constexpr int GOLDEN_SCENE_WIDTH = 200;
constexpr int GOLDEN_SCENE_HEIGHT = 150;

// Rectangles framed and filled with patterns 1, 20 and a stipple, thick
// and patterned pens, a rounded rectangle, an oval, a wedge, a thick arc,
// a polygon of two sub-paths (a hole by the even-odd rule), horizontal and
// vertical lines, and XOR lines over white and black only (so that an
// 8-bit colormap's pixel numbers do not show). Three colours lie off the
// 8-bit colour cube and grey ramp, so that display dithers them.
void golden_scene_shapes();

// A clip stack pushed twice: a frame-shaped clip (a rectangle less an
// inner one) under a further rectangle, each pop giving back the clip it
// saved; `colour` (a 7 x 3 bitmap) stretched, clipped by an excluded band
// and at natural size; `mono` (a one-bit bitmap) stretched as a stipple;
// XOR lines over the pictures.
void golden_scene_clip_picture(PictRecord *colour, PictRecord *mono);

#endif
