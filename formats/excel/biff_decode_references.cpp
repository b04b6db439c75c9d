// Reference tokens of the BIFF formula decoder: cells and areas, plain,
// relative (shared formulas) and 3-D, as reference text of our syntax,
// and the 'book:reference' wrapper of references into other workbooks.
#include <cstring>

#include "formats/excel/biff_decode.h"
#include "formats/excel/biff_decode_impl.h"
#include "formats/excel/biff_import.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/reference_text.h"
#include "sheet/sheets.h"

namespace {

BiffDecodeCall &call = biff_call;

// BIFF2-4 files put sheet k of a workbook in columns k * 256 on.
constexpr int OLD_SHEET_COLUMNS = 256;

struct Corner {
  int row;
  int column;
};

// The sheet names of an external reference (BIFF5/8), or null.
struct ExternalSheets {
  const LenString *first;
  const LenString *last;
};

const LenString *checked(LenString *const *list, int count, int index) {
  return list != nullptr && index >= 0 && index < count ? list[index] : nullptr;
}

// Reads one corner: a row word and a column byte (BIFF2-5) or word (BIFF8)
// at the two offsets, clearing the absolute bits the words make relative
// (`row_bit`, `column_bit`). Rows and columns of offset form (names, and
// the relative tokens of shared formulas) are taken from the current cell.
Corner read_corner(int row_at, int column_at, bool offsets, unsigned *flags, unsigned row_bit,
                   unsigned column_bit) {
  bool v8 = call.version == BIFF_V8;
  int row_word = biff_operand_u16(row_at);
  int column_word = v8 ? biff_operand_u16(column_at) : biff_operand_u8(column_at);
  int bits = v8 ? column_word : row_word;
  bool row_relative = (bits & 0x8000) != 0;
  bool column_relative = (bits & 0x4000) != 0;
  if (row_relative) *flags &= ~row_bit;
  if (column_relative) *flags &= ~column_bit;
  // BIFF8 rows take their whole word; earlier ones 14 bits.
  int row_mask = v8 ? 0xFFFF : 0x3FFF;
  Corner c{row_word & row_mask, column_word & 0xFF};
  if (offsets) {
    // Offsets wrap within the file's rows and columns, as Excel's do.
    if (row_relative) c.row = (c.row + current_row) & row_mask;
    if (column_relative) c.column = (c.column + current_column) & 0xFF;
  }
  if (c.row > SHEET_LAST_ROW) biff_mark_unsupported();
  return c;
}

// Whether the sheet index lies within the document (or there is none to
// ask): anything else cannot be written.
bool sheet_known(ExcelReader *r, int sheet) {
  if (sheet < 0) return false;
  return r->document == nullptr || sheet_name(r->document, sheet) != nullptr;
}

// BIFF5: 3-D prefix {i16 external sheet, 8 reserved, i16 first, i16 last}.
void read_sheets_biff5() {
  int external = static_cast<int16_t>(biff_operand_u16(0));
  call.first_sheet = static_cast<int16_t>(biff_operand_u16(10));
  call.last_sheet = static_cast<int16_t>(biff_operand_u16(12));
  if (external >= 0) {
    call.external = true;
    biff_extern_index = external - 1;
    call.first_sheet = call.last_sheet;
  }
}

// BIFF8: 3-D prefix {u16 reference-table index}.
void read_sheets_biff8(ExcelReader *r) {
  int index = biff_operand_u16(0);
  if (index >= r->state.extern_sheet_count || r->state.extern_sheets == nullptr) {
    biff_mark_unsupported();
    call.first_sheet = call.last_sheet = -1;
    return;
  }
  const BiffExternSheet &entry = r->state.extern_sheets[index];
  call.first_sheet = static_cast<int16_t>(entry.first_sheet);
  call.last_sheet = static_cast<int16_t>(entry.last_sheet);
  if (entry.book < r->state.extern_book_count && r->state.extern_books != nullptr &&
      r->state.extern_books[entry.book].book != nullptr) {
    call.external = true;
    biff_extern_index = index;
  }
}

ExternalSheets external_sheets(ExcelReader *r) {
  if (call.version == BIFF_V5) {
    int count = r->state.extern_sheets5 == nullptr ? 0 : r->state.extern_capacity;
    auto sheet_of = [r, count](int index) -> const LenString * {
      return index >= 0 && index < count ? r->state.extern_sheets5[index].sheet : nullptr;
    };
    return {sheet_of(biff_extern_index), sheet_of(call.last_sheet - 1)};
  }
  const BiffExternSheet &entry = r->state.extern_sheets[biff_extern_index];
  const BiffExternBook &book = r->state.extern_books[entry.book];
  return {checked(book.sheets, book.sheet_count, call.first_sheet),
          checked(book.sheets, book.sheet_count, call.last_sheet)};
}

// The book of the external reference or name at hand, or null.
const LenString *external_book(ExcelReader *r) {
  int index = biff_extern_index;
  if (call.version == BIFF_V8) {
    if (index < 0 || index >= r->state.extern_sheet_count || r->state.extern_sheets == nullptr)
      return nullptr;
    int book = r->state.extern_sheets[index].book;
    if (book >= r->state.extern_book_count || r->state.extern_books == nullptr) return nullptr;
    return r->state.extern_books[book].book;
  }
  if (r->state.extern_sheets5 == nullptr || index < 0 || index >= r->state.extern_capacity)
    return nullptr;
  return r->state.extern_sheets5[index].book;
}

void push_text(ExcelReader *r, const LenString *text) {
  char buffer[REF_TEXT_SIZE];
  std::memcpy(buffer, text + 1, text[0]);
  buffer[text[0]] = '\0';
  biff_stack_push(r, buffer);
}

// BIFF2-4: sheets are column blocks of the one sheet.
void push_old(ExcelReader *r, Corner a, Corner b, unsigned flags, bool area) {
  if (call.first_sheet < 0 || call.last_sheet < 0 || call.first_sheet >= 128 ||
      call.last_sheet >= 128) {
    biff_mark_unsupported();
  }
  int first = (call.first_sheet & 0x7F) * OLD_SHEET_COLUMNS;
  int last = (call.last_sheet & 0x7F) * OLD_SHEET_COLUMNS;
  LenString text[REF_TEXT_SIZE];
  if (!area && first == last) {
    cell_ref_text(text, REF_TEXT_NO_SHEET, a.row, first + a.column, flags, REF_TEXT_DOCUMENT_STYLE);
  } else {
    if (!area && !(flags & 0x02)) flags &= ~0x08u;
    range_ref_text(text, REF_TEXT_NO_SHEET, REF_TEXT_NO_SHEET, a.row, b.row, first + a.column,
                   last + b.column, flags, REF_TEXT_DOCUMENT_STYLE);
  }
  push_text(r, text);
}

void push_external(ExcelReader *r, Corner a, Corner b, unsigned flags, bool area) {
  ExternalSheets names = external_sheets(r);
  LenString text[REF_TEXT_SIZE];
  if (!area && names.first == names.last) {
    ref_to_text(text, names.first, -1, a.row, a.column, flags, REF_STYLE_A1);
  } else {
    if (!area) flags = (flags & ~0x0Cu) | (flags & 0x03) << 2;
    range_ref_text_named(text, names.first, names.last, -1, -1, a.row, b.row, a.column, b.column,
                         flags, REF_STYLE_A1);
  }
  push_text(r, text);
}

void push_internal(ExcelReader *r, Corner a, Corner b, unsigned flags, bool area) {
  int first = call.first_sheet, last = call.last_sheet;
  bool sheets = first >= 0 || last >= 0;
  if (sheets && (!sheet_known(r, first) || !sheet_known(r, last))) {
    biff_mark_unsupported();
    first = last = REF_TEXT_NO_SHEET;
    sheets = false;
  }
  if (!sheets) first = last = REF_TEXT_NO_SHEET;
  LenString text[REF_TEXT_SIZE];
  if (!area && first == last) {
    cell_ref_text(text, first, a.row, a.column, flags, REF_TEXT_DOCUMENT_STYLE);
  } else {
    if (!area) flags = (flags & ~0x0Cu) | (flags & 0x03) << 2;
    range_ref_text(text, first, last, a.row, b.row, a.column, b.column, flags,
                   REF_TEXT_DOCUMENT_STYLE);
  }
  push_text(r, text);
}

// Reference text of one cell (a range when the ends differ); pushed.
void push_reference(ExcelReader *r, int first_row, int last_row, int first_column, int last_column,
                    unsigned flags, bool area) {
  Corner a{first_row, first_column}, b{last_row, last_column};
  if (biff_call_old()) {
    push_old(r, a, b, flags, area);
  } else if (call.external) {
    push_external(r, a, b, flags, area);
  } else {
    push_internal(r, a, b, flags, area);
  }
}

}  // namespace

