// Without windows no text box is edited: a text edit the operation record
// still names is neither undone nor kept, and nothing is drawn.
#include "sheet/object_window_hooks.h"

#include <gtest/gtest.h>

#include "sheet/oprec.h"
#include "sheet/undo.h"

namespace {

class ObjectWindowHooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = object_window_hooks;
    object_window_hooks = object_window_quiet_hooks;
  }
  void TearDown() override {
    object_window_hooks = saved_;
    operation_record = OperationRecord{};
  }
  ObjectWindowHooks saved_{};
};

TEST_F(ObjectWindowHooksTest, ATextEditWithoutItsWindowIsNotUndoneAndEndsOnCommit) {
  oprec_begin(-OPREC_TEXT_EDIT);
  ASSERT_EQ(operation_record.kind, OPREC_TEXT_EDIT);
  EXPECT_EQ(undo_command(), 0);
  EXPECT_EQ(operation_record.done, 0);
  EXPECT_EQ(undo_in_progress, 0);
  oprec_end(1);
  EXPECT_EQ(operation_record.kind, OPREC_NONE);
}

}  // namespace
