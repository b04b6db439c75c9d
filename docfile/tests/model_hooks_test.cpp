// The foundation hooks the model serves itself: installed alone, they
// answer from the model and leave the entries of the windows quiet.
#include "docfile/model_hooks.h"

#include <gtest/gtest.h>

#include "docfile/model_formula_hooks.h"
#include "foundation/hooks.h"
#include "sheet/formula_hooks.h"
#include "shell/foundation_hooks.h"

namespace {

class ModelHooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    foundation_hooks = foundation_quiet_hooks;
    formula_hooks_install(&formula_quiet_hooks);
  }
  void TearDown() override { shell_install_foundation_hooks(); }
};

TEST_F(ModelHooksTest, TheModelServesItsOwnEntriesAndLeavesTheOthers) {
  model_hooks_install();
  // A compound document that is not there opens as none; no script runs.
  EXPECT_EQ(foundation_hooks.compound_open("/nonexistent/vorla-model-hooks.xls"), nullptr);
  EXPECT_FALSE(foundation_hooks.script_running());
  EXPECT_FALSE(foundation_hooks.script_takes_error());
  // Every entry the model serves is its own, none the quiet default.
  const FoundationHooks &quiet = foundation_quiet_hooks;
  EXPECT_NE(foundation_hooks.script_running, quiet.script_running);
  EXPECT_NE(foundation_hooks.script_takes_error, quiet.script_takes_error);
  EXPECT_NE(foundation_hooks.fire_script_error, quiet.fire_script_error);
  EXPECT_NE(foundation_hooks.compound_write, quiet.compound_write);
  EXPECT_NE(foundation_hooks.compound_open, quiet.compound_open);
  EXPECT_NE(foundation_hooks.compound_read_stream, quiet.compound_read_stream);
  EXPECT_NE(foundation_hooks.compound_release, quiet.compound_release);
  EXPECT_NE(foundation_hooks.compound_open_part, quiet.compound_open_part);
  EXPECT_NE(foundation_hooks.compound_read_part, quiet.compound_read_part);
  EXPECT_NE(foundation_hooks.compound_close_part, quiet.compound_close_part);
  EXPECT_NE(foundation_hooks.file_type_name, quiet.file_type_name);
  EXPECT_NE(foundation_hooks.heap_text, quiet.heap_text);
  EXPECT_NE(foundation_hooks.lend_text_arg, quiet.lend_text_arg);
  EXPECT_NE(foundation_hooks.parse_style_letters, quiet.parse_style_letters);
  // The model reaches the formula layer and the scripts through their table.
  EXPECT_EQ(formula_hooks, &model_formula_hooks);
  // The windows' entries keep the quiet defaults.
  EXPECT_EQ(foundation_hooks.message_box, quiet.message_box);
  EXPECT_EQ(foundation_hooks.poll_interrupt, quiet.poll_interrupt);
}

}  // namespace
