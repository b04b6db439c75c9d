// Sheet controls writing into their linked cells: bit numbers of a check
// group, a text box's formula text, the same value written once.
#include <string>

#include "foundation/pstring.h"
#include "foundation/value.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/control_sheet_link.h"
#include "sheet/cell_entry.h"
#include "sheet/cell_store.h"
#include "sheet/entry_line.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/tests/sheet_window_fixture.h"
#include "sheetwin/worksheet_window.h"

namespace {

// Each test builds one control by hand and passes it to link(), which also hands it to TearDown
// for freeing. The control sits in no sheet object, so the test has to free it itself, and does so
// before the base frees the document.
class SheetControlStore : public SheetWindowTest {
 protected:
  void SetUp() override {
    SheetWindowTest::SetUp();
    sheetwin_make_current(window_);
  }
  void TearDown() override {
    control_free(&control_);
    SheetWindowTest::TearDown();
  }
  // Sets the link fields directly and takes the control over. Call it once per test: a second call
  // with another control would drop the first from control_, and TearDown would free just the last
  // one.
  void link(ControlRecord *control, int mode, int row, int column) {
    control_ = control;
    control->link_flags = static_cast<int16_t>(mode);
    control->linked_sheet = doc_->current_sheet;
    control->linked_row = static_cast<int16_t>(row);
    control->linked_column = static_cast<int16_t>(column);
  }
  // The lookup leaves its result in the shared cell_lookup_state, so the kind is read at once,
  // before another lookup replaces it.
  uint8_t kind(int row, int column) {
    cell_lookup(doc_, doc_->current_sheet, row, column);
    return static_cast<uint8_t>(cell_kind(cell_lookup_state.image.state));
  }
  double number(int row, int column) {
    // Starts at -1, a value no test here expects, so a cell that yields no number cannot pass for
    // a right answer.
    double n = -1;
    cell_number_value(doc_, doc_->current_sheet, row, column, &n);
    return n;
  }
  std::string edit_text(int row, int column) {
    LenString buffer[PSTR_MAX_LEN + 3];
    cell_edit_text(doc_, doc_->current_sheet, row, column, buffer);
    // The first element holds the length and the text starts after it, so the string is built from
    // a pointer and a count, not up to a zero byte.
    return std::string(reinterpret_cast<const char *>(buffer + 1), buffer[0]);
  }

  ControlRecord *control_ = nullptr;
};

TEST_F(SheetControlStore, ACheckGroupLinkedBothWaysWritesItsBitNumber) {
  ControlRecord *group = create_check_group();
  ASSERT_NE(group, nullptr);
  LenString a[4], b[4];
  LenString *texts[] = {c_to_pstr("a", a), c_to_pstr("b", b)};
  ASSERT_EQ(ctl_add_items(group, texts, 2), 1);
  group->items[1].flags |= ITEM_ON;
  link(group, CONTROL_LINK_DRIVEN | CONTROL_LINK_WRITES_VALUE, 2, 1);
  // The cell is still empty here. With both link flags set the update ends up filling the cell
  // from the group: items[1] is on, so 2 is written.
  ctl_update_from_linked_cell(group, nullptr);
  EXPECT_EQ(kind(2, 1), CELL_NUMBER);
  EXPECT_EQ(number(2, 1), 2);
}

TEST_F(SheetControlStore, TheSameValueWrittenTwiceChangesTheCellOnce) {
  ControlRecord *group = create_check_group();
  ASSERT_NE(group, nullptr);
  LenString a[4];
  LenString *texts[] = {c_to_pstr("a", a)};
  ASSERT_EQ(ctl_add_items(group, texts, 1), 1);
  group->items[0].flags |= ITEM_ON;
  link(group, CONTROL_LINK_WRITES_VALUE, 0, 0);
  EXPECT_EQ(sheetctl_store_value(group), 1);
  // Sampled after the first store, so the comparison below catches a second store that touches the
  // document even though it returns 0.
  const int16_t counter = doc_->change_counter;
  EXPECT_EQ(sheetctl_store_value(group), 0);
  EXPECT_EQ(doc_->change_counter, counter);
  EXPECT_EQ(number(0, 0), 1);
}

TEST_F(SheetControlStore, ATextBoxWritesItsTextAsTyped) {
  ControlRecord *box = create_text_box(nullptr, nullptr);
  ASSERT_NE(box, nullptr);
  link(box, CONTROL_LINK_WRITES_TEXT, 1, 1);
  // Over an empty cell the text is put as a text.
  ASSERT_EQ(text_set_text(&box->text, "abc", 3, nullptr), 1);
  EXPECT_EQ(ctl_store_to_linked_cell(box), 1);
  EXPECT_EQ(edit_text(1, 1), "abc");
  // A formula text becomes the cell's formula.
  ASSERT_EQ(text_set_text(&box->text, "=1+1", 4, nullptr), 1);
  EXPECT_EQ(ctl_store_to_linked_cell(box), 1);
  EXPECT_EQ(edit_text(1, 1), "=1+1");
  // The box still holds "=1+1", as the cell's edit text does, so nothing is written, although the
  // formula's value is 2 and not that text.
  EXPECT_EQ(ctl_store_to_linked_cell(box), 0);
  ASSERT_EQ(text_set_text(&box->text, "12", 2, nullptr), 1);
  EXPECT_EQ(ctl_store_to_linked_cell(box), 1);
  EXPECT_EQ(number(1, 1), 12);
}

}  // namespace
