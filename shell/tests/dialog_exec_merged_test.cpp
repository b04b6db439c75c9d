// The dialog statement's executor with the real control lists and the
// least-form controls: creation geometry, what a new control leaves
// selected, hiding the focus control, and tab links.
#include <gtest/gtest.h>

#include "foundation/errors.h"
#include "graphics/output_context.h"
#include "objects/control.h"
#include "objects/control_list.h"
#include "objects/control_ops.h"
#include "shell/dialog_controls.h"
#include "shell/dialog_exec.h"
#include "shell/dialog_window.h"
#include "shell/tests/command_block.h"
#include "shell/window_options.h"
#include "shell/window_registry.h"

namespace {

// Builds a statement's bytes by chained calls, opcode first. The base takes this type as its
// parameter so that the chain still ends in run(), which hands the bytes to the executor for the
// window.
struct Block : CommandBlock<Block> {
  WindowRecord *window = nullptr;
  explicit Block(WindowRecord *w) : window(w) {}
  int run() { return exec_dialog_command(window, bytes.data()); }
};

class DialogExecControls : public ::testing::Test {
 protected:
  void SetUp() override {
    pending_error = PendingError{};
    saved_options_ = window_options;
    window_options = WINOPT_DIALOGS_MAY_CLOSE;
    saved_dpi_[0] = screen_dpi_horizontal;
    saved_dpi_[1] = screen_dpi_vertical;
    // A fixed 96 dpi makes the pixel sizes predictable: 720 twips are 720 / 1440 * 96 = 48 pixels,
    // and 2880 twips are 192.
    screen_dpi_horizontal = screen_dpi_vertical = 96;
    const int32_t rect[4] = {0, 0, 2880, 5760};
    ASSERT_EQ(dialog_define(nullptr, rect, WINDOW_KIND_MODAL_DIALOG), 1);
    // dialog_define returns only a status; the new window is picked up from the global
    // defining_window.
    w_ = defining_window;
  }
  void TearDown() override {
    // Closed before the options are restored, so the dialog goes away under the same options it
    // was defined with.
    if (defining_window != nullptr) close_window(defining_window, 0);
    window_options = saved_options_;
    screen_dpi_horizontal = saved_dpi_[0];
    screen_dpi_vertical = saved_dpi_[1];
    pending_error = PendingError{};
  }
  int count() const {
    int n = 0;
    for (ControlNode *node = w_->controls.first; node != nullptr; node = node->next) n++;
    return n;
  }
  // Finds a control by number, with no name given. Numbers start at 1 and follow the order of
  // creation.
  ControlNode *node(int number) { return win_find_control(w_, nullptr, number, 0); }

  WindowRecord *w_ = nullptr;
  uint16_t saved_options_ = 0;
  int16_t saved_dpi_[2] = {};
};

TEST_F(DialogExecControls, OneLabelMakesOneButtonFillingTheRectangle) {
  // The label list holds one text, so one control results, and it takes the whole rectangle: 48
  // pixels high and 192 wide.
  ASSERT_EQ(Block(w_).byte(0).texts({"OK"}).byte(0).rect(0, 0, 720, 2880).run(), 1);
  ASSERT_EQ(count(), 1);
  ControlNode *button = node(1);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->control->type, CONTROL_PUSH_BUTTON);
  EXPECT_EQ(button->rect[2] - button->rect[0], 48);
  EXPECT_EQ(button->rect[3] - button->rect[1], 192);
}

TEST_F(DialogExecControls, EmptyListsAndVariantPickers) {
  // An empty list of texts is accepted and still makes a list box, with no items in it. The picker
  // made next is therefore control 2.
  ASSERT_EQ(Block(w_).byte(7).texts({}).byte(0).rect(0, 0, 720, 2880).run(), 1);
  EXPECT_EQ(node(1)->control->type, CONTROL_LIST_BOX);
  EXPECT_EQ(ctl_item_count(node(1)->control), 0);
  ASSERT_EQ(Block(w_).byte(8).byte(2).rect(800, 0, 1440, 2880).run(), 1);
  EXPECT_EQ(ctl_variant(node(2)->control), -1);
}

