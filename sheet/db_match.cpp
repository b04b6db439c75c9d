// The record scan of database ranges: pairing the criteria's field names
// with the database's, testing each record against the criteria rows, and
// what a match does (mark the record, or add its field to the aggregate).
#include <cstring>

#include "formula/arg_fetch.h"
#include "formula/fn_stats.h"
#include "formula/value_ref.h"
#include "formula/value_stack.h"
#include "foundation/chartables.h"
#include "foundation/memory.h"
#include "sheet/cell_store.h"
#include "sheet/current_cell.h"
#include "sheet/db_query.h"
#include "sheet/formula_hooks.h"
#include "sheet/formula_table.h"
#include "sheet/reference.h"
#include "sheet/row_table.h"

namespace {

// Error values of the function form.
enum : int16_t {
  DB_ERR_NESTED = 11,
  DB_ERR_NO_REFERENCE = 13,
  DB_ERR_CLOSED = 23,
  DB_ERR_FIELD = 12,
  DB_ERR_SHEETS = 1396,
};

constexpr int PAIRS_INITIAL = 16;
constexpr int PAIRS_GROW_LIMIT = 4095;  // grown by doubling while at most this

// One criteria (or extract) column and the database column of the same name.
struct FieldPair {
  int16_t criteria_column;
  int16_t database_column;
};

FieldPair *pairs;
int pair_count;
int pair_capacity;

// Non-zero while a scan runs: a database function inside a criterion fails.
int scan_depth;

// What one scan reads: the database and the criteria (or extract) range,
// each on one sheet of its document, and the field the function form adds.
struct DbScan {
  WorksheetDocument *database_document;
  int database_sheet;
  SheetBounds database;
  WorksheetDocument *criteria_document;
  int criteria_sheet;
  SheetBounds criteria;
  int field;
};

// A pair that does not fit is dropped: the pairs found so far serve.
void pair_add(int criteria_column, int database_column) {
  if (pair_count == pair_capacity) {
    if (pair_capacity > PAIRS_GROW_LIMIT) return;
    const int grown = pair_capacity == 0 ? PAIRS_INITIAL : pair_capacity * 2;
    if (!mem_resize(&pairs, sizeof(FieldPair) * pair_capacity, sizeof(FieldPair) * grown)) return;
    pair_capacity = grown;
  }
  pairs[pair_count++] =
      FieldPair{static_cast<int16_t>(criteria_column), static_cast<int16_t>(database_column)};
}

bool field_names_equal(const DbScan &s, int criteria_column, int database_column) {
  ValueRecord names[2] = {};
  vm_push_cell_value(&names[0], s.criteria_document, s.criteria_sheet, s.criteria.first_row,
                     criteria_column);
  vm_push_cell_value(&names[1], s.database_document, s.database_sheet, s.database.first_row,
                     database_column);
  const bool equal = val_compare(&names[0]) == 0 && names[0].tag != VAL_ERROR;
  vm_release_value(&names[1]);
  vm_release_value(&names[0]);
  return equal;
}

void build_pairs(const DbScan &s) {
  pair_count = 0;
  for (int g = s.criteria.first_column; g <= s.criteria.last_column; g++) {
    for (int j = s.database.first_column; j <= s.database.last_column; j++) {
      if (field_names_equal(s, g, j)) {
        pair_add(g, j);
        break;
      }
    }
  }
}

int last_allocated_row(const WorksheetDocument *document, int sheet) {
  const SheetRecord *record = sheet_record_of(document, sheet);
  return record != nullptr ? record->last_row : -1;
}

// Whether record row `row` (ordinal `ordinal`) satisfies a criteria row:
// the first row without a failing test decides.
bool record_matches(const DbScan &s, int row, int ordinal) {
  for (int c = s.criteria.first_row + 1;
       c <= s.criteria.last_row &&
       c - 1 < last_allocated_row(s.criteria_document, s.criteria_sheet);
       c++) {
    int satisfied = 0;
    bool failed = false;
    for (int p = 0; p < pair_count && !failed; p++) {
      const DbCell criterion{s.criteria_document, s.criteria_sheet, c, pairs[p].criteria_column};
      const DbCell record{s.database_document, s.database_sheet, row, pairs[p].database_column};
      const int result = db_criterion_test(criterion, ordinal, record);
      failed = result == DB_NOT_SATISFIED;
      if (result == DB_SATISFIED) satisfied++;
    }
    // A row of empty criteria selects nothing and ends the search.
    if (!failed) return satisfied > 0;
  }
  return false;
}

void mark_record(const DbScan &s, int row) {
  for (int column = s.database.first_column; column <= s.database.last_column; column++) {
    CellSlot *slot = cell_slot_find(s.database_document, s.database_sheet, row, column);
    if (slot != nullptr) slot->marks |= DB_RECORD_MARK;
  }
}

void add_field(const DbScan &s, int row) {
  ValueRecord value{};
  if (vm_push_cell_value(&value, s.database_document, s.database_sheet, row,
                         s.database.first_column + s.field))
    stats_accumulate_value(&value);
  vm_release_value(&value);
}

void scan_records(const DbScan &s, int mode) {
  scan_depth++;
  int ordinal = 0;
  for (int row = s.database.first_row + 1;
       row <= s.database.last_row &&
       row - 1 < last_allocated_row(s.database_document, s.database_sheet);
       row++, ordinal++) {
    if (!record_matches(s, row, ordinal)) continue;
    if (mode == DB_MATCH_MARK)
      mark_record(s, row);
    else
      add_field(s, row);
  }
  scan_depth--;
}

// The argument at entry `index` made a reference (val_to_reference) into
// *value, which borrows what it holds. The argument itself stays as it is,
// to be released in its turn: a copy is converted in an entry above the
// stack top, since a name that a text names runs its code above the value
// parsed (where it would overwrite the arguments after this one) and may
// move the stack. A text's copy lies in the string heap above every
// argument's and is given back. 0 when the stack or the heap cannot grow
// (error 21 posted).
int argument_reference(uint32_t index, ValueRecord *value) {
  ValueRecord *above = vstack_push(vm_sp);
  if (above == nullptr) return 0;
  const uint32_t above_index = vstack_index(above);
  const uint32_t heap_mark = vm_string_heap.used;
  const ValueRecord *argument = vstack_at(index);
  int made = 1;
  if (argument->tag == VAL_HEAP_TEXT || argument->tag == VAL_OWNED_TEXT) {
    LenString text[PSTR_MAX_LEN + 2] = {0};
    const LenString *held = val_text(argument);
    if (held != nullptr) std::memcpy(text, held, held[0] + 1u);
    made = val_set_string(above, text);
  } else {
    *above = *argument;
  }
  if (made) val_to_reference(above);
  *value = *vstack_at(above_index);
  *vstack_at(above_index) = ValueRecord{};
  string_heap_release(heap_mark);
  return made;
}

// The database or criteria argument at entry `index` as a range on its
// document's current sheet; 0 or the error value's code.
int range_argument(uint32_t index, WorksheetDocument **document, int *sheet, SheetBounds *bounds) {
  ValueRecord value;
  if (!argument_reference(index, &value)) return VALERR_OUT_OF_MEMORY;
  RangeRef range{};
  const bool reference = value.tag == VAL_REFERENCE;
  if (reference) val_reference_range(&value, &range);
  if (!reference || range.document == nullptr || !doc_validate_ptr(&range.document))
    return reference && value.ref.document != 0 ? DB_ERR_CLOSED : DB_ERR_NO_REFERENCE;
  range_normalize_sheets(&range, nullptr);
  const int current = range.document->current_sheet;
  if (range.first_sheet != current || range.last_sheet != current) return DB_ERR_SHEETS;
  *document = range.document;
  *sheet = current;
  *bounds = SheetBounds{range.first_row, range.last_row, range.first_column, range.last_column};
  return 0;
}

// Reads the three arguments of the function form; 0 or an error code.
int function_arguments(uint32_t first, DbScan *s) {
  const int database_error =
      range_argument(first, &s->database_document, &s->database_sheet, &s->database);
  const int criteria_error =
      range_argument(first + 2, &s->criteria_document, &s->criteria_sheet, &s->criteria);
  if (database_error != 0) return database_error;
  if (criteria_error != 0) return criteria_error;
  if (!val_fetch_int16s(vstack_at(first + 1), 1)) return DB_ERR_FIELD;
  s->field = vm_int16_args[0];
  if (s->field < 0 || s->field > s->database.last_column - s->database.first_column)
    return DB_ERR_FIELD;
  return 0;
}

// The ranges of the command forms: the current document's database range
// and its criteria range (mode 2: the extract range), on its current sheet.
void command_ranges(DbScan *s, int mode) {
  WorksheetDocument *d = current_document;
  s->database_document = s->criteria_document = d;
  s->database_sheet = s->criteria_sheet = d->current_sheet;
  s->database = d->stored_ranges[DB_RANGE_SLOT];
  s->criteria = mode == DB_MATCH_PAIRS ? db_extract_range : d->stored_ranges[DB_CRITERIA_SLOT];
}

void set_error(ValueRecord *value, int code) {
  vm_release_value(value);
  val_set_error(value, code);
}

// The aggregate's running state, kept across a criterion formula that
// may itself aggregate.
struct AggregateState {
  int16_t function;
  double sum, sumsq, mean, m2;
  int32_t count;
  int16_t error;
  uint16_t first;
};

AggregateState aggregate_save() {
  return AggregateState{vm_current_function, stats_sum,   stats_sumsq, stats_mean, stats_m2,
                        stats_count,         stats_error, stats_first};
}

void aggregate_restore(const AggregateState &a) {
  vm_current_function = a.function;
  stats_sum = a.sum;
  stats_sumsq = a.sumsq;
  stats_mean = a.mean;
  stats_m2 = a.m2;
  stats_count = a.count;
  stats_error = a.error;
  stats_first = a.first;
}

// Evaluates the criterion's formula as if it stood `ordinal` rows lower;
// the truth of its value.
bool formula_holds(const DbCell &criterion, uint16_t formula, int ordinal) {
  size_t length = 0;
  const uint8_t *code = doc_formula_code(criterion.document, formula, &length);
  // The value comes in the entry above the top, which must exist.
  if (code == nullptr || vstack_push(vm_sp) == nullptr) return false;
  const uint32_t top = vstack_index(vm_sp);
  const AggregateState aggregate = aggregate_save();
  const uint8_t *saved_pc = vm_pc;
  CurrentCellGuard saved_cell;
  current_document = criterion.document;
  current_sheet = static_cast<int16_t>(criterion.sheet);
  current_row = static_cast<int16_t>(criterion.row + ordinal);
  current_column = static_cast<int16_t>(criterion.column);
  vm_pc = code;
  formula_hooks->run_code();
  vm_pc = saved_pc;
  saved_cell.restore();
  aggregate_restore(aggregate);
  ValueRecord *result = vstack_at(top + 1);
  const bool holds = val_truth(result) != 0;
  vm_release_value(result);
  std::memset(result, 0, sizeof *result);
  vm_sp = vstack_at(top);
  return holds;
}

bool is_text(const ValueRecord &v) { return v.tag == VAL_HEAP_TEXT || v.tag == VAL_OWNED_TEXT; }

// A text criterion is a pattern ("~" first: the texts it does not match);
// anything else must equal the record's value.
int compare_values(const DbCell &criterion, const DbCell &record) {
  ValueRecord values[2] = {};
  vm_push_cell_value(&values[0], criterion.document, criterion.sheet, criterion.row,
                     criterion.column);
  vm_push_cell_value(&values[1], record.document, record.sheet, record.row, record.column);
  int result = DB_NOT_SATISFIED;
  if (is_text(values[0]) && is_text(values[1])) {
    if (val_fetch_strings(&values[0], 2)) {
      const LenString *pattern = vm_text_args[0];
      LenString rest[PSTR_MAX_LEN + 2];
      const bool inverted = pattern[0] > 0 && pattern[1] == '~';
      if (inverted) {
        rest[0] = static_cast<LenString>(pattern[0] - 1);
        std::memcpy(rest + 1, pattern + 2, rest[0]);
        pattern = rest;
      }
      const bool matched = db_pattern_match(pattern, vm_text_args[1]) != 0;
      result = matched != inverted ? DB_SATISFIED : DB_NOT_SATISFIED;
    }
  } else if (val_compare(&values[0]) == 0 && values[0].tag != VAL_ERROR) {
    result = DB_SATISFIED;
  }
  vm_release_value(&values[1]);
  vm_release_value(&values[0]);
  return result;
}

}  // namespace

