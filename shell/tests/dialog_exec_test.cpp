// The dialog statement's executor on defined dialogs: option bytes,
// text fields outside document dialogs, selection sub-commands and tab
// links by name, text insertion forms, attributes with nothing addressed.
#include "shell/dialog_exec.h"

#include <gtest/gtest.h>

#include "foundation/errors.h"
#include "shell/dialog_window.h"
#include "shell/tests/command_block.h"
#include "shell/window_options.h"
#include "shell/window_registry.h"

namespace {

// Builds statement bytes for two entry points. run() expects the opcode first, while insert() goes
// straight to the text insertion, where the first byte selects the form.
struct Block : CommandBlock<Block> {
  WindowRecord *window = nullptr;
  explicit Block(WindowRecord *w) : window(w) {}
  int run() { return exec_dialog_command(window, bytes.data()); }
  int insert() { return dialog_insert_text(window, bytes.data()); }
};

class DialogExec : public ::testing::Test {
 protected:
  void SetUp() override {
    pending_error = PendingError{};
    saved_options_ = window_options;
    window_options = WINOPT_DIALOGS_MAY_CLOSE;
  }
  void TearDown() override {
    // A test may have closed its dialog itself, so there may be nothing left to close here.
    if (defining_window != nullptr) close_window(defining_window, 0);
    window_options = saved_options_;
    pending_error = PendingError{};
  }
  // Starts a dialog of the given kind and returns the window, still under definition. A failed
  // definition gives null, which the tests assert against before using it.
  static WindowRecord *define(int kind) {
    const int32_t rect[4] = {0, 0, 1440, 2880};
    LenString name[8];
    if (!dialog_define(c_to_pstr("Exec", name), rect, kind)) return nullptr;
    return defining_window;
  }

  uint16_t saved_options_ = 0;
};

TEST_F(DialogExec, OptionBytesThatDoNotFitFailWithoutAMessage) {
  WindowRecord *w = define(WINDOW_KIND_MODELESS_DIALOG);
  ASSERT_NE(w, nullptr);
  struct Case {
    uint8_t opcode, option;
  };
  // Each pair joins an opcode with an option byte it does not accept. The rectangle is well
  // formed, so the option alone is the cause of the failure.
  for (Case c : {Case{1, 1}, Case{4, 2}, Case{8, 1}, Case{12, 3}, Case{14, 1}}) {
    EXPECT_EQ(Block(w).byte(c.opcode).byte(c.option).rect(0, 0, 720, 2880).run(), 0)
        << int(c.opcode);
  }
  // This opcode has a list of numbers ahead of its option byte, so it does not fit the shape of
  // the loop above.
  EXPECT_EQ(Block(w).byte(13).numbers({1}).byte(1).rect(0, 0, 720, 2880).run(), 0);
  // The pending error is not reset between the statements, so this one check covers all six of
  // them.
  EXPECT_EQ(pending_error.pending_code, 0);
}

TEST_F(DialogExec, DocumentTextFieldsBelongInDocumentDialogs) {
  WindowRecord *w = define(WINDOW_KIND_MODELESS_DIALOG);
  ASSERT_NE(w, nullptr);
  // The field is refused because of the window's kind, with code 611. The same bytes in a document
  // dialog get past that check and fail later with 605.
  EXPECT_EQ(Block(w).byte(15).byte(2).texts({"a"}).byte(0).rect(0, 0, 720, 2880).run(), 0);
  EXPECT_EQ(pending_error.pending_code, 611);
  // defining_window holds one window at a time, so the first dialog is closed before the second is
  // defined.
  close_window(w, 0);
  pending_error = PendingError{};
  WindowRecord *doc = define(WINDOW_KIND_DOC_DIALOG);
  ASSERT_NE(doc, nullptr);
  // No named sets: they share no entry.
  EXPECT_EQ(Block(doc).byte(15).byte(2).texts({"a"}).byte(0).rect(0, 0, 720, 2880).run(), 0);
  EXPECT_EQ(pending_error.pending_code, 605);
  // Cleared so that the 0 expected below belongs to the next statement and is not hidden by the
  // 605 before it.
  pending_error = PendingError{};
  EXPECT_EQ(Block(doc).byte(15).byte(0).texts({"a"}).byte(1).run(), 0);  // no such layout
  EXPECT_EQ(pending_error.pending_code, 0);
}

TEST_F(DialogExec, SelectionSubCommandsAndTabLinks) {
  WindowRecord *w = define(WINDOW_KIND_MODAL_DIALOG);
  ASSERT_NE(w, nullptr);
  // The dialog has no controls, yet sub-commands 3, 2 and 1 succeed on the empty list. Sub-command
  // 5 is not accepted and fails without setting an error.
  EXPECT_EQ(Block(w).byte(16).byte(3).run(), 1);
  EXPECT_EQ(Block(w).byte(16).byte(2).run(), 1);
  EXPECT_EQ(Block(w).byte(16).byte(1).run(), 1);
  EXPECT_EQ(Block(w).byte(16).byte(5).run(), 0);
  // With nothing addressed, a link by number has nothing to change and succeeds. A link by name
  // must first find its target, so it fails with 74 even then.
  EXPECT_EQ(Block(w).byte(110).byte(0).number(5).run(), 1);
  EXPECT_EQ(pending_error.pending_code, 0);
  EXPECT_EQ(Block(w).byte(110).byte(1).text("Nowhere").run(), 0);
  EXPECT_EQ(pending_error.pending_code, 74);
}

TEST_F(DialogExec, TextInsertionFormsAndAttributesWithNothingAddressed) {
  WindowRecord *w = define(WINDOW_KIND_MODAL_DIALOG);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Block(w).byte(9).text("x").insert(), 0);  // neither form
  EXPECT_EQ(Block(w).byte(8).text("x").insert(), 0);  // no text box to take it
  // A list of two texts is refused as well, since this dialog has no control to receive them.
  EXPECT_EQ(Block(w).byte(15).texts({"a", "b"}).insert(), 0);
  EXPECT_EQ(Block(w).byte(107).run(), 1);  // nothing addressed: nothing to do
}

}  // namespace
