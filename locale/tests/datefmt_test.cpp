/*
 * Checks how dates are written, using a small English locale that each test makes afresh. The
 * format helper clears the context's error, formats into a local buffer and turns a failure into
 * "error N", so texts and error numbers are compared in the same way. Several tests first change
 * the locale, adding eras, alternative digits, another calendar or a format that names itself. The
 * last two go past the helper to measure a format without output and to copy lists of names.
 */
#include "locale/datefmt.h"

#include <gtest/gtest.h>

#include <string>

#include "locale/frame.h"
#include "locale/tests/locale_data_fixture.h"

namespace {

// Saturday 5 June 1999, 9:05:07.001234.
DateTimeValue june_5() { return DateTimeValue{1234, 7, 5, 9, 5, 5, 99, 6, 155, {0, 0, 0}}; }

// Takes the calendar year and a month from 1, and stores them as the record does: 2001 becomes 101
// and January 0. The weekday is not worked out, so a test that prints it must pass it.
DateTimeValue date(int y, int m, int d, int weekday = 0) {
  DateTimeValue v{};
  v.year = y - 1900;
  v.month = m - 1;
  v.day = d;
  v.weekday = weekday;
  return v;
}

// The text, or "error N".
std::string format(LocaleData &data, const char *fmt, const DateTimeValue &v, int size = 100) {
  char out[256] = "";
  // A return of 0 can be an empty text or a failure. Only the error field tells them apart, so one
  // left by an earlier call has to go first.
  data.ctx().error = 0;
  const int32_t n = gl_format_datetime(&data.ctx(), out, size, fmt, &v);
  if (n == 0 && data.ctx().error) return "error " + std::to_string(data.ctx().error);
  return std::string(out, n);
}

struct Case {
  const char *format;
  const char *expected;
};

TEST(DateFormat, ConversionsWriteTheirFields) {
  auto data = make_en_locale();
  // Precision pads numbers with zeros and width with blanks, on the right after "-". For %F the
  // digits are those of a fraction: 001234 is cut to "001" by a trailing 3 and extended to
  // "00123400" by a precision of 8.
  const Case cases[] = {
      {"%d", "05"},
      {"%e", " 5"},
      {"%.2e", "05"},
      {"%3e", "  5"},
      {"%-4d|", "05  |"},
      {"%04d", "0005"},
      {"%R", "9:5"},
      {"%.2R", "09:05"},
      {"%T", "9:5:7"},
      {"%F", "001234"},
      {"%F3", "001"},
      {"%.8F", "00123400"},
      {"%iF", ".00"},
      {"%iF4", ".0012"},
      {"%8F3|", "     001|"},
      {"%a %A", "Sat Saturday"},
      {"%b %B %h", "Jun June Jun"},
      {"%.3A", "Sat"},
      {"%10a|", "       Sat|"},
      {"%-5a|", "Sat  |"},
      {"%p %I %H", "AM 09 09"},
      {"%j", "156"},
      {"%m %M %S", "06 05 07"},
      {"%y %Y %C", "99 1999 19"},
      {"%D", "06/05/99"},
      {"%w %u", "06 06"},
      {"%x", "06/05/1999"},
      {"%X", "09:05:07 AM"},
      {"%c", "Sat 05 Jun 1999 09:05:07 AM"},
      {"%%%n%t", "%\n\t"},
      {"%EC %Ey %Od", "19 99 05"},
  };
  for (const Case &c : cases) EXPECT_EQ(format(*data, c.format, june_5()), c.expected) << c.format;
}

TEST(DateFormat, FieldsOutOfRangeAndBadFormatsFail) {
  auto data = make_en_locale();
  DateTimeValue v = june_5();
  EXPECT_EQ(format(*data, "%F7", v), "error 22");
  EXPECT_EQ(format(*data, "%q", v), "error 22");
  EXPECT_EQ(format(*data, "%.*d", v), "error 22");
  EXPECT_EQ(format(*data, "%1$d", v), "error 22");
  EXPECT_EQ(format(*data, "%.-d", v), "error 45");
  // Months are stored from 0, so 12 is the first value past December; the number and the name fail
  // alike.
  v.month = 12;
  EXPECT_EQ(format(*data, "%m", v), "error 30");
  EXPECT_EQ(format(*data, "%B", v), "error 30");
  v = june_5();
  v.hour = 24;
  EXPECT_EQ(format(*data, "%H", v), "error 26");
  EXPECT_EQ(format(*data, "%p", v), "error 26");
  v = june_5();
  v.fraction = 1000000;
  EXPECT_EQ(format(*data, "%F", v), "error 23");
  v = date(10000, 1, 1);
  EXPECT_EQ(format(*data, "%Y", v), "error 31");
  v = june_5();
  v.weekday = 7;
  EXPECT_EQ(format(*data, "%a", v), "error 28");
}

// Weekday 0 is Sunday, which %u writes as 7 and %w as 0. Hours 0 and 12 both print as 12 under %I,
// so only %p tells midnight from noon.
TEST(DateFormat, SundayIsSevenAndHoursTurnAtNoon) {
  auto data = make_en_locale();
  DateTimeValue v = date(1999, 6, 6, 0);
  EXPECT_EQ(format(*data, "%u %w", v), "07 00");
  v.hour = 0;
  EXPECT_EQ(format(*data, "%I %p", v), "12 AM");
  v.hour = 12;
  EXPECT_EQ(format(*data, "%I %p", v), "12 PM");
  v.hour = 23;
  EXPECT_EQ(format(*data, "%I %p", v), "11 PM");
}

// The size includes the terminator, so the four digits of 1999 need 5. One byte less fails, with a
// number that depends on the conversion: 41 for %Y, 14 for %d and %F.
TEST(DateFormat, AnExactFillLeavesNoRoomForTheTerminator) {
  auto data = make_en_locale();
  EXPECT_EQ(format(*data, "%Y", june_5(), 5), "1999");
  EXPECT_EQ(format(*data, "%Y", june_5(), 4), "error 41");
  EXPECT_EQ(format(*data, "ab%d", june_5(), 4), "error 14");
  EXPECT_EQ(format(*data, "%F", june_5(), 6), "error 14");
}

// An era year changes on the day the era began, not on 1 January. The newer era starts on 8
// January 2000 as year 1, so 5 January 2001 is still year 1 and 8 January 2001 is year 2. In the
// older one, 7 January 2000 gives 2000 - 1900 + 1 = 101.
TEST(DateFormat, EraYearsTurnOnTheStartAnniversary) {
  auto data = make_en_locale();
  data->add_era(1, 1, 2000, 1, 8, 0, 0, 0, 1, "Newer", "%EC %Ey");
  data->add_era(1, 1, 1900, 1, 1, 2000, 1, 7, 0, "Older", "%EC %Ey");
  EXPECT_EQ(format(*data, "%Ey", date(2001, 1, 5)), "01");
  EXPECT_EQ(format(*data, "%Ey", date(2001, 1, 8)), "02");
  EXPECT_EQ(format(*data, "%EY|%Eg", date(2001, 1, 8)), "Newer 02|N");
  EXPECT_EQ(format(*data, "%EC %Ey", date(2000, 1, 7)), "Older 101");
  EXPECT_EQ(format(*data, "%EC", date(1899, 12, 31)), "error 9");
  EXPECT_EQ(format(*data, "%Ez", date(2001, 1, 8)), "error 22");
}

TEST(DateFormat, AlternativeDigitsWriteInTheirBase) {
  auto data = make_en_locale();
  data->set_alt_digits({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"});
  DateTimeValue v = june_5();
  v.day = 15;
  EXPECT_EQ(format(*data, "%Od %Om %OH:%OM", v), "BF AG AJ:AF");
  v.day = 5;
  EXPECT_EQ(format(*data, "%Oe|%4Od|%04Od|%-4Od|", v), " F|  AF|AAAF|AF  |");
  EXPECT_EQ(format(*data, "%Oy %OR %Oq", v), "error 22");
  EXPECT_EQ(format(*data, "%Oy %OR", v), "JJ J:F");
  // The number of digit names is the base. With two names June, 6, is 110 in base two and prints
  // as "oneonezero".
  data->set_alt_digits({"zero", "one"});
  EXPECT_EQ(format(*data, "%Om", v), "oneonezero");
}

TEST(DateFormat, ALocaleCalendarFormatsItsOwnDate) {
  auto data = make_en_locale();
  data->ctx().time.calendar = 2;
  // 11 September 1999 is 1 Tishrei 5760.
  EXPECT_EQ(format(*data, "%d %m %Y", date(1999, 9, 11)), "01 01 5760");
  data->ctx().time.calendar = 7;
  EXPECT_EQ(format(*data, "%d", date(1999, 9, 11)), "error 9");
}

// %x is expanded through the GL_FMT_D string, so a string that holds %x again must end in an error
// and not in endless expansion.
TEST(DateFormat, SubFormatsThatNameThemselvesFail) {
  auto data = make_en_locale();
  data->ctx().time.formats_wide[GL_FMT_D] = data->wide("%x");
  EXPECT_EQ(format(*data, "%x", june_5()), "error 22");
  data->ctx().time.formats_wide[GL_FMT_D] = data->wide("%EC");
  data->add_era(1, 1, 1900, 1, 1, 0, 0, 0, 1, "", "");
  EXPECT_EQ(format(*data, "%x", june_5()), "error 22");
}

// With no output buffer the core reports the longest text the format can give, not the length for
// this record: "%A %d" is 12 for "Wednesday", a blank and two digits, though june_5 itself needs
// 11.
TEST(DateFormat, MeasuringGivesTheLongestText) {
  auto data = make_en_locale();
  const DateTimeValue value = june_5();
  const DateTimeRecord record = gl_record_of_value(&value);
  struct Measure {
    const char *format;
    int32_t chars;
  } cases[] = {{"%A %d", 12}, {"%Y", 4},  {"%D", 8}, {"%R", 5},  {"%T", 8}, {"%5m", 5},
               {"%B", 9},     {"%c", 27}, {"%F", 6}, {"%iF", 3}, {"%p", 2}, {"%j", 3}};
  for (const Measure &m : cases) {
    int32_t chars = 0;
    int32_t bytes = 0;
    GlWchar format[32];
    int i = 0;
    for (; m.format[i]; i++) format[i] = static_cast<unsigned char>(m.format[i]);
    format[i] = 0;
    EXPECT_EQ(gl_format_datetime_core(&data->ctx(), nullptr, 0, format, &record, &chars, &bytes),
              0);
    EXPECT_EQ(chars, m.chars) << m.format;
    EXPECT_EQ(bytes, m.chars) << m.format;
  }
}

TEST(DateFormat, InfoListsCopyTheLocaleStrings) {
  auto data = make_en_locale();
  char **list = nullptr;
  int32_t count = 0;
  ASSERT_EQ(gl_locale_info_list(&data->ctx(), GL_LIST_ABMON, &list, &count), 0);
  ASSERT_EQ(count, 12);
  EXPECT_STREQ(list[11], "Dec");
  for (int32_t i = 0; i < count; i++) gl_free(list[i]);
  gl_free(list);
  // A failed call resets the outputs, so list no longer holds the pointer freed above.
  EXPECT_EQ(gl_locale_info_list(&data->ctx(), GL_LIST_ERA, &list, &count), -1);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(gl_locale_info_list(&data->ctx(), 9, &list, &count), -1);
  EXPECT_EQ(count, 0);
}

}  // namespace
