// Lengths, metrics and fonts that the drawing of the control types shares.
// Without a port, twips convert at 96 pixels to the inch.
#ifndef VORLA_OBJECTS_CONTROL_DRAW_IMPL_H
#define VORLA_OBJECTS_CONTROL_DRAW_IMPL_H

#include <cstdint>

#include "foundation/pstring.h"
#include "foundation/rect_point.h"
#include "objects/text_edit.h"
#include "sheet/color_spec.h"

struct ControlRecord;
struct PictRecord;

// Twips in pixels at the current port's zoomed horizontal and vertical
// resolutions.
int32_t ctl_px(int32_t twips);
int32_t ctl_py(int32_t twips);
// A vertical pixel length in horizontal pixels, so that squares stay
// square.
int32_t ctl_aspect(int32_t pixels);
// A metric of the current font (a DeviceOps slot), 0 without one.
int32_t ctl_metric(int32_t (*slot)());
int32_t ctl_text_width(const LenString *text);
// Selects the font with its own colour.
void ctl_select_font(const TextStyle &font);
ColorSpec ctl_font_colour(const TextStyle &font);
// The border insets of the control's frame style.
Rect ctl_insets(const ControlRecord *control);
bool ctl_colour_port();
// The label, the title when shown and not empty.
bool ctl_label_shown(const ControlRecord *control);
bool ctl_title_shown(const ControlRecord *control);
// The width of the side label with its separator, in the title font.
int32_t ctl_side_label_width(const ControlRecord *control);
int32_t ctl_title_height(const ControlRecord *control);
// A filled or framed rectangle in the fill or pen pair given.
void ctl_fill_rect(const int32_t r[4], ColorSpec colour, ColorSpec background);
void ctl_frame_rect(const int32_t r[4], ColorSpec colour, ColorSpec background, int32_t pen_twips);
// Queues the rectangle for repainting (transparent controls).
void ctl_invalidate(const int32_t r[4]);
// Draws the picture and its mask (null: none) into the rectangle, placed
// by `placement` in place of their own placement bits for this drawing
// only: the device fits a picture by those bits.
void ctl_draw_placed_picture(PictRecord *picture, PictRecord *mask, uint16_t placement,
                             const int32_t r[4]);

#endif
