#include "foundation/picture_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "foundation/datetime.h"
#include "foundation/intl.h"
#include "foundation/messages.h"
#include "foundation/picture.h"

namespace {

using Buffer = std::vector<unsigned char>;

const char *const kMonths[13] = {"",        "January",  "February", "March",  "April",
                                 "May",     "June",     "July",     "August", "September",
                                 "October", "November", "December"};
const char *const kWeekdays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};

// Loads the token texts, sets the separators to ".", "," and fills the
// month and weekday name lists; restores what it changed.
class PictureFormatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_decimal_ = intl.decimal_char;
    saved_thousands_ = intl.thousands_char;
    intl.decimal_char = '.';
    intl.thousands_char = ',';
    ASSERT_EQ(msg_load_core_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/coremsgs.dat", nullptr)), 1);
    unload_picture_tokens();  // spelled by the messages just loaded
    ASSERT_EQ(load_picture_tokens(), 1);
    for (int m = 0; m < DATE_MONTH_LIST_LEN; m++) {
      saved_months_[m] = date_month_names[m];
      saved_month_abbrevs_[m] = date_month_abbrevs[m];
      date_month_names[m] = name(kMonths[m], 0);
      date_month_abbrevs[m] = name(kMonths[m], 3);
    }
    for (int d = 0; d < DATE_WEEKDAY_LIST_LEN; d++) {
      saved_weekdays_[d] = date_weekday_names[d];
      saved_weekday_abbrevs_[d] = date_weekday_abbrevs[d];
      date_weekday_names[d] = name(kWeekdays[d], 0);
      date_weekday_abbrevs[d] = name(kWeekdays[d], 3);
    }
  }
  void TearDown() override {
    unload_picture_tokens();
    msg_set_core_sections(nullptr, 0, nullptr, 0, nullptr, 0);
    intl.decimal_char = saved_decimal_;
    intl.thousands_char = saved_thousands_;
    for (int m = 0; m < DATE_MONTH_LIST_LEN; m++) {
      date_month_names[m] = saved_months_[m];
      date_month_abbrevs[m] = saved_month_abbrevs_[m];
    }
    for (int d = 0; d < DATE_WEEKDAY_LIST_LEN; d++) {
      date_weekday_names[d] = saved_weekdays_[d];
      date_weekday_abbrevs[d] = saved_weekday_abbrevs_[d];
    }
  }

 private:
  // A LenString of the name (its first `n` characters when n > 0), kept by
  // the fixture.
  LenString *name(const char *text, size_t n) {
    size_t len = std::strlen(text);
    if (n && n < len) len = n;
    Buffer &b = names_.emplace_back(len + 1);
    b[0] = static_cast<unsigned char>(len);
    std::memcpy(b.data() + 1, text, len);
    return b.data();
  }

  unsigned char saved_decimal_ = 0, saved_thousands_ = 0;
  LenString *saved_months_[DATE_MONTH_LIST_LEN] = {};
  LenString *saved_month_abbrevs_[DATE_MONTH_LIST_LEN] = {};
  LenString *saved_weekdays_[DATE_WEEKDAY_LIST_LEN] = {};
  LenString *saved_weekday_abbrevs_[DATE_WEEKDAY_LIST_LEN] = {};
  std::vector<Buffer> names_;
};

// The picture text compiled into a 256-byte buffer.
Buffer compiled(const std::string &text) {
  Buffer pic(PSTR_MAX_LEN + 1);
  pic[0] = static_cast<unsigned char>(text.size());
  std::memcpy(pic.data() + 1, text.data(), text.size());
  EXPECT_EQ(compile_format_picture(pic.data()), PICTURE_COMPILED) << text;
  return pic;
}

struct Formatted {
  std::string text;
  int flags;
};

// Formats through a 256-byte heap buffer, so a write past it is caught,
// and checks the NUL after the text.
Formatted format_with(const Buffer &picture, const void *value, int is_text) {
  Buffer out(PSTR_MAX_LEN + 1, 0xee);
  int flags =
      format_value_by_picture(value, static_cast<int16_t>(is_text), picture.data(), out.data());
  EXPECT_LE(out[0], PICTURE_OUTPUT_MAX);
  EXPECT_EQ(out[out[0] + 1], 0);
  return {std::string(reinterpret_cast<char *>(out.data() + 1), out[0]), flags};
}

