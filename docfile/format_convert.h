// Number formats between this program and the foreign files (Excel, SYLK):
// a foreign format text in the Excel notation becomes native picture text
// for the picture compiler, and a compiled picture of the current
// document's cell-format table is listed back as foreign text. Also names
// the eight format colours.
#ifndef VORLA_DOCFILE_FORMAT_CONVERT_H
#define VORLA_DOCFILE_FORMAT_CONVERT_H

#include <cstddef>
#include <cstdint>

#include "foundation/pstring.h"
#include "sheet/color_spec.h"

// One row of the format colour table.
struct FormatColor {
  const LenString *name;   // "BLACK", ...; null in the closing row
  ColorSpec value;         // refreshed from the named colours at each conversion
  uint8_t foreign_number;  // the SYLK colour number
};

enum { FORMAT_COLOR_COUNT = 8 };

// Eight rows by index (4 x red + 2 x green + blue, a component counting
// from 128), then an empty row.
extern FormatColor format_colors[FORMAT_COLOR_COUNT + 1];

// Fills the rows' values with the display's named colours.
void format_colors_refresh();

// Set by the SYLK reader and writer, cleared by the Excel ones: section
// separators are ";;" and the tokens 38, 39 and 41..45 are escaped.
extern bool number_format_sylk_mode;

// format_to_text's answers besides 1 (done) and 0 (token texts missing).
enum {
  FORMAT_TEXT_DONE = 1,
  FORMAT_TEXT_NO_TOKENS = 0,
  FORMAT_TEXT_NO_ROOM = -1,    // the text does not fit the destination
  FORMAT_TEXT_NO_FORMAT = -2,  // no such entry in the format table
};

// The colour's name in the table; its index goes to `index`.
const LenString *color_name_text(ColorSpec color, int *index);

// Lists the picture of entry `format_index` of the current document's
// format table as foreign text into `destination` (`capacity` bytes),
// from position 3 in SYLK mode (the writer's prefix goes in front), else
// 0. `length` receives the end position; `single_separator` is set when
// exactly one section separator precedes the first text placeholder.
// A text that does not fit gives FORMAT_TEXT_NO_ROOM with `length` 0.
int format_to_text(char *destination, size_t capacity, int format_index, int *length,
                   int *single_separator);

// Writes "[", the colour name and "]" at `*length` when the entry's text
// colour differs from its second colour and from the document's default
// text colour, and advances `*length`. 0 when it does not fit (nothing
// written), else 1.
int format_color_prefix(char *destination, size_t capacity, int *length, int format_index);

// Converts the foreign format text `foreign` into native picture text in
// `native` (a LenString buffer of 256 bytes). `first_color` and
// `second_color` receive the colours named in the first and second
// section (left alone when none is named); `date_flag` is set when a date
// or time token was converted. Returns the number of characters read, or
// -1 with `native` and the out values unchanged when the text would pass
// 255 characters or the token texts cannot be loaded.
int convert_number_format(const LenString *foreign, LenString *native, ColorSpec *first_color,
                          ColorSpec *second_color, int *date_flag);

#endif
