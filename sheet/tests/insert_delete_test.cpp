// Inserting and deleting rows, columns and blocks: cells, size lists and
// every reference following, formulas entered and read back as text.
#include "sheet/insert_delete.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/messages.h"
#include "formula/bytecode.h"
#include "formula/compile.h"
#include "formula/recalc.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/tests/pstr_util.h"
#include "script/args.h"
#include "sheet/cell_entry.h"
#include "sheet/cell_store.h"
#include "sheet/cell_text.h"
#include "sheet/control_record.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/format_table.h"
#include "sheet/formula_table.h"
#include "sheet/links.h"
#include "sheet/listeners.h"
#include "sheet/names.h"
#include "sheet/oprec.h"
#include "sheet/ref_adjust.h"
#include "sheet/row_table.h"
#include "sheet/row_vector_stamp.h"
#include "sheet/sheets.h"
#include "sheet/size_runs.h"
#include "sheet/tests/model_fixture.h"
#include "sheet/undo.h"

namespace {

constexpr int16_t LAST = 0x7fff;

// Each test enters cells as typed text, makes one or more edits on the first sheet of the
// two-sheet document "Book" and reads the cells back as text. Helper arguments are 0-based while
// formula text counts from 1, so enter(9, 0, ...) fills A10. Function names read back in lower
// case, which is why expected strings say "sum".
class InsertDeleteTest : public BuiltCommandsTest {
 protected:
  // The pending error is a global, so its old value is put aside and an empty one installed; a
  // code found after an edit then comes from this test. The document list starts empty so that
  // TearDown frees just the documents opened here.
  void SetUp() override {
    saved_error_ = pending_error;
    pending_error = PendingError{};
    doc_list = nullptr;
    doc_ = open("Book", 2);
    make_current(doc_);
  }
  // The loop relies on doc_free taking the document off the front of doc_list. The saved error
  // goes back last, after calls that could still change the global.
  void TearDown() override {
    entry_release_held(nullptr);
    oprec_end(0);
    while (doc_list != nullptr) doc_free(doc_list, 1);
    pending_error = saved_error_;
  }

  // The new document goes to the front of doc_list, where TearDown finds it. A1 style is set
  // because the expected texts are written in that style. Opening does not choose the current
  // document; make_current does that.
  WorksheetDocument *open(const std::string &name, int sheets) {
    WorksheetDocument *d = nullptr;
    EXPECT_EQ(new_test_document(name, sheets, &d), 1);
    EXPECT_EQ(install_test_formats(d, 1), 1);
    d->formats[0].ref_count = 1;
    d->reference_style = REF_STYLE_A1;
    d->next = doc_list;
    doc_list = d;
    return d;
  }
  // name_define takes no document argument, so a test that defines names must make the right
  // document current first.
  static void make_current(WorksheetDocument *d, int sheet = 0) {
    current_document = d;
    current_sheet = static_cast<int16_t>(sheet);
  }

  // Enters `typed` (a formula when it begins with "=") at A1-style `cell`.
  void enter(WorksheetDocument *d, int sheet, int row, int column, const std::string &typed) {
    LenString buf[PSTR_MAX_LEN + 2];
    EntryRequest request{};
    request.range = RangeRef{static_cast<int16_t>(row),
                             static_cast<int16_t>(row),
                             static_cast<int16_t>(column),
                             static_cast<int16_t>(column),
                             d,
                             static_cast<int16_t>(sheet),
                             static_cast<int16_t>(sheet)};
    // The request carries its own document, but current_document is switched as well and put back
    // afterwards, so entering into another document does not change which one the test is working
    // on.
    WorksheetDocument *was = current_document;
    current_document = d;
    // A formula is passed as a C string with its "=" still on, other input as length-prefixed
    // text. An empty string has a terminator at typed[0] and so takes the text branch.
    if (typed[0] == '=') {
      request.formula = typed.c_str();
    } else {
      request.text = to_pstr(typed, buf);
    }
    ASSERT_EQ(enter_cell(&request), 1) << typed;
    entry_release_held(nullptr);
    current_document = was;
  }
  void enter(int row, int column, const std::string &typed) { enter(doc_, 0, row, column, typed); }

  // Gives the cell's listing, or "" for an empty cell. The cell_lookup call overwrites
  // cell_lookup_state, so a test that needs that state must read it before calling text() or look
  // the cell up again.
  std::string text(WorksheetDocument *d, int sheet, int row, int column) {
    WorksheetDocument *was = current_document;
    current_document = d;
    cell_lookup(d, sheet, row, column);
    LenString out[PSTR_MAX_LEN + 1];
    cell_to_text(d, 0, out, sheet, row, column, 10);
    current_document = was;
    return from_pstr(out);
  }
  std::string text(int row, int column) { return text(doc_, 0, row, column); }

  // insert is 1 to insert and 0 to delete. For a block, shift_down 1 moves the cells below it and
  // 0 moves the cells to its right. Both sheet ends are the document's own current_sheet, not the
  // global of the same name.
  int edit(int16_t r1, int16_t r2, int16_t c1, int16_t c2, int insert, int shift_down = 0) {
    const int16_t rows[2] = {r1, r2};
    const int16_t columns[2] = {c1, c2};
    const int16_t sheets[2] = {doc_->current_sheet, doc_->current_sheet};
    return sheet_insert_delete(rows, columns, doc_, sheets, insert, shift_down);
  }
  int delete_rows(int16_t r1, int16_t r2) { return edit(r1, r2, 0, LAST, 0); }
  int insert_rows(int16_t r1, int16_t r2) { return edit(r1, r2, 0, LAST, 1); }

