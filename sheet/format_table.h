// The style table of a document: 40-byte cell formats (colours, font,
// picture, size and style bits) shared by reference count. Entry 0 is the
// document's default format.
#ifndef VORLA_SHEET_FORMAT_TABLE_H
#define VORLA_SHEET_FORMAT_TABLE_H

#include <cstdint>

#include "foundation/pstring.h"

struct WorksheetDocument;

struct FormatEntry {
  uint32_t pattern_color;  // the pattern number in its fourth byte
  uint32_t background_color;
  uint32_t border_color;  // a flag in its fourth byte
  uint32_t text_color;
  LenString *font_name;  // owned
  uint8_t *picture;      // owned compiled number-format picture, or null
  int16_t font_size;
  uint16_t style_bits;
  uint32_t inherit;  // bit t: attribute t is inherited
  int32_t ref_count;
  // The counterpart's index while a block is copied; the successor's
  // while the attribute statement runs (0xffff: none found yet).
  uint16_t translation;
};

// References

// Adds one reference to entry `style` of the document's table.
void doc_format_addref(WorksheetDocument *document, int style);
// Drops one reference to entry `style`; when the last goes, the entry's
// font name is freed. A count never goes below 0.
void doc_format_release(WorksheetDocument *document, int style);

// Teardown

// Frees every entry's owned blocks and the table; the count becomes 0.
void doc_formats_free(WorksheetDocument *document);

#endif
