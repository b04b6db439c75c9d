// The sum button's range: the run of numbers above the cell pointer, or
// left of it, that a sum of the cell should add up.
#include <cstring>

#include "formula/lister.h"
#include "foundation/pstring.h"
#include "sheet/cell_store.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheetwin/entry_point_impl.h"

namespace {

enum CellClass { CLASS_OTHER, CLASS_NUMBER, CLASS_BLANK_OR_TEXT, CLASS_SUBTOTAL };

// What one scan met, and where its run starts.
struct SumScan {
  bool numbers;
  bool text_first;  // an empty or text cell before any number or subtotal
  bool subtotal;
  int start;
  bool clean() const { return numbers && !text_first && !subtotal; }
};

bool starts_with_wrapper(const char *listed) {
  const char *name = entry_wrapper_name();
  const size_t n = std::strlen(name);
  if (n == 0 || listed[0] != '=' ||
      str_compare_nocase_n(listed + 1, name, static_cast<int>(n)) != 0)
    return false;
  return listed[n + 1] == '(';
}

// A formula whose listed text calls the wrapper at its start: a subtotal.
bool is_subtotal(WorksheetDocument *document, int row, int column, uint16_t formula) {
  // The lister resolves relative references against the current cell.
  CurrentCellGuard saved_cell;
  current_row = static_cast<int16_t>(row);
  current_column = static_cast<int16_t>(column);
  char listed[1024];
  listed[0] = '=';
  return list_formula(document, formula, listed + 1, sizeof listed - 1) >= 0 &&
         starts_with_wrapper(listed);
}

CellClass classify(WorksheetDocument *document, int row, int column) {
  cell_lookup(document, -2, row, column);
  const CellImage image = cell_lookup_state.image;
  if (image.state & CELL_ERASED) return CLASS_BLANK_OR_TEXT;
  if ((image.state & CELL_FORMULA) && is_subtotal(document, row, column, image.formula)) {
    return CLASS_SUBTOTAL;
  }
  switch (image.state & CELL_KIND_MASK) {
    case CELL_NUMBER:
      return CLASS_NUMBER;
    case CELL_EMPTY:
    case CELL_BLANK:
    case CELL_SHORT_TEXT:
    case CELL_LONG_TEXT:
      return CLASS_BLANK_OR_TEXT;
    default:
      return CLASS_OTHER;
  }
}

// Scans from the cell before `from` towards index 0 along rows (`up`) or
// columns; the run starts after the cell that stopped it, at 0 when none.
SumScan scan(WorksheetDocument *document, int row, int column, bool up) {
  SumScan s{false, false, false, 0};
  for (int i = (up ? row : column) - 1; i >= 0; i--) {
    switch (up ? classify(document, i, column) : classify(document, row, i)) {
      case CLASS_SUBTOTAL:
        if (s.numbers) {
          s.start = i + 1;
          return s;
        }
        s.subtotal = true;
        break;
      case CLASS_BLANK_OR_TEXT:
        if (s.numbers || s.subtotal) {
          s.start = i + 1;
          return s;
        }
        s.text_first = true;
        break;
      case CLASS_NUMBER:
        s.numbers = true;
        break;
      case CLASS_OTHER:
        break;
    }
  }
  return s;
}

}  // namespace

void sum_range_find(WorksheetDocument *document, int row, int column, int16_t range[4]) {
  const SumScan up = scan(document, row, column, true);
  const SumScan left =
      up.clean() ? SumScan{false, false, false, 0} : scan(document, row, column, false);
  int choice = 0;  // 1 the upward run, 2 the leftward one
  if (up.clean()) {
    choice = 1;
  } else if (left.clean()) {
    choice = 2;
  } else if (up.numbers && !up.subtotal) {
    choice = 1;
  } else if (left.numbers && !left.subtotal) {
    choice = 2;
  } else if (up.numbers) {
    choice = 1;
  } else if (up.subtotal && !left.numbers) {
    choice = 1;
  } else if (left.subtotal) {
    choice = 2;
  }
  const int16_t none[4] = {-1, -1, -1, -1};
  const int16_t upward[4] = {static_cast<int16_t>(up.start), static_cast<int16_t>(row - 1),
                             static_cast<int16_t>(column), static_cast<int16_t>(column)};
  const int16_t leftward[4] = {static_cast<int16_t>(row), static_cast<int16_t>(row),
                               static_cast<int16_t>(left.start), static_cast<int16_t>(column - 1)};
  const int16_t *chosen = choice == 1 ? upward : choice == 2 ? leftward : none;
  std::memcpy(range, chosen, sizeof upward);
}
