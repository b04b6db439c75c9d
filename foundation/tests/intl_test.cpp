#include "foundation/intl.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "foundation/collate.h"
#include "foundation/errors.h"
#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/tests/pstr_util.h"
#include "foundation/value.h"

namespace {

// A stand-in for the statement argument decoders: each decoder takes the
// next prepared argument from a queue. Raw bytes (sub-command, option and
// terminator bytes) still come from the command's byte stream.
struct FakeArg {
  enum Kind { STRING, INT16, NUMBER, TEXT, ERROR, ARRAY, FAIL } kind;
  std::string text;
  double number;
};

std::deque<FakeArg> fake_args;

FakeArg next_fake() {
  EXPECT_FALSE(fake_args.empty()) << "command read more arguments than given";
  if (fake_args.empty()) return {FakeArg::FAIL, "", 0};
  FakeArg a = fake_args.front();
  fake_args.pop_front();
  return a;
}

int fake_as_string(const unsigned char **, LenString *out) {
  FakeArg a = next_fake();
  if (a.kind == FakeArg::FAIL) {
    report_error(12);
    return 0;
  }
  to_pstr(a.text, out);
  return 1;
}

int fake_as_int16(const unsigned char **, int16_t *out) {
  FakeArg a = next_fake();
  if (a.kind == FakeArg::FAIL) {
    report_error(12);
    return 0;
  }
  *out = static_cast<int16_t>(a.number);
  return 1;
}

int fake_as_value(const unsigned char **, ValueRecord *out, LenString *text) {
  FakeArg a = next_fake();
  *out = ValueRecord{};
  switch (a.kind) {
    case FakeArg::NUMBER:
    case FakeArg::INT16:
      out->tag = VAL_NUMBER;
      out->number = a.number;
      return 1;
    case FakeArg::STRING:
    case FakeArg::TEXT:
      out->tag = VAL_HEAP_TEXT;
      to_pstr(a.text, text);
      return 1;
    case FakeArg::ERROR:
      out->tag = VAL_ERROR;
      out->error = 7;
      return 1;
    case FakeArg::ARRAY: {
      // A collation definition of one line: every character ignorable.
      const uint16_t extents[1] = {2};
      const uint16_t first = 0;
      const LenString end[] = {1, '$', 0};
      return val_make_array(out, 1, extents) && val_array_set_string(out, &first, end);
    }
    case FakeArg::FAIL:
      break;
  }
  report_error(12);
  return 0;
}

const IntlArgReaders kFakeReaders = {fake_as_string, fake_as_int16, fake_as_value};

FakeArg text(const std::string &s) { return {FakeArg::TEXT, s, 0}; }
FakeArg number(double v) { return {FakeArg::NUMBER, "", v}; }

// Doubles of the application shell's product settings and of the script's
// style letters (B, I and U set bits 0 to 2; lower case clears them from
// the mask).
std::string window_title;
int product_variant = 0;
uint16_t option_word = 0;

void style_letters_double(LenString *text, uint8_t *style, uint8_t *keep_mask) {
  *style = 0;
  *keep_mask = 0xFF;
  for (int i = 1; i <= text[0]; i++) {
    const char *bit = std::strchr("BIU", std::toupper(text[i]));
    if (bit == nullptr) continue;
    const auto mask = static_cast<uint8_t>(1 << (bit - "BIU"));
    if (std::isupper(text[i]))
      *style |= mask;
    else
      *keep_mask &= static_cast<uint8_t>(~mask);
  }
  text[0] = 0;
}

// Settings, error slot, font list and title start fresh and are put back.
class IntlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_error_ = pending_error;
    intl_reset();
    clear_error();
    fake_args.clear();
    window_title.clear();
    foundation_hooks.set_window_title = [](const LenString *title) {
      window_title = from_pstr(title);
      return 1;
    };
    foundation_hooks.product_variant = [] { return product_variant; };
    foundation_hooks.set_option_word = [](uint16_t word) { option_word = word; };
    foundation_hooks.parse_style_letters = style_letters_double;
  }
  void TearDown() override {
    intl_reset();
    collate_reset();
    font_subst_free_all();
    foundation_hooks = foundation_quiet_hooks;
    pending_error = saved_error_;
  }

  static void clear_error() { std::memset(&pending_error, 0, sizeof pending_error); }

  // Runs command 38 on `bytes` with the queued arguments; every argument
  // must be used. Leaves the pending error for the caller to read.
  int run(std::vector<unsigned char> bytes, std::deque<FakeArg> args = {}) {
    clear_error();
    fake_args = std::move(args);
    int result = intl_command_with(bytes.data(), &kFakeReaders);
    EXPECT_TRUE(fake_args.empty()) << "arguments left unread";
    return result;
  }

  PendingError saved_error_;
};

