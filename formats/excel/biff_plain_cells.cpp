// Cell records of BIFF2-4 files: numbers, labels, booleans, formatted
// blanks, RK runs, fill-aligned values and the STRING result of a table
// formula.
#include <algorithm>

#include "formats/excel/biff_plain.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/format_family.h"
#include "sheet/format_table.h"
#include "sheet/row_table.h"
#include "sheet/text_import.h"

namespace {

// Turns the cell records of BIFF2-4 files into stored cells. A record step checks the body length
// and the sheet range, then plain_cell_prologue sets current_row and current_column, makes room in
// the row and resolves the attributes into the shared loop image. The store functions take
// position and image from that state, so the prologue must run before them for each cell. Numbers,
// labels and errors go through plain_store, while blanks are packed directly. The STRING step runs
// no prologue and relies on the state left before it.
enum : uint8_t { BLANK = 0x01, INTEGER = 0x02, NUMBER = 0x03, LABEL = 0x04, BOOLERR = 0x05 };
// Carries fill alignment from the attribute resolution to the record steps, which test it and
// clear it before storing.
constexpr uint16_t FILL_ALIGNED = 0x0004;

bool in_sheet(int row, int column) {
  return row >= 0 && row <= SHEET_LAST_ROW && column >= 0 && column <= SHEET_LAST_COLUMN;
}

// Gives the row room over the DIMENSIONS columns when a new row begins.
int enter_row(ExcelReader *r, int row, int column) {
  WorksheetDocument *d = r->document;
  // Later cells of the same row skip the trim and the room request, so this work is done once per
  // run of cells in a row.
  if (row == r->loop->last_cell_row) return 1;
  if (r->loop->last_cell_row > r->loop->dim_first_row)
    row_trim(d, SHEET_CURRENT, r->loop->last_cell_row);
  r->loop->last_cell_row = static_cast<int16_t>(row);
  int first = r->loop->dim_first_column;
  int last = r->loop->dim_last_column;
  // A sheet of these files has at most 256 columns: a wider DIMENSIONS
  // would make every row that wide.
  if (first < 0 || last < first || last - first >= BIFF_PLAIN_BLOCK) first = last = column;
  // Columns 0 to 255 differ by 255 and pass the test above; 0 to 256 differ by 256, so room is
  // made for the cell's own column alone.
  return cell_make_room(d, SHEET_CURRENT, row, first, last);
}

// The least body that holds a cell record's value.
int value_end(ExcelReader *r, uint8_t type) {
  // Row and column take 4 bytes and the attributes 3 in BIFF2 or 2 later, so values start at 7 or
  // 6; a NUMBER adds 8 bytes and ends at 15 or 14.
  const bool v2 = plain_biff2(r);
  switch (type) {
    case BLANK:
      return v2 ? 7 : 6;
    case INTEGER:
      return 9;
    case NUMBER:
      return v2 ? 15 : 14;
    case LABEL:
      // A one-byte count at 7 and a two-byte count at 6 both end at 8, where the characters start.
      return 8;
    case BOOLERR:
      return v2 ? 9 : 8;
    default:
      return 10;  // RK
  }
}

// The characters of a LABEL and their count, cut to what the body holds
// (a count past the body is damage: the characters there are kept, as
// other readers keep them).
int label_text(ExcelReader *r, const uint8_t *body, int length, const uint8_t **chars) {
  const int count = plain_biff2(r) ? body[7] : le_get_u16(body + 6);
  *chars = body + 8;
  // Not negative, because value_end has already required 8 bytes for a LABEL.
  return std::min(count, length - 8);
}

// Gives back what a cell stored again held before.
void clear_old(ExcelReader *r) { biff_clear_cell(r, SHEET_CURRENT, current_row, current_column); }

// A formatted cell without a value.
int store_blank(ExcelReader *r, const CellImage *image) {
  WorksheetDocument *d = r->document;
  clear_old(r);
  if (!cell_make_room(d, SHEET_CURRENT, current_row, current_column, current_column)) return 0;
  CellCursor &store = cell_store_state;
  if (store.slot == nullptr) return 0;
  CellImage cell = *image;
  cell.state = static_cast<uint8_t>(CELL_BLANK | (image->state & CELL_LOCKED));
  // The link fields come from the store cursor, not from the record's image, which knows nothing
  // of them.
  cell.link_flags = store.image.link_flags;
  cell.dep_link = store.image.dep_link;
  // The slot is packed here without store_cell, so the style reference and both cell counts are
  // raised by hand.
  doc_format_addref(d, cell.style);
  cell_pack(&cell, store.slot);
  d->cell_count++;
  d->sheet_index[d->current_sheet].cell_count++;
  return 1;
}

int store_value(ExcelReader *r, uint8_t type, const uint8_t *body, int length, CellImage *image) {
  switch (type) {
    case INTEGER:
      return plain_store_number(r, image, le_get_u16(body + 7));
    case NUMBER:
      return plain_store_number(r, image, plain_double(body + (plain_biff2(r) ? 7 : 6)));
    case LABEL: {
      const uint8_t *chars = nullptr;
      const int count = label_text(r, body, length, &chars);
      return plain_store_text(r, image, chars, count);
    }
    case BOOLERR: {
      const uint8_t *value = body + (plain_biff2(r) ? 7 : 6);
      // The second byte picks the meaning of the first: nonzero makes it an error code, zero a
      // boolean stored as the number 1 or 0.
      if (value[1] != 0) {
        image->value.error = biff_error_code(value[0]);
        return plain_store(r, image, nullptr, STORE_ERROR, 0);
      }
      return plain_store_number(r, image, value[0] != 0 ? 1.0 : 0.0);
    }
    case BLANK:
      return store_blank(r, image);
    default:
      return plain_store_number(r, image, biff_rk_value(le_get_u32(body + 6)));
  }
}

}  // namespace

