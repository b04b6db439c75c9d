// The code-set registry and the built-in table; locale names, locale
// specifications and their messages locale.
#include "locale/codeset_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "locale/locale_spec.h"
#include "locale/tests/cvo_fixture.h"

namespace {

class CodesetNamesTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = cvo_temp_dir();
    // The loaded registry outlives a test, so it is cleared on both sides to keep one test's names
    // out of the next.
    gl_registry_reset();
  }
  void TearDown() override {
    gl_registry_reset();
    std::filesystem::remove_all(dir_);
  }
  // Reading a missing file returns -1 and leaves the built-in table in use. Tests that look up
  // built-in names call this first.
  void select_builtin() { ASSERT_EQ(gl_read_registry(&err_, (dir_ + "/none").c_str()), -1); }
  // Writes to the same path each time, so a later call replaces the earlier text.
  std::string registry(const std::string &text) {
    std::string path = dir_ + "/registry";
    cvo_write_file(path, text);
    return path;
  }

  std::string dir_;
  int32_t err_ = 0;
};

TEST_F(CodesetNamesTest, BuiltinTableAnswersOnceTheRegistryIsMissing) {
  select_builtin();
  EXPECT_EQ(err_, 15);
  struct Case {
    const char *name;
    int number;
  };
  const Case cases[] = {
      {"latin-1", 819}, {"LATIN-1", 819},      {"8859-1", 819},
      {"c", 819},       {"ccsid28709", 29709}, {"tchhstexsbcs", 28709},
      {"ujis", 57351},  {"greek", 737},        {"qa-unix-big5", 57387},
      {"819", 819},     {"65535", 65535},
  };
  // Letter case does not matter, and a name made of digits stands for its own number up to 65535.
  // 65536 is too large, and "8l9" contains a letter l.
  for (const Case &c : cases)
    EXPECT_EQ(gl_codeset_number(&err_, c.name, nullptr), c.number) << c.name;
  for (const char *bad : {"nosuch", "65536", "", "8l9"}) {
    err_ = 0;
    EXPECT_EQ(gl_codeset_number(&err_, bad, nullptr), GL_NO_CODESET) << bad;
    EXPECT_EQ(err_, 7) << bad;
  }
}

TEST_F(CodesetNamesTest, LoadedRegistryKeepsFileOrder) {
  std::string path = registry(
      "# comment\n"
      "   # indented comment\n"
      "\n"
      "Latin1 819 rest of line\n"
      "ibm939\t939\n"
      "latin1 1\n"
      "wrap 65537\n");
  ASSERT_EQ(gl_read_registry(&err_, path.c_str()), 0);
  // The first match in file order wins: "Latin1 819" comes before "latin1 1", and case is ignored.
  // Text after the number is skipped, and a tab separates as well as a space.
  EXPECT_EQ(gl_codeset_number(&err_, "LATIN1", nullptr), 819);
  EXPECT_EQ(gl_codeset_number(&err_, "ibm939", nullptr), 939);
  // Numbers are kept in 16 bits, so 65537 - 65536 leaves 1.
  EXPECT_EQ(gl_codeset_number(&err_, "wrap", nullptr), 1);
  EXPECT_EQ(gl_codeset_number(&err_, "437", nullptr), 437);  // digits still name themselves
  EXPECT_EQ(gl_codeset_number(&err_, "latin-1", nullptr), GL_NO_CODESET);  // not built in now
  EXPECT_EQ(err_, 7);
}

TEST_F(CodesetNamesTest, WithoutAListTheFileIsReadAtEveryLookup) {
  std::string path = registry("ibm939 939\nujis 57351\n");
  // No registry has been loaded here, so the path argument is what gets searched.
  EXPECT_EQ(gl_codeset_number(&err_, "UJIS", path.c_str()), 57351);
  EXPECT_EQ(gl_codeset_number(&err_, "1252", path.c_str()), 1252);
  err_ = 0;
  // Even a name made of digits fails when the file cannot be opened. The error is then 15, not the
  // 7 of an unknown name.
  EXPECT_EQ(gl_codeset_number(&err_, "819", (dir_ + "/none").c_str()), GL_NO_CODESET);
  EXPECT_EQ(err_, 15);
}

