// The cell records of BIFF5 and BIFF8 sheets: each cell gets its row
// made room for, its XF's format, and its value stored in the sheet that
// the last worksheet BOF opened.
#include <cstring>

#include "formats/excel/biff_cells.h"
#include "formats/excel/biff_names_impl.h"
#include "formats/excel/biff_records.h"
#include "formula/compile.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/format_family.h"
#include "sheet/format_table.h"
#include "sheet/row_table.h"
#include "sheet/text_import.h"

namespace {

// Days between the 1900 and the 1904 date systems.
constexpr double DAYS_1904 = 1462.0;
constexpr int CELL_HEADER = 6;  // row, column, XF

// The body a record needs for its fixed fields.
int fixed_length(uint32_t type) {
  switch (type) {
    case BIFF_REC_INTEGER:
      return 9;
    case BIFF_REC_NUMBER:
      return 14;
    case BIFF_REC_RK:
    case BIFF_REC_LABELSST:
      return 10;
    case BIFF_REC_LABEL:
    case BIFF_REC_BOOLERR:
      return 8;
    default:
      return CELL_HEADER;
  }
}

// A new row: the row left is trimmed and the new one given room for the
// sheet's DIMENSIONS columns at once.
int enter_row(ExcelReader *r, int sheet, int row, int column) {
  WorksheetDocument *doc = r->document;
  if (r->loop->last_cell_row >= 0) row_trim(doc, sheet, r->loop->last_cell_row);
  r->loop->last_cell_row = static_cast<int16_t>(row);
  int first = r->loop->dim_first_column;
  int last = r->loop->dim_last_column;
  if (first < 0 || last < first || column < first || column > last) first = last = column;
  return cell_make_room(doc, sheet, row, first, last);
}

enum { CELL_FAILED = 0, CELL_READY = 1, CELL_SKIPPED = 2 };

// The current cell and its format from its XF.
int begin_cell(ExcelReader *r, int sheet, unsigned row, unsigned column, uint16_t xf) {
  r->loop->date_flag = 0;
  if (!biff_row_kept(r, row) || column > SHEET_LAST_COLUMN) return CELL_SKIPPED;
  current_row = static_cast<int16_t>(row);
  current_column = static_cast<int16_t>(column);
  if (static_cast<int>(row) != r->loop->last_cell_row && !enter_row(r, sheet, row, column)) {
    return CELL_FAILED;
  }
  return biff_cell_attributes(r, xf) ? CELL_READY : CELL_FAILED;
}

bool fill_aligned(ExcelReader *r) { return r->loop->image.format & BIFF_FILL_ALIGNMENT; }

// A cell that a record stores again: its old content is given back first.
void clear_old(ExcelReader *r, int sheet) {
  biff_clear_cell(r, sheet, current_row, current_column);
}

int store(ExcelReader *r, int sheet, const uint8_t *data, int kind, size_t length = 0) {
  clear_old(r, sheet);
  return store_cell(r->document, sheet, current_row, current_column, data, &r->loop->image, kind,
                    length);
}

// Numbers in a date or time format move to the 1900 date system.
int store_number(ExcelReader *r, int sheet, double value) {
  const bool year = family_shows_year(format_family(r->loop->image.format));
  if (r->loop->date1904 && (r->loop->date_flag || year)) {
    value += DAYS_1904;
  }
  r->loop->image.value.number = value;
  return store(r, sheet, nullptr, STORE_NUMBER);
}

int store_text(ExcelReader *r, int sheet, const LenString *text) {
  return store(r, sheet, text, STORE_TEXT);
}

// A cell with a format and no value.
int store_blank(ExcelReader *r, int sheet) {
  WorksheetDocument *doc = r->document;
  clear_old(r, sheet);
  if (!cell_make_room(doc, sheet, current_row, current_column, current_column)) return 0;
  CellSlot *slot = cell_store_state.slot;
  CellImage image = r->loop->image;
  image.state = static_cast<uint8_t>(CELL_BLANK | (image.state & CELL_LOCKED));
  image.link_flags = cell_store_state.image.link_flags;
  image.dep_link = cell_store_state.image.dep_link;
  cell_store_state.image = image;
  doc_format_addref(doc, image.style);
  cell_pack(&image, slot);
  doc->cell_count++;
  doc->sheet_index[sheet].cell_count++;
  return 1;
}

// A LABEL's text at `value` (at most `available` bytes) into `out`; 0
// when it does not lie in the record. Texts over 255 are cut, and marked.
int label_text(ExcelReader *r, const uint8_t *value, int available, LenString *out) {
  if (biff_is_biff8(r)) return biff_unicode_text(value, available, 2, out) >= 0;
  if (available < 2) return 0;
  const unsigned count = le_get_u16(value);
  if (count > static_cast<unsigned>(available - 2)) return 0;
  if (count > PSTR_MAX_LEN) import_field_cut = 1;
  out[0] = static_cast<LenString>(count > PSTR_MAX_LEN ? PSTR_MAX_LEN : count);
  std::memcpy(out + 1, value + 2, out[0]);
  return 1;
}

int boolean_or_error(ExcelReader *r, int sheet, const uint8_t *body) {
  if (body[7] != 0) {
    r->loop->image.value.error = biff_error_code(body[6]);
    return store(r, sheet, nullptr, STORE_ERROR);
  }
  const int length = biff_compile_imported(body[6] != 0 ? "TRUE()" : "FALSE()");
  if (length == 0) return 0;
  return store(r, sheet, compile_code_start, STORE_FORMULA, static_cast<size_t>(length));
}

// The value of a one-cell record, once steps 1 to 4 are done.
int single_value(ExcelReader *r, int sheet, const uint8_t *body, int length) {
  const uint32_t type = r->state.record_type;
  if (fill_aligned(r) && type != BIFF_REC_BOOLERR && type != BIFF_REC_FORMULA &&
      type != BIFF_REC_LABELSST) {
    if (type != BIFF_REC_BLANK) return biff_store_fill_text(r, body + CELL_HEADER, &r->loop->image);
    r->loop->image.format &= static_cast<uint16_t>(~BIFF_FILL_ALIGNMENT);
  }
  switch (type) {
    case BIFF_REC_NUMBER: {
      double value;
      std::memcpy(&value, body + 6, sizeof value);
      return store_number(r, sheet, value);
    }
    case BIFF_REC_RK:
      return store_number(r, sheet, biff_rk_value(le_get_u32(body + 6)));
    case BIFF_REC_INTEGER:
      return store_number(r, sheet, le_get_u16(body + 7));
    case BIFF_REC_LABEL: {
      LenString text[PSTR_MAX_LEN + 2];
      return label_text(r, body + 6, length - 6, text) ? store_text(r, sheet, text) : 1;
    }
    case BIFF_REC_LABELSST: {
      const uint32_t index = le_get_u32(body + 6);
      if (index >= r->state.string_count || r->state.strings == nullptr) return 1;
      const LenString *text = r->state.strings[index];
      static const LenString empty[1] = {0};
      return store_text(r, sheet, text != nullptr ? text : empty);
    }
    case BIFF_REC_BOOLERR:
      return boolean_or_error(r, sheet, body);
    case BIFF_REC_FORMULA:
      clear_old(r, sheet);
      return biff_formula_cell(r, &r->loop->image);
    default:
      return store_blank(r, sheet);
  }
}

int single_cell(ExcelReader *r, int sheet) {
  const uint8_t *body = r->state.buffer;
  const int length = biff_body_length(r);
  if (length < fixed_length(r->state.record_type)) return 1;  // malformed: left out
  const int begun =
      begin_cell(r, sheet, le_get_u16(body), le_get_u16(body + 2), le_get_u16(body + 4));
  if (begun != CELL_READY) return begun == CELL_SKIPPED;
  return single_value(r, sheet, body, length);
}

// MULRK and MULBLANK: cells of one row from a first column on, each
// entry an XF (and for MULRK an RK number).
int multiple_cells(ExcelReader *r, int sheet, int entry_size) {
  const uint8_t *body = r->state.buffer;
  const int length = biff_body_length(r);
  if (length < CELL_HEADER) return 1;
  const int count = (length - CELL_HEADER) / entry_size;
  const unsigned row = le_get_u16(body);
  const unsigned first = le_get_u16(body + 2);
  for (int i = 0; i < count; i++) {
    const uint8_t *entry = body + 4 + i * entry_size;
    const int begun = begin_cell(r, sheet, row, first + i, le_get_u16(entry));
    if (begun == CELL_FAILED) return 0;
    if (begun == CELL_SKIPPED) return 1;  // the rest lie past the sheet too
    int ok;
    if (entry_size == 2) {
      r->loop->image.format &= static_cast<uint16_t>(~BIFF_FILL_ALIGNMENT);
      ok = store_blank(r, sheet);
    } else if (fill_aligned(r)) {
      ok = biff_store_fill_text(r, entry + 2, &r->loop->image);
    } else {
      ok = store_number(r, sheet, biff_rk_value(le_get_u32(entry + 2)));
    }
    if (!ok) return 0;
  }
  return 1;
}

}  // namespace