  WorksheetDocument *doc_ = nullptr;
  // As a member it is built before SetUp and destroyed after TearDown, so it spans the whole life
  // of the test's documents.
  DocumentStateGuard state_;
  PendingError saved_error_{};
};

TEST_F(InsertDeleteTest, DeletingRowsMovesCellsAndReferences) {
  // Rows 5..7 (0-based) go; formulas on row 10 move to row 7.
  enter(2, 0, "2");
  enter(9, 0, "9");
  // A range end inside the band moves to the nearest surviving row: a first end to the row after
  // the band, which becomes row 5, a last end to row 4 before it. With both ends inside, that
  // would give 5..4, an empty range, and the reference is lost.
  const struct {
    const char *before, *after;
  } cases[] = {
      {"=A3", "=A3"},                      // above the band: the offset changes, the target stays
      {"=A7", "=#REF"},                    // inside the band: lost
      {"=A10", "=A7"},                     // below: follows
      {"=SUM(A4..A7)", "=sum(A4..A5)"},    // rows 3..6 clipped to 3..4
      {"=SUM(A7..A13)", "=sum(A6..A10)"},  // rows 6..12 to 5..9
      {"=SUM(A6..A8)", "=sum(#REF)"},      // wholly inside: lost
      {"=$A$10+A$2", "=$A$7+A$2"},
  };
  // Column 0 holds the values the formulas name, so the formulas start at column 1, one case to a
  // column.
  int column = 1;
  for (const auto &c : cases) enter(10, column++, c.before);
  ASSERT_EQ(delete_rows(5, 7), 1);
  EXPECT_EQ(text(7, 0), "");
  EXPECT_EQ(text(6, 0), "9");
  EXPECT_EQ(text(2, 0), "2");
  column = 1;
  for (const auto &c : cases) EXPECT_EQ(text(7, column++), c.after) << c.before;
  EXPECT_EQ(text(10, 1), "") << "the row moved away";
}

TEST_F(InsertDeleteTest, LostReferenceEvaluatesToError7) {
  enter(6, 0, "5");
  enter(10, 1, "=A7+1");
  // A11 is row 10, which becomes row 7. Its value 3 is entered after the formula, so the expected
  // 6 needs both the moved reference and the recalculation below.
  enter(10, 2, "=A11*2");
  enter(10, 0, "3");
  ASSERT_EQ(delete_rows(5, 7), 1);
  // Both the document's request and the global pending switch are set by hand before recalculate
  // is called, so that the values read below come from the rewritten formulas.
  doc_recalc_requested(doc_) = 1;
  recalc_switches.pending = 1;
  recalculate(1);
  cell_lookup(doc_, 0, 7, 1);
  ASSERT_EQ(cell_kind(cell_lookup_state.image.state), CELL_ERROR);
  EXPECT_EQ(cell_lookup_state.image.value.error, 7);
  double value = 0;
  cell_number_value(doc_, 0, 7, 2, &value);
  EXPECT_EQ(value, 6) << "a reference that followed still computes";
}

TEST_F(InsertDeleteTest, InsertingRowsStopsAtTheLastRow) {
  // Row 32764 plus three inserted rows is exactly 32767. After that no row is free below the text,
  // so even a small insertion above it must be refused.
  enter(LAST - 3, 0, "bottom");
  ASSERT_EQ(insert_rows(0, 2), 1) << "the last row with cells reaches 0x7fff exactly";
  EXPECT_EQ(text(LAST, 0), "bottom");
  EXPECT_EQ(insert_rows(4, 5), 0);
  // The refusal has to come before any cell moves; the last check of the test reads the bottom
  // cell at its old place to show it.
  EXPECT_EQ(pending_error.pending_code, ERR_NO_ROOM_TO_INSERT);
  EXPECT_NE(from_pstr(pending_error.text).find('2'), std::string::npos)
      << "the message gives the two rows that did not fit: " << from_pstr(pending_error.text);
  EXPECT_EQ(text(LAST, 0), "bottom") << "nothing moved";
}

TEST_F(InsertDeleteTest, TargetsPushedPastTheLastRow) {
  // Two rows go in at row 3. A32767 is row 32766 and would land on 32768, one past the end. A32760
  // is row 32759 and becomes 32761, written A32762. The formulas stand on row 0, above the
  // insertion, and there are no cells near the bottom, so the edit itself is not refused.
  const struct {
    const char *before, *after;
  } cases[] = {
      {"=A32767", "=#REF"},                              // a cell past the end is lost
      {"=SUM(A32760..A32768)", "=sum(A32762..A32768)"},  // the last end is clamped
      {"=SUM(A32767..A32768)", "=sum(#REF)"},            // the first end past: lost
      {"=A5", "=A7"},
  };
  int column = 1;
  for (const auto &c : cases) enter(0, column++, c.before);
  ASSERT_EQ(insert_rows(3, 4), 1);
  column = 1;
  for (const auto &c : cases) EXPECT_EQ(text(0, column++), c.after) << c.before;
}

TEST_F(InsertDeleteTest, BlockShiftingDown) {
  // Each value spells its place, row * 10 + column, so a number read later tells where the cell
  // came from.
  for (int row = 0; row < 6; row++) {
    for (int column = 0; column < 3; column++) {
      enter(row, column, std::to_string(row * 10 + column));
    }
  }
  // Rows 2..3 of column B are opened, so B3 at row 2 becomes row 4, B5, and the end of B1..B6 goes
  // from row 5 to row 7. A1..B6 has just one of its two columns moving, so no single new rectangle
  // would describe it and it keeps its corners.
  const struct {
    const char *before, *after;
  } cases[] = {
      {"=B3", "=B5"},                    // in the block's column: moves
      {"=A3", "=A3"},                    // beside it: stays
      {"=SUM(B1..B6)", "=sum(B1..B8)"},  // within the column: grows
      {"=SUM(A1..B6)", "=sum(A1..B6)"},  // across the block's edge: stays
  };
  int row = 10;
  for (const auto &c : cases) enter(row++, 4, c.before);
  // The formulas are in column 4, outside the block's column, so they are read back at the rows
  // where they were entered.
  ASSERT_EQ(edit(2, 3, 1, 1, 1, 1), 1);
  EXPECT_EQ(text(2, 1), "");
  EXPECT_EQ(text(4, 1), "21");
  EXPECT_EQ(text(7, 1), "51");
  EXPECT_EQ(text(2, 0), "20") << "other columns keep their rows";
  EXPECT_EQ(text(5, 2), "52");
  row = 10;
  for (const auto &c : cases) EXPECT_EQ(text(row++, 4), c.after) << c.before;
}

// Range listeners hear every insertion and deletion of their sheet, with
// its two corners, whatever their mask and wherever their range.
TEST_F(InsertDeleteTest, RangeListenersHearTheEdit) {
  struct Heard {
    int kind;
    ListenerCell first, last;
  };
  // Static so that the listener can reach it without a capture: add_range_listener takes the
  // function and a separate context pointer. A static keeps its contents between runs of the test,
  // hence the clear.
  static std::vector<Heard> heard;
  heard.clear();
  auto listen = [](int32_t, const ListenerEvent *event, void *) {
    const ListenerCell *cells = listener_event_cells(event);
    heard.push_back({event->kind, cells[0], cells[1]});
  };
  const int32_t handle =
      add_range_listener(doc_, 0, 0, 100, 100, 50, 50, LISTEN_VALUES, listen, nullptr);
  ASSERT_GE(handle, 0);
  // Another mask, and no event kind of its own: told all the same.
  const int32_t other = add_range_listener(doc_, 0, 0, 0, 0, 0, 0, LISTEN_KIND4, listen, nullptr);
  ASSERT_GE(other, 0);
  // The edits run one after another on the same empty sheet, so none is refused for lack of room.
  // For a block, the kind names the direction of the move: down counts as rows, sideways as
  // columns. The corners are those given to the edit.
  const struct {
    int16_t r1, r2, c1, c2;
    int insert, shift_down, kind;
  } cases[] = {
      {4, 6, 0, LAST, 0, 0, CHANGE_ROWS_DELETED},  {0, LAST, 2, 2, 0, 0, CHANGE_COLUMNS_DELETED},
      {3, 3, 0, LAST, 1, 0, CHANGE_ROWS_INSERTED}, {0, LAST, 1, 4, 1, 0, CHANGE_COLUMNS_INSERTED},
      {2, 3, 1, 1, 1, 1, CHANGE_ROWS_INSERTED},    // a block pushed down
      {2, 3, 1, 1, 0, 0, CHANGE_COLUMNS_DELETED},  // a block pulled left
  };
  for (const auto &c : cases) {
    heard.clear();
    ASSERT_EQ(edit(c.r1, c.r2, c.c1, c.c2, c.insert, c.shift_down), 1);
    oprec_end(0);
    // Two listeners are registered, so exactly two events mean that each heard the edit once and
    // that no further event came with it.
    ASSERT_EQ(heard.size(), 2u) << c.kind;
    for (const Heard &h : heard) {
      EXPECT_EQ(h.kind, c.kind);
      EXPECT_EQ(h.first.row, c.r1);
      EXPECT_EQ(h.last.row, c.r2);
      EXPECT_EQ(h.first.column, c.c1);
      EXPECT_EQ(h.last.column, c.c2);
    }
  }
  remove_range_listener(other);
  remove_range_listener(handle);
  listeners_free_all();  // the tables as the next suites expect them: empty
}

// A range listener's stored range follows the edit it is told of by the
// rule of the stored ranges: a range starting in a deleted band starts at
// the band, one that the deletion empties keeps one row there, rows
// inserted inside a range grow it.
TEST(StoredRangeFollow, MovesAsStoredRangesMove) {
  // stored_range_follow gets only a pointer to the event, so the two corners are placed directly
  // behind it, as in a delivered event. The count 2 in the event matches them.
  struct {
    ListenerEvent event;
    ListenerCell corners[2];
  } told{};
  // Bounds are listed as first row, last row, first column, last column. Deleting rows 2..4 takes
  // 3..12 to 2..9: the first end drops to the band's start and the last moves up by three. Rows
  // 3..4 would become 2..1 and are kept as 2..2, where a formula's reference would turn into #REF.
  // An end pushed past the sheet stops at LAST.
  const struct {
    int kind, r1, r2, c1, c2;
    SheetBounds before, after;
    bool moved;
  } cases[] = {
      {CHANGE_ROWS_DELETED, 2, 4, 0, LAST, {10, 12, 0, 3}, {7, 9, 0, 3}, true},
      {CHANGE_ROWS_DELETED, 2, 4, 0, LAST, {3, 12, 0, 3}, {2, 9, 0, 3}, true},
      {CHANGE_ROWS_DELETED, 2, 4, 0, LAST, {0, 5, 0, 3}, {0, 2, 0, 3}, true},
      {CHANGE_ROWS_DELETED, 2, 4, 0, LAST, {3, 4, 1, 1}, {2, 2, 1, 1}, true},
      {CHANGE_ROWS_DELETED, 2, 4, 0, LAST, {0, 1, 0, 3}, {0, 1, 0, 3}, false},
      {CHANGE_ROWS_INSERTED, 4, 5, 0, LAST, {4, 9, 0, 0}, {6, 11, 0, 0}, true},
      {CHANGE_ROWS_INSERTED, 4, 5, 0, LAST, {0, 5, 0, 0}, {0, 7, 0, 0}, true},
      {CHANGE_ROWS_INSERTED, 4, 5, 0, LAST, {10, LAST, 0, 0}, {12, LAST, 0, 0}, true},
      {CHANGE_COLUMNS_DELETED, 0, LAST, 1, 2, {0, 3, 4, 6}, {0, 3, 2, 4}, true},
      {CHANGE_COLUMNS_INSERTED, 0, LAST, 0, 0, {0, 3, 0, 2}, {0, 3, 1, 3}, true},
      {CHANGE_ROWS_INSERTED, 2, 3, 1, 1, {5, 6, 4, 4}, {5, 6, 4, 4}, false},  // a block elsewhere
      {CHANGE_VALUES, 2, 3, 0, LAST, {5, 6, 0, 0}, {5, 6, 0, 0}, false},
  };
  for (const auto &c : cases) {
    told.event = {nullptr, c.kind, 2};
    told.corners[0] = {0, static_cast<int16_t>(c.r1), static_cast<int16_t>(c.c1)};
    told.corners[1] = {0, static_cast<int16_t>(c.r2), static_cast<int16_t>(c.c2)};
    SheetBounds r = c.before;
    // The result tells whether the bounds changed: a range above the band, a block in other
    // columns and a change of values give false and leave the range as it was.
    EXPECT_EQ(stored_range_follow(&r, &told.event), c.moved) << c.kind << " " << c.before.first_row;
    EXPECT_EQ(std::memcmp(&r, &c.after, sizeof r), 0)
        << c.kind << " " << c.before.first_row << ".." << c.before.last_row << " gave "
        << r.first_row << ".." << r.last_row << " x " << r.first_column << ".." << r.last_column;
  }
}

TEST_F(InsertDeleteTest, BlockPulledLeft) {
  for (int row = 0; row < 5; row++) {
    for (int column = 0; column < 5; column++) {
      enter(row, column, std::to_string(row * 10 + column));
    }
  }
  // Columns 1..2 of rows 1..2 are removed. D2 is column 3 and moves by two to column 1, B2. B2..E2
  // is columns 1..4: its first end is in the block and settles at column 1, its last moves from 4
  // to 2, giving B2..C2.
  const struct {
    const char *before, *after;
  } cases[] = {
      {"=D2", "=B2"},                    // right of the block in its rows: moves left
      {"=B2", "=#REF"},                  // inside the deleted block: lost
      {"=D5", "=D5"},                    // outside the block's rows: stays
      {"=SUM(B2..E2)", "=sum(B2..C2)"},  // a range starting in the block keeps its right part
  };
  int row = 10;
  for (const auto &c : cases) enter(row++, 6, c.before);
  // The formulas start at row 10, below the block's rows, so they stay in column 6 while what they
  // name moves.
  ASSERT_EQ(edit(1, 2, 1, 2, 0, 0), 1);
  EXPECT_EQ(text(1, 1), "13");
  EXPECT_EQ(text(1, 2), "14");
  EXPECT_EQ(text(1, 3), "");
  EXPECT_EQ(text(2, 0), "20");
  EXPECT_EQ(text(4, 3), "43") << "rows outside the block keep their columns";
  row = 10;
  for (const auto &c : cases) EXPECT_EQ(text(row++, 6), c.after) << c.before;
}

TEST_F(InsertDeleteTest, InsertingColumnsSplitsARow) {
  for (int column = 0; column < 5; column++) enter(0, column, std::string(1, 'a' + column));
  enter(3, 0, "=E1");
  enter(3, 1, "=SUM(A1..E1)");
  ASSERT_EQ(edit(0, LAST, 2, 3, 1), 1);
  // A row is one run of slots from first to last. Two columns inserted at column 2 take the last
  // slot from 4 to 6, and the gap is held as empty slots inside the run.
  const RowVector *v = sheet_record_of(doc_, 0)->rows[0];
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->first, 0);
  EXPECT_EQ(v->last, 6);
  const std::vector<std::string> expected = {"a", "b", "", "", "c", "d", "e"};
  for (int column = 0; column < 7; column++) EXPECT_EQ(text(0, column), expected[column]);
  EXPECT_EQ(text(3, 0), "=G1");
  EXPECT_EQ(text(3, 1), "=sum(A1..G1)");
  // A row edit after the column edit checks that the rewritten reference can be adjusted again:
  // the formula goes from row 3 to row 4 and G1 becomes G2. The vector pointer v is not used after
  // this.
  EXPECT_EQ(insert_rows(0, 0), 1);
  EXPECT_EQ(text(4, 0), "=G2");
}