// Separators

TEST_F(IntlTest, DecimalCommaNeedsOtherSeparatorsFirst) {
  // The thousands character is ",": the decimal character stays ".".
  EXPECT_EQ(0, run({6}, {text(",")}));
  EXPECT_EQ(900, pending_error.pending_code);
  EXPECT_EQ('.', intl.decimal_char);
  // The thousands character cannot take the decimal character's ".".
  EXPECT_EQ(0, run({7}, {text(".")}));
  EXPECT_EQ(903, pending_error.pending_code);
  EXPECT_EQ(',', intl.thousands_char);
  EXPECT_EQ(1, run({7}, {number(0)}));
  // The list separator "," still clashes, and ";" is the statement's.
  EXPECT_EQ(0, run({6}, {text(",")}));
  EXPECT_EQ(900, pending_error.pending_code);
  EXPECT_EQ(0, run({8}, {text(";")}));
  EXPECT_EQ(902, pending_error.pending_code);
  EXPECT_EQ(1, run({12}, {text("|")}));
  EXPECT_EQ(1, run({8}, {text(";")}));
  EXPECT_EQ(1, run({6}, {text(",")}));
  EXPECT_EQ(1, run({7}, {text(".")}));
  EXPECT_EQ(',', intl.decimal_char);
  EXPECT_EQ('.', intl.thousands_char);
  EXPECT_EQ(';', intl.list_separator);
  EXPECT_EQ('|', intl.statement_separator);
  EXPECT_EQ(0, pending_error.pending_code);
}

TEST_F(IntlTest, SeparatorClashTable) {
  struct {
    int subcommand;
    const char *value;
    int error;
  } const cases[] = {
      {6, ",", 900},  {6, ";", 900},  {6, ".", 0},
      {6, "x", 0},    {7, ".", 903},  {7, ";", 0},  // may equal the statement separator
      {8, ".", 902},  {8, ";", 902},  {8, ",", 0},
      {12, ".", 901}, {12, ",", 901}, {12, ";", 0},
  };
  for (const auto &c : cases) {
    intl_reset();
    const unsigned char before[4] = {intl.decimal_char, intl.thousands_char, intl.list_separator,
                                     intl.statement_separator};
    int result = run({static_cast<unsigned char>(c.subcommand)}, {text(c.value)});
    EXPECT_EQ(c.error == 0 ? 1 : 0, result) << c.subcommand << c.value;
    EXPECT_EQ(c.error, pending_error.pending_code) << c.subcommand << c.value;
    if (c.error != 0) {
      const unsigned char after[4] = {intl.decimal_char, intl.thousands_char, intl.list_separator,
                                      intl.statement_separator};
      EXPECT_EQ(0, std::memcmp(before, after, 4)) << "a refused separator changed the settings";
    }
  }
}

TEST_F(IntlTest, ListSeparatorTakesOnlyAValidCharacter) {
  EXPECT_EQ(1, run({8}, {text("!")}));
  EXPECT_EQ('!', intl.list_separator);
  EXPECT_EQ(0, run({8}, {text(".")}));
  EXPECT_EQ('!', intl.list_separator);
}

TEST_F(IntlTest, NoneClashesWithNothing) {
  // A blank given by its code clears the decimal character.
  EXPECT_EQ(1, run({6}, {number(32)}));
  EXPECT_EQ(0, intl.decimal_char);
  EXPECT_EQ(1, run({7}, {number(0)}));
  EXPECT_EQ(0, intl.thousands_char);
  EXPECT_EQ(1, run({12}, {text("")}));
  EXPECT_EQ(0, intl.statement_separator);
}

