// What the pickers' files share: their in-memory fields, the control's
// pens and fills, transparency, and the typed-value dialogs they run as
// script text.
#ifndef VORLA_OBJECTS_CONTROL_PICKERS_IMPL_H
#define VORLA_OBJECTS_CONTROL_PICKERS_IMPL_H

#include <cstdint>
#include <cstring>

#include "foundation/pstring.h"
#include "graphics/device.h"
#include "objects/control.h"
#include "objects/control_draw_impl.h"
#include "objects/control_items.h"
#include "objects/control_list.h"
#include "objects/control_ops.h"

// Fields the files do not store live in the part rectangles, which pickers
// have no other use for: the grid (the value area hit tests look at), the
// cell size, the choice at the press, the cell under the pointer, and one
// word of the type's own.
inline int32_t *picker_grid(ControlRecord *c) { return c->part_rects[PART_VALUE]; }
inline int32_t &picker_cell_height(ControlRecord *c) { return c->part_rects[1][0]; }
inline int32_t &picker_cell_width(ControlRecord *c) { return c->part_rects[1][1]; }
inline int32_t &picker_at_press(ControlRecord *c) { return c->part_rects[1][2]; }
inline int32_t &picker_hot(ControlRecord *c) { return c->part_rects[1][3]; }
// The colour choice's popup answer, the marker size, the size picker's
// fallback entry.
inline int32_t &picker_own_word(ControlRecord *c) { return c->part_rects[2][0]; }

// A stored 32-bit word of the tail (colours).
inline uint32_t picker_word(const ControlRecord *c, int n) {
  uint32_t word;
  std::memcpy(&word, c->tail_raw4[n], sizeof word);
  return word;
}
inline void picker_set_word(ControlRecord *c, int n, uint32_t word) {
  std::memcpy(c->tail_raw4[n], &word, sizeof word);
}

constexpr uint32_t COLOUR_KIND_SHIFT = 24;
constexpr uint32_t COLOUR_RGB_MASK = 0xffffff;

// Pixels at the current port's horizontal resolution in twips.
int32_t picker_twips_h(int32_t pixels);

// The control's pen (line colours and width), and its fill pair.
void picker_select_pen(const ControlRecord *control);
void picker_select_fill(const ControlRecord *control);
// Fill pattern 0: what lies behind shows through, so changed parts are
// invalidated for repainting rather than drawn over.
bool picker_transparent(const ControlRecord *control);
bool picker_rounded(const ControlRecord *control);
// A rectangle filled (and framed) as the frame style's kind asks.
void picker_shape(const ControlRecord *control, const int32_t rect[4], int frame);
// Frames the rectangle in the control's text colour with a 20-twip pen,
// or in its fill colours to erase such a frame; a transparent control
// invalidates the rectangle instead.
void picker_frame_rect(const ControlRecord *control, const int32_t rect[4], int erase);

// The label of a cell or box without a value (no pattern, no marker, no
// width chosen).
void picker_no_value_name(LenString out[PSTR_MAX_LEN + 2]);

// Room for a typed-value dialog's script line.
constexpr int PICKER_SCRIPT_BYTES = 512;
// Runs `text` as a line of script in the user's separators: 1 when it
// ran without a new error and left a number (its value in *result).
int picker_ask_number(const char *text, double *result);
// The number truncated toward zero into 32 bits (NaN and values beyond
// the range give -1, a cancelled answer).
int32_t picker_truncate(double number);
// What runs that line: run_script_text unless a test put another here.
extern int (*picker_script_runner)(const char *line);

// Runs `draw` through the hook when there is one and a device to draw on.
inline void picker_redraw(ControlDrawHook hook, ControlDrawFn draw, ControlRecord *control) {
  if (hook != nullptr && dev_ops != nullptr) hook(draw, control);
}

#endif