// A slot found for a cell may be kept while the row vector stamp stays the
// same (an evaluation keeps its formula's slot so): every edit that moves
// a row's slots within its vector raises the stamp.
TEST_F(InsertDeleteTest, ColumnEditsMovingSlotsRaiseTheRowVectorStamp) {
  // Every case has a row of its own with cells in columns 2..5 and edits one column of that row.
  // An edit at column 0 shifts the whole run, one at column 3 shifts just the part to its right.
  const struct {
    const char *name;
    int16_t c1, c2;
    int insert;
  } cases[] = {
      {"insertion left of the row", 0, 0, 1},
      {"deletion left of the row", 0, 0, 0},
      {"insertion splitting the row", 3, 3, 1},
      {"deletion cutting the row", 3, 3, 0},
  };
  int16_t row = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    for (int column = 2; column <= 5; column++) enter(row, column, std::to_string(column));
    // Taken after the entries, since filling the row may raise the stamp too; only the edit lies
    // between this reading and the comparison.
    const uint32_t stamp = row_vector_stamp;
    ASSERT_EQ(edit(row, row, c.c1, c.c2, c.insert), 1);
    EXPECT_NE(row_vector_stamp, stamp);
    // The cell holding 4 began in column 4, so one inserted column puts it at 5 and one deleted
    // column at 3.
    EXPECT_EQ(text(row, c.insert ? 5 : 3), "4") << "the cell moved with its row";
    row++;
  }
}