int biff_cell_record(ExcelReader *r) {
  const int sheet = biff_cell_sheet(r);
  if (sheet < 0) return 1;  // no sheet of the document takes these cells
  switch (r->state.record_type) {
    case BIFF_REC_MULRK:
      return multiple_cells(r, sheet, 6);
    case BIFF_REC_MULBLANK:
      return multiple_cells(r, sheet, 2);
    default:
      return single_cell(r, sheet);
  }
}

int biff_store_fill_text(ExcelReader *r, const uint8_t *value, CellImage *image) {
  LenString text[PSTR_MAX_LEN + 2];
  LenString part[PSTR_MAX_LEN + 2];
  const int available = biff_body_length(r) - static_cast<int>(value - r->state.buffer);
  switch (r->state.record_type) {
    case BIFF_REC_LABEL:
      if (!label_text(r, value, available, part)) return 1;
      break;
    case BIFF_REC_NUMBER: {
      double number;
      std::memcpy(&number, value, sizeof number);
      real_to_pstr(part, number);
      break;
    }
    case BIFF_REC_INTEGER:
      real_to_pstr(part, le_get_u16(value + 1));
      break;
    case BIFF_REC_RK:
    case BIFF_REC_MULRK:
      real_to_pstr(part, biff_rk_value(le_get_u32(value)));
      break;
    default:
      return 1;
  }
  // A leading backslash repeats the rest across the cell.
  text[0] = 1;
  text[1] = '\\';
  if (pstr_append_n(text, part, PSTR_MAX_LEN - 1) < part[0]) import_field_cut = 1;
  image->format &= static_cast<uint16_t>(~BIFF_FILL_ALIGNMENT);
  const int sheet = biff_cell_sheet(r);
  if (sheet < 0) return 1;
  clear_old(r, sheet);
  return store_cell(r->document, sheet, current_row, current_column, text, image, STORE_TEXT, 0);
}