TEST_F(CodesetNamesTest, LastLineWithoutNewline) {
  std::string path = registry("first 1\nlast 2");
  // The search stops at its match, so the unfinished last line does no harm here. Any lookup that
  // reaches that line fails with 11, even for a name that is not in the file.
  EXPECT_EQ(gl_codeset_number(&err_, "first", path.c_str()), 1);
  EXPECT_EQ(gl_codeset_number(&err_, "last", path.c_str()), GL_NO_CODESET);
  EXPECT_EQ(err_, 11);
  err_ = 0;
  EXPECT_EQ(gl_codeset_number(&err_, "other", path.c_str()), GL_NO_CODESET);
  EXPECT_EQ(err_, 11);
  err_ = 0;
  EXPECT_EQ(gl_read_registry(&err_, path.c_str()), -1);
  EXPECT_EQ(err_, 11);
  // The failed load kept nothing, not even the valid line "first 1".
  EXPECT_EQ(gl_codeset_number(&err_, "latin-1", nullptr), 819);  // built-in table selected
}

TEST_F(CodesetNamesTest, MalformedRegistryLines) {
  // A name without a number, a number that is not one, and a last line without its newline. One
  // bad line rejects the whole file, even when a good line follows it.
  for (const char *text : {"name\nx 1\n", "name x\n", "name 12"}) {
    err_ = 0;
    EXPECT_EQ(gl_read_registry(&err_, registry(text).c_str()), -1) << text;
    EXPECT_EQ(err_, 11) << text;
  }
}

TEST_F(CodesetNamesTest, FourSpellingsOfLatin1GiveOnePath) {
  select_builtin();
  for (const char *name : {"en_US.8859-1", "en_us.latin-1", "en_US.819", "EN_us.LATIN-1"}) {
    char out[GL_SPEC_NORMAL_MAX + 1];
    ASSERT_EQ(gl_normalize_locale_spec(&err_, name, out, nullptr, nullptr), 0) << name;
    // 819 is 0333 in hex. The language and territory are put in lower case, so differences in case
    // disappear as well.
    EXPECT_STREQ(out, "en_us/0333.lco") << name;
    EXPECT_EQ(gl_parse_locale_spec(&err_, name, nullptr), 819) << name;
  }
}

TEST_F(CodesetNamesTest, LocaleNamePaths) {
  // 21 characters is the longest code-set name accepted below, and 22 fail. 4660 is 1234 in hex,
  // which is easy to spot in the path.
  std::string path = registry("sjis 57350\n" + std::string(21, 'k') + " 4660\n");
  ASSERT_EQ(gl_read_registry(&err_, path.c_str()), 0);
  struct Case {
    std::string name;
    const char *path;  // null: fails
  };
  const Case cases[] = {
      {"ja_JP.sjis@abcd", "ja_jp/e006abcd.lco"},
      {"ja_JP.sjis@abcde", nullptr},
      {"ja_JP.sjis@", "ja_jp/e006.lco"},
      {"xx_YY." + std::string(21, 'k'), "xx_yy/1234.lco"},
      {"xx_YY." + std::string(22, 'k'), nullptr},
      {"ja_JP.#sjis", nullptr},
      {"ja_JP.", nullptr},
      {"jaJP.sjis", nullptr},
      {"j1_JP.sjis", nullptr},
  };
  for (const Case &c : cases) {
    const char *in = c.name.c_str();
    char buf[64] = {};
    char *out = buf;
    uint16_t codeset = 0;
    err_ = 0;
    int status = gl_locale_name_path(&err_, &in, &out, nullptr, &codeset);
    if (c.path) {
      EXPECT_EQ(status, 0) << c.name;
      // The call moves out past the last character written, so the result is read between the two
      // pointers.
      EXPECT_EQ(std::string(buf, out), c.path) << c.name;
      EXPECT_EQ(in, c.name.c_str() + c.name.size());
    } else {
      EXPECT_EQ(status, -1) << c.name;
      EXPECT_EQ(err_, 7) << c.name;
      // A failure leaves both pointers where they were, so the caller can try another reading from
      // the same place.
      EXPECT_EQ(in, c.name.c_str());
      EXPECT_EQ(out, buf);
    }
  }
}