TEST_F(InsertDeleteTest, SizeRunsFollowWholeRowsAndColumns) {
  // The numbers are the last index of each run, starting with -1 and ending with LAST. Deleting
  // 5..7 takes 6 to 4 and 10 to 7; in the second case 5 and 6 both become 4 and are merged into
  // one run. Inserting three takes 32766 past the end, so that run merges with the final one.
  struct Case {
    std::vector<int> before;
    int insert, first, n;
    std::vector<int> after;
  } cases[] = {
      // A run ending inside the deleted band ends before it.
      {{-1, 2, 6, 10, LAST}, 0, 5, 3, {-1, 2, 4, 7, LAST}},
      {{-1, 2, 5, 6, 10, LAST}, 0, 5, 3, {-1, 2, 4, 7, LAST}},
      {{-1, 4, LAST}, 0, 5, 3, {-1, 4, LAST}},
      {{-1, 2, 6, LAST}, 1, 5, 3, {-1, 2, 9, LAST}},
      {{-1, 2, 32766, LAST}, 1, 5, 3, {-1, 2, LAST}},
  };
  for (const Case &c : cases) {
    std::vector<SizeRun> runs;
    for (int last : c.before) runs.push_back(SizeRun{static_cast<int16_t>(last), last + 100});
    int16_t count = static_cast<int16_t>(runs.size());
    // size_runs_shift has no parameter for the direction, so it must be set in the shared
    // insdel_edit before the call.
    insdel_edit.insert = static_cast<int16_t>(c.insert);
    size_runs_shift(runs.data(), &count, c.first, c.n);
    std::vector<int> got;
    for (int i = 0; i < count; i++) got.push_back(runs[i].last);
    EXPECT_EQ(got, c.after) << "case " << (&c - cases);
  }
  // Row heights belong to whole rows, so pushing down a block in one column must not touch them,
  // while inserting whole rows must still leave the final run ending at LAST. The last height is
  // changed for the test and put back at the end.
  const int16_t heights_before = doc_->row_height_count;
  const int32_t last_height = doc_->row_heights[heights_before - 1].size;
  doc_->row_heights[heights_before - 1].size = 999;
  ASSERT_EQ(edit(2, 4, 1, 1, 1, 1), 1);
  EXPECT_EQ(doc_->row_height_count, heights_before) << "a block edit leaves the sizes";
  ASSERT_EQ(insert_rows(0, 1), 1);
  EXPECT_EQ(doc_->row_heights[doc_->row_height_count - 1].last, LAST);
  doc_->row_heights[heights_before - 1].size = last_height;
}

// An absolute reference has the same code in every column, so the eight cells share one formula
// record. The edit must lead all of them to one new record; a use count of 8 shows that the
// sharing survived. Row 20 moves to 17 and $A$11 to $A$8.
TEST_F(InsertDeleteTest, SharedRowFormulaIsRewrittenOnce) {
  for (int column = 1; column <= 8; column++) enter(20, column, "=$A$11*2");
  // The comma makes the lookup run first; the formula index is then read from the state it filled.
  const uint16_t before = (cell_lookup(doc_, 0, 20, 1), cell_lookup_state.image.formula);
  ASSERT_EQ(delete_rows(5, 7), 1);
  cell_lookup(doc_, 0, 17, 1);
  const uint16_t after = cell_lookup_state.image.formula;
  EXPECT_NE(after, before);
  for (int column = 1; column <= 8; column++) {
    cell_lookup(doc_, 0, 17, column);
    EXPECT_EQ(cell_lookup_state.image.formula, after) << column;
    EXPECT_EQ(text(17, column), "=$A$8*2");
  }
  EXPECT_EQ(formula_record(doc_, before), nullptr) << "the old record is given up";
  EXPECT_EQ(formula_record(doc_, after)->use_count, 8);
}

