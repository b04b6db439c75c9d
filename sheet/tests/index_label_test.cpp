/*
 * Checks the text index_label makes for zero-based indexes, as letters or as one-based numbers, up
 * to 32767 and for -1.
 */
#include "sheet/index_label.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string label(int index, int letters) {
  LenString buffer[INDEX_LABEL_MAX + 1];
  // Reads through the returned pointer: out[0] is the length, the characters follow.
  const LenString *out = index_label(buffer, index, letters);
  return std::string(reinterpret_cast<const char *>(out + 1), out[0]);
}

// Letters have no zero digit, so 26 + 26 * 26 = 702 is AAA.
TEST(IndexLabel, LettersAndNumbers) {
  struct Case {
    int index;
    int letters;
    const char *expected;
  } cases[] = {
      {0, 1, "A"},    {25, 1, "Z"},        {26, 1, "AA"},      {51, 1, "AZ"}, {52, 1, "BA"},
      {701, 1, "ZZ"}, {702, 1, "AAA"},     {32767, 1, "AVLH"}, {0, 0, "1"},   {9, 0, "10"},
      {25, 0, "26"},  {32767, 0, "32768"}, {-1, 1, ""},        {-1, 0, ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(label(c.index, c.letters), c.expected) << c.index << " letters " << c.letters;
}

}  // namespace