TEST_F(CodesetNamesTest, SpecificationCodeSets) {
  select_builtin();
  struct Case {
    const char *spec;
    int codeset;  // GL_NO_CODESET: fails with 7
  };
  const Case cases[] = {
      {"GL_CTYPE = en_us.819 ; GL_COLLATE = fr_fr.8859-1 ; ", 819},
      {"GL_CTYPE = en_us.819 ; GL_COLLATE = ja_jp.sjis ; ", GL_NO_CODESET},
      {"GL_CTYPE = en_us.819 ; GL_CTYPE = en_us.819 ; ", GL_NO_CODESET},
      {"GL_CTYPE = en_us.819 ; GL_COLLATE = fr_fr.8859-1", GL_NO_CODESET},
      {"GL_CTYPE=en_us.819 ; ", GL_NO_CODESET},
      {"GL_CTYPE = en_us.819 ; junk", GL_NO_CODESET},
      {"latin-1", 819},
      {"437", 437},
      {"ja_JP.sjis", 57350},
      {"ja_JP.sjis trailing", GL_NO_CODESET},
      {"", GL_NO_CODESET},
  };
  for (const Case &c : cases) {
    err_ = 0;
    // All categories must agree on one code set: 819 and 8859-1 are the same number, while sjis is
    // not. A category may appear once, needs blanks around its = and must end with " ; ". A bare
    // code set or a single locale name is also accepted, with nothing after it.
    EXPECT_EQ(gl_parse_locale_spec(&err_, c.spec, nullptr), c.codeset) << c.spec;
    if (c.codeset == GL_NO_CODESET) {
      EXPECT_EQ(err_, 7) << c.spec;
    }
  }
}

TEST_F(CodesetNamesTest, NormalisedSpecifications) {
  select_builtin();
  struct Case {
    const char *spec;
    const char *dir;
    const char *out;  // null: fails
  };
  const Case cases[] = {
      {"GL_CTYPE = en_US.819 ; GL_TIME = fr_FR.latin-1@euro ; ", nullptr,
       "GL_CTYPE = en_us/0333.lco ; GL_TIME = fr_fr/0333euro.lco ; "},
      {"GL_CTYPE = en_US.819 ; GL_TIME = fr_FR.latin-1", nullptr,
       "GL_CTYPE = en_us/0333.lco ; GL_TIME = fr_fr/0333.lco"},
      {"GL_CTYPE = en_US.819 ; ", "/usr/lkq",
       "GL_CTYPE = /usr/lkq\xff"
       "en_us/0333.lco ; "},
      {"en_US.819", "/usr/lkq", "en_us/0333.lco"},
      {"latin-1", nullptr, nullptr},
      {"GL_CTYPE = en_US.819 ; GL_TIME = ja_JP.sjis ; ", nullptr, nullptr},
  };
  for (const Case &c : cases) {
    // Leaves room for six categories, each with a directory and the FF byte that separates it from
    // the path.
    char out[GL_SPEC_NORMAL_MAX + 1 + 6 * (GL_SPEC_DIR_MAX + 1)];
    // A missing final " ; " is accepted here, though gl_parse_locale_spec refuses it. The
    // directory goes in front of category entries but is left out for a single locale name, and a
    // bare code set fails because it names no locale.
    int status = gl_normalize_locale_spec(&err_, c.spec, out, nullptr, c.dir);
    if (c.out) {
      EXPECT_EQ(status, 0) << c.spec;
      EXPECT_STREQ(out, c.out);
    } else {
      EXPECT_EQ(status, -1) << c.spec;
    }
  }
  // Every category, with the longest names, stays within the bound.
  std::string all;
  for (const char *k :
       {"GL_CTYPE", "GL_COLLATE", "GL_TIME", "GL_MONETARY", "GL_NUMERIC", "GL_MESSAGES"}) {
    all += std::string(k) + " = aa_BB.pc-cyrillic@abcd ; ";
  }
  char out[GL_SPEC_NORMAL_MAX + 1];
  ASSERT_EQ(gl_normalize_locale_spec(&err_, all.c_str(), out, nullptr, nullptr), 0);
  EXPECT_LE(strlen(out), static_cast<size_t>(GL_SPEC_NORMAL_MAX));
}

