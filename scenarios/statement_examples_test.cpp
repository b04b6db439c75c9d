// The statement list's examples run as a user copies them out of it: its
// cell ranges are written as the script language reads them (A1..B4), never
// in the colon form, which reads as a document named A1 and fails with "No
// document or window".
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "scenarios/scenario.h"

namespace {

// The comment lines of the statement list, the text the reference and
// the help are made from.
std::vector<std::string> statement_list_comments() {
  std::ifstream in(std::string(VORLA_SOURCE_DATA_DIR) + "/statements.txt");
  std::vector<std::string> comments;
  for (std::string line; std::getline(in, line);)
    if (line.rfind('#', 0) == 0) comments.push_back(line);
  return comments;
}

TEST_F(Scenario, TheStatementListWritesItsRangesAsScriptsReadThem) {
  const std::vector<std::string> comments = statement_list_comments();
  ASSERT_FALSE(comments.empty());
  const std::regex colon_range("\\b[A-Z]{1,3}[0-9]+:[A-Z]{1,3}[0-9]+\\b");
  for (const std::string &line : comments)
    EXPECT_FALSE(std::regex_search(line, colon_range)) << line;
}

// The example of the cells a script works on, from the list itself, run
// in batch on a new document: no error comes.
TEST_F(Scenario, TheStatementListsSelectExampleRunsAsWritten) {
  const std::string lead = "# The cells, objects and windows a script works on: ";
  std::string example;
  for (const std::string &line : statement_list_comments())
    if (line.rfind(lead, 0) == 0) example = line.substr(lead.size());
  ASSERT_EQ(example.rfind("SELECT ", 0), 0u) << "no SELECT example in the statement list";
  const ProgramChild run = program_run({"-batch", "-execute", "OPEN NEW WORKSHEET \"made\"",
                                        "-execute", example, "-execute", "PUT 1 INTO C7"},
                                       program_env(), dir_);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "") << example;
}

}  // namespace
