/*
 * Tests the stored cells of a sheet against a kind or a search, either marking every cell that
 * fits or finding the next one after the current cell. Both walks go row by row through the row
 * vectors, unpack each slot into a CellImage and pass it to a predicate. Conditions written as
 * expressions are evaluated with the walked cell temporarily made current. Since such an
 * expression may change the row's storage, the walks fetch the row vector again after each test.
 */
#include "sheetwin/select_cells.h"

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/pstring.h"
#include "script/args.h"
#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"
#include "sheet/cell_text.h"
#include "sheet/datum.h"
#include "sheet/format_table.h"
#include "sheet/row_table.h"

namespace {

// The style bit of cells whose entry runs the entry event.
constexpr uint16_t kStyleEntryEvent = 0x0100;

// These values are compared directly with the byte read from the statement, so their order must
// not change. FIND_FORMULA_TEXT is handled by the default branches, as is any byte above it.
enum : uint8_t { FIND_NUMBER, FIND_TEXT, FIND_WHERE, FIND_FORMULA_TEXT };

bool is_formula(const CellImage &cell) {
  return (cell.state & CELL_FORMULA) != 0 && (cell.state & CELL_ERASED) == 0;
}

// A datum holding bytes counts as text, which is why CELLS_OTHER_DATA leaves that datum out.
bool is_text(const CellImage &cell) {
  const int kind = cell_kind(cell.state);
  return kind == CELL_SHORT_TEXT || kind == CELL_LONG_TEXT ||
         (kind == CELL_DATUM && cell.extra == DATUM_BYTES);
}

bool is_filled(const CellImage &cell) {
  return cell_kind(cell.state) != CELL_EMPTY && (cell.state & CELL_ERASED) == 0;
}

// The walked cell as the current one while an expression argument is read
// for it; the current cell comes back afterwards.
struct AtCell {
  // The members below are initialised from the globals before this body runs, so the old position
  // is saved before it is overwritten. Here `document` is the parameter; in the destructor it is
  // the saved member.
  AtCell(WorksheetDocument *document, int sheet, int row, int column) {
    current_document = document;
    current_sheet = static_cast<int16_t>(sheet);
    current_row = static_cast<int16_t>(row);
    current_column = static_cast<int16_t>(column);
  }
  ~AtCell() {
    current_document = document;
    current_sheet = sheet;
    current_row = row;
    current_column = column;
  }
  // A copy would restore the position a second time, when it is destroyed.
  AtCell(const AtCell &) = delete;
  AtCell &operator=(const AtCell &) = delete;
  WorksheetDocument *const document = current_document;
  const int16_t sheet = current_sheet;
  const int16_t row = current_row;
  const int16_t column = current_column;
};

bool expression_holds(WorksheetDocument *document, int sheet, int row, int column,
                      const uint8_t *expression) {
  AtCell at(document, sheet, row, column);
  // Reading moves a cursor, so a local one is used and the same expression can be evaluated again
  // for the next cell. An argument that cannot be read as an integer counts as false.
  const uint8_t *cursor = expression;
  int16_t value = 0;
  return arg_as_int16(&cursor, &value) && value != 0;
}

bool of_kind(WorksheetDocument *document, int sheet, int row, int column, const CellImage &cell,
             uint8_t kind, const uint8_t *expression) {
  const int cell_kind_ = cell_kind(cell.state);
  switch (kind) {
    case CELLS_FORMULAS:
      return is_formula(cell);
    case CELLS_TEXTS:
      return !is_formula(cell) && is_text(cell);
    case CELLS_NUMBERS:
      return !is_formula(cell) && cell_kind_ == CELL_NUMBER;
    case CELLS_ERRORS:
      // Formulas are not excluded here, so a formula whose result is an error fits both
      // CELLS_FORMULAS and CELLS_ERRORS.
      return cell_kind_ == CELL_ERROR;
    case CELLS_BLANKS:
      return cell_kind_ == CELL_BLANK;
    case CELLS_WHERE:
      // The expression is evaluated only for filled cells; empty and erased ones never fit.
      return is_filled(cell) && expression_holds(document, sheet, row, column, expression);
    case CELLS_PROTECTED:
      return (cell.state & CELL_LOCKED) != 0;
    case CELLS_ENTRY_EVENT:
      // The style is checked against the table's size before it is used as an index.
      return document->formats != nullptr && cell.style < document->format_count &&
             (document->formats[cell.style].style_bits & kStyleEntryEvent) != 0;
    case CELLS_OTHER_DATA:
      return !is_formula(cell) && cell_kind_ == CELL_DATUM && cell.extra != DATUM_BYTES;
    case CELLS_BOUND:
      return cell.link_flags >= 0x4000;
    case CELLS_LINKED:
      return (cell.link_flags & CELL_LINK_CONTROL) != 0;
    default:
      return false;
  }
}

// What a search looks for, read once from the statement.
struct Wanted {
  // The kind tells which other field is valid: the number, the expression, or the text for the
  // remaining kinds. The expression points into the statement and is not a copy, so the statement
  // must outlive the search.
  uint8_t kind;
  double number;
  LenString text[PSTR_MAX_LEN + 2];
  const uint8_t *expression;
};

bool text_holds(WorksheetDocument *document, int sheet, int row, int column, uint16_t flags,
                const LenString *wanted) {
  LenString text[PSTR_MAX_LEN + 2];
  cell_lookup(document, sheet, row, column);
  cell_to_text(document, flags, text, sheet, row, column, 0);
  // A match anywhere in the text counts, whatever its case; the result is a position from 1, with
  // 0 for none.
  return pstr_find_nocase(text, wanted) > 0;
}

bool matches(WorksheetDocument *document, int sheet, int row, int column, const CellImage &cell,
             const Wanted &wanted) {
  if (!is_filled(cell)) return false;
  switch (wanted.kind) {
    case FIND_NUMBER:
      // Compares the stored values exactly, not their displayed text. A formula with a numeric
      // result can match too.
      return cell_kind(cell.state) == CELL_NUMBER && cell.value.number == wanted.number;
    case FIND_TEXT:
      return is_text(cell) &&
             text_holds(document, sheet, row, column, DOC_OPTION_SHOW_VALUES, wanted.text);
    case FIND_WHERE:
      return expression_holds(document, sheet, row, column, wanted.expression);
    default:
      return is_formula(cell) && text_holds(document, sheet, row, column, 0, wanted.text);
  }
}

int read_wanted(const uint8_t **cursor, Wanted *wanted) {
  wanted->kind = arg_raw_byte(cursor);
  switch (wanted->kind) {
    case FIND_NUMBER:
      return arg_as_real(cursor, &wanted->number);
    case FIND_WHERE:
      // Only the position is kept, because the expression has to be evaluated anew for each cell;
      // skipping it leaves the cursor at the next argument.
      wanted->expression = *cursor;
      arg_skip(cursor);
      return 1;
    default:
      return arg_as_string(cursor, wanted->text);
  }
}

}  // namespace

