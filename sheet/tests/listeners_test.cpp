// Cell change listeners: handles and their reuse, the cell listeners' veto,
// and what range listeners hear of stores, range operations, structural
// changes, recalculation and a document going away.
#include "sheet/listeners.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "foundation/value.h"
#include "sheet/tests/sheet_cells_fixture.h"

namespace {

using Cell = std::tuple<int, int, int>;  // sheet, row, column

// An owned copy of an event, so tests can compare it after the notification has returned.
struct Heard {
  int32_t handle;
  int32_t kind;
  std::vector<Cell> cells;
};

// Callbacks are plain functions, so they record into globals; the order of entries is the order in
// which listeners were told.
std::vector<Heard> heard;

// Goes by the event's count, so an event that lists nothing, such as CHANGE_TOO_MANY, gives an
// empty vector without the cell pointer being read.
Heard copy_event(int32_t handle, const ListenerEvent *event) {
  Heard h{handle, event->kind, {}};
  const ListenerCell *cells = listener_event_cells(event);
  for (int32_t i = 0; i < event->count; i++)
    h.cells.emplace_back(cells[i].sheet, cells[i].row, cells[i].column);
  return h;
}

void record_event(int32_t handle, const ListenerEvent *event, void *) {
  heard.push_back(copy_event(handle, event));
}

std::vector<int> asked;  // handles of the cell listeners asked, in order

// Returning 1 lets the value through and passes the question on to the next listener.
int16_t accept(int32_t handle, const ValueRecord *, void *) {
  asked.push_back(handle);
  return 1;
}
// Returning 0 vetoes the value; the handle is still noted, so tests can see who was asked.
int16_t refuse(int32_t handle, const ValueRecord *, void *) {
  asked.push_back(handle);
  return 0;
}

class ListenersTest : public SheetCellsTest {
 protected:
  // The recording globals outlast a single test, so each one starts by emptying them.
  void SetUp() override {
    SheetCellsTest::SetUp();
    heard.clear();
    asked.clear();
  }

