// The outline-font engine: loads a Type 1 font file for an outline font
// record and renders its glyphs at a matrix into runs (filled) or contour
// segments (outlined). Reached through one table so that another engine
// (or a test's stand-in) can take its place; the Type 1 rasterizer of
// type1/ through its glue is the one in use.
#ifndef VORLA_GRAPHICS_OUTLINE_ENGINE_H
#define VORLA_GRAPHICS_OUTLINE_ENGINE_H

#include <cstdint>

#include "graphics/type1/type1.h"

struct OutlineFontRecord;

// Modes of type1_render_glyph (the rasterizer's run mode with dropout
// control and its outline mode).
enum { OUTLINE_MODE_FILL = 1, OUTLINE_MODE_EDGES = 2 };

// One 8-byte element of a glyph, in pixels from the top-left corner of the
// glyph box, y down: a run {first x, row, last x (inclusive), row} in fill
// mode, a contour piece {x0, y0, x1, y1} in edge mode.
struct GlyphSegment {
  int16_t x0, y0, x1, y1;
};

// What one rendering produced; owned by the engine until the next one.
// The box's left edge lies x_offset right of the glyph origin, its top
// y_offset above it.
struct OutlineGlyph {
  GlyphSegment *elements;
  int32_t count;
  int16_t x_offset;
  int16_t y_offset;
  int16_t width;  // of the box, in pixels
  int16_t height;
};

struct OutlineEngineOps {
  int (*open_font_file)(OutlineFontRecord *record);
  void (*close_font)(OutlineFontRecord *record);
  const char *(*encoding_name)(int code);
  int (*render_glyph)(int mode, const double matrix[6], OutlineFontRecord *record);
  int (*render_named_glyph)(const char *name);
  OutlineGlyph *(*take_glyph)();
};

// The engine in use; the Type 1 engine unless replaced.
extern const OutlineEngineOps *outline_engine_ops;
extern const OutlineEngineOps type1_engine_ops;

// Opens the record's font file and loads the font into the record
// (record->font). 0 when the file cannot be opened; 0 after "Couldn't load
// font '<path>' for reading." on standard error when it is no font.
int type1_open_font_file(OutlineFontRecord *record);
// Frees the record's loaded font, if any.
void type1_close_font(OutlineFontRecord *record);
// The prepared font's glyph name at `code` (0..255), ".notdef" for an
// empty code.
const char *type1_encoding(int code);
// Prepares the engine for the record's font at `matrix` {a, b, c, d, tx,
// ty} in a mode of type1_set_transform. 0 when the font is not loaded or
// the mode is refused.
int type1_render_glyph(int mode, const double matrix[6], OutlineFontRecord *record);
// Renders one glyph of the prepared font; 0 when it is unknown or cannot
// be rendered.
int type1_render_named_glyph(const char *name);
// The glyph just rendered, or null when nothing was produced (a blank
// glyph or a failure).
OutlineGlyph *type1_take_glyph();

#endif