void biff_wrap_external(ExcelReader *r, const LenString *book) {
  if (book == nullptr) return;
  char name[PSTR_MAX_LEN + 1];
  int n = book[0];
  const uint8_t *chars = book + 1;
  if (n == 255) {
    // An encoded name: its real length follows.
    biff_mark_unsupported();
    n = book[1];
    chars = book + 2;
  }
  std::memcpy(name, chars, static_cast<size_t>(n));
  name[n] = '\0';
  // A quote in either part would end the quoted text early.
  if (std::memchr(name, '\'', static_cast<size_t>(n)) != nullptr) biff_mark_unsupported();
  char head[PSTR_MAX_LEN + 3];
  head[0] = '\'';
  std::memcpy(head + 1, name, static_cast<size_t>(n));
  head[n + 1] = ':';
  head[n + 2] = '\0';
  const BiffTextStack &st = biff_text_stack;
  if (st.depth > 0 && std::memchr(r->state.text + st.items[st.depth], '\'',
                                  static_cast<size_t>(st.used - st.items[st.depth])) != nullptr) {
    biff_mark_unsupported();
  }
  biff_stack_affix(r, head, 0, BIFF_BIND_ATOM);
  biff_stack_affix(r, "'", 1, BIFF_BIND_ATOM);
}