Formatted format_number_by(const std::string &picture, double value) {
  return format_with(compiled(picture), &value, 0);
}

Formatted format_text_by(const std::string &picture, const std::string &text) {
  Buffer value(PSTR_MAX_LEN + 1);
  value[0] = static_cast<unsigned char>(text.size());
  std::memcpy(value.data() + 1, text.data(), text.size());
  return format_with(compiled(picture), value.data(), 1);
}

struct NumberCase {
  const char *picture;
  double value;
  const char *expected;
  int flags;
};

TEST_F(PictureFormatTest, FormatsNumbers) {
  const NumberCase cases[] = {
      // Grouping; the sign goes in front; nothing left after rounding has
      // no sign.
      {"#,##0.00", 1234567.891, "1,234,567.89", 1},
      {"#,##0.00", -5, "-5.00", 3},
      {"#,##0.00", 0.004, "0.00", 1},
      {"#,##0", 999, "999", 1},
      {"#,##0", 1000, "1,000", 1},
      {"#,##0", -1234567, "-1,234,567", 3},
      {"$#,##0.00", 1234.5, "$1,234.50", 1},
      // Leading optional positions take the surplus digits where they
      // stand.
      {"# ##0", 1234567, "1234 567", 1},
      {"(###) ###-####", 5551234567, "(555) 123-4567", 1},
      // Sections.
      {"0.00;(0.00)", -5, "(5.00)", 3},
      {"0.00;(0.00)", 5, "5.00", 1},
      {"0;-0;\"zero\"", 0, "zero", 1},
      {"0;-0;\"zero\"", -0.0, "zero", 1},
      {"0;-0;", 0, "", 1},
      {"0;", -3, "", 3},
      {"0;@", -3, "-3", 3},
      {"0;0;0;@", -3, "3", 3},
      // Optional decimals.
      {"0.0#", 1.5, "1.5", 1},
      {"0.0#", 1.25, "1.25", 1},
      {"0.0#", 1, "1.0", 1},
      {"0.###", 0.005, "0.005", 1},
      {"0.###", 0.0001, "0.", 1},
      {"0.00#", 0.05, "0.05", 1},
      {".00", 12.5, "12.50", 1},
      {"###", 12345, "12345", 1},
      {"###", 0, "", 1},
      {"00000", 42, "00042", 1},
      {"0#", 5, "05", 1},
      // A thousands character that does not group divides by 1000.
      {"#,", 1234567, "1235", 1},
      {"#,,", 1234567890, "1235", 1},
      {"0.00,", 1234, "1.23", 1},
      // Percent multiplies before rounding; not after General.
      {"0.0%", 0.1234, "12.3%", 1},
      {"General%", 0.5, "0.5%", 9},
      // Exponents.
      {"0.00E+00", 12345, "1.23E+04", 1},
      {"0.00E+00", 0.000123, "1.23E-04", 1},
      {"0.00E-00", 12345, "1.23E04", 1},
      {"0.00E-00", 0.000123, "1.23E-04", 1},
      {"0.00e+00", 12345, "1.23e+04", 1},
      {"0.00E+00", 0, "0.00E+00", 1},
      {"0.00E+00", 1e-100, "1.00E-100", 1},
      {"0.0E+#", 12345, "1.2E+4", 1},
      {"##0.0E+0", 12345, "123.5E+2", 1},
      {"0.0#E+00", 1.5, "1.5E+00", 1},
      // General: at most 10 significant digits.
      {"General", 123456789012, "123456789000", 9},
      {"General", 1e20, "1e+20", 9},
      {"General", 0, "0", 9},
      {"General", 12.5, "12.5", 9},
      {"General", 0.05, "0.05", 9},
      {"General", -1.0 / 3, "-0.3333333333", 11},
      {"General", 1234567891e-15, "1.234567891e-6", 9},
      {"General", 1e-15, "1e-15", 9},
      {"\"x\"General\"y\"", 7, "x7y", 9},
      // A picture with only a text placeholder shows a number as General.
      {"@", 5, "5", 9},
      {"\"[\"@\"]\"", 5, "5", 9},
      // Literals.
      {"\\#0", 3, "#3", 1},
      {"0\" kg\"", 3, "3 kg", 1},
  };
  for (const NumberCase &c : cases) {
    Formatted f = format_number_by(c.picture, c.value);
    EXPECT_EQ(f.text, c.expected) << c.picture << " with " << c.value;
    EXPECT_EQ(f.flags, c.flags) << c.picture << " with " << c.value;
  }
}

