/*
 * Feeds text to the pair list parser through a temporary file and compares the linked list it
 * returns with plain string pairs. The fixture loads the message file once for the suite, and its
 * parse helper then opens, reads, closes and deletes a file of its own on each call. An empty
 * result can mean a refused list or none at all, so tests that care ask for the ok flag too. The
 * word helpers are tested apart, directly on character arrays.
 */
#include "graphics/pairlist.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/messages.h"
#include "foundation/stream.h"
#include "foundation/text_reader.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The first element holds the length and the characters follow it, so the text is cut by count and
// not by a terminator.
std::string text_of(const LenString *s) {
  return std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

class PairListTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    LenString name[PSTR_MAX_LEN + 2];
    ASSERT_EQ(load_message_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/msgs.dat", name)), 1);
  }

  // Parses `text` from a file; `ok` tells a list from none.
  Pairs parse(const std::string &text, bool *ok = nullptr, int *lines = nullptr) {
    // mkstemp writes the real name over the X's, so this must be a writable array. The same name
    // serves to open and to unlink the file.
    char path[] = "/tmp/vorla_pairs_XXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    TextReader reader{};
    LenString name[PSTR_MAX_LEN + 2];
    EXPECT_EQ(stream_init(&reader.stream, c_to_pstr(path, name), 0, STREAM_MODE_READ), IO_OK);
    EXPECT_EQ(stream_open_path(&reader.stream, 0), IO_OK);
    EXPECT_EQ(textreader_open(&reader), 1);
    // The line counter is global and keeps running, so just the difference across the call tells
    // how many lines this parse took.
    int32_t before = prdesc_line_counter;
    NamePair *list = pairlist_parse(&reader);
    if (lines != nullptr) *lines = prdesc_line_counter - before;
    textreader_close(&reader);
    unlink(path);
    if (ok != nullptr) *ok = list != nullptr;
    Pairs pairs;
    // The reader is already closed here, so the nodes must not point into its buffers.
    for (NamePair *p = list; p != nullptr; p = p->next)
      pairs.emplace_back(text_of(p->name), text_of(p->value));
    name_pairs_free(list);
    return pairs;
  }
};

TEST_F(PairListTest, ReadsHeaderAndEntriesInFileOrder) {
  Pairs got = parse(
      "# families\n"
      "PAIRLIST\n"
      "  pair name \"Helvetica\" Value \"adobe-helvetica\" {comment}\n"
      "\n"
      "PAIR NAME \"Times-Roman\" VALUE \"adobe-times medium\"\n");
  Pairs want = {{"Helvetica", "adobe-helvetica"}, {"Times-Roman", "adobe-times medium"}};
  EXPECT_EQ(got, want);
}

TEST_F(PairListTest, EdgeCases) {
  struct Case {
    std::string text;
    bool ok;
    Pairs pairs;
  } cases[] = {
      {"# only a comment\n\n   \n# another\n", false, {}},
      {"PAIRLIST\n", false, {}},
      {"PAIRLIST\n# no entries\n", false, {}},
      {"PAIR NAME \"a\" VALUE \"b\"\n", true, {{"a", "b"}}},
      // Entries stop at the first line that is not one.
      {"PAIR NAME \"a\" VALUE \"b\"\nOTHER\nPAIR NAME \"c\" VALUE \"d\"\n", true, {{"a", "b"}}},
      // Value keyword before the name keyword: the whole list fails.
      {"PAIR NAME \"a\" VALUE \"b\"\nPAIR VALUE \"c\" NAME \"d\"\n", false, {}},
      {"PAIR NAME \"a\" VALUE \"b\n", false, {}},
      {"PAIR NAME a VALUE \"b\"\n", false, {}},
      {"PAIR NAME \"a\"\n", false, {}},
      {"PAIR NAME \"\" VALUE \"\"\n", true, {{"", ""}}},
      // Names and values keep their case and blanks.
      {"pair name \"Mixed Case\" value \"X y\"\n", true, {{"Mixed Case", "X y"}}},
      {"PAIR NAME \"" + std::string(256, 'n') + "\" VALUE \"v\"\n", false, {}},
      // 255 characters fit a name or a value; 256 do not.
      {"PAIR NAME \"" + std::string(255, 'n') + "\" VALUE \"" + std::string(255, 'v') + "\"\n",
       true,
       {{std::string(255, 'n'), std::string(255, 'v')}}},
      {"PAIR NAME \"n\" VALUE \"" + std::string(256, 'v') + "\"\n", false, {}},
  };
  for (const Case &c : cases) {
    bool ok = false;
    Pairs got = parse(c.text, &ok);
    EXPECT_EQ(ok, c.ok) << c.text;
    // In a refused case the walk over a null list gives an empty vector, which is what pairs holds
    // for those rows.
    EXPECT_EQ(got, c.pairs) << c.text;
  }
}

TEST_F(PairListTest, LinesAfterTheListAreNotRead) {
  int lines = 0;
  parse("PAIR NAME \"a\" VALUE \"b\"\nEND\nPAIR NAME \"c\" VALUE \"d\"\nmore\n", nullptr, &lines);
  // The entry is one line and END the second: the parser has to read END to learn that the list is
  // over, and then stops before the next PAIR.
  EXPECT_EQ(lines, 2);
}

TEST(PairListWords, UpperCasingStopsAtAQuoteAndWordsEndAtBlanks) {
  char line[] = "pair  Name";
  pairlist_upcase_word(line);
  EXPECT_STREQ(line, "PAIR  NAME");
  char quoted[] = "ab\"cd\"";
  pairlist_upcase_word(quoted);
  EXPECT_STREQ(quoted, "AB\"cd\"");
  char words[] = "one two";
  EXPECT_EQ(pairlist_skip_word(words), words + 3);
  // Starting on a blank does not move the pointer, so a loop over words must step over blanks
  // itself or it would stand still.
  EXPECT_EQ(pairlist_skip_word(words + 3), words + 3);
}

}  // namespace
