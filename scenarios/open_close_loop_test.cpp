// A script that opens a small document and closes it again, over and
// over, as a user's loop does: it runs to its end, every open succeeding
// (a short loop by default; VORLA_FUZZ_ROUNDS asks for more, 40,000 for
// the long run).
#include <string>

#include "scenarios/scenario.h"
#include "testsupport/fuzz_rounds.h"

namespace {

TEST_F(Scenario, AScriptOpensAndClosesADocumentForAsLongAsItLikes) {
  ASSERT_TRUE(make_document("small.vpd", {"PUT 7 INTO A1"}));
  const int rounds = fuzz_rounds(20);
  // Counts the rounds that got through, into the document made first.
  const std::string loop = "DECLARE i, n\rn = 0\rFOR i = 1 TO " + std::to_string(rounds) +
                           "\rOPEN \"small.vpd\"\rSAVE CLOSE QUIETLY\rn = n + 1\rEND FOR\r" +
                           "PUT n INTO A1";
  // The program, run in batch, has half a second a round on top of the
  // usual wait.
  const ProgramChild run =
      program_run({"-batch", "-execute", "OPEN NEW WORKSHEET \"made\"", "-execute", loop,
                   "-execute", "SAVE AS \"" + path("done.vpd") + "\""},
                  program_env(), dir_, VORLA_PROGRAM, 30000 + 500 * rounds);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(field(saved_values("done.vpd"), 0, 0), std::to_string(rounds));
}

}  // namespace
