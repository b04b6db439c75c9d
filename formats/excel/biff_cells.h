// What the cell, format and font steps of the Excel import share among
// themselves: little-endian fields of a record, the record body's length,
// the palette entry of a BIFF colour index and the cached resolution of
// an XF.
#ifndef VORLA_FORMATS_EXCEL_BIFF_CELLS_H
#define VORLA_FORMATS_EXCEL_BIFF_CELLS_H

#include <cstdint>

#include "formats/excel/biff_import.h"
#include "foundation/byteorder.h"
#include "sheet/cell_storage.h"
#include "sheet/format_table.h"

struct WorksheetDocument;

// The format word's fill alignment while a cell is read (its decimals
// bits: the built-in codes never use them), and the custom format code.
constexpr uint16_t BIFF_FILL_ALIGNMENT = 0x0004;
constexpr uint16_t BIFF_CUSTOM_FORMAT = 0xE0;

// An XF as the cells that name it get it: the image's kind flags,
// borders, format word and style, and whether its number format is a
// date. `held` are the formats whose references the cache holds.
struct BiffXfCached {
  uint8_t resolved;
  uint8_t held_count;
  int16_t date_flag;
  uint16_t held[2];
  CellImage image;
};

// The native pattern of a BIFF fill pattern (0-18); 0, no fill, for others.
uint8_t biff_pattern_native(unsigned biff_pattern);

// A copy (its texts borrowed) of the document format a cell image
// names; the default format for an index past the table.
FormatEntry biff_image_format(ExcelReader *r, const CellImage *image);

// Appends a copy of the font template (the loop's format_template) to
// the document's formats, with one reference: its index, or -1 (error
// 1099 when the table is full, or 21).
int biff_append_font_format(ExcelReader *r, WorksheetDocument *doc);

// Resolves XF `xf` (with fill and number format) into the loop's image and
// date_flag, once per XF and import. 0 to end the import.
int biff_cell_attributes(ExcelReader *r, uint16_t xf);

#endif
