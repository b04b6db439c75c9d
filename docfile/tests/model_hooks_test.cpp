// The foundation hooks the model serves itself: installed alone, they
// answer from the model and leave the entries of the windows quiet.
#include "docfile/model_hooks.h"

#include <gtest/gtest.h>

#include "foundation/hooks.h"
#include "shell/foundation_hooks.h"

namespace {

class ModelHooksTest : public ::testing::Test {
 protected:
  void SetUp() override { foundation_hooks = foundation_quiet_hooks; }
  void TearDown() override { shell_install_foundation_hooks(); }
};

TEST_F(ModelHooksTest, TheModelServesItsOwnEntriesAndLeavesTheOthers) {
  model_hooks_install();
  // A compound document that is not there opens as none; no script runs.
  EXPECT_EQ(foundation_hooks.compound_open("/nonexistent/vorla-model-hooks.xls"), nullptr);
  EXPECT_FALSE(foundation_hooks.script_running());
  EXPECT_FALSE(foundation_hooks.script_takes_error());
  EXPECT_NE(foundation_hooks.heap_text, foundation_quiet_hooks.heap_text);
  EXPECT_NE(foundation_hooks.parse_style_letters, foundation_quiet_hooks.parse_style_letters);
  EXPECT_NE(foundation_hooks.file_type_name, foundation_quiet_hooks.file_type_name);
  EXPECT_NE(foundation_hooks.compound_read_stream, foundation_quiet_hooks.compound_read_stream);
  // The windows' entries keep the quiet defaults.
  EXPECT_EQ(foundation_hooks.message_box, foundation_quiet_hooks.message_box);
  EXPECT_EQ(foundation_hooks.read_clock, foundation_quiet_hooks.read_clock);
  EXPECT_EQ(foundation_hooks.poll_interrupt, foundation_quiet_hooks.poll_interrupt);
}

}  // namespace