  // Bounds go sheets, rows, columns. By default the mask takes all four groups of changes, so
  // tests about masks pass their own. The result is the handle, or -1 when refused.
  int32_t watch(int first_sheet, int last_sheet, int r1, int r2, int c1, int c2,
                int32_t mask = LISTEN_VALUES | LISTEN_KIND4 | LISTEN_FORMULAS | LISTEN_STRUCTURE,
                RangeListenerFn fn = record_event) {
    return add_range_listener(doc_, first_sheet, last_sheet, r1, r2, c1, c2, mask, fn, nullptr);
  }
};

TEST_F(ListenersTest, RemovedHandlesAreReused) {
  EXPECT_EQ(add_cell_listener(doc_, 0, 1, 1, accept, nullptr), 0);
  EXPECT_EQ(add_cell_listener(doc_, 0, 1, 2, accept, nullptr), 1);
  // Handles are table slots: the freed 0 goes to the next listener, and the count of 2 shows that
  // no third slot was added.
  remove_cell_listener(0);
  EXPECT_EQ(add_cell_listener(doc_, 0, 1, 3, accept, nullptr), 0);
  EXPECT_EQ(listener_tables.cell_count, 2);

  EXPECT_EQ(watch(0, 0, 0, 1, 0, 1), 0);
  remove_range_listener(0);
  EXPECT_EQ(watch(0, 0, 0, 1, 0, 1), 0);
  EXPECT_EQ(listener_tables.range_count, 1);
}

TEST_F(ListenersTest, RemovingTwiceDoesNotHandOutOneSlotTwice) {
  ASSERT_EQ(add_cell_listener(doc_, 0, 1, 1, accept, nullptr), 0);
  remove_cell_listener(0);
  // If a repeated removal freed the slot twice, both of the following adds would be given handle
  // 0; the second must get 1.
  remove_cell_listener(0);
  remove_cell_listener(7);  // outside the table
  remove_cell_listener(-1);
  EXPECT_EQ(add_cell_listener(doc_, 0, 1, 1, accept, nullptr), 0);
  EXPECT_EQ(add_cell_listener(doc_, 0, 1, 2, accept, nullptr), 1);

  ASSERT_EQ(watch(0, 0, 0, 1, 0, 1), 0);
  remove_range_listener(0);
  remove_range_listener(0);
  EXPECT_EQ(watch(0, 0, 0, 1, 0, 1), 0);
  EXPECT_EQ(watch(0, 0, 0, 1, 0, 1), 1);
}

TEST_F(ListenersTest, BadArgumentsAreRefused) {
  // Each case has one bad argument. The document has sheets 0 to 2, so 3 is the first index past
  // the end.
  struct Case {
    bool null_document;
    int sheet, row, column;
  } cases[] = {
      {true, 0, 0, 0}, {false, -1, 0, 0}, {false, 3, 0, 0}, {false, 0, -1, 0}, {false, 0, 0, -1},
  };
  for (const Case &c : cases) {
    WorksheetDocument *d = c.null_document ? nullptr : doc_;
    EXPECT_EQ(add_cell_listener(d, c.sheet, c.row, c.column, accept, nullptr), -1);
    // The bad value is placed as last sheet, first row or last column while the opposite bound
    // stays valid, so one bad bound is enough for a refusal.
    EXPECT_EQ(add_range_listener(d, 0, c.sheet, c.row, 1, 0, c.column, LISTEN_VALUES, record_event,
                                 nullptr),
              -1);
  }
  // A refused call must not use up a slot.
  EXPECT_EQ(listener_tables.cell_count, 0);
  EXPECT_EQ(listener_tables.range_count, 0);
}

TEST_F(ListenersTest, FirstRefusalStopsTheQuestion) {
  ValueRecord value{};
  value.number = 5;
  // Without a listener on the cell the answer is yes.
  EXPECT_EQ(call_cell_listeners(doc_, 0, 1, 1, &value), 1);  // nobody asked

  add_cell_listener(doc_, 0, 1, 1, refuse, nullptr);  // 0
  add_cell_listener(doc_, 0, 1, 1, accept, nullptr);  // 1
  add_cell_listener(doc_, 0, 1, 2, accept, nullptr);  // 2: another cell
  EXPECT_EQ(call_cell_listeners(doc_, 0, 1, 1, &value), 0);
  // Listener 1 watches the same cell but is not asked once listener 0 has refused.
  EXPECT_EQ(asked, std::vector<int>{0});

  asked.clear();
  remove_cell_listener(0);
  // With the refusing listener gone the question reaches listener 1. Listener 2 is never asked,
  // since it watches column 2.
  EXPECT_EQ(call_cell_listeners(doc_, 0, 1, 1, &value), 1);
  EXPECT_EQ(asked, std::vector<int>{1});
}

TEST_F(ListenersTest, EveryStoreIsHeard) {
  watch(0, 0, 0, 9, 0, 9, LISTEN_VALUES);
  // The stores go through the fixture's helpers, not through notify_listeners, so this checks that
  // storing a cell itself sends the notification.
  ASSERT_TRUE(number(0, 2, 3, 1.5));
  ASSERT_TRUE(text(0, 4, 5, "hello"));
  ASSERT_TRUE(number(0, 20, 3, 1));  // outside the rectangle
  ASSERT_TRUE(number(1, 2, 3, 1));   // another sheet
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].kind, CHANGE_VALUES);
  EXPECT_EQ(heard[0].cells, std::vector<Cell>{Cell(0, 2, 3)});
  EXPECT_EQ(heard[1].cells, std::vector<Cell>{Cell(0, 4, 5)});
}

