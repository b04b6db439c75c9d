// Failures say what went wrong: a picture opened as a document is no text
// (not a channel error), an empty file opens empty without a word, File >
// Revert of a document opened from a CSV reads the file again.
#include <string>
#include <vector>

#include "scenarios/scenario.h"

namespace {

class FailureScenario : public Scenario {
 protected:
  // Opens `name` in batch, runs `then`, and saves the values as CSV to
  // "out.csv"; the run.
  ProgramChild open_in_batch(const std::string &name, const std::string &then = "") const {
    std::vector<std::string> args = {"-batch", "-execute", "OPEN \"" + path(name) + "\""};
    if (!then.empty()) {
      args.push_back("-execute");
      args.push_back(then);
    }
    args.push_back("-execute");
    args.push_back("SAVE AS CSV \"" + path("out.csv") + "\"");
    return program_run(args, program_env(), dir_);
  }
};

TEST_F(FailureScenario, APictureIsNoTextAndAnEmptyFileOpensEmpty) {
  write_file("x.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\1", 20));
  const ProgramChild picture = open_in_batch("x.png");
  const std::string said = picture.out + picture.err;
  EXPECT_EQ(said.find("Channel or network error"), std::string::npos) << said;
  EXPECT_NE(said.find("The file is not text"), std::string::npos) << said;
  write_file("empty.txt", "");
  const ProgramChild empty = open_in_batch("empty.txt");
  EXPECT_EQ(empty.status, 0) << empty.err;
  EXPECT_EQ((empty.out + empty.err).find("error"), std::string::npos) << empty.out << empty.err;
}

TEST_F(FailureScenario, RevertOfACsvReadsTheFileAgain) {
  write_file("v.csv", "1,2\n");
  const ProgramChild run = open_in_batch("v.csv", "OPEN REVERT");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ((run.out + run.err).find("not read from a file"), std::string::npos)
      << run.out << run.err;
  EXPECT_EQ(read_file("out.csv"), "1,2\n");
}

}  // namespace
