// List-type controls taking their items from a cell range: filled column
// by column, following the cells, refused over two sheets or for a type
// without items.
#include "objects/control_list_range.h"

#include <cstring>
#include <string>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/pstring.h"
#include "foundation/value.h"
#include "objects/control.h"
#include "objects/control_items.h"
#include "objects/control_ops.h"
#include "sheet/cell_entry.h"
#include "sheet/insert_delete.h"
#include "sheet/oprec.h"
#include "sheet/reference.h"
#include "sheetwin/tests/selection_fixture.h"

namespace {

// Each test links a new list box to cells through ctl_set_list_range and reads the result back
// from the control's own fields. The fixture points the global current document and sheet at its
// own before a control is created, and frees the control before the base class tears down. Cell
// rows and columns count from 0 here, and both ends of a range belong to it. The tests then change
// the cells, the range or the rows of the sheet, and check the items, the stored rectangle and the
// link flag together.
class ControlListRange : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    current_document = doc_;
    current_sheet = doc_->current_sheet;
  }
  void TearDown() override {
    control_free(&control_);
    oprec_end(0);
    SelectionTest::TearDown();
  }
  void put_text(int row, int column, const std::string &s) {
    enter_value(row, column, 0, s.c_str());
  }
  // The casts are needed because braces refuse to narrow an int to int16_t. Both sheet fields get
  // the current sheet, so a test that wants two sheets changes last_sheet afterwards.
  RangeRef range(int first_row, int last_row, int first_column, int last_column) const {
    return RangeRef{static_cast<int16_t>(first_row),
                    static_cast<int16_t>(last_row),
                    static_cast<int16_t>(first_column),
                    static_cast<int16_t>(last_column),
                    doc_,
                    doc_->current_sheet,
                    doc_->current_sheet};
  }
  // The first byte of a text is its length and the characters follow it. The comma after each item
  // makes an empty item visible and keeps the count checkable.
  std::string items() const {
    std::string out;
    for (int i = 0; i < control_->tail[0]; i++) {
      const LenString *t = control_->items[i].text;
      out += std::string(reinterpret_cast<const char *>(t + 1), t[0]) + ",";
    }
    return out;
  }

  ControlRecord *control_ = nullptr;
};

TEST_F(ControlListRange, TwoColumnsByThreeRowsFillSixItemsColumnByColumn) {
  const char *texts[3][2] = {{"a", "d"}, {"b", "e"}, {"c", "f"}};
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 2; c++) put_text(r, c + 1, texts[r][c]);
  control_ = create_list_box();
  ASSERT_NE(control_, nullptr);
  const RangeRef cells = range(0, 2, 1, 2);
  ASSERT_EQ(ctl_set_list_range(control_, &cells), 1);
  EXPECT_NE(control_->link_flags & CONTROL_LINK_ITEMS_RANGE, 0);
  EXPECT_EQ(items(), "a,b,c,d,e,f,");
  // The items follow their cells.
  put_text(1, 2, "E");
  // Row 1 of the second column is item 3 + 1 = 4 from 0, after the three items of the first
  // column.
  EXPECT_EQ(items(), "a,b,c,d,E,f,");
  ASSERT_EQ(ctl_set_list_range(control_, nullptr), 1);
  EXPECT_EQ(control_->link_flags & CONTROL_LINK_ITEMS_RANGE, 0);
  EXPECT_EQ(control_->list_block.rect[0], -2);
  put_text(0, 1, "A");
  // Without the link the items stay as they were last filled, so the new "A" in the cell does not
  // reach them.
  EXPECT_EQ(items(), "a,b,c,d,E,f,");
}

// A list whose range shrinks to no more items than its top row goes
// back to the first item.
TEST_F(ControlListRange, ATopRowPastTheShrunkItemsGoesBackToTheFirst) {
  for (int r = 0; r < 6; r++) put_text(r, 1, std::string(1, char('a' + r)));
  control_ = create_list_box();
  ASSERT_NE(control_, nullptr);
  const RangeRef six = range(0, 5, 1, 1);
  ASSERT_EQ(ctl_set_list_range(control_, &six), 1);
  // The edge case: three items have the indexes 0 to 2, so 3 is the lowest top row that no longer
  // fits.
  control_->tail[LISTBOX_TOP] = 3;
  const RangeRef three = range(0, 2, 1, 1);
  ASSERT_EQ(ctl_set_list_range(control_, &three), 1);
  EXPECT_EQ(items(), "a,b,c,");
  EXPECT_EQ(control_->tail[LISTBOX_TOP], 0);
}

// Rows 5 to 10 (from 1) of column 2 as the insert and delete commands
// move rows.
TEST_F(ControlListRange, TheRangeFollowsDeletedAndInsertedRows) {
  struct Case {
    int operation, first, last;  // operation 0 rows deleted, 2 rows inserted
    int16_t to_first, to_last;
  };
  // Deleting 4 to 6 takes one row above the range and two inside it, leaving four rows at 4 to 7.
  // Inserting at 7 and 8 widens the range, while inserting at 11, just below it, changes nothing.
  // A -2 stands for a range deleted whole.
  const Case cases[] = {{0, 3, 4, 3, 8},    {0, 4, 6, 4, 7},  {0, 8, 12, 5, 7},
                        {0, 5, 10, -2, -2}, {2, 7, 8, 5, 12}, {2, 11, 11, 5, 10},
                        {2, 2, 2, 6, 11},   {0, 5, 5, 5, 9},  {0, 10, 10, 5, 9}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.first * 100 + c.last);
    control_free(&control_);
    control_ = create_list_box();
    const RangeRef cells = range(4, 9, 1, 1);
    ASSERT_EQ(ctl_set_list_range(control_, &cells), 1);
    set_list({{SEL_ITEM_CELLS, c.first - 1, c.last - 1, 0, 0x7fff}});
    ASSERT_EQ(sheet_insert_delete_selection(c.operation != 0, 0), 1);
    oprec_end(0);
    const int16_t *rect = control_->list_block.rect;
    EXPECT_EQ(rect[0], c.to_first < 0 ? -2 : c.to_first - 1);
    EXPECT_EQ(rect[1], c.to_last < 0 ? -2 : c.to_last - 1);
    EXPECT_EQ((control_->link_flags & CONTROL_LINK_ITEMS_RANGE) != 0, c.to_first > 0);
    // A range of rows 4 to 7 gives 7 - 4 + 1 = 4 items. When the whole range is deleted the link
    // goes, but the six items stay.
    EXPECT_EQ(control_->tail[0], c.to_first > 0 ? c.to_last - c.to_first + 1 : 6);
  }
}

TEST_F(ControlListRange, RangesOverTwoSheetsAndTypesWithoutItemsAreRefused) {
  control_ = create_list_box();
  RangeRef two = range(0, 1, 0, 0);
  two.last_sheet = static_cast<int16_t>(two.first_sheet + 1);
  EXPECT_EQ(ctl_set_list_range(control_, &two), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_LIST_RANGE_SHEETS);
  control_free(&control_);
  // Cleared so that the next check can't pass on the error of the first refusal.
  pending_error.pending_code = 0;
  control_ = create_push_button(nullptr);
  const RangeRef cells = range(0, 1, 0, 0);
  EXPECT_EQ(ctl_set_list_range(control_, &cells), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_LIST_RANGE_TYPE);
}

}  // namespace
