#include "sqlclient/values/sqlval_message.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "sqlclient/tests/message_files_fixture.h"
#include "sqlclient/values/sqlval_msgfile.h"

namespace {

using SqlvalMessage = MessageFiles;

std::string text_of(int32_t number, int *result, int size = 512) {
  char buf[512];
  *result = sqlval_message_get(number, buf, size, nullptr);
  return buf;
}

TEST_F(SqlvalMessage, TextsFromTheBuildsFiles) {
  int result = 1;
  EXPECT_EQ(text_of(-1228, &result), "The message number is not in the message file.");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(text_of(-23101, &result), "Unable to load locale categories.");
  EXPECT_EQ(result, 0);
  // Errors are asked for by their sqlcode, the warnings' texts by number.
  EXPECT_EQ(text_of(36004, &result), "A text was cut to fit its variable.");
  char buf[80];
  EXPECT_EQ(sql_message_text(-206, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "The table (%s) is not in the database.");
}

// The codes the client raises itself, on a lost or refused connection and
// a database name it cannot take, have texts of their own.
TEST_F(SqlvalMessage, TheClientsOwnCodesHaveTexts) {
  for (int32_t code : {-349, -354, -908, -25580}) {
    int result = 1;
    const std::string text = text_of(code, &result);
    EXPECT_EQ(result, 0) << code << " " << text;
  }
}

// Every code the client, the database layer and the stand-in server
// give (returned, set as the error, or named as an error constant) has a
// text of its own: read from their sources, each is looked up.
TEST_F(SqlvalMessage, EveryCodeTheSourcesGiveHasItsText) {
  // Numbers that are no error codes: an exponent's and a NULL's limits, a
  // statement kind, the bounds of the gateway codes.
  const std::set<int32_t> not_codes = {-128, -917, -29000, -29099, -32768};
  const std::regex given(R"((?:return|[^=!<>]=|set_error\(|fail\()\s*(-\d{3,5})\b)");
  std::set<int32_t> codes;
  const std::string root = VORLA_SOURCE_DIR;
  for (const char *folder : {"/sqlclient", "/db"}) {
    for (const auto &entry : std::filesystem::recursive_directory_iterator(root + folder)) {
      const std::string path = entry.path().string();
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      if (path.find("/tests/") != std::string::npos &&
          path.find("/tests/standin/") == std::string::npos)
        continue;
      std::ifstream in(path);
      const std::string text((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
      for (std::sregex_iterator it(text.begin(), text.end(), given), end; it != end; ++it)
        codes.insert(std::stoi((*it)[1]));
    }
  }
  ASSERT_GT(codes.size(), 100u);
  for (const int32_t code : codes) {
    if (not_codes.count(code) != 0) continue;
    int result = 1;
    const std::string text = text_of(code, &result);
    EXPECT_EQ(result, 0) << code << " " << text;
  }
}

TEST_F(SqlvalMessage, NameListsHoldTheirCounts) {
  const struct {
    int32_t number;
    int names;
  } lists[] = {{1200, 7}, {1201, 12}, {1206, 6}, {1207, 6}};
  for (const auto &list : lists) {
    int result = 1;
    const std::string text = text_of(list.number, &result);
    EXPECT_EQ(result, 0) << list.number;
    EXPECT_EQ(static_cast<int>(std::count(text.begin(), text.end(), '|')) + 1, list.names)
        << list.number;
  }
}

TEST_F(SqlvalMessage, MissingFileNamesItself) {
  int result = 0;
  // 2000 belongs to a component whose file is not installed.
  EXPECT_EQ(text_of(2000, &result), "Cannot open file 'menu.iem'.\n");
  EXPECT_EQ(result, -1227);
}

TEST_F(SqlvalMessage, AbsentNumberNamesItself) {
  int result = 0;
  EXPECT_EQ(text_of(-1999, &result), "Unknown error message number '-1999'.\n");
  EXPECT_EQ(result, -1228);
}

TEST_F(SqlvalMessage, ShortBufferGetsWhatFits) {
  char buf[10];
  int length = 0;
  // "The message was cut to fit its buffer." is 38 characters.
  EXPECT_EQ(sqlval_message_get(-1232, buf, sizeof buf, &length), -1232);
  EXPECT_STREQ(buf, "The messa");
  EXPECT_EQ(length, 38);
}

TEST_F(SqlvalMessage, LanguageDirectoryComesFirst) {
  install_here();
  make_file("msg/en_us/0333/os.iem", message_file_bytes({{32765, "english"}}));
  const std::string french = make_file("msg/fr/os.iem", message_file_bytes({{32765, "français"}}));
  setenv("DBLANG", "fr", 1);
  EXPECT_EQ(sqlval_msgfile_path("os.iem", nullptr), french);
  int result = 1;
  EXPECT_EQ(text_of(32765, &result), "français");
  unsetenv("DBLANG");
}

TEST_F(SqlvalMessage, DefaultDirectoryWithoutSettings) {
  install_here();
  const std::string english = make_file("msg/en_us/0333/os.iem", message_file_bytes({}));
  EXPECT_EQ(sqlval_msgfile_path("os.iem", nullptr), english);
  EXPECT_STREQ(sqlval_msgfile_path("none.iem", nullptr), "");
}

TEST_F(SqlvalMessage, LongDirectoryHasNoPath) {
  const std::string deep = "/" + std::string(98, 'x');
  setenv("TALMORANDIR", deep.c_str(), 1);
  EXPECT_EQ(sqlval_msgfile_path("os.iem", nullptr), nullptr);
  int result = 0;
  text_of(-1227, &result);
  EXPECT_EQ(result, -1230);
}

TEST_F(SqlvalMessage, FallbackFillsOnlyWhatItIsGiven) {
  install_here();
  // The fallback template comes from a file and asks for more than the
  // one argument it gets.
  make_file("msg/en_us/0333/os.iem", message_file_bytes({{32765, "%s %s %n %d|"}}));
  int result = 0;
  EXPECT_EQ(text_of(2000, &result), "menu.iem   |");
  EXPECT_EQ(result, -1227);
}

TEST_F(SqlvalMessage, BuiltInFallbacksWithoutOsFile) {
  install_here();
  make_file("msg/en_us/0333/client.iem", message_file_bytes({{-1800, "x"}}));
  int result = 0;
  EXPECT_EQ(text_of(2000, &result), "Cannot open file 'menu.iem'\n");
  EXPECT_EQ(result, -1227);
  EXPECT_EQ(text_of(-1801, &result), "Unknown error message number '-1801'\n");
  EXPECT_EQ(result, -1228);
}

TEST_F(SqlvalMessage, BadFilesAreRefused) {
  install_here();
  std::string bad = message_file_bytes({{-1800, "x"}});
  bad[0] = 'X';
  make_file("msg/en_us/0333/client.iem", bad);
  int result = 0;
  text_of(-1800, &result);
  EXPECT_EQ(result, -1229);
}

// An entry whose text runs past the end of the file cannot be read: no
// text, and the index's own error. The texts before it still read.
TEST_F(SqlvalMessage, ATextPastTheFileEndIsRefused) {
  install_here();
  std::string cut = message_file_bytes({{-1850, "first"}, {-1801, "second"}});
  cut.resize(cut.size() - 2);
  make_file("msg/en_us/0333/client.iem", cut);
  int result = 1;
  EXPECT_EQ(text_of(-1801, &result), "");
  EXPECT_EQ(result, -1231);
  EXPECT_EQ(text_of(-1850, &result), "first");
  EXPECT_EQ(result, 0);
}

TEST_F(SqlvalMessage, ShortKindAndOverstatedCount) {
  install_here();
  // Entries of the 8-byte kind, the count claiming more than the file.
  make_file("msg/en_us/0333/client.iem",
            message_file_bytes({{-1900, "a"}, {-1850, "b"}, {-1801, "c"}}, 'h', 30000));
  int result = 1;
  EXPECT_EQ(text_of(-1850, &result), "b");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(text_of(-1801, &result), "c");
}

TEST_F(SqlvalMessage, LargeIndexSearchedByHalves) {
  install_here();
  std::vector<TestMessage> messages;
  for (int32_t n = -1999; n <= -1800; n += 3) messages.push_back({n, std::to_string(n)});
  make_file("msg/en_us/0333/client.iem", message_file_bytes(messages));
  for (const TestMessage &m : messages) {
    int result = 1;
    EXPECT_EQ(text_of(m.number, &result), m.text);
    EXPECT_EQ(result, 0);
  }
  int result = 0;
  text_of(-1998, &result);
  EXPECT_EQ(result, -1228);
}

TEST_F(SqlvalMessage, SecondLookupKeepsTheOpenFile) {
  install_here();
  const std::string path =
      make_file("msg/en_us/0333/client.iem", message_file_bytes({{-1850, "b"}, {-1801, "c"}}));
  int result = 1;
  EXPECT_EQ(text_of(-1850, &result), "b");
  unlink(path.c_str());
  EXPECT_EQ(text_of(-1801, &result), "c");
  EXPECT_EQ(result, 0);
}

TEST_F(SqlvalMessage, OverrideFileServesEveryNumber) {
  const std::string path = make_file("mine.iem", message_file_bytes({{-1200, "mine"}, {7, "x"}}));
  sqlval_set_msgfile(path.c_str());
  int result = 1;
  EXPECT_EQ(text_of(-1200, &result), "mine");
  EXPECT_EQ(text_of(7, &result), "x");
  sqlval_set_msgfile("");
}

TEST_F(SqlvalMessage, CachedTextIsRereadForAnotherNumber) {
  EXPECT_STREQ(sqlval_message_cached(-1228), "The message number is not in the message file.");
  EXPECT_STREQ(sqlval_message_cached(-1229), "The file is not a message file.");
}

TEST(SqlvalMessageRanges, FilesByNumber) {
  EXPECT_STREQ(sqlval_msgfile_for_number(-201), "sql.iem");
  EXPECT_STREQ(sqlval_msgfile_for_number(1206), "values.iem");
  EXPECT_STREQ(sqlval_msgfile_for_number(-23101), "gls.iem");
  EXPECT_STREQ(sqlval_msgfile_for_number(-25591), "net.iem");
  EXPECT_STREQ(sqlval_msgfile_for_number(32765), "os.iem");
  EXPECT_STREQ(sqlval_msgfile_for_number(32766), "os.iem");
  EXPECT_STREQ(sqlval_msgfile_for_number(-2147483647 - 1), "os.iem");
}

}  // namespace
