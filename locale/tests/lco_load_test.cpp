// Locale objects loaded into contexts: every generated object whole and by
// category, the text sections, the conventions record, eras, and objects
// damaged on purpose.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "foundation/tests/mem_sweep.h"
#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/lco.h"
#include "locale/locale_context.h"
#include "locale/sections.h"
#include "locale/tests/lco_fixture.h"
#include "locale/tests/text_stream.h"

namespace {

// Loads an object text whole; the loader's result, finished when it loaded.
int load_text(Context &c, const std::string &text) {
  TextStream in(text);
  int result = gl_load_lco_all(in.get(), c.ctx);
  // Finishing is a separate step after reading. It is left out when reading failed, so the first
  // failure is what the caller gets.
  if (result == 0) result = gl_finish_locale(c.ctx);
  return result;
}

// Relative to lkq/lc11, and used both as file paths for the texts and as locale names for
// gl_set_locale.
const char *const generated[] = {"default.lco",    "en_us/0333.lco",    "ja_jp/e007.lco",
                                 "th_th/e01d.lco", "th_th/e01dsmo.lco", "fr_ca/0333.lco",
                                 "he_il/0394.lco", "ar_sa/0441.lco"};

TEST(LocaleObjectLoad, EveryGeneratedObjectLoadsWhole) {
  LocaleEnvironment environment;
  for (const char *name : generated) {
    Context c;
    EXPECT_EQ(load_text(c, generated_object(name)), 0) << name;
    EXPECT_EQ(c->error, 0) << name;
    EXPECT_NE(c->info.decimal_point.wide, nullptr) << name;
    EXPECT_NE(c->time.trees[GL_TREE_DAY], nullptr) << name;
    EXPECT_NE(c->conv.decimal_point.text, nullptr) << name;
  }
}

TEST(LocaleObjectLoad, EveryGeneratedObjectLoadsCategoryByCategory) {
  LocaleEnvironment environment;
  for (const char *name : generated) {
    Context c;
    // Relies on the category constants being consecutive from GL_CAT_CTYPE to GL_CAT_MESSAGES.
    // With a null folder the objects are found through the environment's TALMORANDIR.
    for (int32_t category = GL_CAT_CTYPE; category <= GL_CAT_MESSAGES; category++) {
      char *loaded = gl_set_locale(c.ctx, category, name, nullptr);
      EXPECT_STREQ(loaded, name) << name << " " << category;
      // The returned name belongs to the caller.
      gl_free(loaded);
    }
    EXPECT_EQ(c->error, 0) << name;
  }
}

// The Hebrew object lists 14 months, so code that uses the month arrays has to go by their counts
// and not by 12.
TEST(LocaleObjectLoad, CalendarsAndCollationMethodsOfTheGeneratedObjects) {
  LocaleEnvironment environment;
  struct Case {
    const char *name;
    int32_t calendar, months, collate_kind;
  } cases[] = {{"en_us/0333.lco", 1, 12, 1},
               {"he_il/0394.lco", 2, 14, 1},
               {"ar_sa/0441.lco", 3, 12, 1},
               {"th_th/e01dsmo.lco", 1, 12, 2}};
  for (const Case &k : cases) {
    Context c;
    ASSERT_EQ(load_text(c, generated_object(k.name)), 0) << k.name;
    EXPECT_EQ(c->time.calendar, k.calendar) << k.name;
    EXPECT_EQ(c->time.mon_count, k.months) << k.name;
    EXPECT_EQ(c->time.abmon_count, k.months) << k.name;
    EXPECT_EQ(c->collate_kind, k.collate_kind) << k.name;
  }
}

// In the damaged currency symbol an x replaces the blank between length and digits. "3 4142"
// promises three bytes and holds two. The 14 texts before the huge month count are the day names,
// so the number lands where the abbreviated months are counted. The bad era lacks the colon
// between its start date and "+*". The large number after a complete time body does no harm: the
// section has been read by then and the next one is found by its marker.
TEST(LocaleObjectLoad, TextSectionFailuresGiveTheirNumbers) {
  LocaleEnvironment environment;
  std::string en = generated_object("en_us/0333.lco");
  struct Case {
    const char *what;
    std::string text;
    int32_t error;
  } cases[] = {
      {"capital G", replaced(en, "### LC_TIME\ngregorian\n", "### LC_TIME\nGregorian\n"),
       GL_ERR_CALENDAR},
      {"malformed currency symbol",
       replaced(en, "### LC_MONETARY\n4 55534420\n1 24\n", "### LC_MONETARY\n4 55534420\n1x24\n"),
       GL_ERR_NO_FILE},
      {"no LC_MESSAGES marker", replaced(en, "### LC_MESSAGES\n", "### LC_MESSAGE\n"),
       GL_ERR_NOT_OBJECT},
      {"a month count the file cannot hold",
       with_section(en, "LC_TIME", time_body(12, 12) + "2000000000\n"), 0},
      {"huge month count",
       with_section(en, "LC_TIME", "gregorian\n" + texts(14, "d") + "2000000000\n"),
       GL_ERR_NOT_OBJECT},
      {"huge era count", with_section(en, "LC_TIME", time_body(12, 12, "2000000000\n")),
       GL_ERR_NOT_OBJECT},
      {"huge digit count", with_section(en, "LC_TIME", time_body(12, 12, "0\n", "2000000000\n")),
       GL_ERR_NOT_OBJECT},
      {"a damaged day name", with_section(en, "LC_TIME", "gregorian\n3 4142\n"), GL_ERR_NO_MEMORY},
      {"malformed era",
       with_section(en, "LC_TIME", time_body(12, 12, "1\n" + hex_text("+:1:2019/05/01+*:a:b:c"))),
       GL_ERR_ERA_SPEC},
  };
  for (const Case &k : cases) {
    Context c;
    // Just success or failure is compared here; the exact number is looked for in the context.
    EXPECT_EQ(load_text(c, k.text) != 0, k.error != 0) << k.what;
    EXPECT_EQ(c->error, k.error) << k.what;
  }
}

// The abbreviated and full month lists carry counts of their own and may differ in length. Index
// 12 is the thirteenth name, "mon12", whose fifth character is the 2 checked below.
TEST(LocaleObjectLoad, MonthListsOfTwelveAndThirteen) {
  LocaleEnvironment environment;
  Context c;
  ASSERT_EQ(
      load_text(c, with_section(generated_object("en_us/0333.lco"), "LC_TIME", time_body(12, 13))),
      0);
  const TimeInfo &t = c->time;
  ASSERT_EQ(t.abmon_count, 12);
  ASSERT_EQ(t.mon_count, 13);
  EXPECT_STREQ(t.mon[12], "mon12");
  ASSERT_NE(t.mon_wide, nullptr);
  EXPECT_EQ(t.mon_wide[12][4], GlWchar('2'));
  EXPECT_EQ(t.abmon_wide[11][0], GlWchar('a'));
  EXPECT_STREQ(t.formats[GL_FMT_D_T], "f0");  // the first of the six texts
  EXPECT_STREQ(t.formats[GL_FMT_T_AMPM], "f5");
  EXPECT_STREQ(t.am, "f3");
  EXPECT_STREQ(t.formats[GL_FMT_ERA_T], "e1");
}

// A negative count is treated like zero: the array stays null and the stored count is 0, not -3.
TEST(LocaleObjectLoad, NoMonthsLeaveTheArraysNull) {
  LocaleEnvironment environment;
  Context c;
  ASSERT_EQ(
      load_text(c, with_section(generated_object("en_us/0333.lco"), "LC_TIME", time_body(0, -3))),
      0);
  EXPECT_EQ(c->time.abmon, nullptr);
  EXPECT_EQ(c->time.abmon_count, 0);
  EXPECT_EQ(c->time.mon, nullptr);
  EXPECT_EQ(c->time.mon_count, 0);
}

TEST(LocaleObjectLoad, TheConventionsRecord) {
  LocaleEnvironment environment;
  std::string symbol(300, 'S');
  // After the two symbols come the decimal point, the separator, a grouping of two threes, an
  // empty text, a minus sign and eight numbers. The last of these, 2147483647, is how the file
  // says "unspecified".
  std::string monetary = "4 55534420\n" + hex_text(symbol) +
                         "1 2e\n1 2c\n2 3 3\n0\n1 2d\n2\n2\n1\n0\n1\n0\n1\n2147483647\n";
  Context c;
  ASSERT_EQ(load_text(c, with_section(generated_object("en_us/0333.lco"), "LC_MONETARY", monetary)),
            0);
  EXPECT_EQ(c->info.monetary_numbers[7], GL_UNSPECIFIED);
  // The conventions record holds its numbers as the C library's lconv does, where 127 means
  // unspecified.
  EXPECT_EQ(c->conv.monetary_numbers[7], 127);
  EXPECT_EQ(c->conv.monetary_numbers[0], 2);
  EXPECT_STREQ(c->conv.mon_grouping, "\3\3");
  EXPECT_EQ(strlen(c->info.currency_symbol.text), 300u);
  // The 300-byte symbol is kept whole in the locale's own information but is left null in the
  // conventions record, so readers of that record must expect null.
  EXPECT_EQ(c->conv.currency_symbol.text, nullptr);
  EXPECT_STREQ(c->conv.mon_decimal_point.text, ".");
  EXPECT_EQ(c->conv.mon_decimal_point.wide[0], GlWchar('.'));
  EXPECT_STREQ(c->conv.decimal_point.text, ".");
  EXPECT_STREQ(c->conv.grouping, "\3\3");
}

TEST(LocaleObjectLoad, ErasAndAlternativeDigits) {
  LocaleEnvironment environment;
  Context ja;
  ASSERT_EQ(load_text(ja, generated_object("ja_jp/e007.lco")), 0);
  const TimeInfo &t = ja->time;
  ASSERT_GT(t.era_count, 0);
  ASSERT_NE(t.era_records, nullptr);
  EXPECT_NE(t.eras_joined.text, nullptr);
  // The joined text separates the eras with newlines.
  EXPECT_NE(strchr(t.eras_joined.text, '\n'), nullptr);
  EXPECT_NE(t.alt_digits_joined.wide, nullptr);
  EXPECT_NE(t.trees[GL_TREE_ERA], nullptr);

  // Digits without eras: no joined digits.
  Context en;
  ASSERT_EQ(load_text(en, with_section(generated_object("en_us/0333.lco"), "LC_TIME",
                                       time_body(12, 12, "0\n", "2\n1 30\n1 31\n"))),
            0);
  EXPECT_EQ(en->time.alt_digit_count, 2);
  EXPECT_EQ(en->time.alt_digits_joined.text, nullptr);
}

// "+*" as the end date gives zeros for the end and 1 in the last number, "-*" gives -1, and a real
// end date gives 0. Dates are stored as day, month, year: 1989/01/08 becomes 8, 1, 1989. Dashes in
// a date, a sign other than + or -, and absent fields are refused.
TEST(LocaleObjectLoad, EraSpecifications) {
  LocaleEnvironment environment;
  Context c;
  ASSERT_EQ(load_text(c, generated_object("en_us/0333.lco")), 0);
  struct Case {
    const char *spec;
    int result;
    int32_t numbers[9];  // EraRecord's numbers, in its order
    const char *name, *short_name, *format;
  } cases[] = {
      {"+:1:2019/05/01:+*:Reiwa:R:%EC%Ey",
       0,
       {1, 1, 1, 5, 2019, 0, 0, 0, 1},
       "Reiwa",
       "R",
       "%EC%Ey"},
      {"-:1:-001/12/31:-*:BC:B:%Ey", 0, {-1, 1, 31, 12, -1, 0, 0, 0, -1}, "BC", "B", "%Ey"},
      {"+:2:1989/01/08:2019/04/30:Heisei:H:",
       0,
       {1, 2, 8, 1, 1989, 30, 4, 2019, 0},
       "Heisei",
       "H",
       ""},
      {"+:1:2019-05-01:+*:a:b:c", -1, {}, nullptr, nullptr, nullptr},
      {"*:1:2019/05/01:+*:a:b:c", -1, {}, nullptr, nullptr, nullptr},
      {"+:1:2019/05/01:+*:a", -1, {}, nullptr, nullptr, nullptr},
  };
  for (const Case &k : cases) {
    char *eras[] = {const_cast<char *>(k.spec)};
    // The context's own list is put back before the context is freed, because the array set here
    // lives on the stack and its text is a literal.
    char **saved = c->time.eras;
    c->time.eras = eras;
    // One context serves all the cases, so the number of an earlier failure has to be cleared.
    c->error = 0;
    // Zeroed so that the texts a refused specification never reached are null when they are freed
    // below.
    EraRecord era{};
    EXPECT_EQ(gl_parse_era(c.ctx, &era, 0), k.result) << k.spec;
    c->time.eras = saved;
    if (k.result == 0) {
      // Makes sure the nine numbers compared as one block end before the first pointer of the
      // record.
      static_assert(offsetof(EraRecord, name) >= sizeof k.numbers);
      EXPECT_EQ(memcmp(&era, k.numbers, sizeof k.numbers), 0) << k.spec;
      EXPECT_STREQ(era.name, k.name);
      EXPECT_STREQ(era.short_name, k.short_name);
      EXPECT_STREQ(era.year_format, k.format);
      EXPECT_EQ(era.year_format_wide[strlen(k.format)], 0u);
    } else {
      EXPECT_EQ(c->error, GL_ERR_ERA_SPEC) << k.spec;
    }
    // The record's texts belong to the caller, also after a failure, when some of them may have
    // been made.
    for (void *text :
         {static_cast<void *>(era.name), static_cast<void *>(era.short_name),
          static_cast<void *>(era.year_format), static_cast<void *>(era.year_format_wide)})
      gl_free(text);
  }
}

// Code-set names are compared by meaning: 8859-1 and LATIN-1 go together, while 8859-8 in one
// category fails the whole load.
TEST(LocaleObjectLoad, ObjectsOfAnotherCodeSet) {
  LocaleEnvironment environment;
  TempFolder folder;
  std::string en = generated_object("en_us/0333.lco");
  folder.write("c.lco", en);
  folder.write("case.lco", replaced(en, "\n8859-1\n", "\nLATIN-1\n"));
  folder.write("other.lco", replaced(en, "\n8859-1\n", "\n8859-8\n"));
  folder.write("he.lco", generated_object("he_il/0394.lco"));
  // Names an object for each of the six categories; the numeric one is filled in for each case.
  const char spec[] =
      "GL_CTYPE = c.lco ; GL_NUMERIC = %s ; GL_COLLATE = c.lco ; "
      "GL_MONETARY = c.lco ; GL_TIME = c.lco ; GL_MESSAGES = c.lco ;";
  struct Case {
    const char *numeric;
    bool loads;
    int32_t error;
  } cases[] = {{"case.lco", true, 0}, {"other.lco", false, GL_ERR_CATEGORY_CODESET}};
  for (const Case &k : cases) {
    Context c;
    char text[400];
    snprintf(text, sizeof text, spec, k.numeric);
    char *names = gl_set_locale(c.ctx, GL_CAT_ALL, text, folder.path().c_str());
    EXPECT_EQ(names != nullptr, k.loads) << k.numeric;
    EXPECT_EQ(c->error, k.error) << k.numeric;
    gl_free(names);
  }
  // A new character category of another code set: loaded, with 12.
  Context c;
  gl_free(gl_set_locale(c.ctx, GL_CAT_ALL, "c.lco", folder.path().c_str()));
  char *names = gl_set_locale(c.ctx, GL_CAT_CTYPE, "he.lco", folder.path().c_str());
  EXPECT_STREQ(names, "he.lco");
  EXPECT_EQ(c->error, GL_ERR_CODESET_DIFFERS);
  gl_free(names);
}

// The caller of gl_set_locale sees the general load failure here, and gets no name.
TEST(LocaleObjectLoad, AnUnknownCollationMethodFailsTheLoad) {
  LocaleEnvironment environment;
  TempFolder folder;
  folder.write("x.lco",
               replaced(generated_object("en_us/0333.lco"), "\nas_specified\n", "\nas_told\n"));
  Context c;
  EXPECT_EQ(gl_set_locale(c.ctx, GL_CAT_ALL, "x.lco", folder.path().c_str()), nullptr);
  EXPECT_EQ(c->error, GL_ERR_LOAD_FAILED);
}

// Objects damaged at random load or fail with a number, within bounds.
TEST(LocaleObjectLoad, DamagedObjectsFailCleanly) {
  LocaleEnvironment environment;
  std::string source = generated_object("he_il/0394.lco");
  // Despite its name this is where the LC_NUMERIC section starts; what comes before it is left
  // undamaged.
  size_t time = source.find("### LC_NUMERIC");
  std::mt19937 random(52);
  const char alphabet[] = "0123456789abcdef -\n#";
  for (int round = 0; round < 150; round++) {
    std::string text = source;
    for (int m = 1 + int(random() % 3); m > 0; m--) {
      size_t at = time + random() % (text.size() - time);
      // Replaces characters in place, so the length stays the same; the # in the alphabet can also
      // produce or disturb section markers.
      text[at] = alphabet[random() % (sizeof alphabet - 1)];
    }
    Context c;
    // A damaged object may still load. What is required is that a failure leaves a number behind.
    if (load_text(c, text) != 0) {
      EXPECT_NE(c->error, 0);
    }
  }
}

// The body of section `name` of an object text.
std::string section_of(const std::string &text, const std::string &name) {
  // Takes the body by the same limits as with_section, so it can be put into another object
  // unchanged.
  const std::string marker = "### " + name + "\n";
  const size_t start = text.find(marker) + marker.size();
  const size_t end = text.find("### ", start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Memory running out anywhere in a load fails it with an error, and what
// was loaded goes with the context (the leak checker sees what is left
// when the tests end). The American object carries the Thai time section,
// with its era.
TEST(LocaleObjectLoad, FailedAllocationsFailTheLoad) {
  LocaleEnvironment environment;
  const std::string thai_time = section_of(generated_object("th_th/e01d.lco"), "LC_TIME");
  const std::string text = with_section(generated_object("en_us/0333.lco"), "LC_TIME", thai_time);
  {
    // Shows first that the text loads with enough memory, so that failures in the sweep come from
    // the allocations, and that there is an era for it to cover.
    Context c;
    ASSERT_EQ(load_text(c, text), 0);
    ASSERT_GT(c->time.era_count, 0);
  }
  const long runs = mem_sweep(
      false,
      [&] {
        Context c;
        // Creating the context may itself run out of memory; that counts as a failed run, with no
        // error word to look at.
        if (c.ctx == nullptr) return 0;
        const int result = load_text(c, text);
        if (result != 0) {
          EXPECT_NE(c->error, 0);
        }
        return result == 0 ? 1 : 0;
      },
      [](int result) { EXPECT_EQ(result, 0); });
  // Guards against a sweep that ends after a few runs and so proves little.
  EXPECT_GT(runs, 10);
}

// Clearing one group leaves the other alone. Copying shares the text's pointer and does not
// duplicate it, and clearing just forgets the pointer: the text here is a literal that could not
// be freed. Whoever loaded a text therefore has to free it once, however many records share it.
TEST(LocaleSectionRecords, ClearAndShare) {
  LocaleInfo info{};
  info.decimal_point.text = const_cast<char *>(",");
  info.mon_grouping.count = 2;
  info.monetary_numbers[3] = 1;
  gl_clear_monetary(&info);
  EXPECT_EQ(info.mon_grouping.count, 0);
  for (int32_t number : info.monetary_numbers) EXPECT_EQ(number, GL_UNSPECIFIED);
  EXPECT_STREQ(info.decimal_point.text, ",");
  LocaleInfo copy{};
  gl_copy_numeric(&copy, &info);
  EXPECT_EQ(copy.decimal_point.text, info.decimal_point.text);
  gl_clear_numeric(&info);
  EXPECT_EQ(info.decimal_point.text, nullptr);
}

}  // namespace
