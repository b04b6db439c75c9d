// The outline-font engine: loads a Type 1 font file for an outline font
// record and renders its glyphs at a matrix into spans (filled) or edges
// (outlined). Reached through one table so that another engine (or a test's
// stand-in) can take its place. The engine built here loads fonts and
// reads their encoding but renders no glyph yet: until the Type 1
// rasterizer comes, every glyph is "not rendered" and outline text shows
// no shapes while its metrics (from the AFM files) are exact.
#ifndef VORLA_PRINT_OUTLINE_ENGINE_H
#define VORLA_PRINT_OUTLINE_ENGINE_H

#include <cstdint>

struct OutlineFontRecord;

// Modes of type1_render_glyph.
enum { OUTLINE_MODE_FILL = 1, OUTLINE_MODE_EDGES = 2 };

// One 8-byte element of a glyph: a span {x0, y, x1, unused} in fill mode,
// an edge {x0, y0, x1, y1} in edge mode.
struct GlyphSegment {
  int16_t x0, y0, x1, y1;
};

// What one rendering produced; owned by the engine until the next one.
struct OutlineGlyph {
  GlyphSegment *elements;
  int32_t count;
  int16_t x_offset;
  int16_t y_offset;
};

// A loaded font file: its bytes and its own encoding vector.
struct OutlineFont {
  char *data;  // the file, NUL-terminated
  int32_t size;
  char *names[256];  // heap glyph names by code; null means ".notdef"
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

// Largest font file loaded (bytes).
constexpr int32_t TYPE1_MAX_FILE_SIZE = 16 * 1024 * 1024;

// Opens the record's font file and loads the font into the record
// (record->font). 0 after "Couldn't load font '<path>' for reading." on
// standard error when the file cannot be read or is no Type 1 font.
int type1_open_font_file(OutlineFontRecord *record);
// Frees the record's loaded font, if any.
void type1_close_font(OutlineFontRecord *record);
// The prepared font's glyph name at `code` (0..255), ".notdef" for an
// empty code.
const char *type1_encoding(int code);
// Prepares the engine for the record's font at `matrix` {a, b, c, d, tx,
// ty}: mode OUTLINE_MODE_FILL or OUTLINE_MODE_EDGES. 0 when the font is
// not loaded or the mode is unknown.
int type1_render_glyph(int mode, const double matrix[6], OutlineFontRecord *record);
// Renders one glyph of the prepared font; 0 when it is unknown or cannot
// be rendered.
int type1_render_named_glyph(const char *name);
// The glyph just rendered, or null when nothing was produced.
OutlineGlyph *type1_take_glyph();

#endif