// Clears the mark on stored cells that do not fit as well as setting it on those that do, so
// earlier marks do not linger there. Rows without a vector are passed over.
void select_cells_mark_kind(WorksheetDocument *document, int sheet, uint8_t kind,
                            const uint8_t *expression) {
  const SheetRecord *record = sheet_record_of(document, sheet);
  if (record == nullptr || record->rows == nullptr) return;
  for (int row = 0; row <= record->last_row; row++) {
    RowVector *vector = record->rows[row];
    if (vector == nullptr) continue;
    for (int column = vector->first; column <= vector->last; column++) {
      CellSlot *slot = row_slot(vector, column);
      CellImage cell{};
      cell_unpack(slot, &cell);
      if (of_kind(document, sheet, row, column, cell, kind, expression))
        slot->marks |= CELL_MARK_CHANGED;
      else
        slot->marks &= static_cast<uint8_t>(~CELL_MARK_CHANGED);
      // The expression may have changed the row's storage.
      vector = record->rows[row];
      // A row that has lost its storage ends the walk of its columns; the next row is still
      // visited.
      if (vector == nullptr) break;
    }
  }
}

// Searches forwards only, from the cell after the current one to the last row, without wrapping
// round. Returns 1 with a one-cell range in `found`, or 0; `found` is written only on success.
int select_cells_find(WorksheetDocument *document, int sheet, const uint8_t **cursor,
                      SheetBounds *found) {
  Wanted wanted{};
  if (!read_wanted(cursor, &wanted)) return 0;
  const SheetRecord *record = sheet_record_of(document, sheet);
  const int from_row = current_row;
  const int from_column = current_column;
  for (int row = from_row; record != nullptr && record->rows != nullptr && row <= record->last_row;
       row++) {
    RowVector *vector = record->rows[row];
    if (vector == nullptr) continue;
    // With the current column at 2, a current row stored from column 1 starts at 3, and one stored
    // from column 5 starts at 5. Later rows start at their own first column.
    const int first =
        row == from_row && vector->first <= from_column ? from_column + 1 : vector->first;
    for (int column = first; column <= vector->last; column++) {
      CellImage cell{};
      cell_unpack(row_slot(vector, column), &cell);
      if (matches(document, sheet, row, column, cell, wanted)) {
        *found = SheetBounds{static_cast<int16_t>(row), static_cast<int16_t>(row),
                             static_cast<int16_t>(column), static_cast<int16_t>(column)};
        return 1;
      }
      vector = record->rows[row];
      if (vector == nullptr) break;
    }
  }
  // A sheet without a record or rows ends here too, as the loop above never runs for it.
  report_error(ERR_NO_CELL_FOUND);
  return 0;
}
