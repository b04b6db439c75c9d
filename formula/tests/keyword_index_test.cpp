/*
 * Builds the keyword index from message texts given by each test and checks the word list, the
 * letter groups and the lookup that result. Message 103 feeds keyword_primary, while 104 and 105
 * together feed keyword_secondary. The messages must be in place before keyword_index_build runs,
 * and the shared vocabularies are read only after it. The helpers turn a vocabulary's raw arrays
 * into values that compare easily.
 */
#include "formula/keyword_index.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/tests/core_messages_fixture.h"

namespace {

// Offset counts bytes into the word list, terminators included, while position counts words.
struct Group {
  uint32_t count, offset, position;
};

// The words of a vocabulary's list in list order.
std::vector<std::string> list_words(const KeywordVocabulary &v) {
  // Letters without words still carry the running totals, so the last letter's position plus count
  // is the number of words in the whole list.
  const KeywordLetter &last = v.letters[KEYWORD_LETTERS - 1];
  std::vector<std::string> words;
  const char *p = v.words;
  for (uint32_t i = 0; i < last.position + last.count; i++) {
    words.emplace_back(p);
    p += std::strlen(p) + 1;
  }
  return words;
}

std::vector<int> ordinals(const KeywordVocabulary &v, size_t n) {
  return std::vector<int>(v.ordinals, v.ordinals + n);
}

Group group(const KeywordVocabulary &v, char letter) {
  const KeywordLetter &g = v.letters[letter - 'A'];
  return {g.count, g.offset, g.position};
}

void expect_group(const KeywordVocabulary &v, char letter, Group want) {
  Group got = group(v, letter);
  EXPECT_EQ(want.count, got.count) << letter;
  EXPECT_EQ(want.offset, got.offset) << letter;
  EXPECT_EQ(want.position, got.position) << letter;
}

TEST(KeywordIndex, GroupsByLetterWithLaterWordsFirst) {
  CoreMessages messages({{103, "BETA ALPHA BRAVO"}});
  keyword_index_build();
  EXPECT_EQ((std::vector<std::string>{"ALPHA", "BRAVO", "BETA"}), list_words(keyword_primary));
  expect_group(keyword_primary, 'A', {1, 0, 0});
  expect_group(keyword_primary, 'B', {2, 6, 1});
  // An empty group points past the words before it: ALPHA, BRAVO and BETA take 6 + 6 + 5 = 17
  // bytes with their terminators.
  for (char c = 'C'; c <= 'Z'; c++) expect_group(keyword_primary, c, {0, 17, 3});
  // Ordinals follow list order and give each word's place in the message: ALPHA was second there,
  // so it has 1.
  EXPECT_EQ((std::vector<int>{1, 2, 0}), ordinals(keyword_primary, 3));
}

TEST(KeywordIndex, FindsWordsByTheirPlaceInTheMessage) {
  // The double blank and the tab each separate two words without adding an empty one to the count.
  CoreMessages messages({{103, "if Else  end\tWhile exit zeta"}});
  keyword_index_build();
  struct Case {
    const char *word;
    int number;
  } cases[] = {
      {"IF", 0}, {"if", 0},    {"else", 1}, {"END", 2}, {"while", 3}, {"Exit", 4},  {"zeta", 5},
      {"E", -1}, {"ENDS", -1}, {"EN", -1},  {"", -1},   {"1", -1},    {"loop", -1},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.number, keyword_index_find(&keyword_primary, c.word, std::strlen(c.word)))
        << c.word;
  }
  EXPECT_TRUE(keyword_index_built());
}

TEST(KeywordIndex, EmptyMessageGivesAnEmptyIndex) {
  CoreMessages messages({});
  keyword_index_build();
  EXPECT_FALSE(keyword_index_built());
  for (char c = 'A'; c <= 'Z'; c++) expect_group(keyword_primary, c, {0, 0, 0});
  EXPECT_EQ(-1, keyword_index_find(&keyword_primary, "A", 1));
}

TEST(KeywordIndex, WordsNotStartingWithALetterAreLeftOutButCounted) {
  CoreMessages messages({{103, "alpha 2nd _x beta"}});
  keyword_index_build();
  EXPECT_EQ((std::vector<std::string>{"ALPHA", "BETA"}), list_words(keyword_primary));
  EXPECT_EQ(0, keyword_index_find(&keyword_primary, "alpha", 5));
  // The two skipped words keep their numbers 1 and 2, so beta is 3 although it is second in the
  // list.
  EXPECT_EQ(3, keyword_index_find(&keyword_primary, "beta", 4));
  EXPECT_EQ(-1, keyword_index_find(&keyword_primary, "2nd", 3));
}

TEST(KeywordIndex, SecondaryJoinsTheEventMessages) {
  CoreMessages messages({{103, "main"}, {104, "open close"}, {105, "activate"}});
  keyword_index_build();
  EXPECT_EQ(0, keyword_index_find(&keyword_secondary, "OPEN", 4));
  EXPECT_EQ(1, keyword_index_find(&keyword_secondary, "close", 5));
  // Numbering runs on from message 104 into 105: open is 0, close 1, activate 2.
  EXPECT_EQ(2, keyword_index_find(&keyword_secondary, "activate", 8));
  EXPECT_EQ(-1, keyword_index_find(&keyword_secondary, "main", 4));
  EXPECT_EQ(0, keyword_index_find(&keyword_primary, "main", 4));
}

TEST(KeywordIndex, JoinedTextPastTheLimitLosesWholeWordsOnly) {
  // 250 + 1 blank + "longword tail": the cut falls inside "longword".
  std::string first(250, 'A');
  CoreMessages messages({{103, "x"}, {104, first}, {105, "longword tail"}});
  keyword_index_build();
  EXPECT_EQ(0, keyword_index_find(&keyword_secondary, first.c_str(), first.size()));
  // With 255 bytes kept, 251 go to the first word and the blank, leaving "long"; that remnant must
  // not become a word.
  EXPECT_EQ(-1, keyword_index_find(&keyword_secondary, "LONG", 4));
  EXPECT_EQ(-1, keyword_index_find(&keyword_secondary, "LONGWORD", 8));
}

TEST(KeywordIndex, ManyOneLetterWordsFillTheOrdinals) {
  // 128 words of one letter and one blank each: 255 bytes, the most a
  // message holds.
  std::string text;
  for (int i = 0; i < 128; i++) {
    if (i) text += ' ';
    text += static_cast<char>('A' + i % 26);
  }
  text.resize(255);
  CoreMessages messages({{103, text}});
  keyword_index_build();
  // The last word of each letter comes first in its group.
  EXPECT_EQ(104, keyword_index_find(&keyword_primary, "A", 1));
  EXPECT_EQ(127, keyword_index_find(&keyword_primary, "X", 1));
  EXPECT_EQ(103, keyword_index_find(&keyword_primary, "Z", 1));
  expect_group(keyword_primary, 'A', {5, 0, 0});
  // Z stands at 25, 51, 77 and 103, so 124 two-byte entries come before its group.
  expect_group(keyword_primary, 'Z', {4, 2 * 124, 124});
}

}  // namespace
