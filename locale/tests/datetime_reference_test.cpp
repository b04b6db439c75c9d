// Dates written under the generated en_US and ja_JP objects match glibc's
// strftime_l under its own compilation of the same sources (the private
// LOCPATH of the character tests), and read back to the same fields.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <string>

#include "foundation/day_count.h"
#include "locale/dateparse.h"
#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/locale_context.h"
#include "locale/tests/date_samples.h"

namespace {

struct Reference {
  const char *object;  // under the build's lkq/lc11/
  const char *glibc;   // under the reference LOCPATH
  const char *format;  // written and compared with glibc
  const char *parsed;  // read back
};

// The text compared with glibc and the text read back differ. The English entry leaves %EC out of
// the second, while the Japanese one adds %Ey, so that an era name is read together with its year.
const Reference references[] = {
    {"en_us/0333.lco", "en_US.ISO-8859-1", "%a|%A|%b|%B|%d|%m|%Y|%H|%M|%S|%p|%x|%X|%EC",
     "%a|%A|%b|%B|%d|%m|%Y|%H|%M|%S|%p|%x|%X"},
    {"ja_jp/e007.lco", "ja_JP.EUC-JP", "%a|%A|%b|%B|%d|%m|%Y|%H|%M|%S|%p|%x|%X|%EC",
     "%a|%A|%b|%B|%d|%m|%Y|%H|%M|%S|%p|%x|%X|%EC%Ey"},
};

// Day 0 is 1 January 1900, and the same number picks the time of day: day 7 is 8 January at
// 01:07:31.
DateTimeValue value_of_day(int64_t day) {
  return date_sample(day_count_of_date(1900, 1, 1) + day, day);
}

// strftime_l takes the weekday and the day of the year from the record without working them out,
// so glibc_tm_of must have filled them in. A text that does not fit gives 0 and so an empty
// string.
std::string glibc_text(locale_t reference, const char *format, const DateTimeValue &v) {
  const struct tm t = glibc_tm_of(v);
  char text[400];
  const size_t n = strftime_l(text, sizeof text, format, &t, reference);
  return std::string(text, n);
}

class DateReference : public ::testing::TestWithParam<Reference> {
 protected:
  // Both variables must be set before the locales are opened, as newlocale looks up LOCPATH at
  // that moment.
  void SetUp() override {
    setenv("TALMORANDIR", VORLA_BUILD_DATA_DIR, 1);
    setenv("LOCPATH", VORLA_REFERENCE_LOCALES, 1);
    ASSERT_EQ(gl_new_context(&ctx_), 0);
    // The returned string belongs to the caller and is not needed; the context's error tells
    // whether the locale was set.
    gl_free(gl_set_locale(ctx_, GL_CAT_ALL, GetParam().object, nullptr));
    ASSERT_EQ(ctx_->error, 0) << GetParam().object;
    reference_ = newlocale(LC_ALL_MASK, GetParam().glibc, locale_t(0));
    ASSERT_NE(reference_, locale_t(0)) << GetParam().glibc;
  }
  // Runs even when an assertion ends SetUp early, so either handle may still be null.
  void TearDown() override {
    if (reference_) freelocale(reference_);
    if (ctx_) gl_free_context(ctx_);
    unsetenv("TALMORANDIR");
  }
  LocaleContext *ctx_ = nullptr;
  locale_t reference_ = locale_t(0);
};

TEST_P(DateReference, DatesFrom1900To2030WriteAsGlibcWritesThemAndReadBack) {
  const Reference &r = GetParam();
  const int64_t last = day_count_of_date(2030, 12, 31) - day_count_of_date(1900, 1, 1);
  for (int64_t day = 0; day <= last; day += 7) {
    const DateTimeValue v = value_of_day(day);
    char text[400];
    const int32_t n = gl_format_datetime(ctx_, text, sizeof text, r.format, &v);
    ASSERT_GT(n, 0) << "error " << ctx_->error;
    ASSERT_EQ(std::string(text, n), glibc_text(reference_, r.format, v)) << day;
    // Reuses the buffer for the second format, so the comparison with glibc has to come first.
    ASSERT_GT(gl_format_datetime(ctx_, text, sizeof text, r.parsed, &v), 0);
    DateTimeValue back{};
    back.year_day = v.year_day;
    ASSERT_NE(gl_parse_datetime(ctx_, text, r.parsed, &back, 'R'), nullptr)
        << text << " error " << ctx_->error;
    EXPECT_EQ(back.year, v.year) << text;
    EXPECT_EQ(back.month, v.month) << text;
    EXPECT_EQ(back.day, v.day) << text;
    EXPECT_EQ(back.hour, v.hour) << text;
    EXPECT_EQ(back.minute, v.minute) << text;
    EXPECT_EQ(back.second, v.second) << text;
    EXPECT_EQ(back.weekday, v.weekday) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Locales, DateReference, ::testing::ValuesIn(references),
                         [](const auto &info) {
                           // Test names may hold only letters, digits and underscores, so the name
                           // is cut before the codeset: "en_US.ISO-8859-1" becomes "en_US".
                           return std::string(info.param.glibc).substr(0, 5);
                         });

}  // namespace
