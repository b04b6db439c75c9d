#include "sheet/cell_entry.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "data/messages.h"
#include "formula/compile.h"
#include "formula/lexer.h"
#include "foundation/chartables.h"
#include "foundation/date_entry.h"
#include "foundation/datetime.h"
#include "foundation/errors.h"
#include "foundation/intl.h"
#include "foundation/memory.h"
#include "foundation/numtext.h"
#include "foundation/time_of_day.h"
#include "foundation/value.h"
#include "sheet/addin_events.h"
#include "sheet/block_copy.h"
#include "sheet/cell_release.h"
#include "sheet/cell_store.h"
#include "sheet/compile_error_slot.h"
#include "sheet/current_cell.h"
#include "sheet/current_window.h"
#include "sheet/datum.h"
#include "sheet/document.h"
#include "sheet/editing.h"
#include "sheet/format_family.h"
#include "sheet/formula_hooks.h"
#include "sheet/listeners.h"
#include "sheet/oprec.h"
#include "sheet/range_walk.h"
#include "sheet/repaint.h"
#include "sheet/row_table.h"
#include "sheet/selection.h"
#include "sheet/sheet_view.h"
#include "sheet/user_hooks.h"
#include "sheet/view_hooks.h"

EntryErrorSpan entry_error_span;
CellImage entry_previous_image;
WorksheetDocument *entry_previous_document = nullptr;
int16_t entry_previous_sheet = -1;
int16_t entry_compile_depth = 0;

namespace {

// The document of the bulk entry under way, or null.
WorksheetDocument *bulk_document = nullptr;

}  // namespace

