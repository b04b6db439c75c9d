// The states of the border, visible and changed marks over the selected
// ranges of the front worksheet window (page-254 ids 154, 207, 208).
#include <gtest/gtest.h>

#include <string>

#include "formula/bytecode.h"
#include "formula/pages.h"
#include "formula/tests/fn_fixture.h"
#include "formula/value_stack.h"
#include "sheet/cell_attribute.h"
#include "sheet/cell_storage.h"
#include "sheet/row_table.h"
#include "sheet/selection.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/tests/sheet_window_fixture.h"

namespace {

// Sets marks on two selected cells and checks the number each function reports: 0 for clear, 1 for
// set, 2 for mixed. The fixture selects A1:B1 in the shown sheet, the smallest range that can be
// mixed, and call runs a function through the bytecode dispatcher.
class CellStatesTest : public SheetWindowTest {
 protected:
  void SetUp() override {
    SheetWindowTest::SetUp();
    current_document = doc_;
    current_sheet = static_cast<int16_t>(sheetwin_shown_sheet(window_));
    SelectionItem &head = tail_->sel.head;
    head.kind = SEL_ITEM_CELLS;
    head.first_row = head.last_row = 0;
    head.first_column = 0;
    head.last_column = 1;
    head.next = nullptr;
  }

  void mark(int row, int column, int marks) {
    CellSlot *slot = cell_slot_obtain(doc_, current_sheet, row, column);
    ASSERT_NE(slot, nullptr);
    // Assigned, not added: a second call for a cell drops its earlier marks.
    slot->marks = static_cast<uint8_t>(marks);
  }

  std::string call(int id) {
    const uint8_t code[] = {OP_PAGE254, static_cast<uint8_t>(id)};
    // The cursor stands on the id, past the page opcode, where the dispatcher reads on.
    const uint8_t *cursor = code + 1;
    ValueRecord *top = dispatch_function(vm_sp, &cursor);
    EXPECT_EQ(top, vm_sp + 1);
    // Turned into text before the value is released.
    const std::string seen = FunctionValuesTest::show(*top);
    vm_release_value(top);
    *top = ValueRecord{};
    return seen;
  }
};

TEST_F(CellStatesTest, EachMarkIsClearSetOrMixed) {
  // The four border states share one number, two bits each: 1 x 64 + 0 x 16 + 2 x 4 + 0 = 72.
  mark(0, 0, int{CELL_BORDER_LEFT} | CELL_MARK_CHANGED);
  mark(0, 1, CELL_BORDER_LEFT | CELL_BORDER_TOP);
  // Left set in both (1), right in none (0), top mixed (2), bottom none.
  EXPECT_EQ(call(154), "72.000000");
  EXPECT_EQ(call(207), "0.000000");
  EXPECT_EQ(call(208), "2.000000");
  mark(0, 1, int{CELL_BORDER_LEFT} | CELL_MARK_CHANGED);
  EXPECT_EQ(call(208), "1.000000");
}

TEST_F(CellStatesTest, NoSelectedRangeOrNoDocument) {
  tail_->sel.head.kind = SEL_ITEM_POINTING;
  EXPECT_EQ(call(154), "error 62");
  // Restored so that the next error comes from the absent document alone.
  tail_->sel.head.kind = SEL_ITEM_CELLS;
  current_document = nullptr;
  EXPECT_EQ(call(207), "error 13");
}

}  // namespace