TEST_F(CodesetNamesTest, MessagesLocale) {
  select_builtin();
  // "de_de/0333" is 10 characters, plus the NUL. The modifier and the .lco ending are left out, so
  // "@x" does not show in the result.
  char out[11];
  ASSERT_EQ(gl_locale_spec_messages(&err_, "GL_CTYPE = en_US.819 ; GL_MESSAGES = de_DE.819@x ; ",
                                    out, nullptr, nullptr),
            0);
  EXPECT_STREQ(out, "de_de/0333");
  ASSERT_EQ(gl_locale_spec_messages(&err_, "fr_FR.latin-1", out, nullptr, nullptr), 0);
  EXPECT_STREQ(out, "fr_fr/0333");
  err_ = 0;
  // There is no fallback to another category when GL_MESSAGES is missing.
  EXPECT_EQ(gl_locale_spec_messages(&err_, "GL_CTYPE = en_US.819 ; ", out, nullptr, nullptr), -1);
  EXPECT_EQ(err_, 7);
}

// Random and mutated locale specifications never overrun the normalised form.
TEST_F(CodesetNamesTest, MutatedSpecificationsStayBounded) {
  select_builtin();
  std::string base;
  for (const char *k :
       {"GL_CTYPE", "GL_COLLATE", "GL_TIME", "GL_MONETARY", "GL_NUMERIC", "GL_MESSAGES"}) {
    base += std::string(k) + " = aa_BB.pc-cyrillic@abcd ; ";
  }
  // The fixed seed gives the same 300 specifications in each run, so a failure can be repeated.
  std::mt19937 random(141);
  for (int round = 0; round < 300; round++) {
    std::string spec = base;
    // Overwrites one to six bytes and keeps the length. The literal has 11 characters, so % 11
    // never picks its closing NUL.
    for (int n = 1 + static_cast<int>(random() % 6); n > 0; n--) {
      spec[random() % spec.size()] = "aZ_.@ ;=G9\xff"[random() % 11];
    }
    char out[GL_SPEC_NORMAL_MAX + 1];
    char messages[11];
    // A changed specification may be refused, so the length is checked on success. The two calls
    // below run just to show that they get through such input, and their results are ignored.
    if (gl_normalize_locale_spec(&err_, spec.c_str(), out, nullptr, nullptr) == 0) {
      EXPECT_LE(strlen(out), static_cast<size_t>(GL_SPEC_NORMAL_MAX));
    }
    gl_locale_spec_messages(&err_, spec.c_str(), messages, nullptr, nullptr);
    gl_parse_locale_spec(&err_, spec.c_str(), nullptr);
  }
}

TEST_F(CodesetNamesTest, CategoryKeywords) {
  int length = 0;
  // The length is that of the keyword alone, without the blank after it.
  EXPECT_EQ(gl_category_of("GL_MESSAGES = x", &length), 6);
  EXPECT_EQ(length, 11);
  // Matches on the start of the text, so the extra X is left for the caller to deal with. Case
  // matters here, unlike in code-set names, and no match sets the length to 0.
  EXPECT_EQ(gl_category_of("GL_CTYPEX", &length), 1);
  EXPECT_EQ(gl_category_of("gl_ctype", &length), 0);
  EXPECT_EQ(length, 0);
}

}  // namespace