int plain_cell_prologue(ExcelReader *r, int row, int column, const uint8_t *attributes,
                        CellImage *image) {
  // Resolving the attributes may set this flag; left over from a date cell, it would make
  // plain_store_number shift the next plain number.
  r->loop->date_flag = 0;
  current_row = static_cast<int16_t>(row);
  current_column = static_cast<int16_t>(column);
  r->plain->row = static_cast<int16_t>(row);
  return enter_row(r, row, column) && plain_cell_attributes(r, attributes, image);
}

int plain_store_number(ExcelReader *r, CellImage *image, double value) {
  const bool year = family_shows_year(format_family(image->format));
  // Days counted from 1904 start 1462 days after the 1900 count, so day 0 becomes 1462, which is 1
  // January 1904. Numbers not shown as dates stay as they are.
  if (r->loop->date1904 && (r->loop->date_flag || year)) value += 1462.0;
  image->value.number = value;
  return plain_store(r, image, nullptr, STORE_NUMBER, 0);
}

int plain_store(ExcelReader *r, const CellImage *image, const uint8_t *data, int kind,
                size_t length) {
  clear_old(r);
  return store_cell(r->document, SHEET_CURRENT, current_row, current_column, data, image, kind,
                    length);
}

int plain_store_text(ExcelReader *r, CellImage *image, const uint8_t *chars, int count) {
  if (count > PSTR_MAX_LEN) {
    count = PSTR_MAX_LEN;
    import_field_cut = 1;
  }
  LenString text[PSTR_MAX_LEN + 1];
  text[0] = static_cast<uint8_t>(count);
  std::memcpy(text + 1, chars, static_cast<size_t>(count));
  return plain_store(r, image, text, STORE_TEXT, 0);
}

// Fill alignment is stored as a backslash before the text, so numbers become text too. For cell
// records value points at body offset 6 even in BIFF2, whose third attribute byte is then skipped;
// for MULRK it points at the RK number. False means the store failed.
bool biff_store_fill_text_v2_4(ExcelReader *r, const uint8_t *value, CellImage *image) {
  LenString text[PSTR_MAX_LEN + 1];
  double number = 0;
  const bool v2 = plain_biff2(r);
  switch (r->state.record_type) {
    case INTEGER:
      number = le_get_u16(value + 1);
      break;
    case NUMBER:
      number = plain_double(value + (v2 ? 1 : 0));
      break;
    case 0x7E:
    case 0xBD:
      number = biff_rk_value(le_get_u32(value));
      break;
    case LABEL: {
      // The characters lie in the record's body after its 8 fixed bytes.
      const int count = std::min(
          {static_cast<int>(v2 ? value[1] : value[0]), PSTR_MAX_LEN - 1, biff_body_length(r) - 8});
      text[0] = static_cast<uint8_t>(count + 1);
      text[1] = '\\';
      std::memcpy(text + 2, value + 2, static_cast<size_t>(count));
      return plain_store(r, image, text, STORE_TEXT, 0) != 0;
    }
    default:
      return true;
  }
  LenString digits[PSTR_MAX_LEN + 1];
  real_to_pstr(digits, number);
  text[0] = 1;
  text[1] = '\\';
  pstr_append(text, digits);
  return plain_store(r, image, text, STORE_TEXT, 0) != 0;
}

