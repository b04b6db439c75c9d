// The host glue of the Type 1 rasterizer: it feeds the loader the bytes of
// a font file, collects a rendered glyph's runs or contour pieces into a
// glyph record, and carries the engine table's operations.
#ifndef VORLA_GRAPHICS_TYPE1_GLUE_H
#define VORLA_GRAPHICS_TYPE1_GLUE_H

#include <cstdint>

#include "graphics/outline_engine.h"

struct OutlineFontRecord;

// Engine operations on outline font records.
int t1glue_open_font_file(OutlineFontRecord *record);
void t1glue_close_font(OutlineFontRecord *record);
// The current font's glyph name for character `code` (0 to 255);
// ".notdef" without a font.
const char *t1glue_encoding_name(int code);
int t1glue_set_transform(int mode, const double matrix[6], OutlineFontRecord *record);
// The glyph under construction when it has segments (the glue keeps it
// until the next take); otherwise it is freed and the result is null.
OutlineGlyph *t1glue_take_glyph();

// The rasterizer's error codes since the last clearing: the last and how
// many.
struct T1GlueErrors {
  int last;
  int32_t count;
};
T1GlueErrors t1glue_errors();
void t1glue_clear_errors();

#endif