int db_match_records(ValueRecord *first, int mode) {
  DbScan s{};
  if (mode == DB_MATCH_FUNCTION) {
    if (scan_depth > 0) {
      set_error(first, DB_ERR_NESTED);
      return 0;
    }
    const uint32_t index = vstack_index(first);
    const int error = function_arguments(index, &s);
    if (error != 0) {
      set_error(vstack_at(index), error);
      return 0;
    }
  } else {
    command_ranges(&s, mode);
  }
  build_pairs(s);
  if (mode != DB_MATCH_PAIRS) scan_records(s, mode);
  return 1;
}

int db_field_pair(int k, int *criteria_column, int *database_column) {
  if (k < 0 || k >= pair_count) return 0;
  *criteria_column = pairs[k].criteria_column;
  *database_column = pairs[k].database_column;
  return 1;
}

int db_criterion_test(const DbCell &criterion, int ordinal, const DbCell &record) {
  cell_lookup(criterion.document, criterion.sheet, criterion.row, criterion.column);
  const CellImage image = cell_lookup_state.image;
  if (cell_is_formula(image.state))
    return formula_holds(criterion, image.formula, ordinal) ? DB_SATISFIED : DB_NOT_SATISFIED;
  if (!cell_has_value(image.state)) return DB_NO_CONDITION;
  return compare_values(criterion, record);
}

int db_pattern_match(const LenString *pattern, const LenString *text) {
  int t = 1;
  for (int p = 1; p <= pattern[0]; p++, t++) {
    const unsigned char c = UpperCaseTable[pattern[p]];
    if (c == '*') return 1;
    if (t > text[0] || (c != '?' && c != UpperCaseTable[text[t]])) return 0;
  }
  return t > text[0] ? 1 : 0;
}

void db_function_eval(ValueRecord *first) {
  const uint32_t index = vstack_index(first);
  if (!db_match_records(first, DB_MATCH_FUNCTION)) return;
  first = vstack_at(index);
  vm_release_value(first);
  std::memset(first, 0, sizeof *first);
  stats_finish(first);
}
