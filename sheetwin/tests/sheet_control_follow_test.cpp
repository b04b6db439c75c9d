// Sheet controls linked to cells as the cells change and move: a radio
// group choosing by the cell's text or item number, a link following
// rows and columns inserted and deleted by the insert and delete commands,
// and ended when its cell is deleted.
#include <initializer_list>
#include <string>

#include "foundation/pstring.h"
#include "foundation/value.h"
#include "objects/control.h"
#include "objects/control_cell_link.h"
#include "objects/control_items.h"
#include "objects/control_ops.h"
#include "objects/control_value.h"
#include "sheet/document.h"
#include "sheet/insert_delete.h"
#include "sheet/oprec.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/tests/selection_fixture.h"
#include "sheetwin/worksheet_window.h"

namespace {

constexpr int LAST = 0x7fff;

class SheetControlFollow : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    current_document = doc_;
    current_sheet = doc_->current_sheet;
    sheetwin_make_current(window_);
  }
  void TearDown() override {
    if (control_ != nullptr) ctl_unlink_cell(doc_, control_);
    control_free(&control_);
    oprec_end(0);
    SelectionTest::TearDown();
  }
  // A control with items `texts`, linked in `mode` (driven by the cell).
  void link_items(ControlRecord *control, std::initializer_list<const char *> texts, int row,
                  int column, int mode = CONTROL_LINK_DRIVEN) {
    control_ = control;
    ASSERT_NE(control, nullptr);
    for (const char *t : texts) {
      LenString buffer[PSTR_MAX_LEN + 3];
      ASSERT_EQ(ctl_add_item(control, c_to_pstr(t, buffer), ITEM_GROWTH), 1);
    }
    int16_t changed = 1;
    const LinkedCell cell{static_cast<int16_t>(doc_->current_sheet), static_cast<int16_t>(row),
                          static_cast<int16_t>(column)};
    ASSERT_EQ(ctl_link_cell(cell, control, &changed, mode, nullptr), 1);
  }
  // Inserts or deletes the selected block (rows first..last, columns
  // left..right) as the command does, pushing cells down or right.
  void edit(int insert, int first, int last, int left, int right, int down = 0) {
    set_list({{SEL_ITEM_CELLS, first, last, left, right}});
    ASSERT_EQ(sheet_insert_delete_selection(insert, down), 1);
    oprec_end(0);
  }
  std::string chosen() {
    ValueRecord v{};
    ctl_get_text(control_, -1, &v);
    const LenString *t = val_text(&v);
    std::string s =
        t == nullptr ? "(none)" : std::string(reinterpret_cast<const char *>(t + 1), t[0]);
    val_clear(&v);
    return s;
  }

  ControlRecord *control_ = nullptr;
};

TEST_F(SheetControlFollow, ARadioGroupChoosesByTextOrItemNumber) {
  link_items(create_radio_group(), {"A", "B", "C"}, 0, 0);
  enter_value(0, 0, 0, "B");
  EXPECT_EQ(chosen(), "B");
  enter_value(0, 0, 1);
  EXPECT_EQ(chosen(), "A");
  enter_value(0, 0, 2);
  EXPECT_EQ(chosen(), "B") << "2 is the second item";
  enter_value(0, 0, 0, "c");
  EXPECT_EQ(chosen(), "C") << "texts match ignoring case";
}

TEST_F(SheetControlFollow, ALinkMovesWithItsCellAndEndsWithItsRow) {
  link_items(create_check_group(), {"on"}, 5, 1);
  enter_value(5, 1, 1);
  EXPECT_NE(control_->items[0].flags & ITEM_ON, 0);
  edit(1, 2, 3, 0, LAST);  // two rows above
  EXPECT_EQ(control_->linked_row, 7);
  EXPECT_EQ(control_->linked_column, 1);
  // Editing the moved cell redraws the control; its old place is free.
  enter_value(7, 1, 0);
  EXPECT_EQ(control_->items[0].flags & ITEM_ON, 0);
  enter_value(5, 1, 1);
  EXPECT_EQ(control_->items[0].flags & ITEM_ON, 0);
  edit(0, 7, 7, 0, LAST);
  EXPECT_EQ(control_->link_flags & CONTROL_LINK_CELL, 0);
  EXPECT_EQ(control_->linked_row, -2);
  EXPECT_EQ(control_->link_listener, -1);
}

TEST_F(SheetControlFollow, ALinkThatOnlyWritesItsCellFollowsItToo) {
  for (const int mode : {CONTROL_LINK_WRITES_VALUE, CONTROL_LINK_WRITES_TEXT}) {
    SCOPED_TRACE(mode);
    if (control_ != nullptr) ctl_unlink_cell(doc_, control_);
    control_free(&control_);
    link_items(mode == CONTROL_LINK_WRITES_TEXT ? create_radio_group() : create_check_group(),
               {"on"}, 5, 1, mode);
    EXPECT_GE(control_->link_listener, 0);
    edit(1, 2, 3, 0, LAST);
    EXPECT_EQ(control_->linked_row, 7);
    edit(1, 0, LAST, 0, 0);  // a column to its left
    EXPECT_EQ(control_->linked_column, 2);
    EXPECT_EQ(control_->link_flags & CONTROL_LINK_CELL, mode);
    edit(0, 7, 7, 0, LAST);
    EXPECT_EQ(control_->link_flags & CONTROL_LINK_CELL, 0);
    EXPECT_EQ(control_->linked_row, -2);
    EXPECT_EQ(control_->link_listener, -1);
  }
}

TEST_F(SheetControlFollow, OnlyEditsThatMoveTheCellMoveTheLink) {
  struct Case {
    int insert, first, last, left, right, down;
    int16_t row, column;  // the link afterwards, from row 5, column 3
  };
  const Case cases[] = {
      {1, 6, 7, 0, LAST, 0, 5, 3},  // rows below
      {0, 1, 2, 0, LAST, 0, 3, 3},  // rows above
      {1, 0, LAST, 1, 2, 0, 5, 5},  // columns to the left
      {0, 0, LAST, 4, 4, 0, 5, 3},  // a column to the right
      {1, 0, 1, 0, 1, 1, 5, 3},     // a block beside it pushed down
      {1, 0, 1, 2, 4, 1, 7, 3},     // a block above it pushed down
      {0, 5, 5, 0, 2, 0, 5, 0},     // a block to its left pulled in
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(&c - cases);
    if (control_ != nullptr) ctl_unlink_cell(doc_, control_);
    control_free(&control_);
    link_items(create_check_group(), {"on"}, 5, 3);
    edit(c.insert, c.first, c.last, c.left, c.right, c.down);
    EXPECT_EQ(control_->linked_row, c.row);
    EXPECT_EQ(control_->linked_column, c.column);
    EXPECT_NE(control_->link_flags & CONTROL_LINK_CELL, 0);
  }
}

}  // namespace