void biff_decode_reference(ExcelReader *r, int token) {
  bool three_d = token == 0x3A || token == 0x3B;
  bool area = token == 0x25 || token == 0x2D || token == 0x3B;
  bool v8 = call.version == BIFF_V8;
  int prefix = three_d ? (v8 ? 2 : 14) : 0;
  int corner_size = v8 ? 4 : 3;
  if (!biff_operand_room(prefix + (area ? 2 * corner_size : corner_size))) return;

  call.single_ref = 1;
  if (area) call.area_met = true;
  unsigned flags = biff_call_old() ? 0x0F : 0xFF;
  if (three_d) {
    if (biff_call_old()) {
      call.first_sheet = static_cast<int16_t>(biff_operand_u16(10));
      call.last_sheet = static_cast<int16_t>(biff_operand_u16(12));
    } else if (v8) {
      read_sheets_biff8(r);
    } else {
      read_sheets_biff5();
    }
  } else if (!biff_call_old()) {
    call.first_sheet = call.last_sheet = -1;
  }
  bool relative_token = token == 0x2C || token == 0x2D;
  bool offsets = call.name_mode || (call.shared_mode && relative_token);
  Corner a, b;
  if (area) {
    // Rows first, then columns.
    int columns = prefix + (v8 ? 4 : 4);
    a = read_corner(prefix, columns, offsets, &flags, 0x01, 0x02);
    b = read_corner(prefix + 2, columns + (v8 ? 2 : 1), offsets, &flags, 0x04, 0x08);
  } else {
    a = read_corner(prefix, prefix + 2, offsets, &flags, 0x01, 0x02);
    b = a;
  }
  biff_operand_skip(prefix + (area ? 2 * corner_size : corner_size));

  push_reference(r, a.row, b.row, a.column, b.column, flags, area);
  if (call.external || (biff_call_old() && biff_bracket_open))
    biff_wrap_external(r, external_book(r));
}
