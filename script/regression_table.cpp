// The regression's statistics table: the labels, the variables' names,
// the coefficients with their means, standard errors and t ratios, and
// the analysis of variance, at fixed places from the table's top-left
// cell. Rows below the variables move down by their count.
#include <cmath>

#include "data/messages.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "script/regression.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/range_walk.h"

namespace {

// The row of the first independent variable; rows after it move down by
// the number of variables.
constexpr int FIRST_VARIABLE_ROW = 8;

// One place of the table.
struct TablePlace {
  uint8_t row;  // before the move
  uint8_t column;
};

// The labels, one per core message from the title on (the variables'
// entry stands for one label per variable).
constexpr TablePlace LABELS[] = {{0, 2},                                      // title
                                 {2, 0},                                      // dependent variable
                                 {4, 2},  {4, 3},  {4, 4},                    // first heading line
                                 {5, 0},  {5, 1},  {5, 2},  {5, 3},  {5, 4},  // second heading line
                                 {7, 0},                                      // intercept
                                 {8, 0},                                      // the variables
                                 {9, 2},  {9, 3},  // analysis of variance headings
                                 {10, 0}, {10, 1}, {10, 2}, {10, 3}, {10, 4},
                                 {12, 0}, {13, 0}, {14, 0},  // regression, residual, total
                                 {16, 0}, {17, 0}, {18, 0}, {19, 0}, {20, 0}};
static_assert(sizeof LABELS / sizeof LABELS[0] == MSG_REGR_LAST_LABEL - MSG_REGR_TITLE + 1);
// The dependent variable's label row.
constexpr int DEPENDENT_ROW = 2;

// Where each statistic goes, by its index in the statistics vector.
constexpr TablePlace VALUES[REGR_STATISTICS] = {{13, 2},  // residual sum of squares
                                                {12, 2},  // regression sum of squares
                                                {13, 3},  // residual mean square
                                                {12, 3},  // regression mean square
                                                {14, 2},  // total sum of squares
                                                {12, 4},  // F ratio
                                                {17, 1},  // standard error of the estimate
                                                {18, 1},  // coefficient of variation
                                                {19, 1},  // R squared
                                                {20, 1},  // adjusted R squared
                                                {12, 1}, {13, 1}, {14, 1}};  // degrees of freedom
// The mean of y, beside its label.
constexpr TablePlace MEAN_OF_Y = {16, 1};

int moved_row(int row, int variables) { return row > FIRST_VARIABLE_ROW ? row + variables : row; }

// Stores a text at (row, column) of the table in the default format with
// `alignment` (CELL_ALIGN_*, or 0 for the format's own).
int store_text(const AnalysisRange *table, int row, int column, const LenString *text,
               uint16_t alignment) {
  CellImage tmpl{};
  tmpl.format = cell_default_format | alignment;
  return store_cell(table->doc, table->doc->current_sheet, table->first_row + row,
                    table->first_col + column, text, &tmpl, STORE_TEXT, 0);
}

// The text of the data range's first-row cell above column j, copied into
// `out` (PSTR_MAX_LEN + 2 bytes); false when that cell holds no text.
bool header_text(const AnalysisRange *data, int j, LenString *out) {
  const WorksheetDocument *d = data->doc;
  cell_lookup(d, d->current_sheet, data->first_row, data->first_col + j);
  const LenString *text = cell_image_text(&cell_lookup_state.image);
  if (text == nullptr) return false;
  pstr_copy_n(out, text, PSTR_MAX_LEN);
  return true;
}

// The variables' names: their header texts, else a numbered name.
int write_variable_labels(const RegrRanges *r, int variables) {
  LenString name[PSTR_MAX_LEN + 2];
  for (int j = 1; j <= variables; j++) {
    if (!header_text(&r->data, j, name)) format_pstr(name, msg_cstr(MSG_REGR_VARIABLE), j);
    if (!store_text(&r->table, FIRST_VARIABLE_ROW - 1 + j, 0, name, 0)) return 0;
  }
  return 1;
}

// The labels, centred but in the label column, and the dependent
// variable's header text beside its label.
int write_labels(const RegrRanges *r, int variables) {
  int message = MSG_REGR_TITLE;
  for (const TablePlace &place : LABELS) {
    const uint16_t alignment = place.column != 0 ? CELL_ALIGN_CENTRE : 0;
    const bool ok = place.row == FIRST_VARIABLE_ROW
                        ? write_variable_labels(r, variables)
                        : store_text(&r->table, moved_row(place.row, variables), place.column,
                                     msg_lookup(message), alignment);
    if (!ok) return 0;
    message++;
  }
  LenString name[PSTR_MAX_LEN + 2];
  if (!header_text(&r->data, 0, name)) return 1;
  return store_text(&r->table, DEPENDENT_ROW, 1, name, 0);
}

// A statistic that is not defined (the regression's mean square and F
// ratio of y alone, 0 / 0) leaves its cell blank: no number stands for
// it. An infinite ratio (a perfect fit) is a value and is stored.
int store_defined(const AnalysisRange *t, int row, int column, double value) {
  if (std::isnan(value)) return 1;
  return arange_store_number(t, row, column, value);
}

int write_values(const RegrRanges *r, const RegrWork *w) {
  const AnalysisRange *t = &r->table;
  const int variables = w->k - 1;
  for (int i = 0; i < w->k; i++) {
    const int row = FIRST_VARIABLE_ROW - 1 + i;
    const bool ok =
        (i == 0 || store_defined(t, row, 1, w->mean[i])) && store_defined(t, row, 2, w->coef[i]) &&
        store_defined(t, row, 3, w->std_error[i]) && store_defined(t, row, 4, w->t_ratio[i]);
    if (!ok) return 0;
  }
  if (!store_defined(t, moved_row(MEAN_OF_Y.row, variables), MEAN_OF_Y.column, w->mean[0]))
    return 0;
  for (int s = 0; s < REGR_STATISTICS; s++)
    if (!store_defined(t, moved_row(VALUES[s].row, variables), VALUES[s].column, w->stats[s]))
      return 0;
  return 1;
}

}  // namespace

int regr_write_table(const RegrRanges *r, const RegrWork *w) {
  const AnalysisRange *t = &r->table;
  const int16_t sheet = t->doc->current_sheet;
  range_iter.range =
      RangeRef{t->first_row, t->last_row, t->first_col, t->last_col, t->doc, sheet, sheet};
  if (!range_clear_cells(0)) return 0;
  arange_invalidate(t, w->k + REGR_TABLE_ROWS - 1, REGR_TABLE_COLUMNS);
  return write_labels(r, w->k - 1) && write_values(r, w);
}