TEST_F(ListenersTest, ReversedRowsWatchTheSameRectangle) {
  // Rows 5 to 2 and columns 4 to 1 are both given backwards and are put in order when the listener
  // is added.
  watch(0, 0, 5, 2, 4, 1);
  notify_listeners(doc_, 0, 0, 9, 0, 0x7fff, CHANGE_VALUES);
  ASSERT_EQ(heard.size(), 1u);
  std::vector<Cell> expected;
  // The 16 cells are expected row by row, columns running fastest.
  for (int r = 2; r <= 5; r++) {
    for (int c = 1; c <= 4; c++) expected.emplace_back(0, r, c);
  }
  EXPECT_EQ(heard[0].cells, expected);
}

TEST_F(ListenersTest, AWholeRowListsOnlyTheIntersection) {
  watch(0, 0, 0, 0x7fff, 0, 0x7fff);
  // The listener watches the whole sheet, but only row 7 changed: 0x7fff + 1 = 32768 cells, listed
  // from column 0 to 0x7fff.
  notify_listeners(doc_, 0, 7, 7, 0, 0x7fff, CHANGE_VALUES);
  ASSERT_EQ(heard.size(), 1u);
  ASSERT_EQ(heard[0].cells.size(), 32768u);
  EXPECT_EQ(heard[0].cells.front(), Cell(0, 7, 0));
  EXPECT_EQ(heard[0].cells.back(), Cell(0, 7, 0x7fff));
}

TEST_F(ListenersTest, AChangeTooLargeToListIsKindOne) {
  watch(0, 0, 0, 0x7fff, 0, 0x7fff);
  watch(0, 0, 3, 3, 3, 3);
  // The limit applies to what each listener would be sent, not to the change. The first listener's
  // share is the whole sheet, so it gets only the kind; the second's is one cell and is listed as
  // usual.
  notify_listeners(doc_, 0, 0, 0x7fff, 0, 0x7fff, CHANGE_VALUES);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].kind, CHANGE_TOO_MANY);
  EXPECT_TRUE(heard[0].cells.empty());
  EXPECT_EQ(heard[1].kind, CHANGE_VALUES);
  EXPECT_EQ(heard[1].cells, std::vector<Cell>{Cell(0, 3, 3)});
}

TEST_F(ListenersTest, MasksAndSheetsChooseTheListeners) {
  struct Case {
    int kind;
    int32_t mask;
    bool heard;
  } cases[] = {
      {CHANGE_RANGE_OP, LISTEN_VALUES, true},
      {CHANGE_VALUES, LISTEN_VALUES, true},
      {CHANGE_RANGE_OP_4, LISTEN_VALUES, false},
      {CHANGE_RANGE_OP_4, LISTEN_KIND4, true},
      {CHANGE_REFS_REGISTERED, LISTEN_FORMULAS, true},
      {CHANGE_REFS_UNREGISTERED, LISTEN_VALUES, false},
      {CHANGE_STRUCTURE_ROWS, LISTEN_VALUES, false},
      {CHANGE_STRUCTURE_COLUMNS, LISTEN_STRUCTURE, true},
      {9, 0xff, false},
      {CHANGE_RECALC_DONE, 0xff, false},
  };
  // The change at row 1, column 1 of sheet 1 lies inside each watched range, so only kind and mask
  // decide. Kind 9 and CHANGE_RECALC_DONE are not passed on here even with mask 0xff.
  for (const Case &c : cases) {
    heard.clear();
    int32_t h = watch(0, 1, 0, 9, 0, 9, c.mask);
    notify_listeners(doc_, 1, 1, 1, 1, 1, c.kind);
    EXPECT_EQ(heard.size(), c.heard ? 1u : 0u) << "kind " << c.kind << " mask " << c.mask;
    // Removed after each case, so the next one is heard by a single listener.
    remove_range_listener(h);
  }
  heard.clear();
  // Sheets 1 to 0 are read as 0 to 1: the change on sheet 2 goes unheard, the one on sheet 0
  // arrives.
  watch(1, 0, 0, 9, 0, 9);  // sheets given the other way round
  notify_listeners(doc_, 2, 1, 1, 1, 1, CHANGE_VALUES);
  notify_listeners(doc_, 0, 1, 1, 1, 1, CHANGE_VALUES);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].cells, std::vector<Cell>{Cell(0, 1, 1)});
}