TEST_F(InsertDeleteTest, NamesAndStoredRangesFollow) {
  LenString name[PSTR_MAX_LEN + 2], ref[PSTR_MAX_LEN + 2];
  make_current(doc_);
  ASSERT_EQ(name_define(to_pstr("block", name), to_pstr("$A$7..$B$13", ref)), 1);
  // A name that covers a column from the first row to the last stays 0..LAST after the deletion
  // and does not shrink by the three rows, so it goes on meaning the whole column.
  ASSERT_EQ(name_define(to_pstr("column", name), to_pstr("$C$1..$C$32768", ref)), 1);
  doc_->stored_ranges[0] = SheetBounds{6, 12, 0, 1};
  doc_->stored_ranges[1] = SheetBounds{5, 7, 0, 1};
  ASSERT_EQ(delete_rows(5, 7), 1);
  struct {
    const char *name;
    int first_row, last_row;
  } names[] = {{"block", 5, 9}, {"column", 0, LAST}};
  for (const auto &n : names) {
    // name_find leaves the found range in name_range, so it must succeed for each name before the
    // bounds below are read.
    ASSERT_GE(name_find(to_pstr(n.name, name), doc_), 0) << n.name;
    EXPECT_EQ(name_range.range.first_row, n.first_row) << n.name;
    EXPECT_EQ(name_range.range.last_row, n.last_row) << n.name;
  }
  EXPECT_EQ(doc_->stored_ranges[0].first_row, 5);
  EXPECT_EQ(doc_->stored_ranges[0].last_row, 9);
  EXPECT_EQ(doc_->stored_ranges[1].first_row, 5) << "a range inside the band keeps one row";
  EXPECT_EQ(doc_->stored_ranges[1].last_row, 5);
}

TEST_F(InsertDeleteTest, SheetQualifiedReferencesFollowFromAnySheet) {
  // These formulas are on the second sheet and do not move themselves; only their targets on
  // Sheet1 do. A9..A12 is rows 8..11 and becomes 5..8, written A6..A9.
  enter(doc_, 1, 0, 0, "=Sheet1!$A$10");
  enter(doc_, 1, 0, 1, "=Sheet1!A10");
  enter(doc_, 1, 0, 2, "=Sheet1!A7");
  enter(doc_, 1, 0, 3, "=SUM(Sheet1!A9..A12)");
  enter(10, 1, "=Sheet2!A10");
  // A reference that names the sheet it stands on is listed without the sheet name, so the
  // expected text is plain A7.
  enter(10, 2, "=Sheet1!A10");
  ASSERT_EQ(delete_rows(5, 7), 1);
  EXPECT_EQ(text(doc_, 1, 0, 0), "=Sheet1!$A$7");
  EXPECT_EQ(text(doc_, 1, 0, 1), "=Sheet1!A7");
  EXPECT_EQ(text(doc_, 1, 0, 2), "=#REF");
  EXPECT_EQ(text(doc_, 1, 0, 3), "=sum(Sheet1!A6..A9)");
  EXPECT_EQ(text(7, 1), "=Sheet2!A10") << "another sheet's cells did not move";
  EXPECT_EQ(text(7, 2), "=A7") << "its own sheet, named";
}

TEST_F(InsertDeleteTest, LockedCellsRefuseTheDeletion) {
  enter(6, 0, "kept");
  enter(10, 1, "=A7");
  // The lock and the protection are set after the entries, directly in the slot and the document.
  // The deletion must be refused before anything is changed, which the two texts at the end
  // confirm.
  cell_slot_find(doc_, 0, 6, 0)->state |= CELL_LOCKED;
  doc_->protection = 1;
  EXPECT_EQ(delete_rows(5, 7), 0);
  EXPECT_EQ(pending_error.pending_code, MSG_LOCKED_CELLS);
  doc_->protection = 0;
  EXPECT_EQ(text(6, 0), "kept");
  EXPECT_EQ(text(10, 1), "=A7");
}

// A document whose formulas name the test document through a link.
class ReferringDocumentTest : public InsertDeleteTest {
 protected:
  // The base SetUp comes first because the undo document is made from doc_. With
  // operation_record.undo_document set, an edit has a place to keep the old form of what it cannot
  // restore by moving back.
  void SetUp() override {
    InsertDeleteTest::SetUp();
    other_ = open("Other", 1);
    LenString name[PSTR_MAX_LEN + 2];
    operation_record.undo_document = doc_new_record(doc_, to_pstr("UNDOWS", name));
    ASSERT_NE(operation_record.undo_document, nullptr);
  }
  WorksheetDocument *other_ = nullptr;
};

TEST_F(ReferringDocumentTest, LinkedFormulasFollowAndAreKeptInTheShadow) {
  enter(other_, 0, 2, 0, "=Book:A10");
  enter(other_, 0, 2, 1, "=Book:A7");
  enter(other_, 0, 2, 2, "=SUM(Book:A1..A20)");
  enter(other_, 0, 2, 3, "=A10");
  ASSERT_EQ(delete_rows(5, 7), 1);
  // Row 9 moves to row 6, so the link follows to A7. The lost link is listed as plain #REF,
  // without the document name, and the range keeps its first row while its end goes from row 19 to
  // 16.
  EXPECT_EQ(text(other_, 0, 2, 0), "=Book:A7");
  EXPECT_EQ(text(other_, 0, 2, 1), "=#REF");
  EXPECT_EQ(text(other_, 0, 2, 2), "=sum(Book:A1..A17)");
  EXPECT_EQ(text(other_, 0, 2, 3), "=A10") << "its own cells did not move";
  WorksheetDocument *undo = operation_record.undo_document;
  ASSERT_EQ(undo->referrer_count, 1);
  // The undo document has one entry for each referring document. The entry's shadow is a document
  // that holds the old formulas at their own sheet, row and column, and only for those that needed
  // keeping.
  WorksheetDocument *shadow = undo->referrers[0].shadow;
  ASSERT_NE(shadow, nullptr);
  cell_lookup(shadow, 0, 2, 1);
  EXPECT_TRUE(cell_is_formula(cell_lookup_state.image.state)) << "the lost one's old form";
  cell_lookup(shadow, 0, 2, 3);
  EXPECT_FALSE(cell_is_formula(cell_lookup_state.image.state)) << "unchanged: nothing kept";
}

