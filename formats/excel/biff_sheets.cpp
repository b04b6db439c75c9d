// The records that make and switch sheets: BOUNDSHEET gives the workbook's
// sheets in file order, BOF and EOF open and close each sheet's substream,
// DIMENSIONS bounds its cells, WINDOW1 and WINDOW2 set its display.
#include <algorithm>
#include <cstring>

#include "data/messages.h"
#include "formats/excel/biff_loop_impl.h"
#include "formats/excel/biff_records.h"
#include "foundation/byteorder.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/stream.h"
#include "sheet/document.h"
#include "sheet/format_table.h"
#include "sheet/range_walk.h"
#include "sheet/row_table.h"
#include "sheet/sheets.h"

namespace {

const uint8_t *body(ExcelReader *r) { return r->state.buffer; }

// The sheet name of a BOUNDSHEET record: BIFF5 a LenString at 6, BIFF8
// a short unicode string (count byte at 6, option byte, characters).
void sheet_name_text(ExcelReader *r, LenString *out) {
  out[0] = 0;
  const int available = biff_body_length(r) - 6;
  if (biff_is_biff8(r)) {
    biff_unicode_text(body(r) + 6, available, 1, out);
    return;
  }
  const int count = std::min<int>(body(r)[6], std::max(available - 1, 0));
  out[0] = static_cast<LenString>(count);
  std::memcpy(out + 1, body(r) + 7, static_cast<size_t>(count));
}

// Makes sheet `position` the document's current sheet, the settings of
// the one it leaves saved.
void switch_to_sheet(WorksheetDocument *document, int position) {
  doc_save_sheet_settings(document, sheet_position(document, document->current_sheet));
  doc_load_sheet_settings(document, position);
  document->current_sheet = static_cast<int16_t>(sheet_at_position(document, position));
  current_sheet = document->current_sheet;
}

}  // namespace

int biff_boundsheet_record(ExcelReader *r) {
  const int n = r->run->boundsheet_count;
  if (n >= BIFF_SHEETS_MAX) return 1;
  WorksheetDocument *document = r->document;
  LenString name[PSTR_MAX_LEN + 1];
  sheet_name_text(r, name);
  BiffSheetEntry &entry = r->run->sheets[n];
  entry.type = body(r)[5];
  entry.visibility = body(r)[4];
  entry.name = pstr_dup(name);
  if (entry.name == nullptr) return 0;
  r->run->boundsheet_count++;
  // The first sheet is the document's own; an existing sheet is reused.
  if (n >= doc_sheet_count(document) && !doc_append_sheet(document)) {
    report_error(ERR_SHEET_ARGUMENT);
    return 0;
  }
  const int id = sheet_at_position(document, n);
  document->sheet_index[id].untouched = 0;
  if (!sheet_rename(document, id, name, 1)) {
    report_error(ERR_SHEET_NAME_REFUSED);
    return 0;
  }
  return 1;
}

int biff_bof_record(ExcelReader *r) {
  const uint16_t subtype = le_get_u16(body(r) + 2);
  BiffImportState &s = r->state;
  // Some writers open a chart sheet with its BOF twice and close it with
  // one EOF: the second BOF opens nothing, or the next sheet would be
  // taken for a chart embedded in this one and dropped.
  if (r->run->depth >= 1 && subtype == BIFF_SUBTYPE_CHART && s.bof_subtype == BIFF_SUBTYPE_CHART &&
      r->run->previous_type == BIFF_REC_BOF)
    return 1;
  if (r->run->depth >= 1) {
    // A chart embedded in the open substream: dropped whole.
    if (r->run->depth++ == 1) r->run->outer_subtype = s.bof_subtype;
    s.bof_subtype = subtype;
    return 1;
  }
  r->run->depth = 1;
  s.bof_subtype = subtype;
  WorksheetDocument *document = r->document;
  const uint32_t counter = s.sheet_counter++;
  // Only worksheets bring cells: the records of charts, macro sheets and
  // the like are dropped.
  r->run->no_sheet = subtype != BIFF_SUBTYPE_WORKSHEET && subtype != BIFF_SUBTYPE_GLOBALS;
  if (subtype != BIFF_SUBTYPE_WORKSHEET) return 1;
  // A worksheet beyond the sheets the workbook named has nowhere to go.
  if (counter >= static_cast<uint32_t>(doc_sheet_count(document)) || counter >= BIFF_SHEETS_MAX) {
    r->run->no_sheet = 1;
    return 1;
  }
  switch_to_sheet(document, static_cast<int>(counter));
  r->loop->sheet = static_cast<int>(counter);
  r->loop->dim_first_row = r->loop->dim_first_column = 0;
  r->loop->dim_last_row = r->loop->dim_last_column = -1;
  r->loop->last_cell_row = -2;
  return 1;
}

int biff_eof_record(ExcelReader *r) {
  if (!biff_decode_pending_names(r)) return 0;
  r->run->eof_count++;
  if (r->run->depth > 0) r->run->depth--;
  if (r->run->depth == 1) {
    r->state.bof_subtype = r->run->outer_subtype;
  } else if (r->run->depth == 0 &&
             r->state.sheet_counter == static_cast<uint32_t>(r->run->boundsheet_count)) {
    r->run->finished = 1;
  }
  return 1;
}

