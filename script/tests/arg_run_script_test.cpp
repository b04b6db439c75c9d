/*
 * Feeds arg_run_script its forms of argument and checks the cursor, the result and the script
 * slot. The first byte picks the form: 0 and 1 are followed by one text, 2 and 3 by a list with
 * count and end marker. In these tests only source text that loads fills the slot, and the test
 * then releases it.
 */
#include <gtest/gtest.h>

#include "formula/tests/fn_fixture.h"
#include "script/args.h"
#include "script/script_object.h"
#include "script/script_use.h"
#include "script/tests/arg_test_util.h"

namespace {

using ArgRunScriptTest = FunctionTest;

TEST_F(ArgRunScriptTest, AnEmptyTextReleasesTheSlot) {
  ScriptObject *slot = nullptr;
  for (const ArgBlock &b :
       {ArgBlock().raw({0}).text(""), ArgBlock().raw({2, 1}).text("").raw({0})}) {
    const uint8_t *cursor = b.data();
    EXPECT_EQ(arg_run_script(&cursor, &slot), 1);
    EXPECT_EQ(cursor, b.end());
    EXPECT_EQ(slot, nullptr);
  }
}

TEST_F(ArgRunScriptTest, AMissingFileLeavesTheSlot) {
  ScriptObject *slot = nullptr;
  const ArgBlock b = ArgBlock().raw({1}).text("/nonexistent/dir/none.vls");
  const uint8_t *cursor = b.data();
  EXPECT_EQ(arg_run_script(&cursor, &slot), 0);
  EXPECT_EQ(cursor, b.end());
  EXPECT_EQ(slot, nullptr);
  EXPECT_NE(pending_error.pending_code, 0);
}

TEST_F(ArgRunScriptTest, ASourceTextIsLoadedIntoTheSlot) {
  ScriptObject *slot = nullptr;
  const ArgBlock b = ArgBlock().raw({3, 2}).text("{ first }").raw({1}).text("{ second }").raw({0});
  const uint8_t *cursor = b.data();
  ASSERT_EQ(arg_run_script(&cursor, &slot), 1) << "error " << pending_error.pending_code;
  EXPECT_EQ(cursor, b.end());
  ASSERT_NE(slot, nullptr);
  // Every list text becomes a line closed by a carriage return, the last one too.
  EXPECT_STREQ(slot->source, "{ first }\r{ second }\r");
  script_release(&slot);
}

}  // namespace