namespace {

// Repaint flags and options of an entry.
enum : uint16_t {
  REPAINT_CELL = 0x80,
  REPAINT_NEW_CELL = 0x580,  // the cell was empty: its format shows too
  OPTION_ENTRY = 0x04,
  OPTION_OVERFLOW = 0x10,  // text may spill into the neighbours
  OPTION_ENTRY_DONE = 0x40,
};

enum : uint16_t {
  FORMAT_NO_OVERFLOW = 0x0800,  // a neighbour with this bit counts as empty
};

enum { COMPILE_TEXT_LEFT = 4 };

// Switches the family unless the word's own one is already `kept`.
void set_family_unless(uint16_t *format, uint16_t family, bool (*kept)(uint16_t)) {
  if (!kept(format_family(*format))) *format = format_with_family(*format, family);
}

bool family_is_percent(uint16_t family) { return family == FAMILY_PERCENT; }

bool starts_number(unsigned char c) {
  return (CharClassTable[c] & CC_DIGIT) || (intl.decimal_char != 0 && c == intl.decimal_char) ||
         c == '-';
}

// Lowers or raises the document's and the sheet's cell counts.
void adjust_cell_counts(WorksheetDocument *document, int sheet, int by) {
  if (document == nullptr) return;
  if (sheet < 0) sheet = current_sheet;
  document->cell_count += by;
  if (sheet >= 0 && sheet < document->sheet_index_count)
    document->sheet_index[sheet].cell_count += by;
}

// Gives the content the cell held before the entry back: store_cell has
// already taken the old cell out of the counts and put the new one in, so
// the counts go up once for the old content before its release takes them
// down again.
void give_back_previous(WorksheetDocument *document, int sheet) {
  if (entry_previous_image.state != 0) adjust_cell_counts(document, sheet, 1);
  cell_release_image_content(document, sheet, &entry_previous_image);
}

// A neighbour that counts for text overflow: it has a value, is not
// erased and its format does not mark it as empty.
bool slot_shows_value(const CellSlot *slot) {
  CellImage image{};
  cell_unpack(slot, &image);
  return cell_has_value(image.state) && !(image.format & FORMAT_NO_OVERFLOW);
}

bool slot_is_text(const CellSlot *slot) {
  int kind = cell_kind(slot->state);
  return kind == CELL_SHORT_TEXT || kind == CELL_LONG_TEXT;
}

bool kind_overflows(int kind) {
  return kind == CELL_SHORT_TEXT || kind == CELL_LONG_TEXT || kind == CELL_DATUM;
}

// Whether the entered cell's text, or the old text of a neighbour that
// the old content held back, may need repainting beyond the cell.
bool text_overflow_changes(int old_kind, int column) {
  const CellCursor &c = cell_lookup_state;
  if (c.row == nullptr || c.slot == nullptr) return false;
  if (old_kind <= CELL_BLANK) {
    // The cell was empty: a text on either side may have run over it.
    for (int step : {-1, 1}) {
      for (int col = column + step; col >= c.first && col <= c.last; col += step) {
        const CellSlot *slot = row_slot(c.row, col);
        if (!slot_shows_value(slot)) continue;
        if (slot_is_text(slot)) return true;
        break;
      }
    }
  }
  const int new_kind = cell_kind(c.image.state);
  if (kind_overflows(new_kind) || kind_overflows(old_kind)) {
    const uint16_t align = c.image.format & CELL_ALIGN_MASK;
    if (align != CELL_ALIGN_RIGHT &&
        (column == c.last || !slot_shows_value(row_slot(c.row, column + 1))))
      return true;
    if ((align == CELL_ALIGN_RIGHT || align == CELL_ALIGN_CENTRE) &&
        (column == c.first || !slot_shows_value(row_slot(c.row, column - 1))))
      return true;
  }
  return false;
}

// Compiles the formula at `formula` ("=" first) in the context of the
// entered cell. The code length, or 0 with the error posted and its span
// recorded.
int compile_entry_formula(WorksheetDocument *document, int sheet, int row, int column,
                          const char *formula) {
  CurrentCellGuard saved_cell;
  current_document = document;
  current_sheet = static_cast<int16_t>(sheet);
  current_row = static_cast<int16_t>(row);
  current_column = static_cast<int16_t>(column);
  entry_compile_depth++;
  compile_error = 0;
  // Kept layout (blanks, line breaks, comments, parentheses) is what lets
  // the formula be listed again as it was typed.
  compile_keep_layout++;
  int length = formula_hooks->compile_formula(formula + 1);
  compile_keep_layout--;
  entry_compile_depth--;
  saved_cell.restore();

  if (length > 0 && *formula_token.start != '\0') set_compile_error(COMPILE_TEXT_LEFT);
  if (compile_error == 0) return length;
  entry_error_span.start = static_cast<int16_t>(formula_token.start - formula);
  entry_error_span.end = static_cast<int16_t>(compile_cursor - formula);
  post_compile_error(0);
  return 0;
}

// Asks the cell's listeners whether the number or text may be entered; a
// refusal is posted as compile error 150 over the whole typed text.
bool listeners_accept(WorksheetDocument *document, int sheet, int row, int column, int kind,
                      double number, const LenString *text, const LenString *typed) {
  ValueRecord probe{};
  if (kind == STORE_NUMBER) {
    probe.tag = VAL_NUMBER;
    probe.number = number;
  } else {
    probe.tag = VAL_HEAP_TEXT;
    std::memcpy(probe.payload, &text, sizeof text);
  }
  if (call_cell_listeners(document, sheet, row, column, &probe)) return true;
  compile_error = 0;
  set_compile_error(ERR_ENTRY_REFUSED);
  entry_error_span.start = 0;
  entry_error_span.end = static_cast<int16_t>(typed != nullptr ? typed[0] : 0);
  post_compile_error(0);
  return false;
}

}  // namespace

void entry_bulk_begin(WorksheetDocument *document) {
  bulk_document = document;
  // Registration waits for the rebuild; so does the dependents index.
  doc_deps_state(document) = DEPS_REBUILD;
}

void entry_bulk_end(WorksheetDocument *document) {
  if (bulk_document == document) bulk_document = nullptr;
  document->recalc_pending = 1;
  doc_fit_rows(document);
}

void entry_release_held(WorksheetDocument *document) {
  if (entry_previous_document == nullptr) return;
  if (document != nullptr && document != entry_previous_document) return;
  WorksheetDocument *held = entry_previous_document;
  entry_previous_document = nullptr;
  give_back_previous(held, entry_previous_sheet);
}

int cell_accepts_entry(const WorksheetDocument *document, const CellImage *cell) {
  if (document != nullptr && document->protection != 0 && (cell->state & CELL_LOCKED)) {
    report_error(ERR_LOCKED_CELL);
    return 0;
  }
  if (cell->link_flags & CELL_LINK_CONTROL) {
    // Only a worksheet window has an entry line another editor can stand in for.
    const bool committing = editing_indicator != 0;
    const bool other_editor =
        current_view != nullptr && !view_hooks.entry_line_active(current_view);
    if (!committing && !other_editor) {
      report_error(ERR_CONTROL_LINKED_CELL);
      return 0;
    }
  }
  return 1;
}

