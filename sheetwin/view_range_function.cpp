// Page-239 id 84: the title range the front worksheet window's view keeps,
// as text (the cell A1 when the view has none).
#include "sheetwin/view_range_function.h"

#include <iterator>

#include "formula/bytecode.h"
#include "formula/fn_system.h"
#include "formula/function_table.h"
#include "sheet/document.h"
#include "sheetwin/sheet_window.h"
#include "shell/window_kinds.h"

namespace {

constexpr int kViewRange = 84;
constexpr int kLast = 0x7fff;

ValueRecord *view_range(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *v = sysfn_push(top);
  if (v == nullptr) return v;
  WindowRecord *front = first_window_of_kind(WINDOW_KIND_WORKSHEET);
  const ViewState *view = front != nullptr ? sheetwin_view(front) : nullptr;
  if (view == nullptr) {
    sysfn_set_error(v, SYSERR_NO_DOCUMENT);
  } else if (view->title_rows[0] == BOUNDS_UNSET && view->title_columns[0] == BOUNDS_UNSET) {
    sysfn_set_range_text(v, BOUNDS_UNSET, 0, 0, 0);
  } else {
    // Titles of one axis only span the whole other axis.
    const bool rows = view->title_rows[0] != BOUNDS_UNSET;
    const bool columns = view->title_columns[0] != BOUNDS_UNSET;
    sysfn_set_range_text(v, rows ? view->title_rows[0] : 0, rows ? view->title_rows[1] : kLast,
                         columns ? view->title_columns[0] : 0,
                         columns ? view->title_columns[1] : kLast);
  }
  return v;
}

const FunctionEntry rows[] = {{OP_PAGE239_BASE + kViewRange, view_range}};

}  // namespace

const FunctionList view_range_function_list = {rows, std::size(rows)};
