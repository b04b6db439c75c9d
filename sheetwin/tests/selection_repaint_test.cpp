// What a move repaints: only the cells and headings whose highlight
// changed, read back from the sheet's repaint list.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "sheet/document.h"
#include "sheet/row_table.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/tests/selection_fixture.h"

namespace {

constexpr int ARROW = MOVE_CLEAR_CELLS | MOVE_CLEAR_OBJECTS | MOVE_POINTER | MOVE_NEW_RANGE;
constexpr int SHIFT = MOVE_EXTEND | MOVE_FROM_RANGE;
constexpr int WHOLE = 0x7fff;

using Cells = std::set<std::pair<int, int>>;

// Cells of rows -1..12 and columns -1..8 (the headings included).
Cells cells_of(int r1, int r2, int c1, int c2) {
  // Both the expected and the recorded areas are cut to this small grid, so WHOLE stays cheap:
  // rows -1..WHOLE of column 3 become 14 cells. Anything repainted beyond row 12 or column 8 goes
  // unseen, so cases must stay inside.
  Cells out;
  for (int r = std::max(r1, -1); r <= std::min(r2, 12); r++)
    for (int c = std::max(c1, -1); c <= std::min(c2, 8); c++) out.insert({r, c});
  return out;
}

// The left operand is taken by value, so the insertion changes a copy.
Cells operator+(Cells a, const Cells &b) {
  a.insert(b.begin(), b.end());
  return a;
}

// The expected area is a set of cells, so it does not matter whether a move records one rectangle
// or several, overlapping or not.
struct RepaintCase {
  const char *name;
  std::vector<ItemSpec> before;
  int pointer[2];
  int code, flags, row, column;
  Cells repainted;
};

class SelectionRepaintTest : public SelectionTest {
 protected:
  Cells repainted() {
    Cells out;
    const RepaintArea *head = &sheet_record_of(doc_, current_sheet)->repaint;
    // The first area is embedded in the sheet record, so an empty list is told by its kinds being
    // 0, not by a null pointer.
    if (head->kinds == 0) return out;
    for (const RepaintArea *n = head; n != nullptr; n = n->next)
      out = out + cells_of(n->rows[0], n->rows[1], n->columns[0], n->columns[1]);
    return out;
  }
};

TEST_F(SelectionRepaintTest, OnlyChangedBandsAndCells) {
  // A cell whose highlight stays must be absent: shift+down from row 0 expects only row 1.
  // Headings join in only for whole columns, which is why those areas start at row -1.
  const RepaintCase cases[] = {
      {"an arrow: the old and the new cell",
       {{SEL_ITEM_CELLS, 0, 0, 0, 0}},
       {0, 0},
       MOVE_DOWN | ARROW,
       0,
       0,
       0,
       cells_of(0, 1, 0, 0)},
      {"shift+down: the row that entered",
       {{SEL_ITEM_CELLS, 0, 0, 0, 0}},
       {0, 0},
       MOVE_DOWN | SHIFT,
       0,
       0,
       0,
       cells_of(1, 1, 0, 0)},
      {"shift+up: the row that left",
       {{SEL_ITEM_CELLS, 0, 2, 0, 1}},
       {0, 0},
       MOVE_UP | SHIFT,
       0,
       0,
       0,
       cells_of(2, 2, 0, 1)},
      {"shift+right: the column that entered",
       {{SEL_ITEM_CELLS, 2, 4, 1, 1}},
       {2, 1},
       MOVE_RIGHT | SHIFT,
       0,
       0,
       0,
       cells_of(2, 4, 2, 2)},
      {"shift+right on whole columns: the new column with its heading",
       {{SEL_ITEM_CELLS, 0, WHOLE, 2, 2}},
       {0, 2},
       MOVE_RIGHT | SHIFT,
       0,
       0,
       0,
       cells_of(-1, WHOLE, 3, 3)},
      {"the pointer inside the range: its two cells",
       {{SEL_ITEM_CELLS, 0, 2, 0, 1}},
       {0, 0},
       MOVE_TO | MOVE_POINTER,
       MOVEF_KEEP_ENTRY,
       1,
       0,
       cells_of(0, 1, 0, 0)},
      {"a heading click: the old cell and the column with its heading",
       {{SEL_ITEM_CELLS, 0, 0, 0, 0}},
       {0, 0},
       MOVE_TO | MOVE_EXTEND | ARROW,
       0x3000,
       -1,
       2,
       cells_of(0, 0, 0, 0) + cells_of(-1, WHOLE, 2, 2)},
      {"whole columns become one cell: the headings go too",
       {{SEL_ITEM_CELLS, 0, WHOLE, 2, 2}},
       {0, 2},
       MOVE_TO | MOVE_EXTEND | ARROW,
       0x3000,
       3,
       2,
       cells_of(-1, WHOLE, 2, 2)},
      {"a pointing range repaints nothing of the cells",
       {{SEL_ITEM_CELLS, 0, 0, 0, 0}, {SEL_ITEM_POINTING, 1, 1, 1, 1}},
       {0, 0},
       MOVE_DOWN,
       MOVEF_FROM_POINT_ANCHOR | MOVEF_SINGLE_POINT,
       0,
       0,
       Cells{}},
  };
  for (const RepaintCase &c : cases) {
    set_list(c.before);
    set_pointer(c.pointer[0], c.pointer[1]);
    sel_anchor[0] = static_cast<int16_t>(c.pointer[0]);
    sel_anchor[1] = static_cast<int16_t>(c.pointer[1]);
    // Matches the one pointing range in the table, at 1, 1, from which its move starts.
    point_anchor[0] = point_anchor[1] = 1;
    // Must come after the list and the pointer are set and just before the move, so that any
    // repaint the setup asked for is not counted as the move's.
    doc_clear_pending_repaints(doc_);
    ASSERT_EQ(sheetwin_move_cell_pointer(window_, c.code, c.flags, c.row, c.column, 0, 0), 1)
        << c.name;
    EXPECT_EQ(repainted(), c.repainted) << c.name;
  }
}

TEST_F(SelectionRepaintTest, NothingWhileSelectionsAreHidden) {
  // This entry switches the selection display, not screen updating as a whole, which is entry 0.
  // The move must still succeed and take the pointer to row 1, only without recording a repaint.
  screen_updating[1] = 0;
  doc_clear_pending_repaints(doc_);
  ASSERT_EQ(sheetwin_move_cell_pointer(window_, MOVE_DOWN | ARROW, 0, 0, 0, 0, 0), 1);
  EXPECT_TRUE(repainted().empty());
  EXPECT_EQ(pointer_row(), 1);
}

}  // namespace
