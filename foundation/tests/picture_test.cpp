#include "foundation/picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/intl.h"
#include "foundation/messages.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Loads the core messages that spell the tokens and keeps the separators
// at ".", "," for each test.
class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_decimal_ = intl.decimal_char;
    saved_thousands_ = intl.thousands_char;
    intl.decimal_char = '.';
    intl.thousands_char = ',';
    ASSERT_EQ(msg_load_core_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/coremsgs.dat", nullptr)), 1);
    unload_picture_tokens();  // spelled by the messages just loaded
    ASSERT_EQ(load_picture_tokens(), 1);
  }
  void TearDown() override {
    unload_picture_tokens();
    msg_set_core_sections(nullptr, 0, nullptr, 0, nullptr, 0);
    intl.decimal_char = saved_decimal_;
    intl.thousands_char = saved_thousands_;
  }

 private:
  unsigned char saved_decimal_ = 0, saved_thousands_ = 0;
};

// A 256-byte heap buffer holding `text` as a LenString, so that the
// sanitizer sees any write past a LenString buffer.
std::vector<unsigned char> pstr_buffer(const std::string &text) {
  std::vector<unsigned char> buf(PSTR_MAX_LEN + 1, 0xee);
  buf[0] = static_cast<unsigned char>(text.size());
  std::memcpy(buf.data() + 1, text.data(), text.size());
  return buf;
}

Bytes pstr_bytes(const unsigned char *s) { return Bytes(s + 1, s + 1 + s[0]); }