// A reference that merely moved is brought back by the opposite edit, so its old form need not be
// stored. A lost one has no target to move back from, so the formula is copied to the undo
// document at row 10, where it stood before the deletion.
TEST_F(ReferringDocumentTest, PreEditFormsGoToTheUndoDocument) {
  enter(10, 1, "=A7");
  enter(10, 2, "=A10");
  ASSERT_EQ(delete_rows(5, 7), 1);
  WorksheetDocument *undo = operation_record.undo_document;
  // text() lists a cell in the style of its document, and the undo document was not made by
  // open(), which sets the A1 style.
  undo->reference_style = REF_STYLE_A1;
  EXPECT_EQ(text(undo, 0, 10, 1), "=A7") << "kept at the formula's former place";
  cell_lookup(undo, 0, 10, 2);
  EXPECT_FALSE(cell_is_formula(cell_lookup_state.image.state)) << "a plain move keeps nothing";
}

TEST_F(ReferringDocumentTest, NamesCutByADeletionAreKept) {
  LenString name[PSTR_MAX_LEN + 2], ref[PSTR_MAX_LEN + 2];
  // Rows 5..7 are exactly the deleted band, so nothing of this range survives. The other name is
  // at row 19 and just moves up.
  ASSERT_EQ(name_define(to_pstr("inside", name), to_pstr("$A$6..$B$8", ref)), 1);
  ASSERT_EQ(name_define(to_pstr("below", name), to_pstr("$A$20", ref)), 1);
  // The indexes are taken before the deletion because a name whose range is gone can no longer be
  // found by name. Its record stays at the same index, marked OP_DELETED_REF, and the undo
  // document keeps the old record under that index too.
  const int inside = name_find(to_pstr("inside", name), doc_);
  const int below = name_find(to_pstr("below", name), doc_);
  ASSERT_EQ(delete_rows(5, 7), 1);
  EXPECT_LT(name_find(to_pstr("inside", name), doc_), 0) << "its range is gone";
  WorksheetDocument *undo = operation_record.undo_document;
  ASSERT_GT(undo->name_count, inside);
  ASSERT_NE(undo->names[inside], nullptr);
  EXPECT_EQ(from_pstr(name_record_text(undo->names[inside])), "inside");
  EXPECT_EQ(doc_->names[inside]->code[0], OP_DELETED_REF);
  EXPECT_NE(undo->names[inside]->code[0], OP_DELETED_REF) << "kept as it was";
  EXPECT_EQ(undo->names[below], nullptr) << "a name that only moved is not kept";
}

TEST_F(ReferringDocumentTest, AFullReferrerTableRefusesBeforeAnythingMoves) {
  enter(other_, 0, 0, 0, "=Book:A10");
  enter(9, 0, "ten");
  // The undo document's table, which takes the referrers of a deletion,
  // holds 256 documents that are not open.
  WorksheetDocument *undo = operation_record.undo_document;
  undo->referrers = static_cast<DocLink *>(mem_alloc_zero(DOC_LINKS_MAX * sizeof(DocLink)));
  for (int i = 0; i < DOC_LINKS_MAX; i++) {
    // The literal is a length byte of 1 followed by "x". Every entry gets its own copy, so no two
    // entries share a name pointer.
    undo->referrers[i].name = pstr_dup(reinterpret_cast<const LenString *>("\x01x"));
  }
  undo->referrer_count = DOC_LINKS_MAX;
  // The linked formula makes "Other" a referrer that needs an entry in the full table. The refusal
  // must come before the first cell or reference changes, so both A10 and the link to it read as
  // before.
  EXPECT_EQ(delete_rows(2, 3), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_NO_ROOM_TO_INSERT);
  EXPECT_EQ(text(9, 0), "ten");
  EXPECT_EQ(text(other_, 0, 0, 0), "=Book:A10");
}

TEST_F(InsertDeleteTest, BlockMoveReferences) {
  for (int row = 0; row < 3; row++) enter(row, 0, std::to_string(row + 1));
  // The block A1..A3 goes to C1..C3. A reference follows when it lies entirely inside the source.
  // One that partly overlaps the source has no single place to go, and one to the destination
  // names cells that are replaced, so both are lost.
  const struct {
    const char *before, *after;
  } cases[] = {
      {"=SUM(A1..A3)", "=sum(C1..C3)"},  // wholly inside the source: follows
      {"=A2", "=C2"},
      {"=C2", "=#REF"},                 // overwritten by the moved block
      {"=SUM(A1..A10)", "=sum(#REF)"},  // meets the source without lying in it
      {"=E5", "=E5"},
  };
  int row = 5;
  for (const auto &c : cases) enter(row++, 1, c.before);
  const int16_t source_rows[2] = {0, 2}, source_columns[2] = {0, 0};
  const int16_t dest_rows[2] = {0, 2}, dest_columns[2] = {2, 2};
  // This call rewrites references only and moves no cells. Here the cells stay in place, as only
  // the formulas in column B are examined.
  ASSERT_EQ(block_move_references(doc_, 0, source_rows, source_columns, dest_rows, dest_columns),
            1);
  row = 5;
  for (const auto &c : cases) EXPECT_EQ(text(row++, 1), c.after) << c.before;
}

TEST_F(InsertDeleteTest, MovedFormulasKeepTheirTargets) {
  for (int row = 0; row < 3; row++) enter(row, 0, std::to_string(row + 1));
  // A relative reference is held as an offset from its cell, so the slot copied two columns to the
  // right would name C1 until block_move_references corrects the offset. B1 is empty, so only rows
  // 1 and 2 are carried over.
  enter(1, 1, "=A1*2");  // moves with the block to D2
  enter(2, 1, "=F5");    // to D3: its target stays
  // The cut block B1..B3 pasted at D1..D3: the cells move first.
  for (int row = 1; row <= 2; row++) {
    // Room is made before any slot is looked up, since the slot at column 3 must exist and making
    // room may move the row's slots. Emptying the source slot afterwards leaves the formula with a
    // single user.
    ASSERT_EQ(cell_make_room(doc_, 0, row, 3, 3), 1);
    *cell_slot_find(doc_, 0, row, 3) = *cell_slot_find(doc_, 0, row, 1);
    *cell_slot_find(doc_, 0, row, 1) = CellSlot{};
  }
  // This formula stands outside the block and still names the old places, though their cells have
  // already gone; the rewriting must turn it towards column D.
  enter(6, 0, "=B2+B3");
  const int16_t source_rows[2] = {0, 2}, source_columns[2] = {1, 1};
  const int16_t dest_rows[2] = {0, 2}, dest_columns[2] = {3, 3};
  ASSERT_EQ(block_move_references(doc_, 0, source_rows, source_columns, dest_rows, dest_columns),
            1);
  EXPECT_EQ(text(1, 3), "=A1*2");
  EXPECT_EQ(text(2, 3), "=F5");
  EXPECT_EQ(text(6, 0), "=D2+D3");
}