int biff_dimensions_record(ExcelReader *r) {
  // BIFF8 rows are 32-bit: rows beyond the sheet's last are cut to it.
  const uint8_t *b = body(r);
  uint32_t first_row, last_row;
  uint16_t first_column, last_column;
  if (biff_is_biff8(r)) {
    if (biff_body_length(r) < 12) return 1;
    first_row = le_get_u32(b);
    last_row = le_get_u32(b + 4);
    first_column = le_get_u16(b + 8);
    last_column = le_get_u16(b + 10);
  } else {
    first_row = le_get_u16(b);
    last_row = le_get_u16(b + 2);
    first_column = le_get_u16(b + 4);
    last_column = le_get_u16(b + 6);
  }
  auto clip = [](uint32_t v, int last) {
    return static_cast<int16_t>(std::min<uint32_t>(v, last));
  };
  r->loop->dim_first_row = clip(first_row, SHEET_LAST_ROW);
  r->loop->dim_last_row = clip(last_row, SHEET_LAST_ROW);
  r->loop->dim_first_column = clip(first_column, SHEET_LAST_COLUMN);
  r->loop->dim_last_column = clip(last_column, SHEET_LAST_COLUMN);
  r->loop->last_cell_row = static_cast<int16_t>(r->loop->dim_first_row - 1);
  return sheet_reserve_rows(r->document, SHEET_CURRENT, r->loop->dim_last_row) != 0;
}

int biff_window1_record(ExcelReader *r) {
  if (r->run->selected_sheet != nullptr) *r->run->selected_sheet = le_get_u16(body(r) + 10);
  return 1;
}

namespace {

// WINDOW2 option bits.
enum : uint16_t {
  WINDOW2_FORMULAS = 0x0001,
  WINDOW2_GRID = 0x0002,
  WINDOW2_HEADINGS = 0x0004,
  WINDOW2_ZEROS = 0x0010,
  WINDOW2_DEFAULT_GRID_COLOR = 0x0020,
};

int hide_zeros(ExcelReader *r, WorksheetDocument *document) {
  if (r->loop->dim_last_row < r->loop->dim_first_row ||
      r->loop->dim_last_column < r->loop->dim_first_column)
    return 1;
  RangeRef range{r->loop->dim_first_row,
                 r->loop->dim_last_row,
                 r->loop->dim_first_column,
                 r->loop->dim_last_column,
                 document,
                 document->current_sheet,
                 document->current_sheet};
  return range_walk_saved(range, WALK_EVERY_SLOT, biff_hide_zeros_callback, nullptr);
}

// The gridline colour: BIFF5 gives red, green and blue, BIFF8 a palette
// index. False for an index the palette does not hold.
bool grid_color(ExcelReader *r, uint32_t *rgb) {
  const uint8_t *b = body(r);
  if (biff_is_biff8(r)) return biff_palette_color(r, le_get_u32(b + 6), rgb);
  *rgb = b[6] | (uint32_t{b[7]} << 8) | (uint32_t{b[8]} << 16);
  return true;
}

void set_grid_color(ExcelReader *r, WorksheetDocument *document, uint32_t rgb) {
  for (int i = 0; i < 3; i++) {
    const uint8_t flag = document->line_styles[i].color.flag;
    document->line_styles[i].color = color_spec(rgb, flag);
  }
  const uint16_t fill = r->state.last_fill_format;
  if (fill != 0 && fill < document->format_count)
    document->formats[fill].pattern_color = rgb | (uint32_t{22} << 24);
}

}  // namespace

int biff_window2_record(ExcelReader *r) {
  WorksheetDocument *document = r->document;
  const uint16_t options = le_get_u16(body(r));
  uint16_t &flags = document->view.view_flags;
  if (r->run->eof_count == 0) flags = VIEW_NO_TITLE_ROWS | VIEW_NO_TITLE_COLUMNS;
  if ((options & WINDOW2_FORMULAS) == 0) document->option_word |= DOC_OPTION_SHOW_VALUES;
  if ((options & WINDOW2_GRID) == 0) flags |= VIEW_GRID_HIDDEN;
  if ((options & WINDOW2_HEADINGS) == 0) flags |= VIEW_HEADINGS_OFF;
  document->view.first_row =
      static_cast<int16_t>(std::min<int>(le_get_u16(body(r) + 2), SHEET_LAST_ROW));
  document->view.first_column =
      static_cast<int16_t>(std::min<int>(le_get_u16(body(r) + 4), SHEET_LAST_COLUMN));
  if ((options & WINDOW2_ZEROS) == 0 && !hide_zeros(r, document)) return 0;
  uint32_t rgb = 0;
  if ((options & WINDOW2_DEFAULT_GRID_COLOR) == 0 && grid_color(r, &rgb))
    set_grid_color(r, document, rgb);
  return 1;
}

int biff_chart_record(ExcelReader *r) {
  // The chart's records up to its EOF are dropped.
  int status = IO_OK;
  do {
    status = biff_read_record(r, 1);
    if (status == IO_END && r->state.record_type == BIFF_REC_EOF) {
      r->run->finished = 1;
      return 1;
    }
    if (status != IO_OK) return 0;
  } while (r->state.record_type != BIFF_REC_EOF);
  if (r->state.bof_subtype != BIFF_SUBTYPE_WORKSHEET) return 1;
  // A worksheet's chart may be followed by the next substream's BOF.
  for (int i = 0; i < 2; i++) {
    status = biff_read_record(r, 1);
    if (status == IO_END && r->state.record_type == BIFF_REC_EOF) {
      r->run->finished = 1;
      return 1;
    }
    if (status != IO_OK) return 0;
  }
  if (r->state.record_type == BIFF_REC_BOF && r->state.read_length >= 8)
    r->state.bof_subtype = le_get_u16(body(r) + 2);
  return 1;
}
