// The screenshot tests' tool runner: input in, output out, failures and
// overdue tools reported instead of hanging or killing the test.
#include "graphics/tests/golden_run.h"

#include <gtest/gtest.h>

namespace {

TEST(GoldenRun, PassesInputThroughAndKeepsOutput) {
  std::string out, err;
  const std::string input(300000, 'x');  // more than a pipe holds at once
  ASSERT_TRUE(golden_run({"cat"}, input, &out, &err)) << err;
  EXPECT_EQ(out, input);
  ASSERT_TRUE(golden_run({"echo", "a b"}, "", &out, &err)) << err;
  EXPECT_EQ(out, "a b\n");
}

TEST(GoldenRun, FailuresSayWhy) {
  struct Case {
    std::vector<std::string> argv;
    std::string input;
    const char *said;
  };
  const Case cases[] = {
      {{"sh", "-c", "echo broken >&2; exit 3"}, "", "broken"},
      {{"sh", "-c", "exit 1"}, std::string(300000, 'x'), "failed"},  // input never read
      {{"vorla-no-such-tool"}, "", "cannot start"},
      {{}, "", "cannot start"},
  };
  for (const Case &c : cases) {
    std::string out, err;
    EXPECT_FALSE(golden_run(c.argv, c.input, &out, &err));
    EXPECT_NE(err.find(c.said), std::string::npos) << err;
  }
}

TEST(GoldenRun, AnOverdueToolIsKilled) {
  std::string out, err;
  EXPECT_FALSE(golden_run({"sleep", "30"}, "", &out, &err, 100));
  EXPECT_NE(err.find("did not finish within 100 ms"), std::string::npos) << err;
}

}  // namespace
