// Marks of cells linked to sheet controls: which marks each kind of link
// gives, the empty cell made for a link, the whole-document recompute
// that drops stale marks, and one cell given up by its last control.
#include "sheet/control_marks.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/memory.h"
#include "sheet/control_record.h"
#include "sheet/draw_object.h"
#include "sheet/tests/sheet_cells_fixture.h"

namespace {

constexpr uint16_t kAllMarks = CELL_LINK_CONTROL_MASK;

class ControlMarksTest : public SheetCellsTest {
 protected:
  void TearDown() override {
    for (int p = 0; p < doc_->sheet_count; p++) {
      DrawObject *object = doc_->sheets[p].objects;
      while (object != nullptr) {
        DrawObject *next = object->next;
        mem_free_and_null(&object->data);
        mem_free_and_null(&object);
        object = next;
      }
      doc_->sheets[p].objects = nullptr;
    }
    SheetCellsTest::TearDown();
  }

  // A control host on `on_sheet` linked to the cell with `link_flags`; the
  // control's own sheet -2 links into the sheet it stands on.
  ControlRecord *add_control(int on_sheet, int16_t link_flags, int row, int column,
                             int linked_sheet = -2) {
    auto *object = static_cast<DrawObject *>(mem_alloc_zero(sizeof(DrawObject)));
    auto *control = static_cast<ControlRecord *>(mem_alloc_zero(sizeof(ControlRecord)));
    control->link_flags = link_flags;
    control->linked_sheet = static_cast<int16_t>(linked_sheet);
    control->linked_row = static_cast<int16_t>(row);
    control->linked_column = static_cast<int16_t>(column);
    object->type = OBJECT_CONTROL_HOST;
    object->data = control;
    SheetRecord *r = record(on_sheet);
    object->next = r->objects;
    r->objects = object;
    return control;
  }

  uint16_t marks(int sheet, int row, int column) {
    CellSlot *s = slot(sheet, row, column);
    return s != nullptr ? static_cast<uint16_t>(s->link_flags & kAllMarks) : 0xffff;
  }
};

TEST_F(ControlMarksTest, EachLinkKindGivesItsMarks) {
  struct Case {
    std::vector<int16_t> links;  // controls linked to B3
    uint16_t marks;
  };
  const Case cases[] = {
      {{CONTROL_LINK_DRIVEN}, 0x8000},
      {{CONTROL_LINK_WRITES_VALUE}, 0x2000 | 0x4000},
      {{CONTROL_LINK_WRITES_TEXT}, 0x2000 | 0x4000},
      {{CONTROL_LINK_DRIVEN | CONTROL_LINK_WRITES_VALUE}, 0x8000 | 0x4000},
      {{CONTROL_LINK_DRIVEN, CONTROL_LINK_WRITES_VALUE}, 0x8000 | 0x2000 | 0x4000},
      {{CONTROL_LINK_ITEMS_RANGE}, 0xffff},  // no cell link: no cell made
  };
  for (const Case &c : cases) {
    TearDown();
    SetUp();
    for (int16_t links : c.links) add_control(0, links, 2, 1);
    EXPECT_EQ(sheet_mark_control_cells(doc_, 0, CONTROL_MARKS_ALL, 0), 1);
    EXPECT_EQ(marks(0, 2, 1), c.marks) << c.links.size() << " control(s), flags " << c.links[0];
  }
}

TEST_F(ControlMarksTest, LinkedEmptyCellIsMadeAsNumberOrText) {
  add_control(0, CONTROL_LINK_WRITES_VALUE, 2, 1);  // B3: a check box
  add_control(0, CONTROL_LINK_WRITES_TEXT, 4, 3);   // D5: a text field
  add_control(1, CONTROL_LINK_DRIVEN, 0, 0, 2);     // on Sheet2, linked into Sheet3 A1
  ASSERT_EQ(sheet_mark_control_cells(doc_, 0, CONTROL_MARKS_ALL, 0), 1);
  ASSERT_NE(slot(0, 2, 1), nullptr);
  EXPECT_EQ(cell_kind(slot(0, 2, 1)->state), CELL_NUMBER);
  ASSERT_NE(slot(0, 4, 3), nullptr);
  EXPECT_EQ(cell_kind(slot(0, 4, 3)->state), CELL_SHORT_TEXT);
  EXPECT_EQ(marks(2, 0, 0), 0x8000);
  EXPECT_EQ(slot(1, 0, 0), nullptr);
}

TEST_F(ControlMarksTest, WholeDocumentRecomputeDropsStaleMarks) {
  ASSERT_TRUE(number(0, 0, 0, 1.0));
  ASSERT_TRUE(number(2, 7, 7, 2.0));
  slot(0, 0, 0)->link_flags |= kAllMarks;
  slot(2, 7, 7)->link_flags |= CELL_LINK_CONTROL;
  const uint16_t other_bits = slot(0, 0, 0)->link_flags & ~kAllMarks;
  add_control(0, CONTROL_LINK_WRITES_VALUE, 1, 1);
  ASSERT_EQ(sheet_mark_control_cells(doc_, 0, CONTROL_MARKS_ALL, 0), 1);
  EXPECT_EQ(marks(0, 0, 0), 0);
  EXPECT_EQ(slot(0, 0, 0)->link_flags, other_bits);
  EXPECT_EQ(marks(2, 7, 7), 0);
  EXPECT_EQ(marks(0, 1, 1), 0x2000 | 0x4000);
}

TEST_F(ControlMarksTest, OneCellRecomputeLooksOnlyAtItsControls) {
  add_control(0, CONTROL_LINK_DRIVEN, 2, 1);
  add_control(0, CONTROL_LINK_WRITES_VALUE, 5, 5);
  ASSERT_EQ(sheet_mark_control_cells(doc_, SHEET_CURRENT, 2, 1), 1);
  EXPECT_EQ(marks(0, 2, 1), 0x8000);
  EXPECT_EQ(slot(0, 5, 5), nullptr);
}

TEST_F(ControlMarksTest, CellNoLongerLinkedLosesMarksAndEmptySlot) {
  ControlRecord *control = add_control(0, CONTROL_LINK_WRITES_VALUE, 9, 2);
  ASSERT_TRUE(number(0, 3, 0, 5.0));
  ASSERT_TRUE(number(0, 3, 4, 6.0));
  slot(0, 3, 4)->link_flags |= CELL_LINK_CONTROL;
  ASSERT_EQ(sheet_mark_control_cells(doc_, 0, CONTROL_MARKS_ALL, 0), 1);
  ASSERT_NE(slot(0, 9, 2), nullptr);
  // The control is unlinked and its cell emptied: the cell goes, its row
  // and the row table with it.
  control->link_flags = 0;
  cell_clear(doc_, 0, 9, 2);
  ASSERT_NE(slot(0, 9, 2), nullptr);
  ASSERT_EQ(slot(0, 9, 2)->state, CELL_EMPTY);
  ASSERT_EQ(sheet_mark_control_cells(doc_, 0, 9, 2), 1);
  EXPECT_EQ(slot(0, 9, 2), nullptr);
  EXPECT_EQ(record(0)->last_row, 3);
  // A cell holding a value keeps its slot, without the marks.
  ASSERT_EQ(sheet_mark_control_cells(doc_, 0, 3, 4), 1);
  EXPECT_EQ(marks(0, 3, 4), 0);
  EXPECT_EQ(slot(0, 3, 0)->link_flags & kAllMarks, 0);
}

}  // namespace
