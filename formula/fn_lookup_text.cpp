// Lookup, cell, text and date functions of the base opcodes.
#include "formula/fn_lookup_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "data/messages.h"
#include "data/opcodes.h"
#include "formula/arg_fetch.h"
#include "formula/fn_base.h"
#include "formula/function_table.h"
#include "formula/lookup_index.h"
#include "formula/range_cells.h"
#include "formula/value_ref.h"
#include "formula/value_stack.h"
#include "formula/vm_math.h"
#include "foundation/datetime.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/reference.h"
#include "sheet/reference_text.h"
#include "sheet/sheets.h"

namespace {

constexpr int ERR_NO_MATCH = 6;
constexpr int ERR_OFFSET_OUTSIDE = 25;

typedef LenString TextBuffer[PSTR_MAX_LEN + 2];

// Makes the value a reference to one range, as the cell functions need it:
// 1 with `range` filled, or 0 with the error (23 when it is no reference,
// 1019 across sheets, 13 for a document that is not open) as its value.
// The stack may move: the value is given and found again by its index.
int single_sheet_range(uint32_t index, RangeRef *range) {
  ValueRecord *v = vstack_at(index);
  if (v->tag == VAL_ERROR) return 0;
  if (v->tag == VAL_LOCAL_REFERENCE) {
    val_to_reference(v);
    v = vstack_at(index);
  }
  if (v->tag != VAL_REFERENCE) {
    if (v->tag != VAL_ERROR) fn_set_error(v, ERR_REFERENCE_EXPECTED);
    return 0;
  }
  val_reference_range(v, range);
  if (range->first_sheet != range->last_sheet) {
    fn_set_error(v, VALERR_RANGE_NOT_SINGLE);
    return 0;
  }
  if (range->document == nullptr) {
    fn_set_error(v, VALERR_NO_DOCUMENT);
    return 0;
  }
  return 1;
}

// The days of a month (February of a leap year 29).
int month_length(int year, int month) {
  static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap_year(year) ? 29 : lengths[month - 1];
}

// The sheets of a range in the document's tab order: the ids at tab
// positions from the first end's to the last end's. One sheet (or an end
// that has no position) is that sheet alone.
int range_sheets(const RangeRef *range, int *sheets, int max) {
  if (range->first_sheet == range->last_sheet) {
    sheets[0] = range->first_sheet;
    return 1;
  }
  int p1 = sheet_position(range->document, range->first_sheet);
  int p2 = sheet_position(range->document, range->last_sheet);
  if (p1 < 0 || p2 < 0) {
    sheets[0] = range->first_sheet;
    return 1;
  }
  if (p1 > p2) std::swap(p1, p2);
  int n = 0;
  for (int p = p1; p <= p2 && n < max; p++) sheets[n++] = sheet_at_position(range->document, p);
  return n;
}

// The match of a lookup: the sheet, and the index along the searched line.
struct LookupMatch {
  int sheet;
  int along;  // row (vertical) or column (horizontal); -1 none
};

// Visits the cells of the table's first column (vertical) or row, sheet by
// sheet, until `visit` (cell, sheet, index along) returns false.
template <typename Visit>
void lookup_scan(const RangeRef *table, bool vertical, Visit visit) {
  int sheets[256];
  int count = range_sheets(table, sheets, static_cast<int>(std::size(sheets)));
  int first = vertical ? table->first_row : table->first_column;
  int last = vertical ? table->last_row : table->last_column;
  for (int s = 0; s < count; s++) {
    for (int i = first; i <= last; i++) {
      ValueRecord cell = {};
      int row = vertical ? i : table->first_row, column = vertical ? table->first_column : i;
      vm_push_cell_value(&cell, table->document, sheets[s], row, column);
      bool more = visit(cell, sheets[s], i);
      vm_release_value(&cell);
      if (!more) return;
    }
  }
}

// Searches the first column (vertical) or row of the table for a number.
// Empty cells read as 0; text and error cells are passed over. A line of
// ascending numbers known not to change is searched by halving.
LookupMatch lookup_number(const RangeRef *table, bool vertical, double wanted) {
  LookupMatch match = {0, -1};
  if (lookup_index_number(table, vertical, wanted, &match.along)) {
    match.sheet = table->first_sheet;
    return match;
  }
  lookup_scan(table, vertical, [&](const ValueRecord &cell, int sheet, int i) {
    if (cell.tag != VAL_NUMBER) return true;
    if (real_compare_tolerant(cell.number, wanted) < 0)
      return false;  // the first cell above ends it
    match = {sheet, i};
    return true;
  });
  return match;
}

// Searches for the first text equal to `wanted`, case ignored.
LookupMatch lookup_text(const RangeRef *table, bool vertical, const LenString *wanted) {
  LookupMatch match = {0, -1};
  lookup_scan(table, vertical, [&](const ValueRecord &cell, int sheet, int i) {
    const LenString *text = fn_is_text(&cell) ? val_text(&cell) : nullptr;
    if (text == nullptr || pstr_compare_nocase(text, wanted) != 0) return true;
    match = {sheet, i};
    return false;
  });
  return match;
}

}  // namespace

