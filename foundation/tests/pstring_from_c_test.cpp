// Length-prefixed copies of C strings and of a path's base name.
#include "foundation/pstring_from_c.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/memory.h"

namespace {

// The length comes from the first byte and not from a terminator, so a wrong prefix shows up as
// wrong text.
std::string from_c_text(const LenString *s) {
  return std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

TEST(PstrFromC, CopiesOfCStringsAndBaseNames) {
  struct Case {
    const char *text;
    bool base;
    std::string expected;
  } cases[] = {{"abc", false, "abc"},
               {"", false, ""},
               {"/opt/v/lib/libx.so", true, "libx.so"},
               {"plain", true, "plain"},
               {"dir/", true, ""}};
  for (const Case &c : cases) {
    // Either call hands back a block that the caller owns, so each pass frees its copy before the
    // next one.
    LenString *copy = c.base ? pstr_dup_base_name(c.text) : pstr_dup_from_c(c.text);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(from_c_text(copy), c.expected) << c.text;
    // The byte after the text is copy[copy[0] + 1]: copy[4] for "abc" and copy[1] for an empty
    // copy, so even an empty result needs two bytes.
    EXPECT_EQ(copy[copy[0] + 1], 0) << "terminated";
    mem_free_and_null(&copy);
  }
  const std::string long_text(400, 'x');
  LenString *copy = pstr_dup_from_c(long_text.c_str());
  // The length has to fit in one byte, so only 255 of the 400 characters can be kept.
  EXPECT_EQ(copy[0], 255) << "clipped to a length-prefixed string";
  mem_free_and_null(&copy);
}

}  // namespace
