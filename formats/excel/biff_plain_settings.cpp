// Document and sheet settings of BIFF2-4 files: recalculation, protection,
// dates, margins, row heights and column widths, the palette, the display
// options of WINDOW2, BOUNDSHEET names and page texts and breaks.
#include <algorithm>
#include <cmath>

#include "formats/excel/biff_plain.h"
#include "formula/recalc.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "sheet/document.h"
#include "sheet/format_table.h"
#include "sheet/range_walk.h"
#include "sheet/row_table.h"

namespace {

constexpr uint16_t DISPLAY_DEFAULT = 0x0804;
constexpr uint16_t DISPLAY_VALUES = 0x0100;
// Goes into the top byte of pattern_color, above the 24 colour bits.
constexpr uint8_t GRID_FILL_PATTERN = 22;
}  // namespace

// Sets the size of entry 1 of the row height table, and does nothing while the table has fewer
// than two entries. BIFF2 starts with the height; the later formats have two bytes before it. The
// top bit is no part of the height.
int plain_default_row_height_record(ExcelReader *r) {
  WorksheetDocument *d = r->document;
  const int at = plain_biff2(r) ? 0 : 2;
  if (biff_body_length(r) < at + 2 || d->row_height_count < 2 || d->row_heights == nullptr)
    return 1;
  d->row_heights[1].size = le_get_u16(plain_body(r) + at) & 0x7FFF;
  return 1;
}

namespace {

// Zero values hidden over the DIMENSIONS of the current sheet's block.
int hide_zeros(ExcelReader *r) {
  const int first_row = std::max<int>(0, r->loop->dim_first_row);
  const int last_row = std::min<int>(r->loop->dim_last_row, SHEET_LAST_ROW);
  // Columns count from the sheet's own block: in the second sheet of a workbook, columns 0 to 9
  // are the document's 256 to 265. Rows are not shifted.
  const int first_column = plain_column(r, std::max<int>(0, r->loop->dim_first_column));
  const int last_column = std::min(plain_column(r, r->loop->dim_last_column), SHEET_LAST_COLUMN);
  if (first_row > last_row || first_column > last_column) return 1;
  WorksheetDocument *d = r->document;
  RangeRef range{static_cast<int16_t>(first_row),
                 static_cast<int16_t>(last_row),
                 static_cast<int16_t>(first_column),
                 static_cast<int16_t>(last_column),
                 d,
                 d->current_sheet,
                 d->current_sheet};
  return range_walk_saved(range, WALK_NON_EMPTY, biff_hide_zeros_callback, nullptr);
}

// The gridline colour into the three colour settings and the last fill.
void grid_color(ExcelReader *r, uint32_t rgb) {
  WorksheetDocument *d = r->document;
  for (int i = 0; i < 3; ++i) {
    ColorSpec &c = d->line_styles[i].color;
    // The new colour takes over the flag of the old one.
    c = color_spec(rgb, c.flag);
  }
  // Format 0 stands for no fill so far, and the index must lie inside the format table. Colour
  // 0x0000FF is stored as 0x160000FF.
  const uint16_t fill = r->state.last_fill_format;
  if (fill != 0 && fill < d->format_count) {
    d->formats[fill].pattern_color = rgb | (uint32_t{GRID_FILL_PATTERN} << 24);
  }
}

}  // namespace

// Protection is switched on but not off here: a later record holding 0 leaves it set.
int plain_protect_record(ExcelReader *r) {
  // Taken in any substream.
  if (le_get_u16(plain_body(r)) != 0) r->document->protection = 1;
  return 1;
}

// Keeps the used range for the records that follow, among them hide_zeros and the texts below the
// data, and reserves the rows up to the last one. A failed reservation ends the import.
int plain_dimensions_record(ExcelReader *r) {
  const uint8_t *body = plain_body(r);
  r->loop->dim_first_row = static_cast<int16_t>(le_get_u16(body));
  r->loop->dim_last_row = static_cast<int16_t>(le_get_u16(body + 2));
  r->loop->dim_first_column = static_cast<int16_t>(le_get_u16(body + 4));
  r->loop->dim_last_column = static_cast<int16_t>(le_get_u16(body + 6));
  r->loop->last_cell_row = static_cast<int16_t>(r->loop->dim_first_row - 1);
  // Values above 32767 turn negative in 16 bits, 0xFFFF into -1; such a last row reserves nothing.
  if (r->loop->dim_last_row < 0) return 1;
  return sheet_reserve_rows(r->document, SHEET_CURRENT, r->loop->dim_last_row);
}