TEST_F(PictureFormatTest, FormatsWithOtherSeparators) {
  intl.decimal_char = ',';
  intl.thousands_char = '.';
  EXPECT_EQ(format_number_by("#.##0,00", 1234567.891).text, "1.234.567,89");
  intl.thousands_char = 0;
  EXPECT_EQ(format_number_by("#0,00", 1234567.891).text, "1234567,89");
}

struct DateCase {
  const char *picture;
  double serial;
  const char *expected;
};

TEST_F(PictureFormatTest, FormatsDatesAndTimes) {
  const DateCase cases[] = {
      {"dd/mm/yyyy", 36585, "29/02/2000"},
      {"d/m/yy", 36585, "29/2/00"},
      {"d mmm yy", 36585, "29 Feb 00"},
      {"dddd, mmmm d, yyyy", 36585, "Tuesday, February 29, 2000"},
      {"ddd", 2, "Mon"},
      {"yyyy", -657434, "0100"},
      // A date before day 0 has its true weekday.
      {"dddd", -1, "Friday"},
      {"dddd", 0, "Saturday"},
      {"h:mm AM/PM", 0.75, "6:00 PM"},
      {"h:mm AM/PM", 0, "12:00 AM"},
      {"hh:mm a/p", 0.5, "12:00 p"},
      {"h:mm am/pm", 0.25, "6:00 am"},
      {"hh:mm:ss", 0.5 + 5.0 / 86400, "12:00:05"},
      {"h:m:s", 1.0 / 24 + 2.0 / 1440 + 3.0 / 86400, "1:2:3"},
      {"h:mm", 0.999, "23:58"},
      // In a date or time section the separators are plain characters.
      {"hh.mm", 0.5 + 30.0 / 1440, "12.30"},
      {"d,m", 36585, "29,2"},
  };
  for (const DateCase &c : cases) {
    Formatted f = format_number_by(c.picture, c.serial);
    EXPECT_EQ(f.text, c.expected) << c.picture << " with " << c.serial;
    EXPECT_EQ(f.flags, 0) << c.picture;
  }
  // An AM/PM marker alone is no date or time token for the flags.
  EXPECT_EQ(format_number_by("AM/PM", 0.75).flags, 1);
}

TEST_F(PictureFormatTest, FormatsTexts) {
  // Without a text section a text comes back unchanged.
  Formatted plain = format_text_by("0.00", "abc");
  EXPECT_EQ(plain.text, "abc");
  EXPECT_EQ(plain.flags, 0);
  EXPECT_EQ(format_text_by("0.00", std::string(255, 't')).text, std::string(254, 't'));
  // Otherwise by the last section.
  Formatted kg = format_text_by("0;@\" kg\"", "abc");
  EXPECT_EQ(kg.text, "abc kg");
  EXPECT_EQ(kg.flags, 1);
  EXPECT_EQ(format_text_by("0;0;0;\"T:\"General", "abc").text, "T:abc");
  EXPECT_EQ(format_text_by("\"<\"@\">\"", "abc").text, "<abc>");
  EXPECT_EQ(format_text_by("*.@", "abc").flags, 5);
}

