// AFM font metrics: one record per outline font of the font directory,
// with the metrics the screen device measures text by and the path of the
// outline font file the outline engine renders from.
#ifndef VORLA_GRAPHICS_AFM_H
#define VORLA_GRAPHICS_AFM_H

#include <cstdint>

#include "foundation/pstring.h"

struct NamePair;
struct Type1Font;

// The ink box of one character, AFM units from its origin, y up.
struct GlyphBox {
  int16_t left, bottom, right, top;
};

// Every metric is in AFM units (1/1000 em).
struct OutlineFontRecord {
  LenString name[PSTR_MAX_LEN + 2];  // the AFM FontName, or its alias
  char *font_path;                   // heap: the outline font file, or null
  int16_t underline_position;        // absolute value
  int16_t underline_thickness;
  int16_t bbox_width;   // urx - llx + 1
  int16_t line_height;  // ascent + descent
  int16_t cap_height;   // the ascent when the file gives none
  int16_t ascent;       // FontBBox ury
  int16_t descent;      // |FontBBox lly|
  int16_t leading;      // always 100
  bool standard_encoding;
  int16_t widths[256];  // by the program's character codes
  // Ink boxes by the same codes (FontBBox where a character gives none);
  // valid only when has_boxes, which the char metrics set.
  GlyphBox boxes[256];
  bool has_boxes;
  Type1Font *font;  // loaded by the outline engine; null until then
  OutlineFontRecord *next;
};

// Largest AFM file read (bytes); a bigger one is not a font's metrics.
constexpr int32_t AFM_MAX_FILE_SIZE = 4 * 1024 * 1024;

// Parses a whole AFM text (NUL-terminated). A FontName that is a key of
// `aliases` (case ignored) takes the pair's value. A new record the caller
// owns (afm_free), or null when char metrics do not end or memory runs
// out. Posts nothing.
OutlineFontRecord *afm_parse(const char *text, const NamePair *aliases);
// Reads the file at `path` whole and parses it; null on any failure.
OutlineFontRecord *afm_read_file(const char *path, const NamePair *aliases);
// Frees the record, its path and its loaded font; not the records after.
void afm_free(OutlineFontRecord *record);

#endif