int plain_window2_record(ExcelReader *r) {
  const uint8_t *body = plain_body(r);
  const bool v2 = plain_biff2(r);
  if (biff_body_length(r) < (v2 ? 13 : 9)) return 1;
  ViewState &view = r->document->view;
  // The first substream starts from the default flags. WINDOW2 records of later substreams add to
  // what is there and clear nothing.
  if (r->plain->substreams == 0) view.view_flags = DISPLAY_DEFAULT;
  uint16_t options = 0;  // the BIFF3/4 option bits
  if (v2) {
    // Packs the separate BIFF2 flag bytes into the later option bits, so one set of tests serves
    // all formats. Bytes 1, 2, 4 and 9 set with byte 0 clear give 0x36.
    options = static_cast<uint16_t>((body[0] ? 1 : 0) | (body[1] ? 2 : 0) | (body[2] ? 4 : 0) |
                                    (body[4] ? 0x10 : 0) | (body[9] ? 0x20 : 0));
  } else {
    options = le_get_u16(body);
  }
  // The tests look for clear bits: 0x36 adds DISPLAY_VALUES, keeps grid and headings, and touches
  // neither the zeros nor the grid colour.
  if (!(options & 1)) view.view_flags |= DISPLAY_VALUES;
  if (!(options & 2)) view.view_flags |= VIEW_GRID_HIDDEN;
  if (!(options & 4)) view.view_flags |= VIEW_HEADINGS_OFF;
  view.first_row = static_cast<int16_t>(le_get_u16(body + (v2 ? 5 : 2)));
  view.first_column = static_cast<int16_t>(le_get_u16(body + (v2 ? 7 : 4)));
  if (!(options & 0x10) && !hide_zeros(r)) return 0;
  if (!(options & 0x20)) {
    const uint8_t *c = body + (v2 ? 10 : 6);
    grid_color(r, c[0] | (c[1] << 8) | (static_cast<uint32_t>(c[2]) << 16));
  }
  return 1;
}

int plain_colinfo_record(ExcelReader *r) {
  uint8_t *body = r->state.buffer;
  const int first = plain_column(r, le_get_u16(body));
  const int last = plain_column(r, le_get_u16(body + 2));
  if (last > SHEET_LAST_COLUMN || first > last) return 1;
  // Handed on in the document's columns, the width without its top bit.
  const uint16_t width = le_get_u16(body + 4) & 0x7FFF;
  const uint8_t fields[6] = {static_cast<uint8_t>(first), static_cast<uint8_t>(first >> 8),
                             static_cast<uint8_t>(last),  static_cast<uint8_t>(last >> 8),
                             static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8)};
  // Overwrites the first six bytes of the record, low byte first, for biff_colinfo_record to read.
  // The dispatch table demands ten body bytes, so the next record's header behind the body stays
  // intact.
  std::memcpy(body, fields, sizeof fields);
  return biff_colinfo_record(r);
}

int plain_boundsheet_record(ExcelReader *r) {
  if (r->plain->sheet_entries >= BIFF_PLAIN_SHEET_ENTRIES) return 1;
  const uint8_t *body = plain_body(r);
  const int length = biff_body_length(r);
  // In a BIFF4 workbook the name comes first; elsewhere six bytes precede it, the last two being
  // visibility and type.
  const int at = r->state.file_kind == BIFF_KIND_4_WORKBOOK ? 0 : 6;
  if (at >= length) return 1;
  BiffPlainSheet &sheet = r->plain->sheets[r->plain->sheet_entries];
  if (at == 6) {
    sheet.visibility = body[4];
    sheet.type = body[5];
  }
  LenString name[PSTR_MAX_LEN + 1];
  // The stated length is cut to the bytes present: 20 in a ten-byte body leaves 9.
  name[0] = static_cast<uint8_t>(std::min<int>(body[at], length - at - 1));
  std::memcpy(name + 1, body + at + 1, name[0]);
  if (name[0] > 0) {
    sheet.name = pstr_dup(name);
    if (sheet.name == nullptr) return 0;
  }
  // A sheet with an empty name counts too, with a null name that define_sheet_names passes over;
  // run_loop compares this count with the sheets read to know when to stop.
  r->plain->sheet_entries++;
  return 1;
}

// Keeps the text until plain_store_page_texts writes it to a cell. A later record of the same type
// replaces it, and an empty one leaves no text to write.
int plain_page_text_record(ExcelReader *r) {
  const uint8_t *body = plain_body(r);
  const int length = biff_body_length(r);
  LenString *text = r->state.record_type == 0x14 ? r->plain->header : r->plain->footer;
  text[0] = static_cast<uint8_t>(std::min<int>(body[0], length - 1));
  std::memcpy(text + 1, body + 1, text[0]);
  return 1;
}

int plain_page_breaks_record(ExcelReader *r) {
  const uint8_t *body = plain_body(r);
  // No more breaks than the body holds: seven bytes have room for two, whatever the count says.
  const int count = std::min<int>(le_get_u16(body), (biff_body_length(r) - 2) / 2);
  return biff_store_page_breaks(r, static_cast<uint16_t>(count), body + 2,
                                static_cast<uint16_t>(r->state.record_type));
}
