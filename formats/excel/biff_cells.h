// What the cell, format and font steps of the Excel import share among
// themselves: little-endian fields of a record, the record body's length,
// the palette entry of a BIFF colour index and the cached resolution of
// an XF.
#ifndef VORLA_FORMATS_EXCEL_BIFF_CELLS_H
#define VORLA_FORMATS_EXCEL_BIFF_CELLS_H

#include <cstdint>

#include "formats/excel/biff_import.h"
#include "script/format_table.h"
#include "sheet/cell_storage.h"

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

inline uint16_t biff_u16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t biff_u32(const uint8_t *p) {
  return biff_u16(p) | (static_cast<uint32_t>(biff_u16(p + 2)) << 16);
}

// Bytes of the record body in the buffer.
inline int biff_body_length() {
  return biff_state.read_length >= 4 ? biff_state.read_length - 4 : 0;
}

// BIFF8 workbooks (file kind 6) widen several fields.
inline bool biff_is_biff8() { return biff_state.file_kind == 6; }

// The palette entry (1..56) of a BIFF colour index: 0-7 the eight fixed
// colours, which the palette's first entries repeat, 8-63 entries 1-56;
// 0 for the system colours (64 and up), which keep the caller's colour.
inline int biff_palette_entry(unsigned index) {
  if (index >= 64) return 0;
  return index < 8 ? static_cast<int>(index) + 1 : static_cast<int>(index) - 7;
}
// The native pattern of a BIFF fill pattern (0-18); 0, no fill, for others.
uint8_t biff_pattern_native(unsigned biff_pattern);
// The RGB word (red in the low byte) of palette entry 1..56.
uint32_t biff_palette_rgb(int entry);

// A copy (its texts borrowed) of the document format a cell image
// names; the default format for an index past the table.
FormatEntry biff_image_format(const CellImage *image);

// Resolves XF `xf` (with fill and number format) into biff_loop.image and
// biff_loop.date_flag, once per XF and import. 0 to end the import.
int biff_cell_attributes(uint16_t xf);

#endif