int plain_cell_record(ExcelReader *r) {
  const uint8_t type = static_cast<uint8_t>(r->state.record_type);
  const uint8_t *body = plain_body(r);
  const int length = biff_body_length(r);
  // Records too short for their value are skipped.
  if (length < value_end(r, type)) return 1;
  const int row = le_get_u16(body);
  const int column = plain_column(r, le_get_u16(body + 2));
  if (!in_sheet(row, column)) return 1;
  CellImage *image = &r->loop->image;
  if (!plain_cell_prologue(r, row, column, body + 4, image)) return 0;
  const bool fill = (image->format & FILL_ALIGNED) != 0;
  // The bit shares the decimals bits of the format word, so it must not reach the stored cell.
  image->format &= static_cast<uint16_t>(~FILL_ALIGNED);
  // Blanks have no text to repeat and BOOLERR has no case in the fill function, which would store
  // nothing for them.
  if (fill && type != BLANK && type != BOOLERR)
    return biff_store_fill_text_v2_4(r, body + 6, image);
  return store_value(r, type, body, length, image);
}

int plain_mulrk_record(ExcelReader *r) {
  const uint8_t *body = plain_body(r);
  const int row = le_get_u16(body);
  const int first = le_get_u16(body + 2);
  // Four leading and two trailing bytes surround entries of 2 attribute bytes and a 4-byte RK
  // number: a body of 24 bytes holds 3.
  const int count = (biff_body_length(r) - 6) / 6;
  CellImage *image = &r->loop->image;
  for (int i = 0; i < count; ++i) {
    const uint8_t *entry = body + 4 + 6 * i;
    const int column = plain_column(r, first + i);
    // Only this cell is dropped; the rest of the run is still read.
    if (!in_sheet(row, column)) continue;
    if (!plain_cell_prologue(r, row, column, entry, image)) return 0;
    const bool fill = (image->format & FILL_ALIGNED) != 0;
    image->format &= static_cast<uint16_t>(~FILL_ALIGNED);
    const int ok = fill ? biff_store_fill_text_v2_4(r, entry + 2, image)
                        : plain_store_number(r, image, biff_rk_value(le_get_u32(entry + 2)));
    if (!ok) return 0;
  }
  return 1;
}

int plain_mulblank_record(ExcelReader *r) {
  const uint8_t *body = plain_body(r);
  const int row = le_get_u16(body);
  const int first = le_get_u16(body + 2);
  // Entries here are attributes alone, 2 bytes each, so a body of 12 bytes holds 3.
  const int count = (biff_body_length(r) - 6) / 2;
  CellImage *image = &r->loop->image;
  for (int i = 0; i < count; ++i) {
    const int column = plain_column(r, first + i);
    if (!in_sheet(row, column)) continue;
    if (!plain_cell_prologue(r, row, column, body + 4 + 2 * i, image)) return 0;
    image->format &= static_cast<uint16_t>(~FILL_ALIGNED);
    if (!store_blank(r, image)) return 0;
  }
  return 1;
}

int plain_string_record(ExcelReader *r) {
  if (!r->plain->has_table) return 1;
  const uint8_t *body = plain_body(r);
  const int length = biff_body_length(r);
  const int start = plain_biff2(r) ? 1 : 2;
  if (length < start) return 1;
  const int count = plain_biff2(r) ? body[0] : le_get_u16(body);
  // Unlike a LABEL, a count running past the body drops the whole record.
  if (start + count > length) return 1;
  // Position and image are still those of the formula's cell, so no other cell may be resolved in
  // between.
  return plain_store_text(r, &r->loop->image, body + start, count);
}