ValueRecord *vm_lookup(ValueRecord *top, const uint8_t **, int opcode) {
  bool vertical = opcode == OP_VLOOKUP;
  ValueRecord *first = fn_first_arg(top, 3);
  uint32_t first_index = vstack_index(first);
  // The offset.
  int ok = val_fetch_int16s(top, 1);
  int offset = vm_int16_args[0];
  if (!ok && first->tag != VAL_ERROR) fn_take_error(first, top);
  vm_pop_values(top, 1, 1);
  if (first->tag == VAL_ERROR) {
    vm_pop_values(first + 1, 1, 1);
    return first;
  }
  // The table.
  ValueRecord *table_value = first + 1;
  RangeRef table = {};
  int is_reference = fn_to_range(&table_value, &table);
  first = vstack_at(first_index);
  vm_pop_values(table_value, 1, 1);
  if (!is_reference || table.document == nullptr) {
    fn_set_error(first, current_document == nullptr || is_reference ? ERR_NO_DOCUMENT
                                                                    : ERR_REFERENCE_EXPECTED);
    return first;
  }
  // The lookup value: a text is copied aside.
  val_array_single(first);
  bool text_lookup = fn_is_text(first);
  LookupMatch match;
  if (text_lookup) {
    TextBuffer wanted;
    const LenString *text = val_text(first);
    std::memcpy(wanted, text != nullptr ? text : vm_empty_text,
                (text != nullptr ? text[0] : 0) + 1u);
    vm_release_value(first);
    *first = ValueRecord{};
    match = lookup_text(&table, vertical, wanted);
  } else {
    double wanted = 0;
    if (!fn_is_empty(first) && !fn_fetch_real(first, &wanted)) return first;
    match = lookup_number(&table, vertical, wanted);
  }
  // No match.
  if (match.along < 0) {
    fn_set_error(first, ERR_NO_MATCH);
    return first;
  }
  // The result cell.
  int row = vertical ? match.along : table.first_row + offset;
  int column = vertical ? table.first_column + offset : match.along;
  int across_last = vertical ? table.last_column : table.last_row;
  int across = vertical ? column : row;
  if (offset < 0 || across > across_last) {
    fn_set_error(first, ERR_OFFSET_OUTSIDE);
    return first;
  }
  // A text found with offset 0 gives its position in the line.
  vm_release_value(first);
  *first = ValueRecord{};
  if (text_lookup && offset == 0) {
    val_set_real(first, match.along - (vertical ? table.first_row : table.first_column));
  } else if (!vm_load_number_cell(table.document, match.sheet, row, column, first)) {
    vm_push_cell_value(first, table.document, match.sheet, row, column);
  }
  return first;
}

