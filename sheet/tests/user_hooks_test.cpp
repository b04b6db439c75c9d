// The model's questions and notices: quiet until the shell installs its
// hooks, then shown as the shell's message boxes.
#include "sheet/user_hooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/foundation_hooks.h"
#include "shell/message_box.h"
#include "shell/message_box_motif.h"

namespace {

// Checks that questions and notices give 0 and open no box under the quiet hooks, and reach
// box_ops.message_box once the shell's hooks are installed. The fixture puts record_box in that
// slot, so boxes land in a vector the tests compare. The hook tables and the notice switch are
// globals, so TearDown resets them for later tests.
struct Box {
  std::string text;
  int type;
};
std::vector<Box> boxes;

// The fixed answer lets a test see that ask hands the box's answer back to its caller.
int record_box(const char *text, const char *, int type) {
  boxes.push_back({text, type});
  return BOX_ANSWER_CANCEL;
}

class UserHooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    boxes.clear();
    box_ops = native_box_ops;
    box_ops.message_box = record_box;
    saved_notices_ = notices_enabled;
  }
  void TearDown() override {
    user_hooks = user_quiet_hooks;
    // Must follow the quiet assignment, which would otherwise overwrite the installed hooks.
    shell_install_foundation_hooks();
    box_ops = native_box_ops;
    notices_enabled = saved_notices_;
  }
  int16_t saved_notices_ = 1;
};

TEST_F(UserHooksTest, QuietDefaultsShowNothing) {
  user_hooks = user_quiet_hooks;
  EXPECT_EQ(user_hooks.ask("Go on?", MSGBOX_RETRY), 0);
  EXPECT_EQ(user_hooks.notice("Note"), 0);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(UserHooksTest, TheShellShowsQuestionsAndNoticesAsBoxes) {
  user_hooks = user_quiet_hooks;
  shell_install_foundation_hooks();
  notices_enabled = 1;
  EXPECT_EQ(user_hooks.ask("Go on?", MSGBOX_RETRY), BOX_ANSWER_CANCEL);
  EXPECT_EQ(user_hooks.notice("Note"), 1);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Go on?");
  EXPECT_EQ(boxes[0].type, MSGBOX_RETRY);
  EXPECT_EQ(boxes[1].text, "Note");
  EXPECT_EQ(boxes[1].type, MSGBOX_NOTICE);
}

TEST_F(UserHooksTest, NoticesSwitchedOffShowNothing) {
  shell_install_foundation_hooks();
  // Set after the install, so the switch has to be read at each notice.
  notices_enabled = 0;
  EXPECT_EQ(user_hooks.notice("Note"), 0);
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
