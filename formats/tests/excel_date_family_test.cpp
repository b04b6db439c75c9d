// Excel's date and time format texts and the families of our formats that
// show the same parts of a date.
#include <gtest/gtest.h>

#include "formats/excel/biff_date_family.h"
#include "sheet/format_family.h"

namespace {

struct FamilyCase {
  const char *format;
  uint16_t family;
};

TEST(ExcelDateFamily, FormatsGiveTheFamilyThatShowsTheirParts) {
  const FamilyCase cases[] = {
      {"yyyy-mm-dd", 0x80},
      {"yyyy\\-mm\\-dd", 0x80},
      {"mm/dd/yy", 0x80},
      {"[$-409]d/m/yyyy", 0x80},
      {"dd-mmm-yy", 0x50},
      {"d\\-mmm\\-yy", 0x50},
      {"dddd, mmmm d, yyyy", 0x60},
      {"d mmmm yyyy", 0x60},
      {"mmm-yy", 0x70},
      {"dd-mmm", 0x90},
      {"h:mm AM/PM", 0xb0},
      {"h:mm:ss AM/PM", 0xa0},
      {"hh:mm:ss", 0xc0},
      {"hh:mm", 0xd0},
      {"h:mm:ss.00", 0xc0},
      {"yyyy-mm-dd hh:mm", FAMILY_DATE_TIME},
      {"mm/dd/yy hh:mm", FAMILY_DATE_TIME},
      {"[Red]yyyy-mm-dd;General", 0x80},
      // Shown by the picture: no family shows them.
      {"mm:ss", 0},
      {"[h]:mm:ss", 0},
      {"dddd", 0},
      {"yyyy", 0},
      {"\"day\" 0", 0},
      {"0.00", 0},
      {"General", 0},
  };
  for (const FamilyCase &c : cases) {
    LenString text[PSTR_MAX_LEN + 2];
    EXPECT_EQ(biff_date_family(c_to_pstr(c.format, text)), c.family) << c.format;
  }
}

}  // namespace