std::string pstr_text(const unsigned char *s) {
  return std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

// Compiles `text`: the compiled bytes, or the refusal position in `*result`.
Bytes compile(const std::string &text, int *result) {
  std::vector<unsigned char> buf = pstr_buffer(text);
  *result = compile_format_picture(buf.data());
  return *result == PICTURE_COMPILED ? pstr_bytes(buf.data()) : Bytes{};
}

std::string list(const Bytes &picture) {
  std::vector<unsigned char> pic(PSTR_MAX_LEN + 1);
  pic[0] = static_cast<unsigned char>(picture.size());
  std::memcpy(pic.data() + 1, picture.data(), picture.size());
  std::vector<unsigned char> out(PSTR_MAX_LEN + 1, 0xee);
  format_picture_to_text(pic.data(), out.data());
  return pstr_text(out.data());
}

struct CompileCase {
  const char *text;
  Bytes expected;
};

constexpr unsigned char Q = '"';

TEST_F(PictureTest, CompilesToTokens) {
  const CompileCase cases[] = {
      {"0.00", {28, 29, 28, 28}},
      {"#,##0.00", {27, 30, 27, 27, 28, 29, 28, 28}},
      {"0.00;(0.00)", {28, 29, 28, 28, 24, 41, 28, 29, 28, 28, 42}},
      {"$#,##0", {40, 27, 30, 27, 27, 28}},
      // Characters that start no token are literals.
      {"abc", {1, 'a', 1, 'b', 1, 'c'}},
      {"\\#0", {1, '#', 28}},
      {"\"ab\"0", {20, 'a', 'b', Q, 28}},
      {"*-0", {33, '-', 28}},
      {"0.0%", {28, 29, 28, 26}},
      {"0.00E+00", {28, 29, 28, 28, 21, 28, 28}},
      {"0.00e+00", {28, 29, 28, 28, 22, 28, 28}},
      {"0E-0", {28, 34, 28}},
      {"0e-0", {28, 35, 28}},
      {"General", {23}},
      {"gEnErAl", {23}},
      {"@", {25}},
      {"0;0;0;@", {28, 24, 28, 24, 28, 24, 25}},
      // A second decimal character in a number section is a literal, and
      // so is any in a date or time section.
      {"0.0.0", {28, 29, 28, 1, '.', 28}},
      {"d.m", {8, 1, '.', 14}},
      {"dddd, mmmm d, yyyy", {11, 30, 44, 17, 44, 8, 30, 44, 13}},
      {"d/mm/yy", {8, 45, 15, 45, 12}},
      {"mmm", {16}},
      // Month token texts right after an hour are minutes.
      {"h:mm", {31, 43, 5}},
      {"hh:m:ss", {32, 43, 4, 43, 3}},
      {"h \"x\" m", {31, 44, 20, 'x', Q, 44, 4}},
      // ... but not after a minute, an AM/PM token or a separator, nor
      // without an hour.
      {"h:mm:mm", {31, 43, 5, 43, 15}},
      {"h AM/PM mm", {6, 44, 37, 44, 15}},
      {"h;mm", {31, 24, 15}},
      {"mm", {15}},
      // AM/PM turns the hour before it into the 12-hour one.
      {"h:mm AM/PM", {6, 43, 5, 44, 37}},
      {"hh:mm a/p", {7, 43, 5, 44, 18}},
      {"am/pm h", {19, 44, 31}},
      {"AM/PM", {37}},
      {"Am/Pm", {19}},
      {"A/P", {36}},
      {"a/P", {18}},
      // Token text 0 is taken as a literal.
      {"_0", {1, '_', 28}},
      {"", {}},
  };
  for (const CompileCase &c : cases) {
    int result = 0;
    Bytes got = compile(c.text, &result);
    EXPECT_EQ(result, PICTURE_COMPILED) << c.text;
    EXPECT_EQ(got, c.expected) << c.text;
  }
}

struct RefusedCase {
  const char *text;
  int position;
};

TEST_F(PictureTest, RefusesBrokenRulesAtTheOffendingCharacter) {
  const RefusedCase cases[] = {
      {"\\", 1},  // escape with nothing after it
      {"0\\", 2},
      {"0*", 2},     // fill with nothing after it
      {"\"abc", 1},  // no closing quote: the opening one
      {"0 \"x", 3},
      {"0;0;0;\"x\";", 10},  // a fourth separator
      {"0;0;0;0", 7},        // digits in the fourth section
      {"@;0", 2},            // separator after a text placeholder
      {"0;@;0", 4},
      {"General0", 8},  // digits after General
      {"GeneralGeneral", 8},
      {"0.00General", 5},
      {"d General", 3},
      {"E+00", 1},     // exponent before any digit position
      {"0E+0E+0", 5},  // a second exponent marker
      {"d E+0", 3},
      {"0 d", 3},  // dates and digits never share a section
      {"d 0", 3},
      {"h:mm 0", 6},
      {"0 @", 3},  // text placeholder after digits
      {"d @", 3},
      {"@ 0", 3},
      {"@ d", 3},
      {"@ %", 3},
      {"@ AM/PM", 3},
      {"@.", 2},  // decimal character with a text placeholder
  };
  for (const RefusedCase &c : cases) {
    std::vector<unsigned char> buf = pstr_buffer(c.text);
    std::vector<unsigned char> before = buf;
    EXPECT_EQ(compile_format_picture(buf.data()), c.position) << c.text;
    EXPECT_EQ(buf, before) << "text changed: " << c.text;
  }
}

struct RoundTripCase {
  const char *text;
  const char *listed;
};

TEST_F(PictureTest, ListsBackTheTextCompiled) {
  const RoundTripCase cases[] = {
      {"#,##0.00", "#,##0.00"},
      {"0.00;(0.00)", "0.00;(0.00)"},
      {"$#,##0;-$#,##0;\"zero\";@", "$#,##0;-$#,##0;\"zero\";@"},
      {"0.00E+00", "0.00E+00"},
      {"0.0e-0", "0.0e-0"},
      {"*-0%", "*-0%"},
      {"h:mm AM/PM", "h:mm AM/PM"},
      {"hh:mm:ss", "hh:mm:ss"},
      {"dddd, mmmm d, yyyy", "dddd, mmmm d, yyyy"},
      {"d/mm/yy", "d/mm/yy"},
      {"\"a;b\"@", "\"a;b\"@"},
      {"\\#0", "\\#0"},
      // Literals that needed no escape come back escaped.
      {"abc", "\\a\\b\\c"},
      {"0.0.0", "0.0\\.0"},
      {"d.m", "d\\.m"},
      {"_", "\\_"},
      // Token texts come back in the table's letter case.
      {"GENERAL", "General"},
      {"Am/Pm h", "am/pm h"},
  };
  for (const RoundTripCase &c : cases) {
    int result = 0;
    Bytes picture = compile(c.text, &result);
    ASSERT_EQ(result, PICTURE_COMPILED) << c.text;
    EXPECT_EQ(list(picture), c.listed) << c.text;
  }
}

TEST_F(PictureTest, ListsWithTheCurrentSeparators) {
  int result = 0;
  Bytes picture = compile("#,##0.00", &result);
  ASSERT_EQ(result, PICTURE_COMPILED);
  intl.decimal_char = ',';
  intl.thousands_char = '.';
  EXPECT_EQ(list(picture), "#.##0,00");
  intl.thousands_char = 0;
  EXPECT_EQ(list(picture), "###0,00");
}

TEST_F(PictureTest, SeparatorTextsThatAreNotTheSettingsAreDropped) {
  // With "," as the decimal character and no thousands character, a "."
  // matches only the decimal token's text and is consumed without a token.
  intl.decimal_char = ',';
  intl.thousands_char = 0;
  int result = 0;
  EXPECT_EQ(compile("0.0,0", &result), (Bytes{28, 28, 29, 28}));
  EXPECT_EQ(result, PICTURE_COMPILED);
  // The double quote is taken before the token texts.
  EXPECT_EQ(compile("\"\"0", &result), (Bytes{20, Q, 28}));
}

TEST_F(PictureTest, OnlyTheSeparatorsAndTheQuoteAreFixed) {
  // With no token texts every other character is a literal.
  msg_set_core_sections(nullptr, 0, nullptr, 0, nullptr, 0);
  unload_picture_tokens();
  int result = 0;
  EXPECT_EQ(compile("0.0,\"x\"", &result), (Bytes{1, '0', 29, 1, '0', 30, 20, 'x', Q}));
  EXPECT_EQ(result, PICTURE_COMPILED);
}

TEST_F(PictureTest, TokenMatching) {
  const unsigned char text[] = "Hh:MM";
  const unsigned char *last = text + 4;
  EXPECT_EQ(picture_token_matches(text, "hh", last, 0), 1);
  EXPECT_EQ(picture_token_matches(text, "hh", last, 1), 0);
  EXPECT_EQ(picture_token_matches(text + 3, "mm", last, 0), 1);
  // Never past the last position, and never for an empty token text.
  EXPECT_EQ(picture_token_matches(text + 3, "mm", last - 1, 0), 0);
  EXPECT_EQ(picture_token_matches(text + 3, "mmm", last, 0), 0);
  EXPECT_EQ(picture_token_matches(text, "", last, 0), 0);
}

TEST_F(PictureTest, TokenTextsAreTheCoreMessages) {
  for (int k = 0; k < PICTURE_TOKEN_TEXTS; k++) {
    const LenString *msg = msg_lookup(PICTURE_TOKEN_MSG_BASE + k);
    EXPECT_EQ(std::string(picture_token_texts[k]), pstr_text(msg)) << k;
  }
}

TEST_F(PictureTest, OverLongCompiledPictureIsRefusedWhereItStopsFitting) {
  int result = 0;
  // 255 zero digits compile to exactly 255 bytes.
  Bytes full = compile(std::string(255, '0'), &result);
  EXPECT_EQ(result, PICTURE_COMPILED);
  EXPECT_EQ(full.size(), 255u);
  // A literal takes two bytes: 127 fit in 254, the 128th does not.
  compile(std::string(200, 'x'), &result);
  EXPECT_EQ(result, 128);
  compile(std::string(254, '0') + "x", &result);
  EXPECT_EQ(result, 255);
  // A quoted literal stops at the character that no longer fits: after
  // 100 literals (200 bytes) and the quote token, 54 characters fit.
  compile(std::string(100, 'x') + "\"" + std::string(60, 'q') + "\"", &result);
  EXPECT_EQ(result, 156);
  compile(std::string(100, 'x') + "\"" + std::string(54, 'q') + "\"", &result);
  EXPECT_EQ(result, 156);
  // The whole quoted literal fits exactly.
  compile("\"" + std::string(253, 'q') + "\"", &result);
  EXPECT_EQ(result, PICTURE_COMPILED);
}

TEST_F(PictureTest, ListingIsCutAt255Characters) {
  Bytes generals(255, PIC_GENERAL);
  std::string text = list(generals);
  EXPECT_EQ(text.size(), 255u);
  EXPECT_EQ(text.substr(0, 14), "GeneralGeneral");
}

TEST_F(PictureTest, ListingSurvivesDamagedPictures) {
  EXPECT_EQ(list({28, PIC_LITERAL}), "0\\");
  EXPECT_EQ(list({PIC_QUOTED, 'a', 'b'}), "\"ab\"");
  EXPECT_EQ(list({0, 200, 28, PIC_FILL}), "0*");
}

}  // namespace
