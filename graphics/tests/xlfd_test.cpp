/*
 * Runs xlfd_field over a table of font names, field numbers and destination sizes. It checks the
 * text, the returned length and that nothing is written beyond the given size.
 */
#include "graphics/xlfd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(Xlfd, FieldsByNumber) {
  const char *name = "-adobe-helvetica-medium-r-normal--12-120-75-75-p-67-iso8859-1";
  struct Case {
    const char *name;
    int field;
    size_t size;
    const char *want;
  } cases[] = {
      {name, 0, 64, ""},   {name, 1, 64, "adobe"}, {name, 2, 64, "helvetica"},
      {name, 6, 64, ""},   {name, 7, 64, "12"},    {name, 8, 64, "120"},
      {name, 14, 64, "1"}, {name, 15, 64, ""},     {name, 2, 5, "helv"},  // cut to the destination
      {name, 2, 1, ""},    {"", 2, 64, ""},        {"no-separators-here", 0, 64, "no"},
      {"---", 1, 64, ""},  {"-a-b", -1, 64, ""},
  };
  for (const Case &c : cases) {
    char out[64];
    // The filler makes an overrun visible. A size of 5 leaves room for "helv" and its terminator,
    // and the returned length is that of the cut text.
    memset(out, 'X', sizeof out);
    size_t n = xlfd_field(c.name, out, c.size, c.field);
    EXPECT_STREQ(out, c.want) << c.name << " field " << c.field;
    EXPECT_EQ(n, strlen(c.want));
    if (c.size < sizeof out) {
      EXPECT_EQ(out[c.size], 'X') << "wrote past the destination";
    }
  }
  char untouched = 'U';
  EXPECT_EQ(xlfd_field(name, &untouched, 0, 2), 0u);
  EXPECT_EQ(untouched, 'U');
}

}  // namespace
