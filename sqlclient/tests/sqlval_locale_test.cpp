// The client's locale set-up from the environment: each case runs in a
// child process of its own, since a mode is set up once per process and
// puts settings into the process environment.
#include "sqlclient/values/sqlval_locale.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "locale/client_fs.h"
#include "locale/context.h"
#include "sqlclient/assoc/oslib_env.h"
#include "sqlclient/tests/child_process.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_date.h"
#include "sqlclient/values/sqlval_dtformat.h"
#include "sqlclient/values/sqlval_field.h"
#include "sqlclient/values/sqlval_locale_impl.h"
#include "sqlclient/values/sqlval_name_tries.h"
#include "sqlclient/values/sqlval_numeric.h"

namespace {

using Settings = std::vector<std::pair<const char *, const char *>>;

// Unset in the child before a case's own settings go in, so that the environment of whoever runs
// the tests does not decide the results.
const char *const cleared[] = {
    "CLIENT_LOCALE", "DB_LOCALE",   "SERVER_LOCALE", "DBNLS",       "DBMONEY",     "DBDATE",
    "GL_DATE",       "DBCODESET",   "DBCONNECT",     "LKQ8BITFSYS", "LC_CTYPE",    "LC_COLLATE",
    "LC_NUMERIC",    "LC_MONETARY", "LC_TIME",       "GL_PATH",     "GL_DATETIME", "DBTIME"};

// Says what differed, for the parent's log.
bool same(const std::string &got, const std::string &want, const char *what) {
  if (got == want) return true;
  std::fprintf(stderr, "%s: got \"%s\", want \"%s\"\n", what, got.c_str(), want.c_str());
  return false;
}

// Numbers and conditions are compared as text, so they share the message of the overload above; a
// condition is passed as 0 or 1.
bool same(long got, long want, const char *what) {
  return same(std::to_string(got), std::to_string(want), what);
}

// getenv may return null, and a std::string cannot be built from a null pointer.
std::string text_of(const char *text) { return text ? text : "(null)"; }

// No mode set up, as at process start (earlier tests set a locale by hand).
void forget_modes() {
  SqlvalLocaleState *state = sqlval_locale_state_mut();
  *state = SqlvalLocaleState{};
  state->last_requested_mode = SQLVAL_MODE_CLIENT;
}

// `check` after `settings`, in a child with the locale objects of the build.
bool holds_with(const Settings &settings, const std::function<bool()> &check) {
  // The clearing has to come before the settings, or it would remove what the case asks for. The
  // check runs inside the child, so the variables it finds put into the environment do not reach
  // the next case. Only its yes or no comes back, which is why same() writes the details to
  // stderr.
  return holds_in_child([&] {
    forget_modes();
    for (const char *name : cleared) unsetenv(name);
    setenv("TALMORANDIR", VORLA_BUILD_DATA_DIR, 1);
    for (const auto &[name, value] : settings) setenv(name, value, 1);
    cli_env_release();
    return check();
  });
}

// The name "(none)" stands for settings that could not be had, so a failure appears as a differing
// text in same().
std::string date_format() {
  const char *format = nullptr;
  int32_t order[3] = {0, 0, 0};
  int32_t era = 0;
  return sqlval_date_settings_get(&format, order, &era) == 0 ? format : "(none)";
}

TEST(SqlvalLocale, WithoutSettingsTheClientLocaleIsEnglish) {
  EXPECT_TRUE(holds_with({}, [] {
    // This call does the set-up as a side effect, and the later terms read what it left, so it has
    // to stay first in the chain. As && stops at the first false term, the log shows the first
    // difference only. The locale's name uses the code set number 819, which is hexadecimal 333
    // and appears in the object name 0333.lco, while the environment gets the spelling 8859-1. The
    // load state 2 marks symbols taken from the locale; DBMONEY gives 1.
    return same(sqlval_locale_not_ready(), 0, "result") &&
           same(sqlval_locale_state()->names[0], "en_US.819", "GL_CTYPE") &&
           same(sqlval_client_locale()->category_names[0], "en_us/0333.lco", "object") &&
           same(text_of(getenv("CLIENT_LOCALE")), "en_US.8859-1", "CLIENT_LOCALE") &&
           same(date_format(), "%m/%d/%iY", "date format") &&
           same(sqlval_locale_state()->initialised_modes, 1, "modes") &&
           same(sqlval_conversion(SQLVAL_DB_TO_CLIENT) == nullptr, 1, "no conversion") &&
           same(sqlval_numeric_symbols()->currency_prefix, "$", "currency") &&
           same(sqlval_numeric_symbols()->load_state, 2, "symbols from the locale");
  }));
  // Y4 becomes %iY, so this setting gives the same format as no setting at all.
  EXPECT_TRUE(holds_with({{"DBDATE", "MDY4/"}}, [] {
    return same(sqlval_locale_init(1), 0, "result") &&
           same(date_format(), "%m/%d/%iY", "date format");
  }));
}

TEST(SqlvalLocale, DbnlsTakesTheNamesFromTheLcVariables) {
  // The client's settings give an unset category LANG's name (so -23109,
  // a category without a name, does not arise).
  EXPECT_TRUE(holds_with({{"DBNLS", "1"}, {"LC_CTYPE", "en_US.819"}, {"LANG", "fr_CA.819"}}, [] {
    return same(sqlval_locale_init(1), 0, "result") &&
           same(sqlval_locale_state()->names[1], "fr_CA.819", "GL_COLLATE");
  }));
  EXPECT_TRUE(holds_with({{"DBNLS", "1"}, {"LANG", "C.UTF-8"}},
                         [] { return same(sqlval_locale_init(1), -23101, "result"); }));
  EXPECT_TRUE(holds_with({{"DBNLS", "1"},
                          {"LC_CTYPE", "en_US.8859-1"},
                          {"LC_COLLATE", "en_US.819"},
                          {"LC_NUMERIC", "fr_CA.819"},
                          {"LC_MONETARY", "en_US.819"},
                          {"LC_TIME", "fr_CA.8859-1"}},
                         [] {
                           // The pointer is taken before the set-up and read after it, so the
                           // state has to stay at the same address while its contents change. In
                           // names, index 0 is the character type, 1 collation, 2 numbers, 4 time
                           // and 5 messages.
                           const SqlvalLocaleState *state = sqlval_locale_state();
                           return same(sqlval_locale_init_ex(1), 0, "result") &&
                                  same(state->names[2], "fr_CA.819", "GL_NUMERIC") &&
                                  same(state->names[5], "en_US.819", "GL_MESSAGES") &&
                                  same(state->flags & SQLVAL_DBNLS_ON, SQLVAL_DBNLS_ON, "flag") &&
                                  same(sqlval_numeric_symbols()->decimal_sep, ",", "decimal");
                         }));
}

TEST(SqlvalLocale, ServerModeAndInstalledLocales) {
  EXPECT_TRUE(holds_with({}, [] {
    const SqlvalLocaleState *state = sqlval_locale_state();
    // Evaluated into a variable before another locale is installed, since the install changes the
    // names and symbols that the state reports.
    const bool server = same(sqlval_locale_init(2), 0, "result") &&
                        same(text_of(cli_getenv("SERVER_LOCALE")), "en_US.819", "SERVER_LOCALE") &&
                        same(state->server_locale != nullptr, 1, "server locale") &&
                        same(sqlval_last_requested_mode(), 2, "mode");
    LocaleContext *client = sqlval_client_locale();
    LocaleContext *other = sqlval_locale_load("fr_CA.819");
    // Installing replaces more than the pointer: the category names are read again and the numeric
    // symbols reloaded, so the decimal separator becomes the comma of fr_CA.
    sqlval_locale_install(other, client, nullptr, nullptr);
    const bool installed = same(sqlval_client_locale() == other, 1, "installed") &&
                           same(state->names[0], "fr_CA.819", "names re-read") &&
                           same(sqlval_numeric_symbols()->decimal_sep, ",", "symbols reloaded");
    // The outcome under the installed locale is already in `installed`, so the restore runs
    // whether or not that check passed.
    sqlval_locale_restore();
    return server && installed && same(sqlval_client_locale() == client, 1, "restored") &&
           same(state->names[0], "en_US.819", "names back");
  }));
}

TEST(SqlvalLocale, DbmoneyGivesTheSymbols) {
  // Text before the separator is the prefix, text after it the suffix, and the separator itself is
  // the decimal one. The thousands separator is then the other of comma and point: "DM," gives a
  // decimal comma and a thousands point.
  EXPECT_TRUE(holds_with({{"DBMONEY", "DM,"}}, [] {
    const NumericSymbols *s = sqlval_numeric_symbols();
    return same(sqlval_locale_init_ex(1), 0, "result") &&
           same(s->currency_prefix, "DM", "prefix") && same(s->decimal_sep, ",", "decimal") &&
           same(s->thousands_sep, ".", "thousands") && same(s->load_state, 1, "state");
  }));
  EXPECT_TRUE(holds_with({{"DBMONEY", ".FF"}}, [] {
    const NumericSymbols *s = sqlval_numeric_symbols();
    return same(sqlval_locale_init_ex(1), 0, "result") &&
           same(s->currency_suffix, "FF", "suffix") && same(s->currency_prefix, "", "prefix") &&
           same(s->decimal_sep, ".", "decimal") && same(s->thousands_sep, ",", "thousands");
  }));
  // The text before the separator holds 28 bytes: the character after
  // them separates, whatever it is.
  static const std::string front(28, 'A'), separated = front + ",X", longer = front + "A,";
  EXPECT_TRUE(holds_with({{"DBMONEY", separated.c_str()}}, [] {
    const NumericSymbols *s = sqlval_numeric_symbols();
    return same(sqlval_locale_init_ex(1), 0, "result") &&
           same(s->currency_prefix, front, "prefix") && same(s->decimal_sep, ",", "decimal") &&
           same(s->currency_suffix, "X", "suffix");
  }));
  // The 29th character is again an A. As the prefix is full after 28, that A becomes the decimal
  // separator and the comma after it the suffix.
  EXPECT_TRUE(holds_with({{"DBMONEY", longer.c_str()}}, [] {
    const NumericSymbols *s = sqlval_numeric_symbols();
    return same(sqlval_locale_init_ex(1), 0, "result") &&
           same(s->currency_prefix, front, "prefix") && same(s->decimal_sep, "A", "decimal") &&
           same(s->currency_suffix, ",", "suffix");
  }));
}

TEST(SqlvalLocale, AnotherClientLocaleGivesItsConventions) {
  EXPECT_TRUE(holds_with({{"CLIENT_LOCALE", "fr_CA.8859-1"}}, [] {
    const NumericSymbols *s = sqlval_numeric_symbols();
    // Only CLIENT_LOCALE is set, so the database locale follows it and is put into the environment
    // under the 819 spelling.
    return same(sqlval_locale_init_ex(1), 0, "result") &&
           same(sqlval_locale_state()->names[4], "fr_CA.819", "GL_TIME") &&
           same(s->decimal_sep, ",", "decimal") && same(s->currency_suffix, "$", "suffix") &&
           same(text_of(getenv("DB_LOCALE")), "fr_CA.819", "DB_LOCALE put");
  }));
}

// MONEY text without DBMONEY is laid out by the locale library.
TEST(SqlvalLocale, MoneyTextThroughTheLocale) {
  // Short text is left-aligned and filled with blanks. "$12345.00" needs 9 places, so at width 7
  // the decimals are dropped and "$12345 " remains. At width 6 the number is refused although
  // "$12345" has just 6 characters: the result is -1207 and the field is filled with asterisks.
  const struct {
    const char *number;
    int width;
    int result;
    const char *field;
  } cases[] = {
      {"1234.5", 12, 0, "$1234.50    "}, {"-7", 8, 0, "$-7.00  "},
      {"12345", 7, 0, "$12345 "},  // only the integer digits fit
      {"12345", 6, -1207, "******"},     {"1234567", 6, -1207, "******"},
  };
  for (const auto &c : cases) {
    EXPECT_TRUE(holds_with({}, [&] {
      SqlValue value = {};
      value.type = SQL_TYPE_MONEY;
      // The precision packs two numbers: 16 digits in the high byte and 2 decimals in the low one.
      value.precision = 16 << 8 | 2;
      char field[16] = "";
      return same(sqlval_locale_init(1), 0, "init") &&
             same(sqlval_decimal_from_text(c.number, -1, &value.decimal), 0, "number") &&
             same(sqlval_value_to_field(&value, field, c.width, 1), c.result, "result") &&
             same(std::string(field, size_t(c.width)), c.field, "field");
    })) << c.number;
  }
}

// A format whose qualifier starts at YEAR must give the year: an era year
// without its era does not.
TEST(SqlvalLocale, AYearTheFormatNeedsMustBeRead) {
  const struct {
    const char *format;
    const char *text;
    int result;
  } cases[] = {
      {"%Ey/%m/%d", "11/12/31", -1263},
      {"%Y/%m/%d", "1999/12/31", 0},
      {"%m/%d", "12/31", 0},  // no year in the format: this year's
  };
  for (const auto &c : cases) {
    // The format arrives through GL_DATETIME, as the null format below makes the reader use the
    // client's setting.
    EXPECT_TRUE(holds_with({{"CLIENT_LOCALE", "ja_JP.ujis"}, {"GL_DATETIME", c.format}}, [&] {
      SqlvalDtFields v{};
      // The same year to day qualifier is asked for in each case, so it is the format alone that
      // decides whether a missing year is an error or is filled in.
      v.qualifier = sqlval_qualifier(8, SQLVAL_YEAR, SQLVAL_DAY);
      return same(sqlval_locale_init(1), 0, "init") &&
             same(sqlval_dt_from_formatted_text(c.text, nullptr, &v), c.result, "result");
    })) << c.format;
  }
}

// Month names in any case through the locale's lower case, and the English
// names beside the locale's own in a gregorian calendar.
TEST(SqlvalLocale, MonthNamesOfTheClientLocale) {
  // Day 36524 is 31 December 1999 and 36525 the day after it. The byte C9 is the capital E with an
  // acute accent in this code set, so that row needs the locale's lower case and not the ASCII
  // one. Its literal is split because the C and E that follow are hexadecimal digits and would be
  // read as part of the escape.
  const struct {
    const char *text;
    int32_t day;
  } cases[] = {
      {"Dec 31 1999", 36524},
      {"december 31 1999", 36524},
      {"D\xc9"
       "CEMBRE 31 1999",
       36524},
      {"janvier 1 2000", 36525},
  };
  for (const auto &c : cases) {
    EXPECT_TRUE(holds_with({{"CLIENT_LOCALE", "fr_CA.819"}, {"DBDATE", "MDY4/"}}, [&] {
      int32_t day = 0;
      return same(sqlval_locale_init(1), 0, "init") &&
             same(sqlval_text_to_date(c.text, &day), 0, "result") && same(day, c.day, "day");
    })) << c.text;
  }
  EXPECT_TRUE(holds_with({{"CLIENT_LOCALE", "fr_CA.819"}}, [] {
    size_t length = 0;
    return same(sqlval_locale_init(1), 0, "init") &&
           same(sqlval_name_trie_find(SQLVAL_TRIE_MON, "DECEMBER 1999", &length), 12, "month") &&
           same(long(length), 8, "length") &&
           same(sqlval_name_trie_find(SQLVAL_TRIE_ABMON, "x", &length), 0, "none");
  }));
}

TEST(SqlvalLocale, DbdateTexts) {
  const struct {
    const char *dbdate;
    int result;
    const char *format;
    int era;
    int order;  // the fields as digits: 1 day, 2 month, 3 year
  } cases[] = {
      {"DMY2-", 0, "%d-%m-%iy", 0, 123},
      {"Y4MD0", 0, "%iY%m%d", 0, 321},
      {"MDY4/", 0, "%m/%d/%iY", 0, 213},
      {"mdy4", 0, "%m/%d/%iY", 0, 213},
      {"GY4MD/", 0, "%Eg%04.4Ey/%m/%d", 3, 321},
      {"MDY4/C1", 0, "%m/%d/%Eg%04.4Ey", 2, 213},
      {"DMEY.C2", 0, "%d.%m.%EC%02.2Ey", 2, 123},
      {"NYMD-J1", 0, "%Eg%02.2Ey-%m-%d", 1, 321},
      {"MDY2,J2", 0, "%m,%d,%EC%02.2Ey", 1, 213},
      {"DMY4x", 0, "%d/%m/%iY", 0, 123},
      {"MDX", -1212, "", 0, 0},
      {"MDY", -1212, "", 0, 0},
      {"MMY4/", -1212, "", 0, 0},
      {"MDY4/C3", -1212, "", 0, 0},
      {"MDY4C1", 0, "%m/%d/%iY", 0, 213},
      {"", -1212, "", 0, 0},
  };
  for (const auto &c : cases) {
    // The longest formats in the table have 16 characters, such as "%m/%d/%Eg%04.4Ey", and fit
    // with their NUL.
    char format[18] = "";
    int32_t order[3] = {0, 0, 0};
    // -1 is no valid era in the table, so a success that left the era unset would fail the
    // comparison, also where 0 is expected.
    int32_t era = -1;
    EXPECT_EQ(sqlval_dbdate_parse(c.dbdate, format, sizeof format, order, &era), c.result)
        << c.dbdate;
    // After a failure only the result is checked; the outputs are not looked at.
    if (c.result != 0) continue;
    EXPECT_STREQ(format, c.format) << c.dbdate;
    EXPECT_EQ(era, c.era) << c.dbdate;
    // The three fields are put together as decimal digits, so year, month, day is 3 * 100 + 2 * 10
    // + 1 = 321.
    EXPECT_EQ(order[0] * 100 + order[1] * 10 + order[2], c.order) << c.dbdate;
  }
  // A bad DBDATE makes the whole set-up fail: the mode is not marked as initialised, though the
  // locale itself could be found.
  EXPECT_TRUE(holds_with({{"DBDATE", "MDX"}}, [] {
    return same(sqlval_locale_init(1), -1212, "result") &&
           same(sqlval_locale_state()->initialised_modes, 0, "modes");
  }));
}

TEST(SqlvalLocale, UnknownLocalesFailAsOperatingSystemLocales) {
  EXPECT_TRUE(holds_with({{"CLIENT_LOCALE", "xx_YY.819"}}, [] {
    return same(sqlval_locale_init(1), -23101, "result") &&
           same(sqlval_last_error(), 8, "the library's error") &&
           same(sqlval_locale_not_ready(), -23101, "tried again");
  }));
  // An overlong name ends in the same error as an unknown one. The string has to outlive the call,
  // since the settings hold only its c_str().
  const std::string long_name(286, 'a');
  EXPECT_TRUE(holds_with({{"CLIENT_LOCALE", long_name.c_str()}},
                         [] { return same(sqlval_locale_init(1), -23101, "result"); }));
  EXPECT_TRUE(holds_with({}, [] { return same(sqlval_locale_init(3), -23111, "bad mode"); }));
}

TEST(SqlvalLocale, CanonicalNames) {
  const struct {
    const char *name;
    int registered;
    const char *canonical;
  } cases[] = {
      {"en_US.8859-1", 1, "en_US.819"},
      {"en_US.819", 1, "en_US.819"},
      {"os/xx_YY.abc", 0, "xx_YY.abc"},
      {"nothing", 0, "nothing"},
  };
  for (const auto &c : cases) {
    char out[SQLVAL_CATEGORY_NAME + 1];
    std::string name = c.name;
    EXPECT_TRUE(holds_with({}, [&] {
      return same(sqlval_canonical_name(name.c_str(), out), c.registered, "registered") &&
             same(out, c.canonical, "canonical");
    })) << c.name;
  }
}

TEST(SqlvalLocale, DatabaseModeFromTheCodeSet) {
  // The code set alone selects the locale: ujis leads to a Japanese, multi-byte one. The set-up
  // also changes DBCONNECT in the environment from 3 to 1.
  EXPECT_TRUE(holds_with({{"DBCODESET", "ujis"}, {"DBCONNECT", "3"}}, [] {
    const int result = sqlval_locale_init(4);
    const LocaleContext *ctx = sqlval_client_locale();
    // `ctx` is tested before the later terms read through it, so a missing locale fails the check
    // instead of crashing the child.
    return same(result, 0, "result") && ctx &&
           same(ctx->category_names[0], "ja_jp/e007.lco", "object") &&
           same(ctx->single_byte, 0, "multi-byte") &&
           same(sqlval_locale_state()->flags & SQLVAL_DB_FROM_ENV, SQLVAL_DB_FROM_ENV, "flag") &&
           same(text_of(getenv("DBCONNECT")), "1", "DBCONNECT");
  }));
  // A code set without a matching locale is not an error in this mode: the set-up succeeds with
  // the English default.
  EXPECT_TRUE(holds_with({{"DBCODESET", "ebcdic"}}, [] {
    return same(sqlval_locale_init(4), 0, "result") &&
           same(sqlval_locale_state()->names[0], "en_US.819", "GL_CTYPE");
  }));
}

TEST(SqlvalLocale, ConversionsBetweenCodeSets) {
  // The client stays at its default en_US.819 while the database uses cp437, so text needs a
  // conversion in both directions. In the first test the two agree and there is none.
  EXPECT_TRUE(holds_with({{"DB_LOCALE", "en_US.cp437"}}, [] {
    return same(sqlval_locale_init(1), 0, "result") &&
           same(sqlval_conversion(SQLVAL_DB_TO_CLIENT) != nullptr, 1, "to the client") &&
           same(sqlval_conversion(SQLVAL_CLIENT_TO_DB) != nullptr, 1, "to the database") &&
           same(fs_conversion == nullptr, 1, "none for file names in mode 1");
  }));
  EXPECT_TRUE(holds_with({{"DB_LOCALE", "th_TH.thai620"}}, [] {
    // No conversion object between 8859-1 and thai620 is generated.
    return same(sqlval_locale_init(1), -23104, "result") &&
           same(sqlval_conversion(SQLVAL_DB_TO_CLIENT) == nullptr, 1, "none kept");
  }));
  // In mode 4 the differing server locale calls for a conversion of file names, which mode 1 above
  // leaves unset.
  EXPECT_TRUE(holds_with({{"SERVER_LOCALE", "en_US.cp437"}}, [] {
    return same(sqlval_locale_init(4), 0, "result") &&
           same(fs_conversion != nullptr, 1, "to file names") &&
           same(sqlval_conversion(SQLVAL_ENV_TO_CLIENT) != nullptr, 1, "from the environment");
  }));
}

TEST(SqlvalLocale, EightBitFileSystemSetting) {
  const struct {
    const char *value;
    int flag;
  } cases[] = {{"1", 1}, {"0", 0}, {"yes", 7}};
  for (const auto &c : cases) {
    EXPECT_TRUE(holds_with({{"LKQ8BITFSYS", c.value}}, [&] {
      // 7 is neither of the values a setting can give, so it shows whether the set-up wrote the
      // flag: "1" and "0" replace it, while "yes" leaves it alone.
      gl_8bit_fsys_flag = 7;
      return same(sqlval_locale_init(1), 0, "result") && same(gl_8bit_fsys_flag, c.flag, "flag");
    })) << c.value;
  }
}

TEST(SqlvalLocale, LibraryErrorsAsTheClientsNumbers) {
  // Several library errors share one client number: 8, 9, 11 and 21 all become -23101. Numbers
  // without a translation, here -9, 7 and -1212, come back unchanged, so an error that is already
  // a client number can pass through again.
  const int cases[][2] = {{3, -23102},  {-2, -23102}, {8, -23101},  {9, -23101},   {11, -23101},
                          {21, -23101}, {12, -23115}, {58, -23115}, {-1, -23110},  {-5, -23110},
                          {-8, -23110}, {-9, -9},     {7, 7},       {-1212, -1212}};
  for (const auto &c : cases) EXPECT_EQ(sqlval_locale_error(c[0]), c[1]) << c[0];
}

}  // namespace
