// Grid ranges on a real worksheet: setting and reading, following row and
// column edits, the document going away, order, storing, and telling
// their observers once per open worksheet window.
#include "vt/lib/grid_range.h"

#include <gtest/gtest.h>

#include "vt/base/numbers.h"
#include "vt/tests/grid_fixture.h"

namespace vt_test {
namespace {

using GridRangeTest = GridSheetTest;

TEST_F(GridRangeTest, SettingOrdersCornersAndKeepsOneColumn) {
  VtGridRange range;
  range.LinkGridRange(doc_, {5, 2, 7, 3, 0}, false);
  EXPECT_EQ(bounds(range), (GridRangeRecord{2, 5, 3, 7, 0}));
  EXPECT_GE(range.GetListener(), 0);
  EXPECT_EQ(watched(range), (GridRangeRecord{2, 5, 3, 7, 0}));
  range.LinkGridRange(doc_, {0, 2, 0, 3, 0}, true);
  EXPECT_EQ(bounds(range), (GridRangeRecord{0, 2, 0, 0, 0})) << "3 x 4 keeps its first column";
  range.SetRangeFromCorners(doc_, 4, 3, 4, 0);
  EXPECT_EQ(bounds(range), (GridRangeRecord{4, 4, 0, 3, 0})) << "1 x 4 stays";
  EXPECT_EQ(range.CountCells(), 4);

  VtGridRange loose;
  loose.SetRangeFromCorners(nullptr, 0, 0, 1, 0);
  EXPECT_EQ(loose.GetSheet(), -1);
  EXPECT_EQ(loose.GetListener(), -1) << "no document: not linked";
}

TEST_F(GridRangeTest, CellAtSkipsATextLabel) {
  enter(1, 2, "Sales");
  enter(2, 2, "5");
  VtGridRange range(doc_, 1, 2, 4, 2);
  EXPECT_TRUE(range.HasLabelCell());
  GridCellRecord cell = {0, 0, 9};
  range.CellAt(&cell, true);
  EXPECT_EQ(cell.row, 2);
  EXPECT_EQ(cell.column, 2);
  EXPECT_EQ(cell.sheet, 9) << "the sheet field is left alone";
  cell.row = 0;
  range.CellAt(&cell, false);
  EXPECT_EQ(cell.row, 1);
  VtGridRange numbers(doc_, 2, 2, 4, 2);
  EXPECT_FALSE(numbers.HasLabelCell());
}

// Rows and columns inserted or deleted move a range as the document's
// stored ranges move, and its listener watches the moved cells.
TEST_F(GridRangeTest, RowAndColumnEditsMoveTheRange) {
  const struct {
    int r1, r2, c1, c2, insert;
    GridRangeRecord before, after;
  } cases[] = {
      {2, 4, 0, kLast, 0, {10, 12, 0, 0, 0}, {7, 9, 0, 0, 0}},
      {2, 4, 0, kLast, 0, {3, 12, 0, 0, 0}, {2, 9, 0, 0, 0}},  // starts in the band
      {2, 4, 0, kLast, 0, {0, 5, 1, 2, 0}, {0, 2, 1, 2, 0}},   // starts before it
      {2, 4, 0, kLast, 0, {3, 4, 0, 0, 0}, {2, 2, 0, 0, 0}},   // all its rows deleted
      {4, 5, 0, kLast, 1, {4, 9, 0, 0, 0}, {6, 11, 0, 0, 0}},
      {4, 5, 0, kLast, 1, {0, 5, 0, 0, 0}, {0, 7, 0, 0, 0}},  // grows
      {4, 5, 0, kLast, 1, {10, kLast, 0, 0, 0}, {12, kLast, 0, 0, 0}},
      {0, kLast, 1, 2, 0, {0, 3, 4, 6, 0}, {0, 3, 2, 4, 0}},
      {0, kLast, 0, 0, 1, {0, 3, 0, 2, 0}, {0, 3, 1, 3, 0}},
      {2, 4, 0, 3, 0, {10, 12, 2, 6, 0}, {10, 12, 2, 6, 0}},  // reaches past the block
  };
  for (const auto &c : cases) {
    VtGridRange range;
    range.LinkGridRange(doc_, c.before, false);
    const int32_t handle = range.GetListener();
    ASSERT_EQ(edit(c.r1, c.r2, c.c1, c.c2, c.insert), 1);
    EXPECT_EQ(bounds(range), c.after) << c.before;
    EXPECT_EQ(range.GetListener(), handle) << "relinked in its own slot";
    EXPECT_EQ(watched(range), c.after) << c.before;
  }
}

TEST_F(GridRangeTest, TheDocumentGoingAwayMovesNothingAndTellsNobody) {
  VtGridRange range(doc_, 1, 1, 3, 1);
  Listener listener;
  listener.Attach(&range);
  listeners_drop_document(doc_);
  EXPECT_EQ(range.GetListener(), -1) << "the handle is forgotten";
  EXPECT_EQ(bounds(range), (GridRangeRecord{1, 3, 1, 1, 0}));
  EXPECT_TRUE(listener.heard.empty());
  // The freed slot goes to another listener, which the range never drops.
  VtGridRange other(doc_, 5, 5, 6, 5);
  const int32_t taken = other.GetListener();
  range.LinkGridRange(nullptr, {1, 3, 1, 1, 0}, false);
  EXPECT_EQ(listener_tables.ranges[taken].document, doc_);
}

// No window needs to be open: a change is told once and an edit moves the
// range once and is told once.
TEST_F(GridRangeTest, WithoutAWindowChangesAndEditsAreToldOnce) {
  VtGridRange range(doc_, 4, 0, 6, 0);
  Listener listener;
  listener.Attach(&range);
  enter(5, 0, "7");
  ASSERT_EQ(listener.heard.size(), 1u);
  ASSERT_EQ(insert_rows(0, 0), 1);
  EXPECT_EQ(bounds(range), (GridRangeRecord{5, 7, 0, 0, 0}));
  EXPECT_EQ(watched(range), (GridRangeRecord{5, 7, 0, 0, 0}));
  EXPECT_EQ(listener.heard.size(), 2u);
}

TEST_F(GridRangeTest, CompareOrdersBySheetThenBounds) {
  VtGridRange a;
  VtGridRange b;
  a.SetBounds({1, 3, 2, 2, 0});
  b.SetBounds({1, 3, 2, 2, 0});
  EXPECT_EQ(a.Compare(&b), 0);
  EXPECT_TRUE(a.IsEqual(&b));
  EXPECT_EQ(a.Compare(&a), 0);
  const struct {
    GridRangeRecord other;
    int order;
  } cases[] = {
      {{1, 3, 2, 2, 1}, -1}, {{0, 9, 9, 9, 0}, 1},  {{1, 4, 0, 0, 0}, -1},
      {{1, 3, 1, 2, 0}, 1},  {{1, 3, 2, 3, 0}, -1},
  };
  for (const auto &c : cases) {
    b.SetBounds(c.other);
    EXPECT_EQ(a.Compare(&b), c.order) << c.other;
    EXPECT_EQ(b.Compare(&a), -c.order) << c.other;
    EXPECT_FALSE(a.IsEqual(&b));
  }
  VtDouble number;
  EXPECT_NE(a.Compare(&number), 0);
  EXPECT_EQ(a.CopyFrom(&number), VT_INCOMPATIBLE);
}

TEST_F(GridRangeTest, StoredRangesReadBackLinkedOrEmpty) {
  VtGridRange linked(doc_, 2, 1, 5, 1);
  VtRef<VtGridRange> back;
  back.Adopt(load(store(&linked), &VtGridRange::classInfo));
  ASSERT_NE(back.Get(), nullptr);
  EXPECT_EQ(bounds(*back.Get()), bounds(linked));
  EXPECT_GE(back->GetListener(), 0);
  EXPECT_NE(back->GetListener(), linked.GetListener());

  VtGridRange unlinked;
  unlinked.SetBounds({0, 1, 0, 0, 0});
  back.Adopt(load(store(&unlinked), &VtGridRange::classInfo));
  ASSERT_NE(back.Get(), nullptr);
  EXPECT_FALSE(back->IsValid());
  EXPECT_EQ(back->GetListener(), -1);

  // Read into a linked range, the old listener goes first.
  VtGridRange target(doc_, 9, 9, 9, 9);
  const int32_t held = target.GetListener();
  int status = -1;
  uint8_t *cursor = medium.begin_read(store(&linked), 4096);
  VtStream stream(cursor);
  {
    VtArchive archive(&stream, false);
    archive >> target;
    status = archive.GetStatus();
  }
  EXPECT_EQ(status, VT_OK);
  EXPECT_EQ(target.GetListener(), held) << "the released slot taken again";
  EXPECT_EQ(watched(target), bounds(linked));
}

// Views stand for the windows that show a document: the range walks none
// of them. Two views on the test's document and one on another.
class GridRangeViewsTest : public GridSheetTest {
 protected:
  void SetUp() override {
    GridSheetTest::SetUp();
    ASSERT_EQ(doc_create_for_file(pstr_temp("Other"), 1, &other_, 0, 0, 2), 1);
    sheet_view_link(&views_[0], doc_);
    sheet_view_link(&views_[1], doc_);
    sheet_view_link(&views_[2], other_);
  }
  void TearDown() override {
    for (SheetView &view : views_) sheet_view_unlink(&view);
    if (other_ != nullptr && doc_is_open(other_)) doc_free(other_, 1);
    GridSheetTest::TearDown();
  }
  WorksheetDocument *other_ = nullptr;
  SheetView views_[3]{};
};

TEST_F(GridRangeViewsTest, ACellChangeIsToldOnceWhateverViewsShowTheDocument) {
  VtGridRange range(doc_, 1, 1, 4, 1);
  Listener listener;
  listener.Attach(&range);
  enter(2, 1, "3");
  ASSERT_EQ(listener.heard.size(), 1u);
  EXPECT_EQ(listener.heard[0].what, 0);
  EXPECT_EQ(listener.heard[0].view, nullptr) << "no view is made current";
  EXPECT_EQ(current_view, nullptr);
  listener.heard.clear();
  enter(9, 1, "4");
  enter(2, 1, "4", other_);
  EXPECT_TRUE(listener.heard.empty()) << "outside the range, or another document's cell";
}

// An insertion or deletion across the range moves it once and is told
// once; one in front of it that does not span it leaves it.
TEST_F(GridRangeViewsTest, AnEditMovesTheRangeOnceAndIsToldOnce) {
  const struct {
    int r1, r2, insert;
    GridRangeRecord after;
    size_t told;
  } cases[] = {
      {0, 0, 1, {2, 5, 1, 1, 0}, 1},    // one row above: one row down, not two
      {0, 1, 1, {4, 7, 1, 1, 0}, 1},    // two rows more
      {0, 0, 0, {3, 6, 1, 1, 0}, 1},    // one deleted above: one up
      {20, 21, 1, {3, 6, 1, 1, 0}, 0},  // below it: nothing
  };
  VtGridRange range(doc_, 1, 1, 4, 1);
  Listener listener;
  listener.Attach(&range);
  for (const auto &c : cases) {
    listener.heard.clear();
    ASSERT_EQ(edit(c.r1, c.r2, 0, kLast, c.insert), 1);
    EXPECT_EQ(bounds(range), c.after) << c.r1 << ".." << c.r2 << " insert " << c.insert;
    EXPECT_EQ(watched(range), c.after) << "it listens where it moved";
    EXPECT_EQ(listener.heard.size(), c.told) << c.r1 << ".." << c.r2;
  }
}

}  // namespace
}  // namespace vt_test
