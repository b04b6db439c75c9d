// The examples of the function topics of the help, compiled and run by
// the formula compiler and interpreter: each gives the result its topic
// states. A stated number holds as many decimals as the result is rounded
// to; a text is written in double quotes; an error as "error N".
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/messages.h"
#include "formula/tests/fn_fixture.h"
#include "foundation/datetime.h"
#include "foundation/tests/name_lists.h"
#include "shell/foundation_hooks.h"

namespace {

struct HelpExample {
  std::string where, formula, stated;
};

std::string trimmed(const std::string &s) {
  const size_t a = s.find_first_not_of(' ');
  const size_t b = s.find_last_not_of(" \r");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The evaluated examples of every function file of the help sources; an
// example line that neither states a result nor is marked as not
// evaluated is a fault of its file.
std::vector<HelpExample> help_examples() {
  std::vector<HelpExample> out;
  const std::filesystem::path folder = VORLA_SOURCE_DIR "/data/help/functions";
  for (const auto &entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path());
    int line_no = 0;
    for (std::string line; std::getline(in, line);) {
      line_no++;
      const std::string text = trimmed(line);
      const std::string where = entry.path().filename().string() + ":" + std::to_string(line_no);
      if (text.rfind("Example (not evaluated): =", 0) == 0) continue;
      if (text.rfind("Example", 0) != 0) continue;
      const size_t arrow = text.rfind(" -> ");
      EXPECT_EQ(text.rfind("Example: =", 0), 0u) << where << ": " << text;
      EXPECT_NE(arrow, std::string::npos) << where << ": no result stated";
      if (arrow == std::string::npos || text.rfind("Example: =", 0) != 0) continue;
      out.push_back({where, text.substr(10, arrow - 10), trimmed(text.substr(arrow + 4))});
    }
  }
  return out;
}

// Whether a result `seen` (as FnCallTest::describe writes it) is the one
// stated: a number rounded to the decimals the statement shows.
bool same_result(const std::string &seen, const std::string &stated) {
  if (stated.size() >= 2 && stated.front() == '"' && stated.back() == '"')
    return seen == "text " + stated.substr(1, stated.size() - 2);
  if (stated.rfind("error ", 0) == 0) return seen == stated;
  char *end = nullptr;
  const double want = std::strtod(stated.c_str(), &end);
  if (end == stated.c_str() || *end != '\0') return false;
  char *seen_end = nullptr;
  const double got = std::strtod(seen.c_str(), &seen_end);
  if (seen_end == seen.c_str() || *seen_end != '\0') return false;
  const size_t point = stated.find('.');
  const int decimals = point == std::string::npos ? 0 : static_cast<int>(stated.size() - point - 1);
  return std::fabs(got - want) <= 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9);
}

// The interpreter with every function module of the program installed,
// as start-up installs them, and the names and picture words of dates
// from the program's messages.
class HelpExamplesTest : public FnCallTest {
 protected:
  void SetUp() override {
    FnCallTest::SetUp();
    shell_install_foundation_hooks();
    ASSERT_TRUE(names_.load(date_month_names, DATE_MONTH_LIST_LEN, MSG_MONTH_NAMES));
    ASSERT_TRUE(names_.load(date_weekday_names, DATE_WEEKDAY_LIST_LEN, MSG_WEEKDAY_NAMES));
    ASSERT_TRUE(
        names_.load(date_picture_tokens, DATE_PICTURE_TOKEN_COUNT, MSG_DATE_PICTURE_TOKENS));
    ASSERT_TRUE(names_.load(date_ampm_texts, DATE_AMPM_COUNT, MSG_AMPM_TEXTS));
  }
  // Before the fixture puts its own month and weekday names back.
  void TearDown() override {
    names_.release();
    FnCallTest::TearDown();
  }

 private:
  TestNameLists names_;
};

TEST_F(HelpExamplesTest, EveryExampleGivesTheResultItStates) {
  const std::vector<HelpExample> examples = help_examples();
  ASSERT_FALSE(examples.empty());
  for (const HelpExample &e : examples) {
    const std::string seen = eval(e.formula.c_str());
    EXPECT_TRUE(same_result(seen, e.stated))
        << e.where << ": =" << e.formula << " gives " << seen << ", the help says " << e.stated;
  }
}

// The comparison itself: rounding to the shown decimals, texts, errors.
TEST(HelpExampleResults, AStatedResultMatchesAsWritten) {
  struct Case {
    const char *seen, *stated;
    bool same;
  };
  const Case cases[] = {
      {"2.35", "2.35", true},
      {"0.333333333333333", "0.3333", true},
      {"0.333333333333333", "0.33", true},
      {"0.34", "0.33", false},
      {"3", "3.0", true},
      {"text abc", "\"abc\"", true},
      {"text abc", "\"ab\"", false},
      {"error 12", "error 12", true},
      {"12", "error 12", false},
      {"text 12", "12", false},
      {"46372", "46372", true},
      {"46372.6", "46372", false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(same_result(c.seen, c.stated), c.same) << c.seen << " / " << c.stated;
}

}  // namespace
