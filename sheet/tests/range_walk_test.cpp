// The range walker: it visits exactly the stored cells of a range, filters
// them by mode, resumes where a step stopped it, survives steps that change
// the row under it, nests through save and restore; the selection walk with
// its protection check and storage creation; clearing; the used range; the
// selection-list helpers.
#include "sheet/range_walk.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "data/messages.h"
#include "foundation/memory.h"
#include "sheet/cell_release.h"
#include "sheet/draw_object.h"
#include "sheet/tests/sheet_cells_fixture.h"

namespace {

using Cell = std::tuple<int, int, int>;  // sheet, row, column

// Steps take no arguments and return only a status, so they leave their results here. SetUp and
// walk() empty it; a test that walks twice by other means clears it itself.
std::vector<Cell> visited;

// A step learns its position from the global range_iter. Returning 1 lets the walk go on.
int record_cell() {
  visited.emplace_back(range_iter.sheet, range_iter.row, range_iter.column);
  return 1;
}

class RangeWalkTest : public SheetCellsTest {
 protected:
  void SetUp() override {
    SheetCellsTest::SetUp();
    visited.clear();
    // With null there is nowhere to keep the old state; the call is made to clear range_iter, so
    // settings such as no_unpack do not leak from one test into the next.
    range_iter_save(nullptr);
  }

  // Walks the range of sheet 0 with `mode`, recording the visited cells.
  std::vector<Cell> walk(int r1, int r2, int c1, int c2, int16_t mode = WALK_EVERY_SLOT) {
    visited.clear();
    // The bounds go rows first, then columns. Fields not set here keep what the test gave them,
    // which is how no_unpack reaches the walk in DisplayMarksAreNoticed.
    set_range(0, 0, r1, r2, c1, c2);
    range_iter.mode = mode;
    range_iter.cell_fn = record_cell;
    EXPECT_EQ(range_walk(), 1);
    return visited;
  }

