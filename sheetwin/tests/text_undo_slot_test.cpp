// Text edits in the active worksheet window keep their undo in the
// worksheet's own slot and are recorded as its last operation.
#include <string>

#include "foundation/pstring.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/text_typing.h"
#include "objects/text_undo.h"
#include "sheet/oprec.h"
#include "sheet/undo.h"
#include "sheetwin/handlers.h"
#include "sheetwin/tests/sheet_window_fixture.h"
#include "shell/window_registry.h"

namespace {

class WorksheetTextUndo : public SheetWindowTest {
 protected:
  void SetUp() override {
    SheetWindowTest::SetUp();
    c_to_pstr("Helvetica", font_);
    const TextStyle font{{0, 0, 0, 1}, 10, 0, 0, font_};
    ASSERT_EQ(create_text_box(&box_, &font), &box_);
    window_->port.owner = window_;  // the current port is the window's
    saved_active_ = active_sheet_window;
    active_sheet_window = window_;
  }
  void TearDown() override {
    active_sheet_window = saved_active_;
    control_free_parts(&box_);
    SheetWindowTest::TearDown();
  }

  LenString font_[256];
  ControlRecord box_{};
  WindowRecord *saved_active_ = nullptr;
};

TEST_F(WorksheetTextUndo, TypingInTheActiveWorksheetWindowUsesItsOwnSlot) {
  TextEditState &text = box_.text;
  for (char c : std::string("ab")) text_type_key(&text, c, 0, nullptr);
  ASSERT_NE(text.undo, nullptr);
  EXPECT_EQ(tail_->undo_record, text.undo);
  EXPECT_EQ(tail_->undo_owner, &box_);
  EXPECT_EQ(tail_->undo_pending, TEXT_UNDO_TYPING);
  EXPECT_EQ(window_->controls.undo_record, nullptr);
  EXPECT_EQ(operation_record.kind, OPREC_TEXT_EDIT);
  ASSERT_EQ(text_undo_perform(&box_, static_cast<TextUndoRecord *>(tail_->undo_record)), 1);
  EXPECT_EQ(text.length, 0);
  // Releasing the slot (as forgetting the window does) makes the box
  // forget its record.
  TextUndoSlot slot{&tail_->undo_owner, &tail_->undo_record, &tail_->undo_pending};
  text_undo_release_slot(&slot);
  EXPECT_EQ(text.undo, nullptr);
  EXPECT_EQ(tail_->undo_owner, nullptr);
  EXPECT_EQ(operation_record.kind, OPREC_NONE);
}

TEST_F(WorksheetTextUndo, TheUndoCommandTogglesATextEditThatOnlyATextCommitEnds) {
  TextEditState &text = box_.text;
  for (char c : std::string("ab")) text_type_key(&text, c, 0, nullptr);
  ASSERT_EQ(operation_record.kind, OPREC_TEXT_EDIT);
  const int16_t counter = doc_->change_counter;
  ASSERT_EQ(undo_command(), 1);
  EXPECT_EQ(text.length, 0);
  EXPECT_EQ(operation_record.done, 1);
  EXPECT_EQ(doc_->change_counter, counter + 1);
  ASSERT_EQ(undo_command(), 1);
  EXPECT_EQ(text.length, 2);
  EXPECT_EQ(operation_record.done, 0);
  // The commits before other commands leave it; a new text edit ends it.
  oprec_end(0);
  EXPECT_EQ(operation_record.kind, OPREC_TEXT_EDIT);
  EXPECT_NE(tail_->undo_record, nullptr);
  oprec_end(1);
  EXPECT_EQ(operation_record.kind, OPREC_NONE);
  EXPECT_EQ(tail_->undo_record, nullptr);
  EXPECT_EQ(text.undo, nullptr);
}

}  // namespace
