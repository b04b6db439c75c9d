// The values of a worksheet's first sheet as comma-separated text.
#include "docfile/export_values.h"

#include <cstdio>
#include <cstring>

#include "foundation/datetime.h"
#include "foundation/numtext.h"
#include "foundation/pstring.h"
#include "sheet/cell_store.h"
#include "sheet/cell_text.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheet/range_walk.h"
#include "sheet/row_table.h"

namespace {

// A field of at most a quoted 255-character text.
constexpr size_t FIELD_SIZE = 2 * PSTR_MAX_LEN + 4;
// The text goes to the sink in pieces of about this size, not field by
// field: a call of the sink costs more than a number's digits.
constexpr size_t PIECE_SIZE = 16384;

// Text gathered for the sink.
struct Piece {
  char bytes[PIECE_SIZE + FIELD_SIZE + 2];
  size_t used;
  ValuesSink sink;
  void *context;

  // Hands the gathered text over once it is nearly full (`always`: now).
  bool flush(bool always) {
    if (used == 0 || (!always && used < PIECE_SIZE)) return true;
    const bool ok = sink(bytes, used, context) != 0;
    used = 0;
    return ok;
  }
};

// Whether a number-format word shows its number as a date or time.
bool is_date_format(uint16_t format) {
  if ((format & CELL_FORMAT_FAMILY) == 0) return false;
  const int kind = (format & NUMFMT_KIND_MASK) >> 4;
  return kind >= NUMFMT_DATE_FIRST && kind <= NUMFMT_DATE_LAST && kind != NUMFMT_PICTURE;
}

// `text` as a field: in double quotes, inner quotes doubled, when it holds
// a comma, a quote or a line end.
size_t text_field(const LenString *text, char *out) {
  const char *chars = reinterpret_cast<const char *>(text + 1);
  const size_t n = text[0];
  bool needs_quotes = false;
  for (size_t i = 0; i < n; i++)
    if (chars[i] == ',' || chars[i] == '"' || chars[i] == '\r' || chars[i] == '\n')
      needs_quotes = true;
  if (!needs_quotes) {
    std::memcpy(out, chars, n);
    return n;
  }
  size_t k = 0;
  out[k++] = '"';
  for (size_t i = 0; i < n; i++) {
    if (chars[i] == '"') out[k++] = '"';
    out[k++] = chars[i];
  }
  out[k++] = '"';
  return k;
}

size_t number_field(double number, uint16_t format, int raw, char *out) {
  if (!raw && is_date_format(format)) {
    serial_to_date_fields(&number);
    return static_cast<size_t>(std::snprintf(out, FIELD_SIZE, "%04d-%02d-%02d", date_fields.year,
                                             date_fields.month, date_fields.day));
  }
  LenString text[PSTR_MAX_LEN + 2];
  real_to_exact_pstr(text, number);
  std::memcpy(out, text + 1, text[0]);
  return text[0];
}

// The field of the cell in `slot` (null: no cell) at (row, column); texts
// and datums are looked up for the text formatting, which reads the lookup.
size_t cell_field(WorksheetDocument *document, int sheet, int row, int column, const CellSlot *slot,
                  int raw, char *out) {
  if (slot == nullptr || (slot->state & CELL_ERASED)) return 0;
  switch (cell_kind(slot->state)) {
    case CELL_NUMBER:
      return number_field(slot->value.number, slot->format, raw, out);
    case CELL_ERROR:
      if (raw)
        return static_cast<size_t>(
            std::snprintf(out, FIELD_SIZE, "#%d", static_cast<int16_t>(slot->value.error)));
      break;
    case CELL_SHORT_TEXT:
    case CELL_LONG_TEXT:
    case CELL_DATUM:
      break;
    default:
      return 0;
  }
  LenString text[PSTR_MAX_LEN + 2];
  cell_lookup(document, sheet, row, column);
  cell_to_text(document, DOC_OPTION_SHOW_VALUES, text, sheet, row, column, EXPORT_DEFAULT_DIGITS);
  return text_field(text, out);
}

// The fields of one row, read from its row vector in column order rather
// than looked up cell by cell.
bool row_fields(WorksheetDocument *document, int sheet, int row, int last_column, int raw,
                Piece *piece) {
  const SheetRecord *record = sheet_record_of(document, sheet);
  const RowVector *vector =
      record != nullptr && row <= record->last_row ? record->rows[row] : nullptr;
  const int first = vector != nullptr ? vector->first : SHEET_LAST_COLUMN + 1;
  const int last = vector != nullptr ? vector->last : -1;
  for (int column = 0; column <= last_column; column++) {
    if (column > 0) piece->bytes[piece->used++] = ',';
    const CellSlot *slot =
        column >= first && column <= last ? row_slots(vector) + (column - first) : nullptr;
    piece->used += cell_field(document, sheet, row, column, slot, raw, piece->bytes + piece->used);
    if (!piece->flush(false)) return false;
  }
  return true;
}

}  // namespace

int export_values_csv(WorksheetDocument *document, int raw, ValuesSink sink, void *context) {
  return export_sheet_values_csv(document, 0, raw, sink, context);
}

int export_sheet_values_csv(WorksheetDocument *document, int tab, int raw, ValuesSink sink,
                            void *context) {
  if (document->sheet_count == 0) return 1;
  const int sheet = document->sheets[tab >= 0 && tab < document->sheet_count ? tab : 0].sheet_id;
  CurrentCellGuard position;
  current_document = document;
  current_sheet = static_cast<int16_t>(sheet);
  sheet_used_range(1);
  const int last_row = used_last_row;
  const int last_column = used_last_col;
  Piece piece;
  piece.used = 0;
  piece.sink = sink;
  piece.context = context;
  for (int row = 0; row <= last_row; row++) {
    if (!row_fields(document, sheet, row, last_column, raw, &piece)) return 0;
    piece.bytes[piece.used++] = '\n';
    if (!piece.flush(false)) return 0;
  }
  return piece.flush(true);
}