TEST_F(IntlTest, StartUpRepairsClashingSeparators) {
  // decimal, thousands, list, statement: as configured, then as repaired.
  struct {
    const char *before;
    const char *after;
  } const cases[] = {
      {".,,;", ".,,;"},  // the initial settings stand
      {".',;", ".,,;"},  // the thousands character is always ","
      {".,.;", ".,,;"},  // list from a "." decimal
      {",.,;", ",.;|"},  // list, thousands and then statement move aside
      {".,,,", ".,,;"},  // statement from list
      {".,;.", ".,;|"},  // statement from decimal, ";" taken by the list
      {".,,.", ".,,;"},  // statement from decimal
      {";,,;", ";,,|"},  // statement from decimal, ";" taken by it
      {"|,;|", "|,;."},  // ";" and "|" both taken
  };
  for (const auto &c : cases) {
    intl.decimal_char = c.before[0];
    intl.thousands_char = c.before[1];
    intl.list_separator = c.before[2];
    intl.statement_separator = c.before[3];
    intl_repair_separators();
    const char after[5] = {
        static_cast<char>(intl.decimal_char), static_cast<char>(intl.thousands_char),
        static_cast<char>(intl.list_separator), static_cast<char>(intl.statement_separator), 0};
    EXPECT_STREQ(c.after, after) << c.before;
  }
}

// Character arguments

TEST_F(IntlTest, CharacterArguments) {
  struct {
    FakeArg arg;
    int error;
    unsigned char result;
  } const cases[] = {
      {number(65), 0, 'A'},
      {number(65.9), 0, 'A'},
      {number(33), 0, '!'},
      {number(32), 0, 0},
      {number(1), 0, 0},
      {number(-0.5), 0, 0},
      {number(255), 0, 255},
      {number(255.5), 0, 255},
      {number(256), 12, 0},
      {number(-1), 12, 0},
      {number(NAN), 12, 0},
      {number(INFINITY), 12, 0},
      {text("ab"), 905, 0},
      {text(""), 0, 0},
      {text("@"), 0, '@'},
      {{FakeArg::ERROR, "", 0}, 12, 0},
      {{FakeArg::FAIL, "", 0}, 12, 0},
  };
  for (const auto &c : cases) {
    intl_reset();
    intl.decimal_char = '?';
    int result = run({6}, {c.arg});
    EXPECT_EQ(c.error, pending_error.pending_code) << c.arg.text << c.arg.number;
    EXPECT_EQ(c.error == 0 ? 1 : 0, result);
    EXPECT_EQ(c.error == 0 ? c.result : '?', intl.decimal_char) << c.arg.text << c.arg.number;
  }
}

// Currency

TEST_F(IntlTest, CurrencyTexts) {
  EXPECT_EQ(1, run({9}, {text("1234567")}));
  EXPECT_EQ("1234567", from_pstr(intl_currency_prefix()));
  EXPECT_EQ(0, run({9}, {text("12345678")}));
  EXPECT_EQ(904, pending_error.pending_code);
  EXPECT_EQ("1234567", from_pstr(intl_currency_prefix()));

  EXPECT_EQ(1, run({10}, {text(" EUR")}));
  EXPECT_EQ(" EUR", from_pstr(intl_currency_suffix()));
  EXPECT_EQ(0, run({10}, {text("abcdefgh")}));
  EXPECT_EQ(904, pending_error.pending_code);
  EXPECT_EQ(" EUR", from_pstr(intl_currency_suffix()));
  // A code gives a one-character text; a blank's code gives none.
  EXPECT_EQ(1, run({9}, {number(163)}));
  EXPECT_EQ("\xA3", from_pstr(intl_currency_prefix()));
  EXPECT_EQ(1, run({9}, {number(32)}));
  EXPECT_EQ("", from_pstr(intl_currency_prefix()));
  EXPECT_EQ(0, run({10}, {{FakeArg::ERROR, "", 0}}));
  EXPECT_EQ(12, pending_error.pending_code);
}

// Date order and pictures

TEST_F(IntlTest, DateOrder) {
  EXPECT_EQ(1, run({11, 1}));
  EXPECT_EQ(1, intl.date_order);
  EXPECT_EQ(0, run({11, 3}));
  EXPECT_EQ(1, intl.date_order);
  EXPECT_EQ(0, pending_error.pending_code);
  EXPECT_EQ(1, run({11, 2}));
  EXPECT_EQ(2, intl.date_order);
}

