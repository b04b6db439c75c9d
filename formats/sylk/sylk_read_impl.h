// The state of one SYLK import, shared by the record readers.
#ifndef VORLA_FORMATS_SYLK_SYLK_READ_IMPL_H
#define VORLA_FORMATS_SYLK_SYLK_READ_IMPL_H

#include <cstdint>

#include "foundation/pstring.h"
#include "sheet/text_import.h"

// Rows and columns a SYLK file may name, 0-based.
constexpr int SYLK_LAST_INDEX = 32766;

// One P;P record: a number format.
struct SylkPicture {
  uint32_t colors[2];
  LenString format[PSTR_MAX_LEN + 2];
};

// One other P record: a font.
struct SylkFont {
  LenString name[PSTR_MAX_LEN + 2];
  uint32_t color;
  int16_t size;   // points
  int16_t style;  // 0x10 H, 0x08 O, 0x04 U
};

// A growing array of 32-bit sizes, in blocks of 256.
struct SylkSizes {
  int32_t *values;
  int count;
  int32_t fresh;  // the size of each new entry
};

struct SylkReader {
  ImportLineSource source;
  int sheet;
  int row;  // current, 0-based
  int column;
  int last_row;  // from the B record; -1 without one
  int first_column;
  int last_column;
  int share_row;  // the cell ;S copies from
  int share_column;
  int32_t row_height;  // for F;R
  int16_t font_size;   // the document's default, points
  SylkSizes widths;
  SylkSizes heights;
  SylkPicture *pictures;
  int picture_count;
  int picture_room;  // entries allocated, grown by doubling
  SylkFont *fonts;
  int font_count;
  int font_room;
  uint32_t default_color;
  int failed_formulas;
  int stop_asking;
  bool protection_convention;
  bool auto_recalc;
  bool a1_formulas;  // written by LibreOffice: formulas in A1 form
};

// A field of a record line: its letter and its value's text, which runs
// to the next semicolon that is not doubled (";;" stays doubled in it).
struct SylkField {
  char letter;
  char *value;  // NUL-terminated in the line
  char *rest;   // the rest of the line after the value
};

// The next field at *cursor (its semicolon, or its letter after the
// previous field); false at the end of the line. The value is cut off in
// place and *cursor moves to the next field's letter.
bool sylk_next_field(char **cursor, SylkField *field);
// The first whole number of the text from `p` (blanks and letters before
// it skipped); false when none is there. `*after` gets what follows it.
bool sylk_number(const char *p, long *out, const char **after);
// A 1-based row or column number as an index within 0..32766.
bool sylk_index(const char *p, int *out);

// The text at `src`, cut at 255 characters, as a LenString with a NUL
// after it (`dst` 257 bytes).
void sylk_text_cut(const char *src, LenString *dst);

// Grows `sizes` to cover `index`; false when memory runs out.
bool sylk_sizes_cover(SylkSizes *sizes, int index);

// The records. Each gives false when the import must end.
bool sylk_read_cell(SylkReader *r, char *fields);
bool sylk_read_format(SylkReader *r, char *fields);
bool sylk_read_font_or_picture(SylkReader *r, char *fields);
bool sylk_read_name(SylkReader *r, char *fields);

// Counts a formula that could not be converted and asks, unless asking
// was turned off, with message `n` about `subject`. False for a cancel.
bool sylk_read_problem(SylkReader *r, int n, const LenString *subject);

#endif
