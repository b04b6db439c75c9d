#include "sheet/series_fill.h"

#include <cstdint>
#include <utility>

#include "foundation/datetime.h"
#include "foundation/memory.h"
#include "sheet/cell_release.h"
#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"
#include "sheet/core_names.h"
#include "sheet/document.h"
#include "sheet/format_table.h"
#include "sheet/formula_hooks.h"
#include "sheet/listeners.h"
#include "sheet/range_walk.h"
#include "sheet/repaint.h"
#include "sheet/sheets.h"

namespace {

// The walk over the selection: storage made (for whole rows and columns
// too) and protection checked first.
constexpr int kWalkFlags = SEL_WALK_MAKE_CELLS | SEL_WALK_CHECK_PROTECTION | SEL_WALK_MAKE_ALWAYS;

struct SeriesState {
  CellImage tmpl;  // the first cell as the series starts it
  int mode;        // SeriesList, or SERIES_NUMBERS
  int name_index;
  SeriesNames list;
  double first;
  double step;  // per row
  double column_step;
  double sheet_step;
  int16_t first_row, first_column, first_position;
};

SeriesState series = {};

bool is_text(const CellImage &image) {
  const int kind = cell_kind(image.state);
  return kind == CELL_SHORT_TEXT || kind == CELL_LONG_TEXT;
}

// The first list holding a name the text begins like, up to the list's
// longest name (case ignored): its mode and the name's index.
bool match_list(const LenString *text) {
  for (int list = 0; list < SERIES_LIST_COUNT; list++) {
    const SeriesNames names = series_names(list);
    if (text[0] > names.max_length) continue;
    for (int i = 0; i < names.count; i++) {
      const LenString *name = names.names[i];
      if (name == nullptr || name[0] == 0) continue;
      if (pstr_compare_nocase_n(text, name, names.max_length) == 0) {
        series.mode = list;
        series.name_index = i;
        series.list = names;
        return true;
      }
    }
  }
  return false;
}

// The first cell as the series reads it: a number, a listed name, or else
// the number 1.
void read_first_cell(CellImage *image) {
  series.mode = SERIES_NUMBERS;
  if (cell_kind(image->state) == CELL_NUMBER) return;
  if (image->state == 0) image->format = cell_default_format;
  if (is_text(*image) && match_list(cell_image_text(image))) return;
  image->state = static_cast<uint8_t>((image->state & CELL_LOCKED) | CELL_NUMBER);
  image->value.number = 1;
}

void set_steps(const RangeRef &r, int positions, bool last_is_number, double last) {
  const double rows = r.last_row - r.first_row + 1;
  const double columns = r.last_column - r.first_column + 1;
  const double n = rows * columns * positions;
  series.first = series.tmpl.value.number;
  const double end = last_is_number ? last : series.first + (n - 1);
  series.step = n == 1 ? 0 : (end - series.first) / (n - 1);
  series.column_step = rows * series.step;
  series.sheet_step = columns * series.column_step;
}

const LenString *current_name() {
  const LenString *name = series.list.names[series.name_index];
  return name != nullptr ? name : reinterpret_cast<const LenString *>("");
}

// The current name into the cell's slot: inline up to 9
// characters, else `long_copy`, the name's block made beforehand. Then the
// next name; month lists start again at their first month, past the empty
// entry 0.
void put_name(CellSlot *slot, LenString *long_copy) {
  if (long_copy != nullptr) {
    slot->value.long_text = long_copy;
    slot->state = static_cast<uint8_t>((slot->state & ~CELL_KIND_MASK) | CELL_LONG_TEXT);
  } else {
    CellImage image{};
    cell_image_set_short_text(&image, current_name());
    slot->value = image.value;
    slot->extra = image.extra;
    slot->state = static_cast<uint8_t>((slot->state & ~CELL_KIND_MASK) | CELL_SHORT_TEXT);
  }
  series.name_index++;
  if (series.name_index >= series.list.count)
    series.name_index = series.mode == SERIES_MONTHS || series.mode == SERIES_MONTH_ABBREVS ? 1 : 0;
}

double number_at(const RangeIterState &s) {
  return (s.row - series.first_row) * series.step + series.first +
         (s.column - series.first_column) * series.column_step +
         (s.position - series.first_position) * series.sheet_step;
}

}  // namespace

