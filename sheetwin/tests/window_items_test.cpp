// The page-239 functions of window items and controls on the objects of a
// worksheet window: a list box hosted on the sheet, reached by object id
// and by name, and a line object.
#include "objects/window_items.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formula/bytecode.h"
#include "formula/tests/fn_fixture.h"
#include "formula/value_stack.h"
#include "foundation/tests/pstr_util.h"
#include "objects/control.h"
#include "objects/control_items.h"
#include "objects/control_ops.h"
#include "sheetwin/tests/object_host_fixture.h"
#include "sheetwin/tests/sheet_window_fixture.h"
#include "shell/control_list.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

int op(int id) { return OP_PAGE239_BASE + id; }

class WindowItemTest : public SheetWindowTest {
 protected:
  void SetUp() override {
    SheetWindowTest::SetUp();
    current_document = doc_;
    box_ = create_list_box();
    ASSERT_NE(box_, nullptr);
    LenString *texts[] = {pstr_dup(pstr_temp("a")), pstr_dup(pstr_temp("b")),
                          pstr_dup(pstr_temp("c"))};
    ASSERT_EQ(ctl_add_items(box_, texts, 3), 1);
    for (LenString *&t : texts) mem_free_and_null(&t);
    const void *items = nullptr;
    int16_t count = 0;
    ctl_get_items(box_, &items, &count);
    ASSERT_EQ(count, 3);
    const_cast<ControlTextItem *>(static_cast<const ControlTextItem *>(items))[1].level = 1;
    DrawObject *host = new_control_host(box_);
    host->id = 7;
    DrawObject *line = static_cast<DrawObject *>(mem_alloc_zero(sizeof(DrawObject)));
    line->type = OBJECT_LINE;
    line->id = 9;
    host->next = line;
    doc_->sheets[0].objects = host;
  }

  // Calls function `id` with the arguments and a count byte; what the
  // result reads as.
  std::string call(int id, const std::vector<ValueRecord> &args) {
    FunctionHandler f = FnCallTest::handler_of(window_item_function_list, op(id));
    EXPECT_NE(f, nullptr);
    if (f == nullptr) return "no handler";
    ValueRecord *top = vm_sp;
    for (const ValueRecord &v : args) {
      top = vstack_push(top);
      *top = v;
    }
    uint8_t count = static_cast<uint8_t>(args.size());
    const uint8_t *cursor = &count;
    ValueRecord *result = f(top, &cursor, op(id));
    EXPECT_EQ(result, vm_sp + 1);
    std::string seen = FunctionValuesTest::show(*result);
    if (result->tag == VAL_ARRAY) seen += " of " + std::to_string(result->array.extent[0]);
    vm_release_value(result);
    val_clear(result);
    return seen;
  }
  static ValueRecord n(double x) { return FunctionValuesTest::number(x); }
  static ValueRecord t(const std::string &s) { return FunctionValuesTest::text(s); }

  ControlRecord *box_ = nullptr;
};

TEST_F(WindowItemTest, ControlPropertiesByObjectIdAndName) {
  EXPECT_EQ(call(72, {n(7), n(3)}), "8.000000");
  EXPECT_EQ(call(72, {n(7), n(37)}), "0.000000");
  EXPECT_EQ(call(72, {n(7), n(39)}), "error 16");
  EXPECT_EQ(call(72, {n(8), n(3)}), "error 75");
  EXPECT_EQ(call(72, {n(9), n(3)}), "error 76");
  box_->link_flags = CONTROL_LINK_DRIVEN;
  box_->linked_row = 2;
  box_->linked_column = 2;
  box_->linked_sheet = 0;
  EXPECT_EQ(call(72, {n(7), n(37)}), "tag 3");
  EXPECT_EQ(call(150, {FunctionValuesTest::ref(doc_, 0, 0, 0, 5, 0, 5)}), "tag 6 of 1");
  EXPECT_EQ(call(150, {FunctionValuesTest::ref(doc_, 0, 0, 3, 5, 0, 5)}), "0.000000");
}

TEST_F(WindowItemTest, ListItemsAndTheirLevels) {
  EXPECT_EQ(call(55, {n(7), n(1), n(4)}), "tag 6 of 0");
  EXPECT_EQ(call(55, {n(7), n(2), n(4)}), "tag 6 of 1");
  EXPECT_EQ(call(55, {n(7), n(2), n(1)}), "2.000000");
  EXPECT_EQ(call(55, {n(7), t("c"), n(5)}), "text c");
  EXPECT_EQ(call(55, {n(7), n(4), n(5)}), "error 77");
  EXPECT_EQ(call(55, {n(7), n(1), n(6)}), "2.000000");
  EXPECT_EQ(call(54, {n(7), n(1), n(2)}), "error 16");
  EXPECT_EQ(call(54, {n(7), n(1), n(1)}), "tag 6 of 2");
}

TEST_F(WindowItemTest, WorksheetObjectsAsItems) {
  EXPECT_EQ(call(58, {n(9), n(0)}), "error 36");
  EXPECT_EQ(call(69, {n(9), n(12)}), "2.000000");
  EXPECT_EQ(call(69, {n(7), n(1)}), "7.000000");
  EXPECT_EQ(call(70, {}), "tag 6 of 2");
  EXPECT_EQ(call(71, {n(9), n(1)}), "1.000000");
  EXPECT_EQ(call(71, {n(9), n(6)}), "error 16");
  EXPECT_EQ(call(127, {n(7), n(1)}), "error 88");
  EXPECT_EQ(call(144, {n(7)}), "error 88");
}

// A dialog's radio group answers by item number and by label, the
// worksheet's list box by object id.
TEST_F(WindowItemTest, ADialogsRadioGroupAnswersByItemNumberAndLabel) {
  EXPECT_EQ(call(72, {n(7), n(3)}), "8.000000");
  WindowRecord *dialog = win_register(WINDOW_KIND_MODAL_DIALOG, nullptr);
  ASSERT_NE(dialog, nullptr);
  ControlRecord *radio = create_radio_group();
  ASSERT_NE(radio, nullptr);
  mem_free_and_null(&radio->label);
  radio->label = pstr_dup(pstr_temp("Size"));
  const int32_t rect[4] = {0, 0, 200, 1000};
  ASSERT_EQ(ctl_add(dialog, radio, rect), 1);
  WindowRecord *saved = current_window;
  current_window = dialog;
  EXPECT_EQ(call(72, {n(1), n(3)}), "3.000000");
  EXPECT_EQ(call(72, {t("size"), n(1)}), "1.000000");
  EXPECT_EQ(call(72, {n(2), n(3)}), "error 75");
  EXPECT_EQ(call(69, {n(1), n(3)}), "2.000000");
  EXPECT_EQ(call(111, {}), "tag 6 of 1");
  current_window = saved;
  ctl_destroy(&dialog->controls, &radio);
  win_unregister(dialog);
}

}  // namespace
