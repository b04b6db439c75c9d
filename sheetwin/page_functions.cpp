/*
 * Serves the page-239 functions through the table at the end. A row pairs the opcode
 * OP_PAGE239_BASE plus an id with a handler, and the handler takes the base off again to learn
 * which function it answers. Functions without an argument push a stack entry for their result,
 * the others overwrite the entry of their argument; failures become error values in that same
 * entry. Page numbers and ranges come from a PageGrid built for the call, so they follow the
 * settings in force at that moment.
 */
#include "sheetwin/page_functions.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "formula/arg_fetch.h"
#include "formula/bytecode.h"
#include "formula/fn_system.h"
#include "formula/function_table.h"
#include "formula/value_stack.h"
#include "sheet/page_setup.h"
#include "sheet/reference_text.h"
#include "sheet/sheet_page_setup.h"
#include "sheet/sheets.h"
#include "sheetwin/page_grid.h"
#include "sheetwin/sheet_window.h"
#include "shell/window_kinds.h"

namespace {

// Offsets from OP_PAGE239_BASE. Their order matters: page_number takes ids from
// FN_DOC_CURRENT_PAGE upward as counting across the whole document.
enum : int {
  FN_SETUP_FIRST = 3,
  FN_SETUP_LAST = 25,
  FN_CURRENT_PAGE = 26,
  FN_CELL_PAGE = 27,
  FN_PAGE_COUNT = 28,
  FN_PAGE_RANGE = 29,
  FN_OPTION_FIRST = 89,
  FN_OPTION_LAST = 102,
  FN_VIEW_FLAG_15 = 169,
  FN_DOC_CURRENT_PAGE = 200,
  FN_DOC_CELL_PAGE = 201,
  FN_DOC_PAGE_COUNT = 202,
};

// The inverse of row(), which builds the opcodes of the table.
int id_of(int opcode) { return opcode - OP_PAGE239_BASE; }

ValueRecord *setup_property(ValueRecord *top, const uint8_t **, int opcode) {
  ValueRecord *v = sysfn_push(top);
  // A failed push has no entry to write to, so null goes back to the caller untouched.
  if (v != nullptr) vm_window_property(v, id_of(opcode));
  return v;
}

// 89 to 102 and 169: the option flags of the current sheet's setup; three
// of them are the front worksheet window's view flags.
double option_flag(const WorksheetDocument *d, const PageSetup *setup, int id) {
  const WindowRecord *front = first_window_of_kind(WINDOW_KIND_WORKSHEET);
  const ViewState *view =
      front != nullptr ? sheetwin_view(const_cast<WindowRecord *>(front)) : nullptr;
  // Without a front worksheet window the flags kept in the document stand in for those of a
  // window.
  const uint16_t view_flags = view != nullptr ? view->view_flags : d->view.view_flags;
  const uint16_t flags = setup->view_flags;
  switch (id) {
    case 91:
      // Both bits of the mask must be set, bit 2 and bit 11; one alone gives 0.
      return (flags & 0x0804) == 0x0804;
    case 92:
      return (view_flags >> 3) & 1;
    case 99:
      return (flags >> 12) & 1;
    case 100:
      return (flags >> 13) & 1;
    case 101:
      return (view_flags >> 14) & 1;
    case FN_OPTION_LAST:
      // The sense is inverted here: a stored 0 answers 1.
      return setup->spare_flag == 0;
    case FN_VIEW_FLAG_15:
      return (view_flags >> 15) & 1;
    default:  // 89, 90 bits 0, 1; 93 to 98 bits 5 to 10
      return (flags >> (id <= 90 ? id - 89 : id - 88)) & 1;
  }
}

ValueRecord *option_flag_function(ValueRecord *top, const uint8_t **, int opcode) {
  // The entry is pushed before the document is looked at, because a missing document or setup is
  // reported in it.
  ValueRecord *v = sysfn_push(top);
  if (v == nullptr) return v;
  WorksheetDocument *d = current_document;
  if (d == nullptr) {
    sysfn_set_error(v, SYSERR_NO_DOCUMENT);
    return v;
  }
  const PageSetup *setup = sheet_page_setup(d, current_sheet);
  if (setup == nullptr) {
    sysfn_set_error(v, SYSERR_NO_PAGE_SETUP);
  } else {
    sysfn_set_number(v, option_flag(d, setup, id_of(opcode)));
  }
  return v;
}

// 29: the range printed on page n of the current sheet.
ValueRecord *page_range(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *v = top;
  // Text is not refused as a wrong kind: it counts as page 0 and so ends in the bad-selector error
  // below.
  const bool text = v->tag == VAL_HEAP_TEXT || v->tag == VAL_OWNED_TEXT;
  if (!text && !val_fetch_numbers(v, 1)) {
    sysfn_set_error(v, SYSERR_WRONG_KIND);
    return v;
  }
  const double n = text ? 0 : vm_num_args[0];
  PageGrid grid;
  if (current_document == nullptr) {
    sysfn_set_error(v, SYSERR_NO_DOCUMENT);
  } else if (n < 1 || n > INT32_MAX) {
    sysfn_set_error(v, SYSERR_BAD_SELECTOR);
  } else if (!page_grid_of_sheet(current_document, current_sheet, &grid) || page_grid_empty(grid)) {
    sysfn_set_error(v, SYSERR_BAD_SELECTOR);
  } else {
    // A fraction is dropped, so 2.9 asks for page 2, index 1. The upper bound is tested before
    // this cast because converting a double outside the range of int is undefined.
    const int page = static_cast<int>(n) - 1;
    // At least 1, since an empty grid was refused above; the division below depends on that.
    const int row_pages = page_axis_count(grid.rows);
    int first_row, first_column, rows, columns;
    // Undoes the numbering of page_grid_page_of, which runs down the rows first. With 3 row pages,
    // page 5 has index 4: column page 4 / 3 = 1 and row page 4 % 3 = 1.
    page_axis_span(grid.columns, page / row_pages, &first_column, &columns);
    page_axis_span(grid.rows, page % row_pages, &first_row, &rows);
    // page_axis_span reports a page that does not exist by a start past the end of the axis, so
    // this is the test for a page number that is too high.
    if (first_column > grid.area.last_column || first_row > grid.area.last_row) {
      sysfn_set_error(v, SYSERR_BAD_SELECTOR);
    } else {
      // The last page of an axis may be shorter than its period: with rows 100 to 149 on the page
      // and the area ending at row 120, the range ends at 120.
      const int last_row = std::min<int>(first_row + rows - 1, grid.area.last_row);
      const int last_column = std::min<int>(first_column + columns - 1, grid.area.last_column);
      sysfn_set_range_text(v, first_row, last_row, first_column, last_column);
    }
  }
  return v;
}

// Needed before a page is computed: the axis functions expect an index at or after the first one,
// and would go on counting pages past the last.
bool in_area(const PageGrid &grid, int row, int column) {
  return row >= grid.area.first_row && row <= grid.area.last_row &&
         column >= grid.area.first_column && column <= grid.area.last_column;
}

// The pages of the sheets shown before sheet id `sheet`.
int pages_before(WorksheetDocument *d, int sheet) {
  int pages = 0;
  const int position = sheet_position(d, sheet);
  // Goes by position, the order in which sheets are shown, and turns each position into an id. A
  // sheet with no grid or an empty one adds nothing.
  for (int p = 0; p < position; p++) {
    PageGrid grid;
    if (page_grid_of_sheet(d, sheet_at_position(d, p), &grid)) pages += page_grid_page_count(grid);
  }
  return pages;
}

// The cell a page-number function asks about: the current cell, the last
// printed cell, or its argument. 0 with `v` the error.
int page_cell(ValueRecord **v, int id, RangeRef *cell) {
  WorksheetDocument *d = current_document;
  if (id == FN_CELL_PAGE || id == FN_DOC_CELL_PAGE) {
    if (!sysfn_reference_argument(v, cell, true)) return 0;
    if (cell->document == nullptr || d == nullptr) {
      sysfn_set_error(*v, SYSERR_NO_DOCUMENT);
      return 0;
    }
    return 1;
  }
  if (d == nullptr) {
    sysfn_set_error(*v, SYSERR_NO_DOCUMENT);
    return 0;
  }
  int sheet = current_sheet;
  // Positions start at 0, so the last sheet is at the count less one.
  if (id == FN_DOC_PAGE_COUNT) sheet = sheet_at_position(d, doc_sheet_count(d) - 1);
  *cell = {current_row,
           current_row,
           current_column,
           current_column,
           d,
           static_cast<int16_t>(sheet),
           static_cast<int16_t>(sheet)};
  PageGrid grid;
  // A page count is the page number of the last printed cell, so the counting functions ask about
  // that cell. If there is no grid the current cell stays, and page_number then finds no grid
  // either and answers 0.
  if ((id == FN_PAGE_COUNT || id == FN_DOC_PAGE_COUNT) && page_grid_of_sheet(d, sheet, &grid)) {
    cell->first_row = cell->last_row = grid.area.last_row;
    cell->first_column = cell->last_column = grid.area.last_column;
  }
  return 1;
}

// 26 to 28 and 200 to 202: the page of a cell of the current sheet (the
// last sheet for 202), counted across the sheets before it for 200 to
// 202; 0 for a cell outside the printed area or on another sheet. Each
// sheet's pages are counted from its own settings: the sheet shown does
// not change.
ValueRecord *page_number(ValueRecord *top, const uint8_t **, int opcode) {
  const int id = id_of(opcode);
  const bool argument = id == FN_CELL_PAGE || id == FN_DOC_CELL_PAGE;
  // A function with an argument answers in the argument's own entry; the others need a new one.
  ValueRecord *v = argument ? top : sysfn_push(top);
  if (v == nullptr) return v;
  RangeRef cell;
  if (!page_cell(&v, id, &cell)) return v;
  WorksheetDocument *d = current_document;
  const int sheet = id == FN_DOC_PAGE_COUNT ? cell.first_sheet : current_sheet;
  PageGrid grid;
  int page = 0;
  // The order of the tests matters: the grid is filled by page_grid_of_sheet and may be read only
  // after that call succeeds. Of a larger range only the first row and column count.
  if (cell.document == d && cell.first_sheet == sheet && page_grid_of_sheet(d, sheet, &grid) &&
      !page_grid_empty(grid) && in_area(grid, cell.first_row, cell.first_column)) {
    page = page_grid_page_of(grid, cell.first_row, cell.first_column);
    // Page 2 of a sheet that follows sheets of 3 and 4 pages becomes 2 + 7 = 9.
    if (id >= FN_DOC_CURRENT_PAGE) page += pages_before(d, sheet);
  }
  sysfn_set_number(v, page);
  return v;
}

constexpr uint16_t row(int id) { return static_cast<uint16_t>(OP_PAGE239_BASE + id); }

#define SETUP_ROW(id) \
  { row(id), setup_property }
#define OPTION_ROW(id) \
  { row(id), option_flag_function }

// option_flag relies on this table: its default case turns an id into a bit number without
// checking it, so a new option row needs either a matching bit or a case of its own. Id 103, for
// example, would read bit 15.
const FunctionEntry rows[] = {
    SETUP_ROW(3),
    SETUP_ROW(4),
    SETUP_ROW(5),
    SETUP_ROW(6),
    SETUP_ROW(7),
    SETUP_ROW(8),
    SETUP_ROW(9),
    SETUP_ROW(10),
    SETUP_ROW(11),
    SETUP_ROW(12),
    SETUP_ROW(13),
    SETUP_ROW(14),
    SETUP_ROW(15),
    SETUP_ROW(16),
    SETUP_ROW(17),
    SETUP_ROW(18),
    SETUP_ROW(19),
    SETUP_ROW(20),
    SETUP_ROW(21),
    SETUP_ROW(22),
    SETUP_ROW(23),
    SETUP_ROW(24),
    SETUP_ROW(25),
    OPTION_ROW(89),
    OPTION_ROW(90),
    OPTION_ROW(91),
    OPTION_ROW(92),
    OPTION_ROW(93),
    OPTION_ROW(94),
    OPTION_ROW(95),
    OPTION_ROW(96),
    OPTION_ROW(97),
    OPTION_ROW(98),
    OPTION_ROW(99),
    OPTION_ROW(100),
    OPTION_ROW(101),
    OPTION_ROW(102),
    OPTION_ROW(FN_VIEW_FLAG_15),
    {row(FN_CURRENT_PAGE), page_number},
    {row(FN_CELL_PAGE), page_number},
    {row(FN_PAGE_COUNT), page_number},
    {row(FN_PAGE_RANGE), page_range},
    {row(FN_DOC_CURRENT_PAGE), page_number},
    {row(FN_DOC_CELL_PAGE), page_number},
    {row(FN_DOC_PAGE_COUNT), page_number},
};

#undef SETUP_ROW
#undef OPTION_ROW

}  // namespace

// The extern declaration in the header gives this const object external linkage; without it the
// name would be local to this source.
const FunctionList page_function_list = {rows, std::size(rows)};