SeriesNames series_names(int list) {
  SeriesNames names{};
  switch (list) {
    case SERIES_MONTHS:
      names = {date_month_names, DATE_MONTH_LIST_LEN, 0};
      break;
    case SERIES_MONTH_ABBREVS:
      names = {date_month_abbrevs, DATE_MONTH_LIST_LEN, 0};
      break;
    case SERIES_WEEKDAYS:
      names = {date_weekday_names, DATE_WEEKDAY_LIST_LEN, 0};
      break;
    default:
      names = {core_series_names, CORE_SERIES_NAME_COUNT, 0};
      break;
  }
  for (int i = 0; i < names.count; i++) {
    if (names.names[i] != nullptr && names.names[i][0] > names.max_length)
      names.max_length = names.names[i][0];
  }
  return names;
}

void series_prepare() {
  RangeRef &r = range_iter.range;
  WorksheetDocument *document = r.document;
  int first_position = sheet_position(document, r.first_sheet);
  int last_position = sheet_position(document, r.last_sheet);
  if (first_position > last_position) {
    std::swap(r.first_sheet, r.last_sheet);
    std::swap(first_position, last_position);
  }
  cell_lookup(document, r.last_sheet, r.last_row, r.last_column);
  const bool last_is_number = cell_kind(cell_lookup_state.image.state) == CELL_NUMBER;
  const double last = cell_lookup_state.image.value.number;
  cell_lookup(document, r.first_sheet, r.first_row, r.first_column);
  CellImage first = cell_lookup_state.image;
  read_first_cell(&first);
  series.tmpl = first;
  series.first_row = r.first_row;
  series.first_column = r.first_column;
  series.first_position = static_cast<int16_t>(first_position);
  if (series.mode == SERIES_NUMBERS)
    set_steps(r, last_position - first_position + 1, last_is_number, last);
  document->change_counter++;
}

int series_cell() {
  const RangeIterState &s = range_iter;
  WorksheetDocument *document = s.range.document;
  CellSlot *slot = s.slot;
  // A long name's block is had first: a cell that cannot take it stays.
  LenString *long_copy = nullptr;
  if (series.mode != SERIES_NUMBERS && current_name()[0] > CELL_SHORT_TEXT_MAX) {
    long_copy = pstr_dup(current_name());
    if (long_copy == nullptr) return 0;
  }
  const uint8_t marks = slot->marks;
  const uint16_t old_style = slot->style;
  // The old style stays referenced until the new one is: they may be one.
  doc_format_addref(document, old_style);
  cell_take_value(document, slot, 1, s.sheet, s.row, s.column);
  slot->state = static_cast<uint8_t>((slot->state & CELL_LOCKED) | CELL_NUMBER);
  slot->marks = marks;
  slot->format = series.tmpl.format;
  slot->style = series.tmpl.style;
  if (formula_hooks->change_needs_recalc(document, slot->link_flags, slot->dep_link, s.sheet, s.row,
                                         s.column) &&
      (marks & CELL_MARK_RECALC) == 0)
    formula_hooks->mark_dirty(document, slot, s.sheet, s.row, s.column);
  if (series.mode == SERIES_NUMBERS) {
    slot->value.number = number_at(s);
  } else {
    put_name(slot, long_copy);
  }
  doc_format_addref(document, slot->style);
  doc_format_release(document, old_style);
  doc_mark_changed(document, s.sheet, false);
  return 1;
}

int series_fill_selection() {
  return sel_for_each_range_saved(series_cell, series_prepare, kWalkFlags, INVALIDATE_CELL_CHANGE,
                                  CHANGE_VALUES);
}