TEST_F(ListenersTest, StructuralChangesCarryTwoCorners) {
  watch(0, 0, 0, 9, 0, 9, LISTEN_STRUCTURE);
  watch(0, 0, 0, 9, 0, 9, LISTEN_VALUES);
  // The corners are those of the change itself and are not cut to the watched 10 by 10 area: row
  // 400 and column 0x7fff arrive as given. Only the first listener's mask includes structure.
  notify_listeners(doc_, 0, 2, 400, 1, 0x7fff, CHANGE_STRUCTURE_ROWS);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].handle, 0);
  EXPECT_EQ(heard[0].kind, CHANGE_STRUCTURE_ROWS);
  EXPECT_EQ(heard[0].cells, (std::vector<Cell>{Cell(0, 2, 1), Cell(0, 400, 0x7fff)}));

  heard.clear();
  // The listener that asked only for values is told as well, and the last argument 5 arrives as
  // kind 14.
  notify_sheet_structure(doc_, 0, 5, 6, 0, 0x7fff, 5);  // no mask test
  ASSERT_EQ(heard.size(), 2u);
  for (const Heard &h : heard) {
    EXPECT_EQ(h.kind, 14);
    EXPECT_EQ(h.cells, (std::vector<Cell>{Cell(0, 5, 0), Cell(0, 6, 0x7fff)}));
  }
}

TEST_F(ListenersTest, RecalculationDoneAndDocumentGone) {
  LenString path[PSTR_MAX_LEN + 2];
  WorksheetDocument *other = doc_new_record(nullptr, to_pstr("Other", path));  // Book's sheets
  ASSERT_NE(other, nullptr);
  watch(0, 0, 0, 1, 0, 1);                                                            // 0
  add_range_listener(other, 0, 0, 0, 1, 0, 1, LISTEN_VALUES, record_event, nullptr);  // 1
  add_cell_listener(doc_, 0, 0, 0, accept, nullptr);

  // Only the listeners of the given document are told, so handle 1, which belongs to the other
  // document, stays silent.
  notify_recalc_done(doc_);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].kind, CHANGE_RECALC_DONE);
  EXPECT_EQ(heard[0].handle, 0);

  heard.clear();
  // Range listeners hear CHANGE_DOCUMENT_GONE before they are dropped. Cell listeners go too,
  // which is why the later question is answered yes with nobody asked.
  listeners_drop_document(doc_);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].kind, CHANGE_DOCUMENT_GONE);
  heard.clear();
  notify_listeners(doc_, 0, 0, 0, 0, 0, CHANGE_VALUES);
  EXPECT_TRUE(heard.empty());
  ValueRecord value{};
  EXPECT_EQ(call_cell_listeners(doc_, 0, 0, 0, &value), 1);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(watch(0, 0, 0, 1, 0, 1), 0);  // the freed slot again
  doc_free(other, 1);
}