TEST_F(IntlTest, DateAndTimePictures) {
  EXPECT_EQ(1, run({0}, {number(1), text("D.M.YYYY")}));
  EXPECT_EQ("D.M.YYYY", from_pstr(intl_picture_for_kind(5)));
  EXPECT_EQ(1, run({0}, {number(5), text("YYYY")}));
  EXPECT_EQ("YYYY", from_pstr(intl_picture_for_kind(9)));
  EXPECT_EQ(1, run({5}, {number(1), text("HH.MI.SS")}));
  EXPECT_EQ("HH.MI.SS", from_pstr(intl_picture_for_kind(10)));
  EXPECT_EQ(1, run({5}, {number(4), text("HH.MI")}));
  EXPECT_EQ("HH.MI", from_pstr(intl_picture_for_kind(13)));
  // A longer text replaces the block, a shorter one may reuse it.
  EXPECT_EQ(1, run({0}, {number(1), text(std::string(200, 'D'))}));
  EXPECT_EQ(std::string(200, 'D'), from_pstr(intl_picture_for_kind(5)));
  EXPECT_EQ(1, run({0}, {number(1), text("DD")}));
  EXPECT_EQ("DD", from_pstr(intl_picture_for_kind(5)));
  // Out of range: nothing changes, no error.
  EXPECT_EQ(0, run({0}, {number(6), text("X")}));
  EXPECT_EQ(0, run({0}, {number(0), text("X")}));
  EXPECT_EQ(0, run({5}, {number(5), text("X")}));
  EXPECT_EQ(0, pending_error.pending_code);
  EXPECT_EQ(nullptr, intl_picture_for_kind(14));
  EXPECT_EQ(nullptr, intl_picture_for_kind(4));
  EXPECT_EQ(nullptr, intl_picture_for_kind(16));
}

// Font substitutions

TEST_F(IntlTest, NewestSubstitutionComesFirst) {
  EXPECT_EQ(1, run({13}, {text("Times"), text("Serif")}));
  EXPECT_EQ(1, run({13}, {text("Times"), text("Roman")}));
  ASSERT_NE(nullptr, font_substitutions);
  EXPECT_EQ("Times", from_pstr(font_substitutions->font_name));
  EXPECT_EQ("Roman", from_pstr(font_substitutions->replacement));
  EXPECT_FALSE(font_substitutions->has_condition);
  EXPECT_FALSE(font_substitutions->has_result);
  ASSERT_NE(nullptr, font_substitutions->next);
  EXPECT_EQ("Serif", from_pstr(font_substitutions->next->replacement));
  EXPECT_EQ(nullptr, font_substitutions->next->next);
}

TEST_F(IntlTest, SubstitutionWithOptions) {
  // Replacement, condition "bI" (italic on, bold off), result "B"; an
  // unknown option byte is skipped.
  EXPECT_EQ(1,
            run({16, 1, 9, 2, 3, 0}, {text("Helvetica"), text("Arial"), text("bI"), text("BU")}));
  const FontSubstitution *e = font_substitutions;
  ASSERT_NE(nullptr, e);
  EXPECT_EQ("Helvetica", from_pstr(e->font_name));
  EXPECT_EQ("Arial", from_pstr(e->replacement));
  EXPECT_TRUE(e->has_condition);
  EXPECT_EQ(0x02, e->condition_style);
  EXPECT_EQ(0xFE, e->condition_mask);
  EXPECT_TRUE(e->has_result);
  EXPECT_EQ(0x01, e->result_style);
  EXPECT_EQ(0xFF, e->result_mask);

  // Without a replacement the font keeps its name.
  EXPECT_EQ(1, run({16, 3, 0}, {text("Courier"), text("i")}));
  EXPECT_EQ("Courier", from_pstr(font_substitutions->replacement));
  EXPECT_FALSE(font_substitutions->has_condition);
  EXPECT_EQ(0xFD, font_substitutions->result_mask);

  // A text that cannot be read discards the entry.
  const FontSubstitution *head = font_substitutions;
  EXPECT_EQ(0, run({16, 1, 0}, {text("Symbol"), {FakeArg::FAIL, "", 0}}));
  EXPECT_EQ(head, font_substitutions);
}