TEST_F(InsertDeleteTest, UndoReversesWithoutLosingReferences) {
  // Three rows inserted at row 5 take A11 from row 10 to 13, written A14, and stretch the range's
  // end from A20 to A23. Deleting the same rows as an undo must give back each starting formula.
  const struct {
    const char *before, *inserted;
  } cases[] = {
      {"=A11", "=A14"},
      {"=SUM(A1..A20)", "=sum(A1..A23)"},
      {"=A5", "=A5"},
  };
  int column = 1;
  for (const auto &c : cases) enter(0, column++, c.before);
  ASSERT_EQ(insert_rows(5, 7), 1);
  column = 1;
  for (const auto &c : cases) EXPECT_EQ(text(0, column++), c.inserted) << c.before;
  undo_in_progress = 1;
  // The result is kept and checked only after undo_in_progress is cleared; a failed ASSERT leaves
  // the test at once and would otherwise leave the flag set for later tests.
  const int reversed = delete_rows(5, 7);
  undo_in_progress = 0;
  ASSERT_EQ(reversed, 1);
  column = 1;
  for (const auto &c : cases) {
    // The listing writes SUM in lower case, so the one case that starts with "=S" is compared with
    // a spelled-out text instead of its typed form.
    EXPECT_EQ(text(0, column++), c.before[1] == 'S' ? "=sum(A1..A20)" : c.before) << c.before;
  }
}

TEST_F(InsertDeleteTest, ObjectAnchorsFollowTheirRows) {
  auto *object = static_cast<DrawObject *>(mem_alloc_zero(sizeof(DrawObject)));
  ASSERT_NE(object, nullptr);
  object->type = OBJECT_LINE;
  object->first_row = 8;
  object->last_row = 12;
  object->first_column = 1;
  object->last_column = 2;
  // From here the object belongs to the sheet's list and is released with the document, so the
  // test does not free it.
  sheet_record_of(doc_, 0)->objects = object;
  ASSERT_EQ(delete_rows(5, 7), 1);
  EXPECT_EQ(object->first_row, 5);
  EXPECT_EQ(object->last_row, 9);
  // Inserting a whole column at the left moves both column anchors by one and leaves the row
  // anchors alone.
  ASSERT_EQ(edit(0, LAST, 0, 0, 1), 1);
  EXPECT_EQ(object->first_column, 2);
  EXPECT_EQ(object->last_column, 3);
  // An anchor inside a deleted band keeps one row, its fractions in order.
  object->fractions[FRACTION_FIRST_ROW] = 200;
  object->fractions[FRACTION_LAST_ROW] = 10;
  // By now the anchors are rows 5..9, all inside 4..20, so both end at row 4. In one row the
  // fractions 200 and 10 would put the object's end above its start, so the last is raised to 200.
  ASSERT_EQ(delete_rows(4, 20), 1);
  EXPECT_EQ(object->first_row, 4);
  EXPECT_EQ(object->last_row, 4);
  EXPECT_EQ(object->fractions[FRACTION_LAST_ROW], 200);
}

TEST_F(InsertDeleteTest, TextBoxFormulasFollow) {
  // A text box on the sheet showing the formula =A10.
  current_row = current_column = 0;
  // The compiled code depends on the cell it is compiled for, so current_row and current_column
  // are set to 0 first, both here and before the comparison compile below. Otherwise the bytes
  // could differ for the same target.
  const int length = compile_formula_text("A10");
  ASSERT_GT(length, 0);
  uint16_t index = 0;
  // Stored at once, because compile_code_start refers to the latest compilation and the next one
  // replaces it. The control keeps only the index of the stored formula.
  ASSERT_EQ(formula_store(doc_, 0, compile_code_start, static_cast<size_t>(length), &index, 0), 1);
  auto *control = static_cast<ControlRecord *>(mem_alloc_zero(sizeof(ControlRecord)));
  auto *host = static_cast<DrawObject *>(mem_alloc_zero(sizeof(DrawObject)));
  ASSERT_TRUE(control != nullptr && host != nullptr);
  control->type = CONTROL_TEXT_BOX;
  control->flags = CONTROL_HAS_FORMULAS;
  control->text.refs = static_cast<LiveRef *>(mem_alloc_zero(sizeof(LiveRef)));
  control->text.ref_count = 1;
  control->text.refs[0].formula = static_cast<int16_t>(index);
  host->type = OBJECT_CONTROL_HOST;
  host->data = control;
  host->first_row = host->last_row = 1;
  sheet_record_of(doc_, 0)->objects = host;
  ASSERT_EQ(delete_rows(5, 7), 1);
  // The rewritten formula gets another index, so the control's reference must be changed along
  // with it. An index left as it was would name the record from before the edit.
  const uint16_t now = static_cast<uint16_t>(control->text.refs[0].formula);
  EXPECT_NE(now, index);
  size_t size = 0;
  const uint8_t *code = doc_formula_code(doc_, now, &size);
  ASSERT_NE(code, nullptr);
  current_row = current_column = 0;
  const int again = compile_formula_text("A7");
  ASSERT_EQ(static_cast<size_t>(again), size);
  EXPECT_EQ(std::memcmp(code, compile_code_start, size), 0) << "it names A7 now";
  // The objects free a control with its host; without them the model
  // frees the host alone.
  host->data = nullptr;
  // The refs are reached through the control, so they have to be freed before it.
  mem_free_and_null(&control->text.refs);
  mem_free_and_null(&control);
}

TEST_F(InsertDeleteTest, DeletingASheetCutsItsReferences) {
  WorksheetDocument *three = open("Three", 3);
  make_current(three);
  enter(three, 0, 0, 0, "=Sheet2!A1");
  enter(three, 0, 0, 1, "=Sheet3!A1");
  enter(three, 0, 0, 2, "=SUM(Sheet2!A1..B2)");
  enter(three, 0, 0, 3, "=A1");
  // Gives the sheet that is to go a cell of its own, so that the deletion removes content and not
  // just an empty sheet.
  enter(three, 1, 0, 0, "on the deleted sheet");
  LenString name[PSTR_MAX_LEN + 2], ref[PSTR_MAX_LEN + 2];
  ASSERT_EQ(name_define(to_pstr("gone", name), to_pstr("Sheet2!$A$1", ref)), 1);
  enter(three, 0, 0, 4, "=gone");
  // Index 1 is Sheet2. Sheet3 then moves from index 2 to 1, but a reference to it must still list
  // under its own name, while references into Sheet2 are cut as they are for deleted rows.
  ASSERT_EQ(sheet_delete(nullptr, current_document, 1), 1);
  EXPECT_EQ(text(three, 0, 0, 0), "=#REF");
  EXPECT_EQ(text(three, 0, 0, 1), "=Sheet3!A1");
  EXPECT_EQ(text(three, 0, 0, 2), "=sum(#REF)");
  EXPECT_EQ(text(three, 0, 0, 3), "=A1");
  EXPECT_NE(text(three, 0, 0, 4), "=gone");
}

