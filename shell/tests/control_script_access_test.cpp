// Scripts reach the controls of a dialog by item number or label: their
// values as numbers and texts, the id of the control of the running event
// and of the focused one, and errors 66 and 67.
#include <gtest/gtest.h>

#include "data/messages.h"
#include "objects/control_value.h"
#include "shell/tests/dialog_test_window.h"

namespace {

class ControlScriptAccessTest : public DialogWindowTest {
 protected:
  void SetUp() override {
    DialogWindowTest::SetUp();
    saved_defining_ = defining_window;
  }
  void TearDown() override {
    defining_window = saved_defining_;
    ctl_event_control = nullptr;
    DialogWindowTest::TearDown();
  }
  WindowRecord *saved_defining_ = nullptr;
};

TEST_F(ControlScriptAccessTest, ItemNumbersAndLabelsNameDialogControls) {
  WindowRecord *w = make_window(WINDOW_KIND_MODELESS_DIALOG);
  ASSERT_NE(w, nullptr);
  defining_window = w;
  button(w, "OK", 0, 0, 20, 80);
  ControlRecord *radio = add(w, create_radio_group(), 30, 0, 90, 80);
  LenString a[256], b[256];
  LenString *items[2] = {c_to_pstr("one", a), c_to_pstr("two", b)};
  ASSERT_EQ(ctl_add_items(radio, items, 2), 1);
  radio_select(radio, 1, nullptr);
  ValueRecord v{};
  vm_control_value(2, 0, &v, 1);
  EXPECT_EQ(v.tag, VAL_NUMBER);
  EXPECT_EQ(v.number, 2);
  vm_control_value(2, 1, &v, 0);
  EXPECT_EQ(val_text(&v)[0], 0);  // item 1 is not the chosen one
  val_clear(&v);
  LenString ok[256];
  val_set_text_copy(&v, c_to_pstr("OK", ok));
  vm_control_value(-1, 0, &v, 0);
  EXPECT_EQ(val_text(&v)[0], 2);  // the button's label
  val_clear(&v);
  vm_control_value(3, 0, &v, 1);
  EXPECT_EQ(v.error, ERR_NO_EVENT_CONTROL);
  ctl_event_control = radio;
  vm_control_id(&v, 0);
  EXPECT_EQ(v.number, 2);
  vm_control_id(&v, 1);  // no focus
  EXPECT_EQ(v.error, ERR_NO_EVENT_CONTROL);
  defining_window = nullptr;
  ctl_event_control = nullptr;
}

}  // namespace
