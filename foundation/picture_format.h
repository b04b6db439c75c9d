// Formatting by picture: writes a number or a text by a compiled
// FormatPicture (picture.h). Reached through format_number for the picture
// kind of the number-format code, and directly by the cell-to-text
// conversion and the worksheet function that formats by a picture. The
// result flags tell the displayer how the value was shown and whether fill
// marks wait to be expanded to the cell width.
#ifndef VORLA_FOUNDATION_PICTURE_FORMAT_H
#define VORLA_FOUNDATION_PICTURE_FORMAT_H

#include <cstdint>

#include "foundation/numtext.h"
#include "foundation/pstring.h"

// Longest text format_value_by_picture writes (a NUL follows it).
enum { PICTURE_OUTPUT_MAX = 254 };

// Result flags of format_value_by_picture.
enum PictureResultFlags {
  PICTURE_RESULT_SHOWN = 1,     // a number by a number section, or a text
                                // by a text section
  PICTURE_RESULT_NEGATIVE = 2,  // the number is negative
  PICTURE_RESULT_FILL = 4,      // a fill token was met
  PICTURE_RESULT_GENERAL = 8,   // the section holds General
};

// One fill mark: the displayer inserts copies of `fill` at `offset` of the
// text (taking the marks in turn) until the text fills the cell.
struct PictureFillMark {
  unsigned char fill;
  uint16_t offset;
};

enum { PICTURE_FILL_MARKS_MAX = 10 };

// The fill marks of the last call: emptied at the start of every call and
// read by the worksheet painter.
extern PictureFillMark picture_fill_marks[PICTURE_FILL_MARKS_MAX];
extern int16_t picture_fill_count;

// Writes *value (a double, or a LenString when `is_text` is non-zero) by
// `picture` into `out` (256 bytes: at most 254 characters and a NUL).
// Returns the result flags: 0 for a date or time section and for a text
// shown without a text section. The date fields are overwritten when a
// date or time section is used. Empty text and 0 when the token texts
// cannot be loaded. Posts no error.
int format_value_by_picture(const void *value, int16_t is_text, const FormatPicture *picture,
                            LenString *out);

#endif