ValueRecord *vm_concat(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *first = fn_first_arg(top, 2);
  TextBuffer texts[2];
  auto simple = [](const ValueRecord *v) {
    return v->tag == VAL_NUMBER || fn_is_text(v) || fn_is_empty(v);
  };
  if (!simple(first) || !simple(top)) {
    // Both fetched as texts: errors propagate, references give their text.
    FnArgs a;
    if (!fn_fetch_args(top, "tt", &a)) return first;
    std::memcpy(texts, a.text, sizeof texts);
  } else {
    // Each operand's own text.
    for (int i = 0; i < 2; i++) {
      const ValueRecord *v = first + i;
      if (fn_is_empty(v)) {
        texts[i][0] = 0;
      } else if (v->tag == VAL_NUMBER) {
        real_to_pstr(texts[i], v->number);
      } else {
        const LenString *s = val_text(v);
        std::memcpy(texts[i], s != nullptr ? s : vm_empty_text, (s != nullptr ? s[0] : 0) + 1u);
      }
    }
    vm_pop_values(top, 1, 1);
  }
  // Joined, clipped at 255.
  pstr_append(texts[0], texts[1]);
  fn_set_text(first, texts[0]);
  return first;
}

ValueRecord *vm_date_add(ValueRecord *top, const uint8_t **, int opcode) {
  ValueRecord *first = fn_first_arg(top, 2);
  // The count.
  double count = 0;
  int ok = fn_fetch_real(top, &count);
  if (!ok && first->tag != VAL_ERROR) fn_take_error(first, top);
  vm_pop_values(top, 1, 1);
  if (first->tag == VAL_ERROR) return first;
  // The date.
  if ((first->tag == VAL_NUMBER && first->number < 0) || !val_load_date_fields(first)) {
    fn_set_error(first, VALERR_INVALID);
    return first;
  }
  // Far beyond the calendar's 2900 years: refused before any arithmetic.
  if (std::fabs(count) > 100000) {
    fn_set_error(first, VALERR_INVALID);
    return first;
  }
  int n = static_cast<int>(count);
  int year = date_fields.year, month = date_fields.month, day = date_fields.day;
  if (opcode == OP_ADDMONTHS) {
    // Months, the years carried.
    month += n;
    if (month > 0) {
      year += (month - 1) / 12;
      month = (month - 1) % 12 + 1;
    } else {
      int m = -month;
      year -= m / 12 + 1;
      month = 12 - m % 12;
    }
    if (year >= 100 && year <= DATE_YEAR_MAX) day = std::min(day, month_length(year, month));
  } else {
    // Years, the day kept.
    year += n;
  }
  // Years below 100 would be read as two-digit years: outside the calendar.
  if (year < 100 || year > DATE_YEAR_MAX) {
    fn_set_error(first, VALERR_INVALID);
    return first;
  }
  // The serial day, the time dropped.
  vm_release_value(first);
  val_set_real(first, date_to_serial(day, month, year));
  return first;
}

ValueRecord *vm_doc_status(ValueRecord *top, const uint8_t **, int opcode) {
  ValueRecord *v = vstack_push(top);
  if (v == nullptr) return v;
  const WorksheetDocument *d = current_document;
  if (d == nullptr) {
    val_set_error(v, VALERR_NO_DOCUMENT);
  } else if (opcode == OP_CALCPENDING) {
    val_set_real(v, d->recalc_pending != 0 || d->recalc_phase != RECALC_IDLE ? 1 : 0);
  } else {
    val_set_real(v, d->recalc_substate);
  }
  return v;
}

ValueRecord *vm_first_cell(ValueRecord *top, const uint8_t **, int opcode) {
  RangeRef range;
  uint32_t index = vstack_index(top);
  if (!single_sheet_range(index, &range)) return vstack_at(index);
  ValueRecord *v = vstack_at(index);
  *v = ValueRecord{};
  vm_push_cell_value(v, range.document, range.first_sheet, range.first_row, range.first_column);
  if (v->tag == VAL_ERROR) return v;
  if (opcode == OP_S && !fn_is_text(v)) {
    fn_set_text(v, nullptr);
  } else if (opcode == OP_N && v->tag != VAL_NUMBER) {
    vm_release_value(v);
    val_set_real(v, 0);
  }
  v->flags = 0;
  return v;
}

