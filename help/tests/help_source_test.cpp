// The program's help source as the build generates it: every topic is
// written for users. No topic holds a made-up argument list or example, a
// menu item says what it does before the statement it runs, and the
// sample texts of the help language stay in its tests.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

std::string generated_source() {
  std::ifstream in(VORLA_BUILD_DATA_DIR "/vorlapro.hsrc", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The topics of a heading keyword: title and body.
std::vector<std::pair<std::string, std::string>> topics(const std::string &source,
                                                        const std::string &heading) {
  std::vector<std::pair<std::string, std::string>> out;
  const std::string mark = "``" + heading + " ";
  for (size_t at = source.find(mark); at != std::string::npos; at = source.find(mark, at + 1)) {
    if (at > 0 && source[at - 1] != '\n') continue;
    const size_t title_end = source.find('\n', at);
    const size_t next = source.find("\n``H", title_end);
    out.emplace_back(source.substr(at + mark.size(), title_end - at - mark.size()),
                     source.substr(title_end + 1, next - title_end));
  }
  return out;
}

TEST(HelpSource, NoTopicHoldsAGeneratedPlaceholder) {
  const std::string source = generated_source();
  ASSERT_GT(source.size(), 10000u);
  for (const char *placeholder : {"(value1", "Runs the statement", "The items of the",
                                  "The first bullet", "kept from the reader", "-noBlink"}) {
    EXPECT_EQ(source.find(placeholder), std::string::npos) << placeholder;
  }
  // An argument count in place of what a function does.
  std::smatch made_up;
  EXPECT_FALSE(
      std::regex_search(source, made_up, std::regex("Takes [0-9]+( to [0-9]+)? arguments")))
      << made_up.str();
}

TEST(HelpSource, EveryMenuItemSaysWhatItDoes) {
  const std::vector<std::pair<std::string, std::string>> items = topics(generated_source(), "H1");
  ASSERT_GT(items.size(), 100u);
  for (const auto &[title, body] : items) {
    if (title.find(" > ") == std::string::npos) continue;
    EXPECT_NE(body.rfind("``ST ", 0), std::string::npos) << title;
    EXPECT_NE(body.rfind("``ST In a script:", 0), 0u)
        << title << " has no text in data/help/menus.txt";
    EXPECT_NE(body.rfind("``ST Key:", 0), 0u) << title << " has no text in data/help/menus.txt";
  }
}

TEST(HelpSource, EveryFunctionTopicShowsItsCallAndSaysWhatItGives) {
  const std::string source = generated_source();
  const size_t functions = source.find("``HC Worksheet functions");
  const size_t statements = source.find("``HC Script statements");
  ASSERT_NE(functions, std::string::npos);
  ASSERT_NE(statements, std::string::npos);
  const std::vector<std::pair<std::string, std::string>> all =
      topics(source.substr(functions, statements - functions), "HS");
  ASSERT_GT(all.size(), 100u);
  for (const auto &[name, body] : all) {
    EXPECT_EQ(body.rfind("``ST " + name + "(", 0), 0u) << name;
    EXPECT_NE(body.find("``ST ", 5), std::string::npos) << name << " says nothing";
  }
}

}  // namespace
