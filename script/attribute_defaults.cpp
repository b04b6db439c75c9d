// The attribute records themselves, apart from their decoders: the
// drawing layers start their objects and contexts from them without
// reaching the statement machinery the decoders use.
#include "foundation/memory.h"
#include "foundation/pstring.h"
#include "script/arg_attributes.h"
#include "sheet/color_spec.h"

const LenString attr_default_font_name[] = "\x09Helvetica";

// New drawing objects and output contexts start with a white fill, a solid
// black pen 5 twips wide and a single frame with 20-twip shadow offsets;
// the 3D view turned and raised 30 degrees, the eye at 300 percent; full
// ambient light with outlines at level 128.
DefaultAttributes attr_defaults = {
    .font = {},
    .box = {.color = {color_spec(0, PATTERN_EMPTY), color_spec(0xffffff, PATTERN_SOLID), 0},
            .line = {5, {color_spec(0, PATTERN_SOLID), color_spec(0xffffff, PATTERN_SOLID), 0}, 1},
            .style = 4,
            .values = {20, 20},
            .byte_value = 255},
    .color = {},
    .line = {},
    .format_word = 0,
    .rgb = {},
    .fill = {},
    .view = {30, 30, 300, {50, 50}},
    .values = {1.0, 128, 0, nullptr},
    .mode_word = 0,
    .format_picture = {},
};

void values_attr_free(ValuesAttr *values) {
  mem_free_and_null(&values->entries);
  values->entry_count = 0;
}