TEST_F(ListenersTest, RecalculatedCellsAreListedByDisplayOrder) {
  ASSERT_TRUE(number(0, 1, 1, 1));
  ASSERT_TRUE(number(0, 1, 2, 1));
  ASSERT_TRUE(number(2, 3, 1, 1));
  ASSERT_TRUE(number(1, 5, 5, 1));  // outside the rectangle
  // The marks are set by hand in place of a recalculation; notify_recalculated_cells collects the
  // cells that carry them.
  slot(0, 1, 2)->marks |= CELL_MARK_RECALC;
  slot(2, 3, 1)->marks |= CELL_MARK_RECALC;
  slot(1, 5, 5)->marks |= CELL_MARK_RECALC;
  ASSERT_EQ(sheet_move(current_document, 2, 0), 1);  // tab order: ids 2, 0, 1
  heard.clear();
  // A sheet range runs between tab positions, not ids. Sheet 0 is now at position 1 and sheet 2 at
  // position 0, so the range covers those two and leaves out sheet 1, and sheet 2's cell is listed
  // first.
  watch(0, 2, 0, 4, 0, 4, LISTEN_VALUES);  // positions 1 and 0
  // Sheet 1 has a marked cell, but at row 5, column 5, outside the rectangle. A listener with
  // nothing to list is not told at all.
  watch(1, 1, 0, 4, 0, 4, LISTEN_VALUES);  // no marked cell
  watch(0, 2, 0, 4, 0, 4, LISTEN_KIND4);   // not for values
  notify_recalculated_cells();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].kind, CHANGE_VALUES);
  EXPECT_EQ(heard[0].cells, (std::vector<Cell>{Cell(2, 3, 1), Cell(0, 1, 2)}));
}

// A listener that adds another and removes itself while it is told: the
// new one is told in the same walk, and the table may have moved.
int32_t added_during_walk = -1;
// The new listener is added before the old one is removed, so it gets a new slot. The other way
// round it would take over the freed slot of the listener being told.
void replace_self(int32_t handle, const ListenerEvent *event, void *) {
  heard.push_back(copy_event(handle, event));
  added_during_walk =
      add_range_listener(event->document, 0, 0, 0, 9, 0, 9, LISTEN_VALUES, record_event, nullptr);
  remove_range_listener(handle);
}

TEST_F(ListenersTest, ListenersMayChangeTheTableWhileTold) {
  // Slot 0 records the change, adds slot 1 and frees itself. The walk then reaches slot 1, which
  // records the same change, hence two entries from one notification. The second notification
  // finds slot 1 alone.
  watch(0, 0, 0, 9, 0, 9, LISTEN_VALUES, replace_self);
  notify_listeners(doc_, 0, 1, 1, 1, 1, CHANGE_VALUES);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1].handle, added_during_walk);
  EXPECT_EQ(added_during_walk, 1);
  heard.clear();
  notify_listeners(doc_, 0, 1, 1, 1, 1, CHANGE_VALUES);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].handle, 1);
}

// A listener that stores a cell (a nested notification) before it reads its
// own event: its event must be intact.
WorksheetDocument *nested_document;
std::vector<Heard> read_after_store;
// The stored cell at row 30, column 30 lies outside this listener's own rectangle of 0 to 5, so
// the nested notification does not call it again.
void store_then_read(int32_t handle, const ListenerEvent *event, void *) {
  CellImage tmpl{};
  store_cell(nested_document, 0, 30, 30, nullptr, &tmpl, STORE_NUMBER, 0);
  read_after_store.push_back(copy_event(handle, event));
}

TEST_F(ListenersTest, ANestedNotificationKeepsTheOuterEvent) {
  nested_document = doc_;
  read_after_store.clear();
  // Being first in the table, this listener runs its store before the second has heard the outer
  // change. That is why the nested cell comes first in heard and the outer four cells second.
  watch(0, 0, 0, 5, 0, 5, LISTEN_VALUES, store_then_read);
  watch(0, 0, 0, 40, 0, 40, LISTEN_VALUES);
  notify_listeners(doc_, 0, 1, 2, 1, 2, CHANGE_VALUES);
  ASSERT_EQ(read_after_store.size(), 1u);
  EXPECT_EQ(read_after_store[0].cells,
            (std::vector<Cell>{Cell(0, 1, 1), Cell(0, 1, 2), Cell(0, 2, 1), Cell(0, 2, 2)}));
  // The second listener heard the nested store, then the outer change.
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].cells, std::vector<Cell>{Cell(0, 30, 30)});
  EXPECT_EQ(heard[1].cells.size(), 4u);
}

}  // namespace