TEST_F(PictureFormatTest, RecordsFillMarks) {
  Formatted f = format_number_by("*-0", 5);
  EXPECT_EQ(f.text, "5");
  EXPECT_EQ(f.flags, 5);
  ASSERT_EQ(picture_fill_count, 1);
  EXPECT_EQ(picture_fill_marks[0].fill, '-');
  EXPECT_EQ(picture_fill_marks[0].offset, 0);

  format_number_by("0* ", 42);
  ASSERT_EQ(picture_fill_count, 1);
  EXPECT_EQ(picture_fill_marks[0].fill, ' ');
  EXPECT_EQ(picture_fill_marks[0].offset, 2);

  // Marks behind inserted thousands characters move with the text.
  Formatted g = format_number_by("#,##0*_\"x\"", 1234567);
  EXPECT_EQ(g.text, "1,234,567x");
  ASSERT_EQ(picture_fill_count, 1);
  EXPECT_EQ(picture_fill_marks[0].offset, 9);

  // Every call starts with no marks.
  format_number_by("0", 1);
  EXPECT_EQ(picture_fill_count, 0);
}

TEST_F(PictureFormatTest, KeepsOnlyTenFillMarks) {
  std::string picture;
  for (char c = 'a'; c <= 'l'; c++) picture += std::string("*") + c;
  picture += "0";
  Formatted f = format_number_by(picture, 7);
  EXPECT_EQ(f.text, "7");
  EXPECT_EQ(f.flags, 5);
  ASSERT_EQ(picture_fill_count, PICTURE_FILL_MARKS_MAX);
  EXPECT_EQ(picture_fill_marks[9].fill, 'j');
}

TEST_F(PictureFormatTest, InfiniteValuesAreCutAt254Characters) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::string digits = "17976931348623158";
  Formatted f = format_number_by("0.00", inf);
  EXPECT_EQ(f.text, digits + std::string(254 - digits.size(), '0'));
  EXPECT_EQ(f.flags, 1);
  Formatted g = format_number_by("0.00", -inf);
  EXPECT_EQ(g.text, "-" + digits + std::string(253 - digits.size(), '0'));
  EXPECT_EQ(g.flags, 3);
  EXPECT_EQ(format_number_by("0.00E+00", inf).text, "1.79E+308");
}

TEST_F(PictureFormatTest, LongOutputIsCutAt254Characters) {
  // 248 literal characters, then a grouped number: the digits are cut at
  // 254 characters, and grouping never lets the text grow past it.
  std::string picture = "\"" + std::string(248, 'x') + "\"#,##0";
  Formatted f = format_number_by(picture, 1234567);
  EXPECT_EQ(f.text.size(), 254u);
  EXPECT_EQ(f.text, std::string(248, 'x') + "123,45");

  // A long literal in every section, and names that run past the end.
  std::string text(240, 'y');
  EXPECT_EQ(format_text_by("\"" + std::string(250, 'z') + "\"@", text).text,
            std::string(250, 'z') + text.substr(0, 4));
  Formatted d = format_number_by("\"" + std::string(249, 'd') + "\"mmmm", 36585);
  EXPECT_EQ(d.text, std::string(249, 'd') + "Febru");
}

TEST_F(PictureFormatTest, DamagedPicturesStayWithinTheirBytes) {
  const unsigned char damaged[][6] = {
      {2, PIC_LITERAL, PIC_ZERO_DIGIT},  // ends fine
      {1, PIC_LITERAL},                  // operand missing
      {3, PIC_QUOTED, 'a', 'b'},         // closing quote missing
      {2, PIC_FILL, PIC_FILL},
      {4, 0, 200, PIC_EXP_SIGN_A, PIC_ZERO_DIGIT},
      {5, PIC_SECTION, PIC_SECTION, PIC_SECTION, PIC_SECTION, PIC_SECTION},
  };
  for (const auto &bytes : damaged) {
    Buffer pic(PSTR_MAX_LEN + 1);
    std::memcpy(pic.data(), bytes, bytes[0] + 1u);
    double values[] = {-2.5, 0, 3};
    for (double v : values) format_with(pic, &v, 0);
    Buffer text = {1, 'q'};
    format_with(pic, text.data(), 1);
  }
}

}  // namespace