// Collation

TEST_F(IntlTest, CollationArguments) {
  EXPECT_EQ(0, run({14}, {number(1)}));
  EXPECT_EQ(33, pending_error.pending_code);
  EXPECT_EQ(1, run({14}, {{FakeArg::ARRAY, "", 0}}));
  EXPECT_EQ(0, run({15}, {number(3)}));
  EXPECT_EQ(0, run({15}, {number(-3)}));
  EXPECT_EQ(0, pending_error.pending_code);
  EXPECT_EQ(1, run({15}, {number(-2)}));
  EXPECT_EQ(1, run({15}, {number(1)}));
}

// Window title and environment

TEST_F(IntlTest, WindowTitle) {
  EXPECT_EQ(1, run({18}, {text("Budget")}));
  EXPECT_EQ("Budget", window_title);
  EXPECT_EQ(1, run({18}, {text("Forecast 2")}));
  EXPECT_EQ("Forecast 2", window_title);
  EXPECT_EQ(1, run({18}, {text("")}));
  EXPECT_EQ("Forecast 2", window_title);
}

TEST_F(IntlTest, EnvironmentVariables) {
  const char *name = "VORLA_INTL_TEST_VAR";
  EXPECT_EQ(1, run({20, 0, 0}, {text(name), text("abc def")}));
  EXPECT_STREQ("abc def", getenv(name));
  EXPECT_EQ(1, run({20, 0, 0}, {text(name), number(1.5)}));
  EXPECT_STREQ("1.500000", getenv(name));
  EXPECT_EQ(1, run({20, 0, 0}, {text(name), number(-2)}));
  EXPECT_STREQ("-2.000000", getenv(name));
  // Malformed argument lists.
  EXPECT_EQ(0, run({20, 1}, {text(name)}));
  EXPECT_EQ(1890, pending_error.pending_code);
  EXPECT_EQ(0, run({20, 0, 5}, {text(name), text("x")}));
  EXPECT_EQ(1890, pending_error.pending_code);
  EXPECT_EQ(0, run({20, 0, 0}, {text(name), {FakeArg::ERROR, "", 0}}));
  EXPECT_EQ(1890, pending_error.pending_code);
  EXPECT_STREQ("-2.000000", getenv(name));
  // The system refuses a name with "=": result 0, no error.
  EXPECT_EQ(0, run({20, 0, 0}, {text("A=B"), text("x")}));
  EXPECT_EQ(0, pending_error.pending_code);
  unsetenv(name);
}

TEST_F(IntlTest, UnknownSubcommands) {
  for (unsigned char sub : {1, 2, 3, 4, 17, 19, 21, 255}) {
    EXPECT_EQ(0, run({sub}));
    EXPECT_EQ(319, pending_error.pending_code) << int(sub);
  }
}

// Product strings

TEST_F(IntlTest, ProductStrings) {
  LenString name[256];
  ASSERT_EQ(1, msg_load_core_file(to_pstr(VORLA_BUILD_DATA_DIR "/coremsgs.dat", name)));
  const ProductStrings saved = product_strings;

  product_variant = 0;
  intl_load_product_strings();
  EXPECT_EQ("VorlaPro", from_pstr(product_strings.name));
  EXPECT_EQ("KQTools", from_pstr(product_strings.tools_name));
  EXPECT_EQ("VORLA3", from_pstr(product_strings.dir_variable));
  EXPECT_EQ(0, product_strings.name[product_strings.name[0] + 1]);
  const char *version = reinterpret_cast<const char *>(product_strings.version_text + 1);
  EXPECT_GT(product_strings.version_text[0], 0);
  EXPECT_EQ(std::atof(version), product_strings.version);
  EXPECT_EQ(0xFFFC, option_word);

  // A variant whose messages are missing keeps what is there.
  product_variant = 5;
  intl_load_product_strings();
  EXPECT_EQ("VorlaPro", from_pstr(product_strings.name));
  EXPECT_EQ(0xFFFF, option_word);

  product_strings = saved;
  msg_set_core_sections(nullptr, 0, nullptr, 0, nullptr, 0);
}

}  // namespace