TEST_F(InsertDeleteTest, DeletingASheetCutsLinkedReferences) {
  WorksheetDocument *three = open("Three", 3);
  // The formulas are in "Book" and reach the deleted sheet through a document link, so deleting a
  // sheet has to rewrite other open documents as well as its own.
  enter(doc_, 0, 0, 0, "=Three:Sheet2!A1");
  enter(doc_, 0, 0, 1, "=Three:Sheet3!A1");
  enter(doc_, 0, 0, 2, "=SUM(Three:Sheet2!A1..B2)");
  make_current(three);
  ASSERT_EQ(sheet_delete(nullptr, current_document, 1), 1);
  EXPECT_EQ(text(doc_, 0, 0, 0), "=#REF");
  EXPECT_EQ(text(doc_, 0, 0, 1), "=Three:Sheet3!A1");
  EXPECT_EQ(text(doc_, 0, 0, 2), "=sum(#REF)");
}

TEST_F(ReferringDocumentTest, LinkedNamesFollow) {
  // The name must belong to "Other" while its range lies in "Book", so that document is current
  // for the definition. "Book" is made current again before its rows are deleted.
  make_current(other_);
  LenString name[PSTR_MAX_LEN + 2], ref[PSTR_MAX_LEN + 2];
  ASSERT_EQ(name_define(to_pstr("far", name), to_pstr("Book:$A$10", ref)), 1);
  enter(other_, 0, 0, 0, "=far");
  make_current(doc_);
  ASSERT_EQ(delete_rows(5, 7), 1);
  ASSERT_GE(name_find(to_pstr("far", name), other_), 0);
  // A10 is row 9, below the deleted band, so the name now starts three rows higher at row 6.
  EXPECT_EQ(name_range.range.first_row, 6);
}

TEST_F(InsertDeleteTest, ColumnsDeletedWithTheirWidths) {
  for (int column = 0; column < 6; column++) enter(2, column, std::to_string(column));
  enter(4, 0, "=F3+SUM(B3..E3)+$D$3");
  SizeRun runs[3] = {{-1, 300}, {3, 1000}, {LAST, 2000}};
  SizeRun *widths = doc_->column_widths;
  const int16_t count = doc_->column_width_count;
  doc_->column_widths = runs;
  doc_->column_width_count = 3;
  const int ok = edit(0, LAST, 2, 3, 0);
  // The widths used by the edit are an array on the stack, so the document's own pointer is put
  // back before the ASSERT can leave the test; freeing the document would otherwise meet the stack
  // array. The count is restored once it has been checked.
  doc_->column_widths = widths;
  ASSERT_EQ(ok, 1);
  EXPECT_EQ(doc_->column_width_count, 3);
  // Columns 2..3 are deleted, so the run that ended at column 3 now ends at column 1. The first
  // run stays at -1 and the final one at LAST, which keeps the count at 3.
  EXPECT_EQ(runs[1].last, 1) << "the run ending in the band ends before it";
  doc_->column_width_count = count;
  EXPECT_EQ(text(2, 2), "4");
  EXPECT_EQ(text(2, 3), "5");
  // F3 goes from column 5 to 3, B3..E3 shrinks from columns 1..4 to 1..2, and $D$3 stood in the
  // band and is lost.
  EXPECT_EQ(text(4, 0), "=D3+sum(B3..C3)+#REF");
}

// Random edits over formulas that name cells and ranges near the sheet's
// edges: every formula still lists, the sanitizers see no fault.
TEST_F(InsertDeleteTest, RandomEditsKeepFormulasSound) {
  // A fixed seed and a generator of its own make the test repeat the same edits each time it is
  // run, so a failure can be reproduced.
  unsigned seed = 20;
  auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    // The lowest eight bits are dropped because the low bits of such a generator repeat after
    // short cycles. The result lies in 0..n - 1, and the unsigned product may wrap without harm.
    return static_cast<int>((seed >> 8) % static_cast<unsigned>(n));
  };
  // Rows close to both ends, so that deletions cut references near the top and insertions push
  // others past the last row. The + 1 turns an index into the number written in a formula, and the
  // letters run from A to F.
  const int picks[] = {0, 1, 2, 5, 9, 30, 32760, 32766, 32767};
  auto cell = [&]() {
    return std::string(1, static_cast<char>('A' + next(6))) + std::to_string(picks[next(9)] + 1);
  };
  for (int i = 0; i < 40; i++) {
    const std::string formula = "=SUM(" + cell() + ".." + cell() + ")+" + cell() + "+Sheet2!" +
                                cell() + "+SUM(Sheet2!" + cell() + ".." + cell() + ")";
    // Formulas stand right of the cells they name: no cycles.
    enter(next(12), 8 + next(6), formula);
    enter(doc_, 1, next(12), 8 + next(6), "=Sheet1!" + cell() + "+" + cell());
  }
  for (int i = 0; i < 60; i++) {
    // The spans stay small and near the top left, one to three rows and one or two columns, so the
    // edits often meet the cells and targets made above.
    const int16_t a = static_cast<int16_t>(next(10)), b = static_cast<int16_t>(a + next(3));
    const int16_t c = static_cast<int16_t>(next(6)), d = static_cast<int16_t>(c + next(2));
    // Two of the four values reach the default case, so blocks come up about twice as often as
    // whole rows or whole columns.
    switch (next(4)) {
      case 0:
        edit(a, b, 0, LAST, next(2));
        break;
      case 1:
        edit(0, LAST, c, d, next(2));
        break;
      default:
        edit(a, b, c, d, next(2), next(2));
        break;
    }
    // The result of an edit is ignored, since a refusal is allowed here; the error is cleared so
    // that each edit starts with none pending.
    pending_error = PendingError{};
  }
  for (int sheet = 0; sheet < 2; sheet++) {
    for (int row = 0; row < 40; row++) {
      // The text is thrown away on purpose. Listing a cell walks its formula's code, which is
      // enough to bring out a damaged formula.
      for (int column = 0; column < 20; column++) text(doc_, sheet, row, column);
    }
  }
}

}  // namespace