TEST_F(DialogExecControls, AnAttributeAfterCreationAddressesTheNewControl) {
  ASSERT_EQ(Block(w_).byte(0).texts({"A"}).byte(0).rect(0, 0, 720, 1440).run(), 1);
  ASSERT_EQ(Block(w_).byte(0).texts({"B"}).byte(0).rect(0, 1500, 720, 2880).run(), 1);
  // The opcode carries no target. It acts on the control addressed last, and creating B moved that
  // from A to B.
  ASSERT_EQ(Block(w_).byte(106).run(), 1);  // disable
  EXPECT_EQ(node(1)->control->flags & CONTROL_DISABLED, 0);
  EXPECT_NE(node(2)->control->flags & CONTROL_DISABLED, 0);
}

TEST_F(DialogExecControls, HidingTheFocusControlMovesTheFocusFirst) {
  ASSERT_EQ(Block(w_).byte(1).byte(0).rect(0, 0, 720, 2880).run(), 1);
  ASSERT_EQ(Block(w_).byte(1).byte(0).rect(800, 0, 1440, 2880).run(), 1);
  // Not open: the script's focus command sets only the active control.
  ControlRecord *first = node(1)->control;
  dialog_set_active(w_, nullptr, first);
  // Confirms the starting point. Without it the last check would also pass if the focus had never
  // been on this control.
  ASSERT_EQ(w_->controls.focus, first);
  // Addresses control 1 explicitly. Creating the second box left that one addressed, so the hide
  // command would otherwise act on it.
  ASSERT_EQ(Block(w_).byte(16).byte(0).numbers({1}).run(), 1);
  ASSERT_EQ(Block(w_).byte(118).run(), 1);  // hide
  EXPECT_NE(first->flags & CONTROL_HIDDEN, 0);
  EXPECT_NE(w_->controls.focus, first);
}

TEST_F(DialogExecControls, FocusOnAControlThatCannotTakeItIsError554) {
  ASSERT_EQ(Block(w_).byte(0).texts({"OK"}).byte(0).rect(0, 0, 720, 2880).run(), 1);
  // Sub-command 4 looks the control up by its text. The button exists, so the failure is about its
  // kind and not about a missing name.
  EXPECT_EQ(Block(w_).byte(16).byte(4).text("OK").run(), 0);
  EXPECT_EQ(pending_error.pending_code, 554);
  EXPECT_EQ(win_focused_control(w_), nullptr);  // the selection is cleared
}

TEST_F(DialogExecControls, TabLinksGoToOneItemFromEveryAddressedControl) {
  // The tops are 0, 800 and 1600 and each box is 700 high, so the last ends at 2300, inside the
  // dialog's 2880.
  for (int i = 0; i < 3; i++)
    ASSERT_EQ(Block(w_).byte(10).byte(0).rect(i * 800, 0, i * 800 + 700, 2880).run(), 1);
  ASSERT_EQ(Block(w_).byte(16).byte(0).numbers({1, 2}).run(), 1);
  // The link is stored as given, although only three controls exist. Control 3, addressed when it
  // was created, keeps 0 because the selection of 1 and 2 replaced it.
  ASSERT_EQ(Block(w_).byte(110).byte(0).number(5).run(), 1);
  EXPECT_EQ(node(1)->next_tab, 5);
  EXPECT_EQ(node(2)->next_tab, 5);
  EXPECT_EQ(node(3)->next_tab, 0);
  // Selecting is stricter than linking: number 9 matches no control, so the statement fails with
  // code 75.
  EXPECT_EQ(Block(w_).byte(16).byte(0).numbers({9}).run(), 0);
  EXPECT_EQ(pending_error.pending_code, 75);
}

}  // namespace
