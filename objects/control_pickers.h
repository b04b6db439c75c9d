// The picker controls: the colour choice (type 8), the line-width picker
// (13), the pattern and marker pickers (12, 14) and the picture palette
// (15). Each offers a fixed or listed set of cells; the plain form shows
// them all, the variant form (CONTROL_VARIANT) one cell that pops the set
// up as a menu. Handlers follow control_handlers.h.
#ifndef VORLA_OBJECTS_CONTROL_PICKERS_H
#define VORLA_OBJECTS_CONTROL_PICKERS_H

#include <cstdint>

#include "objects/control_handlers.h"
#include "objects/control_list.h"

struct ControlRecord;

// Lays a picker (types 8, 12 to 15) out in its content rectangle; false
// for other types.
bool picker_layout(ControlRecord *control);

// Shared state.

// The colour choice's nine colour words (RGB, kind 1 in the top byte), by
// cell: red, green, blue, black, the user's colour (white), white, cyan,
// magenta, yellow.
enum { CHOICE_CELL_COUNT = 9, CHOICE_OTHER_CELL = 4 };
extern uint32_t choice_picker_palette[CHOICE_CELL_COUNT];
// Set by the pickers' typed-value dialogs: 1 when the last one gave a
// value, 0 when it was cancelled or failed.
extern int16_t dialog_answer_flag;
// Fills the palette; once, at start-up. (The label suffix, message 521,
// is read where labels are drawn.)
void ctl_init_palette();

// Colour choice (type 8). The value is a colour word: RGB in the low 24
// bits, kind 1 once chosen.
uint32_t choice_colour(const ControlRecord *control);
void choice_set_colour(ControlRecord *control, uint32_t colour);
void choice_layout(ControlRecord *control);
void choice_draw(ControlRecord *control);
CtlPointerEntry choice_press, choice_motion, choice_release;

// Line-width picker (type 13). Widths are twips.
// Appends every width above 0 in order; 1, or 0 when an append fails
// (error 21; the entries added before stay).
int sizepicker_add_values(ControlRecord *control, const int32_t *widths, int count);
int sizepicker_add_value(ControlRecord *control, int32_t width);
void sizepicker_layout(ControlRecord *control);
// Chooses `entry` (-1 none), redrawing the changed frames through `hook`.
void sizepicker_select(ControlRecord *control, int entry, ControlDrawHook hook);
void sizepicker_draw(ControlRecord *control);
CtlPointerEntry sizepicker_press, sizepicker_motion, sizepicker_release;
void sizepicker_free(ControlRecord *control);

// Pattern (type 12) and marker (type 14) pickers: one set of handlers for
// both, the cells drawn by type.
void gridpicker_layout(ControlRecord *control);
void gridpicker_draw(ControlRecord *control);
CtlPointerEntry gridpicker_press, gridpicker_motion, gridpicker_release;

// Picture palette (type 15). Mode 2: the items name tools of the current
// named set.
enum { PALETTE_MODE_PICTURES = 0, PALETTE_MODE_TOOLS = 2 };
int palette_mode(const ControlRecord *control);
void palette_layout(ControlRecord *control);
void palette_draw(ControlRecord *control);
CtlPointerEntry palette_press, palette_motion, palette_release;
// Makes `item` the selection (its flags word 1, the others' 0), without
// drawing.
void palette_set_selection(ControlRecord *control, int item);

#endif