int entry_text_is_number(const LenString *text, double *number) {
  if (text[0] == 0 || !starts_number(text[1])) return 0;
  char c_text[PSTR_MAX_LEN + 1];
  pstr_to_c(text, c_text);
  const char *cursor = c_text;
  double value = 0;
  if (*text_to_real(&cursor, &value) != '\0') return 0;
  *number = value;
  return 1;
}

int entry_read_typed_text(const LenString *text, double *number, uint16_t *format) {
  double value = 0;
  if (parse_percent_text(text, &value)) {
    set_family_unless(format, FAMILY_PERCENT, family_is_percent);
    *number = value;
    return 1;
  }
  if (parse_date_text(text)) {
    set_family_unless(format, family_of_date_form(date_parse_form), family_is_date);
    *number = date_fields_to_serial();
    return 1;
  }
  if (time_of_day_parse(text)) {
    set_family_unless(format, family_of_time_form(time_parse_form), family_is_time);
    *number = time_fields_to_fraction();
    return 1;
  }
  return 0;
}

// The entry, in this order:
// 1. Sheets -2 are the document's current sheet.
// 2. The cell as it is. The previous content is the slot's own, so that the
//    content of an erased cell, which reads as empty, is given back too.
// 3. Protection and control links (an erased cell keeps its lock).
// 4. An empty cell takes the default number format.
// 5. A quiet text may be a number; a leading double quote makes it text.
// 6. A value that is not a text leaves the text aside.
// 7. The value decides.
// 8. A full entry's text that starts with "=" is a formula, unless the
//    request keeps it a text.
// 9. Compile; the code stays in the compiler's buffer for the store.
// 10. Percentage, date, time of day, or text.
// 11. The listeners may refuse a number or a text.
// 12. Store, the looked-up cell being the template.
// 13. Dependencies.
// 14. The range, or the operation record, or giving the old content back.
// 15. Add-ins; an entered formula is recalculated at once unless the document
//     defers recalculation.
// 16. Repaint, wider when text may run over into the neighbours.
int enter_cell(const EntryRequest *request) {
  // 1.
  RangeRef range = request->range;
  WorksheetDocument *document = range.document;
  const int16_t document_sheet = document != nullptr ? document->current_sheet : -1;
  if (range.first_sheet == SHEET_CURRENT) range.first_sheet = document_sheet;
  if (range.last_sheet == SHEET_CURRENT) range.last_sheet = document_sheet;
  const int sheet = range.first_sheet;
  const int row = range.first_row;
  const int column = range.first_column;
  const ValueRecord *value = request->value;
  LenString *text = request->text;
  const char *formula = request->formula;
  const bool quiet = value == nullptr && formula == nullptr;
  if (document == nullptr) {
    report_error(ERR_NO_DOCUMENT);
    return 0;
  }
  // A new entry commits the entry operation before it.
  entry_release_held(nullptr);

  // 2.
  cell_lookup(document, sheet, row, column);
  CellImage cell = cell_lookup_state.image;
  entry_previous_image = cell;
  if (cell_lookup_state.slot != nullptr) cell_unpack(cell_lookup_state.slot, &entry_previous_image);
  const int old_kind = cell_kind(cell.state);

  // 3.
  if (!cell_accepts_entry(document, &entry_previous_image)) return 0;

  // 4.
  uint16_t repaint = REPAINT_CELL;
  if (cell.state == 0) {
    repaint = REPAINT_NEW_CELL;
    cell.format = cell_default_format;
  }

  // A text value without a text buffer brings its own text.
  LenString value_text[PSTR_MAX_LEN + 2];
  if (text == nullptr && value != nullptr && formula == nullptr) {
    const LenString *own = val_text(value);
    if (own != nullptr) text = static_cast<LenString *>(std::memcpy(value_text, own, own[0] + 1u));
  }

  // 5.
  ValueRecord number_value{};
  if (text != nullptr) {
    text[text[0] + 1] = 0;
    if (quiet && text[0] > 0) {
      double number = 0;
      if (entry_text_is_number(text, &number)) {
        if (!std::isfinite(number)) {
          report_error(ERR_WRONG_ARGUMENT_KIND);
          return 0;
        }
        number_value.number = number;
        value = &number_value;
      } else if (text[1] == '"') {
        text[1] = static_cast<LenString>(text[0] - 1);
        text++;
      }
    }
  }
  const LenString *typed = text;  // for the extent of a refusal
  // 6.
  if (value != nullptr && value->tag != VAL_HEAP_TEXT && value->tag != VAL_OWNED_TEXT)
    text = nullptr;

  int kind = STORE_TEXT;
  const uint8_t *data = text;
  size_t length = 0;
  char *datum_copy_block = nullptr;
  if (text == nullptr && formula == nullptr) {
    // 7.
    switch (value != nullptr ? value->tag : static_cast<int16_t>(VAL_EMPTY)) {
      case VAL_NUMBER:
        kind = STORE_NUMBER;
        cell.value.number = value->number;
        break;
      case VAL_ERROR:
        kind = STORE_ERROR;
        cell.value.error = static_cast<uint16_t>(value->error);
        break;
      case VAL_DATUM: {
        Datum datum{};
        datum_from_value(value, &datum);
        datum_copy_block = datum_copy(&datum, 1);
        if (datum_copy_block != nullptr) {
          kind = STORE_DATUM;
          cell.value.datum = datum_copy_block;
          cell.extra = datum.type;
        } else {
          kind = STORE_ERROR;
          cell.value.error = ERR_OUT_OF_MEMORY;
        }
        break;
      }
      default:
        return 1;
    }
    data = nullptr;
  } else if (formula == nullptr && !quiet && !request->never_formula && text != nullptr &&
             text[0] > 0 && text[1] == '=') {
    // 8.
    formula = reinterpret_cast<const char *>(text + 1);
  }

  if (formula != nullptr) {
    // 9.
    int code_length = compile_entry_formula(document, sheet, row, column, formula);
    if (code_length == 0) return 0;
    kind = STORE_FORMULA;
    data = compile_code_start;
    length = static_cast<size_t>(code_length);
  } else if (kind == STORE_TEXT) {
    // 10.
    double number = 0;
    if (entry_read_typed_text(text, &number, &cell.format)) {
      kind = STORE_NUMBER;
      cell.value.number = number;
    }
  }

  // 11.
  if ((kind == STORE_NUMBER || kind == STORE_TEXT) &&
      !listeners_accept(document, sheet, row, column, kind, cell.value.number, text, typed)) {
    return 0;
  }

  // 12.
  int stored = store_cell(document, sheet, row, column, kind == STORE_NUMBER ? nullptr : data,
                          &cell, kind, length);
  mem_free_and_null(&datum_copy_block);  // store_cell keeps its own copy
  if (!stored) return 0;

  // 13.
  formula_hooks->unregister_cell_at(document, &entry_previous_image, sheet, row, column);
  formula_hooks->register_cell_at(document, &cell_store_state.image, sheet, row, column);
  if (quiet) {
    // The cell's old content is given back here too: nothing else would.
    give_back_previous(document, sheet);
    return 1;
  }

  // 14.
  uint16_t options = OPTION_ENTRY;
  int result = 1;
  const bool many = range.first_row != range.last_row || range.first_column != range.last_column;
  if (many) {
    options |= OPTION_OVERFLOW;
    give_back_previous(document, sheet);
    const int16_t first_cell_rows[2] = {range.first_row, range.first_row};
    const int16_t first_cell_columns[2] = {range.first_column, range.first_column};
    const int16_t rows[2] = {range.first_row, range.last_row};
    const int16_t columns[2] = {range.first_column, range.last_column};
    const int16_t sheets[2] = {range.first_sheet, range.first_sheet};
    result = sheet_copy_block(first_cell_rows, first_cell_columns, document, sheets, rows, columns,
                              document, sheets, 0);
  } else if (row == current_row && column == current_column && document == current_document) {
    // The old content stays held as the operation's saved cell.
    oprec_begin(OPREC_ENTRY);
    const SelectionItem *selection = current_view != nullptr ? &current_view->sel.head : nullptr;
    list_free_all(&operation_record.saved_selection);
    if (selection != nullptr) sel_list_copy(selection, &operation_record.saved_selection);
    entry_previous_document = document;
    entry_previous_sheet = static_cast<int16_t>(sheet);
  } else {
    give_back_previous(document, sheet);
  }

  // 15.
  addin_events.cell_changed(document, sheet, row, column, 1);
  if (formula != nullptr && result) {
    document->recalc_pending = 1;
    if (document->auto_recalc == 0 && document != bulk_document)
      formula_hooks->recalc_range(&range);
  }

  // 16.
  cell_lookup(document, sheet, row, column);
  if (!many && text_overflow_changes(old_kind, column)) options |= OPTION_OVERFLOW;
  sheet_invalidate_range(document, sheet, range.first_row, range.last_row, range.first_column,
                         range.last_column, repaint,
                         static_cast<uint16_t>(options | OPTION_ENTRY_DONE));
  return result;
}