  static std::vector<Cell> row0(std::initializer_list<int> columns) {
    std::vector<Cell> cells;
    for (int c : columns) cells.emplace_back(0, 0, c);
    return cells;
  }
};

TEST_F(RangeWalkTest, OnlyStoredCellsAreVisited) {
  ASSERT_TRUE(number(0, 1, 1, 5));
  EXPECT_EQ(walk(0, 2, 0, 2), std::vector<Cell>{Cell(0, 1, 1)});
  // The range has nine positions and storage for one, and clipped records that some of it was
  // missing.
  EXPECT_EQ(range_iter.clipped, 1);
  // After the walk range_iter.cell still holds the unpacked image of the last cell visited.
  EXPECT_EQ(range_iter.cell.state, CELL_NUMBER);
  EXPECT_EQ(range_iter.cell.value.number, 5);

  // Reset by hand so that the 1 from the first walk cannot be mistaken for a result of the second.
  range_iter.clipped = 0;
  EXPECT_EQ(walk(1, 1, 1, 1), std::vector<Cell>{Cell(0, 1, 1)});
  EXPECT_EQ(range_iter.clipped, 0);  // the whole range had storage
}

TEST_F(RangeWalkTest, ModesFilterTheSlots) {
  ASSERT_TRUE(number(0, 0, 0, 1));  // 0 number
  ASSERT_TRUE(text(0, 0, 1, "t"));  // 1 text
  ASSERT_TRUE(error(0, 0, 2, 7));   // 2 error
  ASSERT_TRUE(room(0, 0, 3));       // 3 blank
  // room() only makes an empty slot; the blank state has to be packed into it to give a cell that
  // is blank but not empty.
  CellImage blank{};
  blank.state = CELL_BLANK;
  cell_pack(&blank, slot(0, 0, 3));
  ASSERT_TRUE(number(0, 0, 4, 1));  // 4 erased number
  slot(0, 0, 4)->state |= CELL_ERASED;
  ASSERT_TRUE(room(0, 0, 5));            // 5 empty slot
  ASSERT_TRUE(formula(0, 0, 6, "1+2"));  // 6 formula
  ASSERT_TRUE(formula(0, 0, 7, "3"));    // 7 erased formula: no formula
  slot(0, 0, 7)->state |= CELL_ERASED;

  // The erased number in column 4 still counts as non-empty and passes WALK_NUMBERS, but not
  // WALK_VALUES. The erased formula in column 7 behaves likewise and is taken as a non-formula.
  // The empty slot in column 5 passes WALK_EVERY_SLOT and WALK_NON_FORMULAS alone. The two
  // clearing modes do their work without calling the step, so they record nothing.
  struct Case {
    int16_t mode;
    std::vector<Cell> cells;
  } cases[] = {
      {WALK_EVERY_SLOT, row0({0, 1, 2, 3, 4, 5, 6, 7})},
      {WALK_NON_EMPTY, row0({0, 1, 2, 3, 4, 6, 7})},
      {WALK_VALUES, row0({0, 1, 2, 6})},
      {WALK_FORMULAS, row0({6})},
      {WALK_NON_FORMULAS, row0({0, 1, 2, 3, 4, 5, 7})},
      {WALK_NUMBERS, row0({0, 4, 6, 7})},
      {WALK_CLEAR_RECALC, {}},
      {WALK_CLEAR_LINKS, {}},
  };
  for (const Case &c : cases) EXPECT_EQ(walk(0, 0, 0, 7, c.mode), c.cells) << "mode " << c.mode;
}

TEST_F(RangeWalkTest, ModeFiveKeepsTheMarksOfNonConstantFormulas) {
  ASSERT_TRUE(number(0, 0, 0, 1));
  ASSERT_TRUE(formula(0, 0, 1, "1+2"));
  ASSERT_TRUE(formula(0, 0, 2, "2+3", 0x01));  // volatile
  // All three cells start with both marks, so the checks below show which mark was removed and
  // which was left.
  for (int c = 0; c < 3; c++) slot(0, 0, c)->marks |= CELL_MARK_RECALC | CELL_MARK_CHANGED;
  walk(0, 0, 0, 2, WALK_CLEAR_RECALC);
  // The recalculation mark goes from the number and from the constant formula; the volatile
  // formula keeps it. The changed mark stays on all three.
  EXPECT_EQ(slot(0, 0, 0)->marks, CELL_MARK_CHANGED);
  EXPECT_EQ(slot(0, 0, 1)->marks, CELL_MARK_CHANGED);
  EXPECT_EQ(slot(0, 0, 2)->marks, CELL_MARK_RECALC | CELL_MARK_CHANGED);
}

TEST_F(RangeWalkTest, ModeSevenClearsTheLowLinkFlags) {
  ASSERT_TRUE(number(0, 0, 0, 1));
  ASSERT_TRUE(room(0, 0, 1));
  for (int c = 0; c < 2; c++) {
    // 0x201f is 0x2000 plus the five low bits 0x1f. The walk clears those five and leaves 0x2000.
    // The second slot is empty and is cleared just the same.
    slot(0, 0, c)->link_flags = 0x201f;
    slot(0, 0, c)->dep_link = 42;
  }
  walk(0, 0, 0, 1, WALK_CLEAR_LINKS);
  for (int c = 0; c < 2; c++) {
    EXPECT_EQ(slot(0, 0, c)->link_flags, 0x2000);
    EXPECT_EQ(slot(0, 0, c)->dep_link, 0);
  }
}

TEST_F(RangeWalkTest, DisplayMarksAreNoticed) {
  ASSERT_TRUE(number(0, 0, 0, 1));
  // A walk sets walk_saw_marks when it meets such a mark, so the test zeroes it before a walk that
  // should leave it at 0.
  walk_saw_marks = 0;
  walk(0, 0, 0, 0);
  EXPECT_EQ(walk_saw_marks, 0);
  slot(0, 0, 0)->marks |= 0x04;
  walk(0, 0, 0, 0);
  EXPECT_EQ(walk_saw_marks, WALK_SAW_MARKS);
  walk_saw_marks = 0;
  range_iter.no_unpack = 1;  // nothing unpacked, nothing noticed
  walk(0, 0, 0, 0);
  EXPECT_EQ(walk_saw_marks, 0);
}

// The two sheets of a range name the ends of a stretch of tabs, not of ids. With the tab order 2,
// 0, 1, the range from 1 to 2 covers all three sheets, while 0 to 1 leaves sheet 2 out. The ends
// may be given in either order.
TEST_F(RangeWalkTest, SheetsAreWalkedInDisplayOrder) {
  for (int s = 0; s < 3; s++) ASSERT_TRUE(number(s, 0, 0, s));
  ASSERT_EQ(sheet_move(current_document, 2, 0), 1);  // tab order: ids 2, 0, 1
  struct Case {
    int first, last;
    std::vector<Cell> cells;
  } cases[] = {
      {0, 1, {Cell(0, 0, 0), Cell(1, 0, 0)}},
      {1, 0, {Cell(0, 0, 0), Cell(1, 0, 0)}},
      {1, 2, {Cell(2, 0, 0), Cell(0, 0, 0), Cell(1, 0, 0)}},
      {SHEET_CURRENT, SHEET_CURRENT, {Cell(0, 0, 0)}},
  };
  for (const Case &c : cases) {
    visited.clear();
    // 0x7fff is the last row and column index; the walk still visits stored cells alone, so the
    // huge range costs no extra visits.
    set_range(c.first, c.last, 0, 0x7fff, 0, 0x7fff);
    range_iter.cell_fn = record_cell;
    EXPECT_EQ(range_walk(), 1);
    EXPECT_EQ(visited, c.cells) << c.first << ".." << c.last;
  }
}

int row_events_result = 1;
// The row steps write -1 or -2 in place of a sheet, so their entries can be told apart from cells
// in the same list.
int row_start() {
  visited.emplace_back(-1, range_iter.row, -1);
  return 1;
}
// At the row end range_iter.column is still that of the last cell visited in the row.
int row_end() {
  visited.emplace_back(-2, range_iter.row, range_iter.column);
  return row_events_result;
}

TEST_F(RangeWalkTest, RowStartAndRowEndSteps) {
  ASSERT_TRUE(number(0, 0, 1, 1));
  ASSERT_TRUE(number(0, 0, 2, 1));
  // Row 2 has storage, but none within columns 0 to 3, so neither row step runs for it. Row 1 has
  // no storage at all.
  ASSERT_TRUE(number(0, 2, 5, 1));  // outside the columns: no row steps
  set_range(0, 0, 0, 2, 0, 3);
  range_iter.cell_fn = record_cell;
  range_iter.row_start_fn = row_start;
  range_iter.row_end_fn = row_end;
  row_events_result = 1;
  EXPECT_EQ(range_walk(), 1);
  EXPECT_EQ(visited,
            (std::vector<Cell>{Cell(-1, 0, -1), Cell(0, 0, 1), Cell(0, 0, 2), Cell(-2, 0, 2)}));

  // range_iter is left as it was, so the second walk covers the same range with the same three
  // steps.
  visited.clear();
  row_events_result = 0;  // the row-end result is the walk's
  EXPECT_EQ(range_walk(), 0);
}

// Records the last column of the row vector in place of a cell's column, as this step runs once
// for a row.
int count_rows() {
  visited.emplace_back(range_iter.sheet, range_iter.row, range_iter.row_last_column);
  return 1;
}

TEST_F(RangeWalkTest, RowWalkVisitsEachRowVector) {
  ASSERT_TRUE(number(0, 1, 3, 1));
  ASSERT_TRUE(number(0, 1, 9, 1));
  ASSERT_TRUE(number(0, 4, 0, 1));
  // Columns 5 and 6 hold nothing, yet both rows are visited. Row 1 reports 9, the end of its
  // vector, and not the end of the range.
  set_range(0, 0, 0, 0x7fff, 5, 6);  // columns are not examined
  range_iter.cell_fn = count_rows;
  EXPECT_EQ(range_walk_rows(), 1);
  EXPECT_EQ(visited, (std::vector<Cell>{Cell(0, 1, 9), Cell(0, 4, 0)}));
}

// Stops once at `stop_at` with the resume flag, as background recalculation
// does when events are pending.
Cell stop_at;
bool stopped;
// The cell is recorded before the stop, so a cell that is stopped at and then visited again
// appears twice. The stopped flag lets the second visit pass; without it the walk would stop there
// forever.
int stop_once() {
  Cell here(range_iter.sheet, range_iter.row, range_iter.column);
  visited.push_back(here);
  if (!stopped && here == stop_at) {
    stopped = true;
    // Together with the result 0 this tells the walker to keep its place, so the next range_walk
    // call continues there.
    range_iter.resume = 1;
    return 0;
  }
  return 1;
}

// Seven cells are stored and eight visits expected: (0, 1, 0) comes once before the stop and once
// after it. The resumed walk also goes on into sheet 1, so the rest of the sheet range is kept.
TEST_F(RangeWalkTest, AResumedWalkSeesTheSameCellAgain) {
  for (int r = 0; r < 3; r++) {
    for (int c = 0; c < 2; c++) ASSERT_TRUE(number(0, r, c, 1));
  }
  ASSERT_TRUE(number(1, 0, 0, 1));
  stop_at = Cell(0, 1, 0);
  stopped = false;
  set_range(0, 1, 0, 2, 0, 1);
  range_iter.cell_fn = stop_once;
  EXPECT_EQ(range_walk(), 0);
  EXPECT_EQ(range_iter.resume, 1);
  EXPECT_EQ(range_walk(), 1);
  EXPECT_EQ(range_iter.resume, 0);
  EXPECT_EQ(visited,
            (std::vector<Cell>{Cell(0, 0, 0), Cell(0, 0, 1), Cell(0, 1, 0), Cell(0, 1, 0),
                               Cell(0, 1, 1), Cell(0, 2, 0), Cell(0, 2, 1), Cell(1, 0, 0)}));
}

TEST_F(RangeWalkTest, AResumedWalkWhoseRowIsGoneGoesOnWithTheNextRow) {
  for (int r = 0; r < 3; r++) ASSERT_TRUE(number(0, r, 0, 1));
  stop_at = Cell(0, 1, 0);
  stopped = false;
  set_range(0, 0, 0, 2, 0, 0);
  range_iter.cell_fn = stop_once;
  EXPECT_EQ(range_walk(), 0);
  // Removing the content leaves an empty slot behind; row_trim then drops the row vector. Both are
  // needed for the walker to come back to a row that no longer exists.
  cell_remove_content(doc_, slot(0, 1, 0), 0, 0, 1, 0);
  row_trim(doc_, 0, 1);
  ASSERT_EQ(record(0)->rows[1], nullptr);
  visited.clear();
  EXPECT_EQ(range_walk(), 1);
  EXPECT_EQ(visited, std::vector<Cell>{Cell(0, 2, 0)});
}

TEST_F(RangeWalkTest, AResumedWalkWhoseRowEndsEarlierGoesOnWithTheNextRow) {
  ASSERT_TRUE(number(0, 0, 0, 1));
  ASSERT_TRUE(number(0, 0, 1, 1));
  ASSERT_TRUE(number(0, 1, 0, 1));
  stop_at = Cell(0, 0, 1);
  stopped = false;
  set_range(0, 0, 0, 1, 0, 1);
  range_iter.cell_fn = stop_once;
  EXPECT_EQ(range_walk(), 0);
  cell_remove_content(doc_, slot(0, 0, 1), 0, 0, 0, 1);
  // The place to resume, column 1, now lies past the end of the row. Column 0 was already visited
  // before the stop and is not visited again.
  row_trim(doc_, 0, 0);  // row 0 now ends at column 0
  visited.clear();
  EXPECT_EQ(range_walk(), 1);
  EXPECT_EQ(visited, std::vector<Cell>{Cell(0, 1, 0)});
}

// A step that stores cells into its own row, left and right of the walk:
// the row vector moves under the walker.
WorksheetDocument *growing_document;
int grow_row() {
  visited.emplace_back(range_iter.sheet, range_iter.row, range_iter.column);
  // Runs once, at the first cell of the test's row, so the row grows a single time.
  if (range_iter.column == 3) {
    CellImage tmpl{};
    store_cell(growing_document, range_iter.sheet, range_iter.row, 0, nullptr, &tmpl, STORE_NUMBER,
               0);
    store_cell(growing_document, range_iter.sheet, range_iter.row, 6, nullptr, &tmpl, STORE_NUMBER,
               0);
    // Tells the walker that its row vector may have moved and has to be looked up again before the
    // next column. The walker resets the flag, as the test checks at its end.
    range_iter.row_changed = 1;
  }
  return 1;
}

TEST_F(RangeWalkTest, AStepThatMovesTheRowVector) {
  growing_document = doc_;
  ASSERT_TRUE(number(0, 0, 3, 1));
  ASSERT_TRUE(number(0, 0, 4, 1));
  set_range(0, 0, 0, 0, 0, 9);
  range_iter.cell_fn = grow_row;
  // Skips empty slots that the growth may leave between cells, such as column 5.
  range_iter.mode = WALK_NON_EMPTY;
  EXPECT_EQ(range_walk(), 1);
  // The cell stored in column 0 lies behind the walk and is missed; the one in column 6 lies ahead
  // and is visited.
  EXPECT_EQ(visited, (std::vector<Cell>{Cell(0, 0, 3), Cell(0, 0, 4), Cell(0, 0, 6)}));
  EXPECT_EQ(range_iter.row_changed, 0);
}

// A step that runs a walk of its own, bracketed by save and restore.
int inner_count;
int count_inner() {
  inner_count++;
  return 1;
}
// range_iter is one global, so an inner walk would overwrite the outer one's place. The save
// clears it, which is why the range and the step are set again before the inner walk, and the
// restore has to come before the return.
int nested_step() {
  visited.emplace_back(range_iter.sheet, range_iter.row, range_iter.column);
  RangeIterState saved;
  range_iter_save(&saved);
  EXPECT_EQ(range_iter.cell_fn, nullptr);  // the state starts cleared
  range_iter.range = saved.range;
  range_iter.range.first_sheet = range_iter.range.last_sheet = 1;
  range_iter.cell_fn = count_inner;
  range_walk();
  range_iter_restore(&saved);
  return 1;
}

TEST_F(RangeWalkTest, NestedWalksSaveAndRestoreTheState) {
  ASSERT_TRUE(number(0, 0, 0, 1));
  ASSERT_TRUE(number(0, 1, 0, 1));
  ASSERT_TRUE(number(1, 0, 0, 1));
  ASSERT_TRUE(number(1, 1, 0, 1));
  inner_count = 0;
  set_range(0, 0, 0, 1, 0, 0);
  range_iter.cell_fn = nested_step;
  EXPECT_EQ(range_walk(), 1);
  EXPECT_EQ(visited, (std::vector<Cell>{Cell(0, 0, 0), Cell(0, 1, 0)}));
  // Each of the two outer steps walks the two cells of sheet 1, which gives 2 * 2 = 4.
  EXPECT_EQ(inner_count, 4);
}

TEST_F(RangeWalkTest, MakeCellsCreatesEverySlot) {
  set_range(0, 1, 1, 2, 3, 4);
  ASSERT_EQ(range_make_cells(), 1);
  visited.clear();
  range_iter.cell_fn = record_cell;
  EXPECT_EQ(range_walk(), 1);
  // Two sheets, two rows and two columns make 8 slots. The default mode visits them although they
  // are empty.
  EXPECT_EQ(visited.size(), 8u);
  EXPECT_EQ(doc_->cell_count, 0);  // storage only, no content
}

// The selection walk.

SelectionItem items[4];
// Links the ranges in the order given, at most four of them. Each item is assigned whole, so its
// next is null until a following range sets it, and a shorter list ends properly even when items
// held a longer one before.
void make_selection(std::initializer_list<SheetBounds> ranges) {
  int i = 0;
  for (const SheetBounds &b : ranges) {
    items[i] = {nullptr, b.first_row, b.last_row, b.first_column, b.last_column, SEL_ITEM_CELLS,
                nullptr, 0,           0,          nullptr};
    if (i > 0) items[i - 1].next = &items[i];
    i++;
  }
}

int prepared;
void prepare_step() { prepared++; }

TEST_F(RangeWalkTest, SelectionWalkCreatesCellsExceptForWholeRowsAndColumns) {
  ASSERT_TRUE(number(0, 50, 0, 1));
  make_selection({{0, 1, 0, 1}, {0, 0x7fff, 3, 3}, {7, 7, 0, 0x7fff}});
  // The object item at the end of the list is passed over: prepare_step runs for the three cell
  // items and not for it.
  SelectionItem object = {nullptr, 100, 100, 100, 100, SEL_ITEM_OBJECT, nullptr, 0, 0, nullptr};
  items[2].next = &object;
  prepared = 0;
  // Of the three cell items the first alone gets storage, so the four cells of the 2 by 2 block
  // are visited. The number in row 50, column 0 lies in none of the ranges.
  EXPECT_EQ(sel_walk_items(doc_, items, record_cell, SEL_WALK_MAKE_CELLS, prepare_step, 0, 0, 3),
            1);
  EXPECT_EQ(prepared, 3);
  EXPECT_EQ(visited,
            (std::vector<Cell>{Cell(0, 0, 0), Cell(0, 0, 1), Cell(0, 1, 0), Cell(0, 1, 1)}));
  EXPECT_EQ(slot(0, 0, 3), nullptr);  // whole column: nothing made
  EXPECT_EQ(slot(0, 7, 5), nullptr);  // whole row: nothing made

  visited.clear();
  make_selection({{0, 0x7fff, 3, 3}});
  EXPECT_EQ(sel_walk_items(doc_, items, record_cell, SEL_WALK_MAKE_CELLS | SEL_WALK_MAKE_ALWAYS,
                           nullptr, 0, 0, 3),
            1);
  // SEL_WALK_MAKE_ALWAYS lifts the exception for whole columns: rows 0 to 0x7fff are 32768 cells.
  EXPECT_EQ(visited.size(), 32768u);
}

std::vector<Cell> heard_cells;
// One event can carry several cells, so the whole array is read.
void hear(int32_t, const ListenerEvent *event, void *) {
  for (int i = 0; i < event->count; i++) {
    const ListenerCell &c = listener_event_cells(event)[i];
    heard_cells.emplace_back(c.sheet, c.row, c.column);
  }
}

TEST_F(RangeWalkTest, SelectionWalkTellsTheListeners) {
  heard_cells.clear();
  add_range_listener(doc_, 0, 0, 0, 9, 0, 9, LISTEN_KIND4, hear, nullptr);
  make_selection({{2, 2, 3, 4}});
  // No step is given and none of the cells is stored; the listener hears of both columns all the
  // same.
  EXPECT_EQ(sel_walk_items(doc_, items, nullptr, 0, nullptr, 0, 0, CHANGE_RANGE_OP_4), 1);
  EXPECT_EQ(heard_cells, (std::vector<Cell>{Cell(0, 2, 3), Cell(0, 2, 4)}));
}

// Three cells are stored in the second item's range, two of them locked. Without protection the
// lock has no effect and all three are visited.
TEST_F(RangeWalkTest, LockedCellsStopTheSelectionWalk) {
  ASSERT_TRUE(number(0, 4, 2, 1, CELL_LOCKED));  // C5
  ASSERT_TRUE(number(0, 6, 1, 1, CELL_LOCKED));  // B7
  ASSERT_TRUE(number(0, 5, 5, 1));
  make_selection({{0, 3, 0, 3}, {4, 9, 0, 9}});
  doc_->reference_style = REF_STYLE_A1;
  doc_->protection = 0;
  EXPECT_EQ(sel_walk_items(doc_, items, record_cell, SEL_WALK_CHECK_PROTECTION, nullptr, 0, 0, 3),
            1);
  EXPECT_EQ(visited.size(), 3u);

  visited.clear();
  doc_->protection = 1;
  EXPECT_EQ(sel_walk_items(doc_, items, record_cell, SEL_WALK_CHECK_PROTECTION, nullptr, 0, 0, 3),
            0);
  // The check covers the whole item before any step runs, so not even the unlocked cell in row 5
  // is visited.
  EXPECT_TRUE(visited.empty());  // the first item holds no cell; the second is refused
  EXPECT_EQ(pending_error.pending_code, MSG_LOCKED_CELLS);
  // The message counts both locked cells and names the first one in row order, C5 before B7.
  EXPECT_EQ(posted(), "2 locked cells cannot be changed; the first is Sheet1!C5");
  EXPECT_EQ(range_iter.cell_fn, record_cell);  // the caller's step is back
}

TEST_F(RangeWalkTest, ProtectionCheck) {
  ASSERT_TRUE(number(0, 0, 0, 1, CELL_LOCKED));
  set_range(0, 0, 0, 0, 0, 0);
  // The stored cell is a number, which this mode would filter out of a normal walk. The check
  // still finds it, and puts the mode back afterwards.
  range_iter.mode = WALK_FORMULAS;  // the check sees every cell whatever the mode
  doc_->protection = 0;
  EXPECT_EQ(range_check_unprotected(0), 1);
  doc_->protection = 1;
  EXPECT_EQ(range_check_unprotected(0), 0);
  EXPECT_EQ(range_iter.mode, WALK_FORMULAS);
  pending_error = PendingError{};
  // Rows 1 to 5 have no stored cells, so nothing can be locked there and no error is counted.
  set_range(0, 0, 1, 5, 0, 5);
  EXPECT_EQ(range_check_unprotected(0), 1);
  EXPECT_EQ(pending_error.error_count, 0);
}

TEST_F(RangeWalkTest, ClearingRemovesContentAndTrimsRows) {
  ASSERT_TRUE(number(0, 0, 0, 1));
  ASSERT_TRUE(text(0, 0, 1, "long text of a cell"));
  ASSERT_TRUE(number(0, 0, 5, 1));  // outside the columns
  ASSERT_TRUE(number(0, 1, 0, 1));
  ASSERT_EQ(doc_->cell_count, 4);
  set_range(0, 0, 0, 1, 0, 1);
  range_iter.cell_fn = record_cell;
  EXPECT_EQ(range_clear_cells(1), 1);
  // Three of the four cells lie in the range; the number in column 5 remains.
  EXPECT_EQ(doc_->cell_count, 1);
  EXPECT_EQ(record(0)->rows[1], nullptr);  // emptied and trimmed
  ASSERT_NE(record(0)->rows[0], nullptr);
  // Row 0 is trimmed from the left, so its vector now begins at column 5.
  EXPECT_EQ(record(0)->rows[0]->first, 5);
  EXPECT_EQ(range_iter.cell_fn, record_cell);
  // Clearing runs a step of its own and then puts the caller's back, so record_cell was not
  // called.
  EXPECT_TRUE(visited.empty());

  ASSERT_TRUE(number(0, 0, 0, 1, CELL_LOCKED));
  doc_->protection = 1;
  // The locked cell makes the whole call fail, and both cells are still counted.
  EXPECT_EQ(range_clear_cells(0), 0);
  EXPECT_EQ(doc_->cell_count, 2);

  doc_->protection = 0;
  cell_clear(doc_, SHEET_CURRENT, 0, 0);
  EXPECT_EQ(doc_->cell_count, 1);
  // cell_clear does not trim the row: the slot is still there, with its state at 0.
  EXPECT_EQ(slot(0, 0, 0)->state, 0);
}

TEST_F(RangeWalkTest, UsedRange) {
  ASSERT_TRUE(number(0, 1, 1, 1));
  ASSERT_TRUE(number(0, 4, 3, 1));
  ASSERT_TRUE(number(1, 9, 9, 1));  // another sheet
  // The argument is not a sheet id: the cell on sheet 1 would give 9 and 9. The results for the
  // current sheet are left in used_last_row and used_last_col.
  sheet_used_range(1);
  EXPECT_EQ(used_last_row, 4);
  EXPECT_EQ(used_last_col, 3);

  // Rows and columns are clipped independently, and just where the end is 0x7fff. In the second
  // case the last row 6 is kept although the used range ends at 4. In the last case the range
  // starts past the used cells, so its end becomes its start and never falls before it.
  struct Case {
    RangeRef in;
    int16_t last_row, last_column;
  } cases[] = {
      {{0, 0x7fff, 0, 0x7fff, nullptr, 0, 0}, 4, 3},
      {{2, 6, 0, 0x7fff, nullptr, 0, 0}, 6, 3},
      {{2, 0x7fff, 2, 8, nullptr, 0, 0}, 4, 8},
      {{0, 2, 0, 2, nullptr, 0, 0}, 2, 2},            // ends not 0x7fff: unchanged
      {{6, 0x7fff, 6, 0x7fff, nullptr, 0, 0}, 6, 6},  // nothing used: the first row and column
  };
  for (const Case &c : cases) {
    RangeRef r = c.in;
    range_clip_to_used(doc_, &r);
    EXPECT_EQ(r.last_row, c.last_row);
    EXPECT_EQ(r.last_column, c.last_column);
    EXPECT_EQ(r.first_row, c.in.first_row);
  }

  DrawObject shape{};
  shape.last_row = 20;
  shape.last_column = 2;
  // The shape lives on the stack, so it is taken off the sheet again before the test ends and the
  // fixture releases the document.
  record(0)->objects = &shape;
  sheet_used_range_with_objects();
  record(0)->objects = nullptr;
  // Row and column each take the larger end: the shape's 20 beats the cells' 4, while the cells'
  // column 3 beats the shape's 2.
  EXPECT_EQ(used_last_row, 20);
  EXPECT_EQ(used_last_col, 3);
}

// Bounds include their ends, so ranges sharing just the cell at 5, 5 overlap. A first row of -2
// rules out an overlap even though rows -2 to 5 would cross 0 to 5. Both argument orders must
// agree.
TEST_F(RangeWalkTest, Overlaps) {
  struct Case {
    SheetBounds a, b;
    bool overlap;
  } cases[] = {
      {{0, 5, 0, 5}, {5, 9, 5, 9}, true},   {{0, 5, 0, 5}, {6, 9, 0, 5}, false},
      {{0, 5, 0, 5}, {0, 5, 6, 9}, false},  {{2, 3, 2, 3}, {0, 9, 0, 9}, true},
      {{-2, 5, 0, 5}, {0, 5, 0, 5}, false}, {{0, 5, 0, 5}, {-2, 5, 0, 5}, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(range_overlaps(&c.a, &c.b), c.overlap);
    EXPECT_EQ(range_overlaps(&c.b, &c.a), c.overlap);
  }
}

TEST_F(RangeWalkTest, SelectionLists) {
  SelectionItem object = {nullptr, 0, 0, 0, 0, SEL_ITEM_OBJECT, nullptr, 0, 0, nullptr};
  SelectionItem a = {nullptr, 1, 2, 3, 4, SEL_ITEM_CELLS, nullptr, 0, 0, nullptr};
  SelectionItem b = {nullptr, 5, 6, 7, 8, SEL_ITEM_CELLS, nullptr, 0, 0, nullptr};
  SelectionItem c = {nullptr, 9, 9, 9, 9, SEL_ITEM_CELLS, nullptr, 0, 0, nullptr};
  object.next = &a;
  a.next = &b;
  SheetBounds first, second, third;
  // The leading object item is skipped, so the first range comes from a.
  ASSERT_EQ(sel_list_first_range(&object, &first), 1);
  EXPECT_EQ(first.first_row, 1);
  EXPECT_EQ(first.last_column, 4);
  EXPECT_EQ(sel_list_first_range(nullptr, &first), 0);
  SelectionItem lone_object = object;
  lone_object.next = nullptr;
  EXPECT_EQ(sel_list_first_range(&lone_object, &first), 0);
  // The list has two cell items at this point, and fewer than three is a failure. Linking c below
  // makes the same call succeed.
  EXPECT_EQ(sel_list_three_ranges(&object, &first, &second, &third), 0);
  b.next = &c;
  ASSERT_EQ(sel_list_three_ranges(&object, &first, &second, &third), 1);
  EXPECT_EQ(second.first_row, 5);
  EXPECT_EQ(third.first_row, 9);

  SelectionItem copy;
  // The head is copied into the caller's variable and the items after it are newly allocated, so
  // none of them may be a itself.
  ASSERT_EQ(sel_list_copy(&object, &copy), 1);
  EXPECT_EQ(copy.kind, SEL_ITEM_OBJECT);
  int count = 0;
  for (SelectionItem *i = copy.next; i; i = i->next) {
    EXPECT_NE(i, &a);
    count++;
  }
  EXPECT_EQ(count, 3);
  // The allocated items are freed, but not the head, which is a local. The next pointer is read
  // first because freeing sets copy.next to null.
  while (copy.next) {
    SelectionItem *next = copy.next->next;
    mem_free_and_null(&copy.next);
    copy.next = next;
  }
}

}  // namespace