ValueRecord *vm_range_with_params(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *first = fn_first_arg(top, 5);
  // The numbers are clamped, not refused: fetched as reals.
  int ok = val_fetch_numbers(first + 1, 4);
  double numbers[4];
  std::copy(vm_num_args, vm_num_args + 4, numbers);
  if (!ok && first->tag != VAL_ERROR) fn_take_error(first, first + 1);
  vm_pop_values(top, 4, 1);
  if (first->tag == VAL_ERROR) return first;
  if (fn_is_text(first) && !fn_to_reference(&first)) return first;
  if (first->tag != VAL_REFERENCE && first->tag != VAL_LOCAL_REFERENCE) {
    fn_set_error(first, ERR_REFERENCE_EXPECTED);
    return first;
  }
  RangeRef range;
  val_reference_range(first, &range);
  uint8_t bytes[4];
  for (int i = 0; i < 4; i++) bytes[i] = static_cast<uint8_t>(std::clamp(numbers[i], 0.0, 255.0));
  val_set_position_ref(first, &range, bytes);
  return first;
}

ValueRecord *vm_range_text(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *first = fn_first_arg(top, 4);
  FnArgs a;
  if (!fn_fetch_args(top, "iiii", &a)) return first;
  int n[4];
  for (int i = 0; i < 4; i++) {
    // Checked before the step down, which the least integer would overflow.
    if (a.n[i] < 1 || a.n[i] - 1 > SHEET_INDEX_MASK) {
      fn_set_error(first, VALERR_INVALID);
      return first;
    }
    n[i] = a.n[i] - 1;
  }
  TextBuffer out;
  range_ref_text(out, REF_TEXT_NO_SHEET, REF_TEXT_NO_SHEET, std::min(n[1], n[3]),
                 std::max(n[1], n[3]), std::min(n[0], n[2]), std::max(n[0], n[2]), 0,
                 REF_TEXT_DOCUMENT_STYLE);
  fn_set_text(first, out);
  return first;
}

ValueRecord *vm_cell_at_offset(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *first = fn_first_arg(top, 3);
  uint32_t first_index = vstack_index(first);
  int ok = val_fetch_int16s(first + 1, 2);
  int column_offset = vm_int16_args[0], row_offset = vm_int16_args[1];
  if (!ok && first->tag != VAL_ERROR) fn_take_error(first, first + 1);
  vm_pop_values(top, 2, 1);
  if (first->tag == VAL_ERROR) return first;
  RangeRef range;
  if (!single_sheet_range(first_index, &range)) return vstack_at(first_index);
  first = vstack_at(first_index);
  int row = range.first_row + row_offset, column = range.first_column + column_offset;
  if (row_offset < 0 || column_offset < 0 || row > range.last_row || column > range.last_column) {
    fn_set_error(first, ERR_OFFSET_OUTSIDE);
    return first;
  }
  *first = ValueRecord{};
  vm_push_cell_value(first, range.document, range.first_sheet, row, column);
  return first;
}

ValueRecord *vm_text_replace(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *first = fn_first_arg(top, 4);
  FnArgs a;
  if (!fn_fetch_args(top, "tnnt", &a)) return first;
  const LenString *text = a.text[0];
  int len = text[0];
  int start = std::clamp(a.n[0], 0, len);
  int count = std::max(a.n[1], 0);
  TextBuffer out;
  pstr_copy_n(out, text, start);
  pstr_append(out, a.text[1]);
  int rest = static_cast<int>(std::min<int64_t>(int64_t{start} + count, len));
  TextBuffer tail;
  tail[0] = static_cast<LenString>(len - rest);
  std::memcpy(tail + 1, text + 1 + rest, static_cast<size_t>(len - rest));
  pstr_append(out, tail);
  fn_set_text(first, out);
  return first;
}

namespace {

const FunctionEntry fn_lookup_text_functions[] = {
    {OP_CONCAT, vm_concat},       {OP_CALCPENDING, vm_doc_status},   {OP_DOCSTATUS, vm_doc_status},
    {OP_ADDMONTHS, vm_date_add},  {OP_ADDYEARS, vm_date_add},        {OP_REPLACE, vm_text_replace},
    {OP_HLOOKUP, vm_lookup},      {OP_INDEX, vm_cell_at_offset},     {OP_VLOOKUP, vm_lookup},
    {OP_RANGEREF, vm_range_text}, {OP_POSREF, vm_range_with_params}, {OP_S, vm_first_cell},
    {OP_N, vm_first_cell},
};

}  // namespace

const FunctionList fn_lookup_text_function_list = {fn_lookup_text_functions,
                                                   std::size(fn_lookup_text_functions)};
