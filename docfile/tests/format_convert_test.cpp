// Number formats both ways: foreign text to native picture text, compiled
// pictures back to foreign text, the colour names and the room checks.
#include "docfile/format_convert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "docfile/ui_default_values.h"
#include "foundation/intl.h"
#include "foundation/messages.h"
#include "foundation/picture.h"
#include "sheet/tests/model_fixture.h"

namespace {

// The first byte holds the length and the characters start right after it, so no closing zero is
// needed and a zero byte inside the text is kept.
std::string text_of(const LenString *s) {
  return std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

constexpr ColorSpec kRed{255, 0, 0, PATTERN_SOLID};
constexpr ColorSpec kBlue{0, 0, 255, PATTERN_SOLID};
// Stands for "not written": it differs from the colours the cases expect, so an output still equal
// to it was left alone by the converter.
constexpr ColorSpec kUnset{1, 2, 3, 4};

bool same(ColorSpec a, ColorSpec b) { return color_spec_word(a) == color_spec_word(b); }

// Loads the token texts, installs the named colours and the separators
// the case wants; restores what it changed.
class FormatConvertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The globals are saved before any of them is replaced, because TearDown puts back whatever
    // these members hold.
    saved_decimal_ = intl.decimal_char;
    saved_thousands_ = intl.thousands_char;
    std::memcpy(saved_colors_, ui_named_colors, sizeof saved_colors_);
    ui_named_colors[UI_RED] = kRed;
    ui_named_colors[UI_BLUE] = kBlue;
    ui_named_colors[UI_BLACK] = ColorSpec{0, 0, 0, PATTERN_SOLID};
    separators('.', ',');
    ASSERT_EQ(msg_load_core_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/coremsgs.dat", nullptr)), 1);
    unload_picture_tokens();
    ASSERT_EQ(load_picture_tokens(), 1);
  }
  void TearDown() override {
    // The cases switch this global on without switching it off. TearDown also runs after a failed
    // ASSERT, so the next test starts outside SYLK mode either way.
    number_format_sylk_mode = false;
    unload_picture_tokens();
    msg_set_core_sections(nullptr, 0, nullptr, 0, nullptr, 0);
    intl.decimal_char = saved_decimal_;
    intl.thousands_char = saved_thousands_;
    std::memcpy(ui_named_colors, saved_colors_, sizeof saved_colors_);
  }
  static void separators(unsigned char decimal, unsigned char thousands) {
    intl.decimal_char = decimal;
    intl.thousands_char = thousands;
  }

 private:
  unsigned char saved_decimal_ = 0;
  unsigned char saved_thousands_ = 0;
  ColorSpec saved_colors_[UI_NAMED_COLOR_COUNT];
};

TEST_F(FormatConvertTest, ColorNamesByComponentsFrom128) {
  struct Case {
    ColorSpec color;
    const char *name;
    int index;
  };
  // A component counts from 128 on, and the index adds 4 for red, 2 for green and 1 for blue:
  // {200, 10, 130} has red and blue, 4 + 1 = 5, MAGENTA, while three components of 127 give 0,
  // BLACK.
  const Case cases[] = {
      {{200, 10, 130, 0}, "MAGENTA", 5}, {{127, 127, 127, 0}, "BLACK", 0},
      {{128, 0, 0, 0}, "RED", 4},        {{0, 128, 128, 0}, "CYAN", 3},
      {{255, 255, 0, 0}, "YELLOW", 6},   {{255, 255, 255, 0}, "WHITE", 7},
      {{0, 200, 0, 0}, "GREEN", 2},      {{0, 0, 255, 0}, "BLUE", 1},
  };
  for (const Case &c : cases) {
    int index = -1;
    EXPECT_EQ(text_of(color_name_text(c.color, &index)), c.name);
    EXPECT_EQ(index, c.index) << c.name;
  }
  // The table ends with an entry without a name, one past the counted colours.
  EXPECT_EQ(format_colors[FORMAT_COLOR_COUNT].name, nullptr);
}

struct ConvertCase {
  const char *foreign;
  bool sylk;
  const char *native;
  int date;
};

// With "," as the decimal character and "." for thousands, so the
// settings' characters show.
TEST_F(FormatConvertTest, ForeignTextBecomesNativeText) {
  separators(',', '.');
  // A "." is the decimal point only after a digit place and once per section: the second one in
  // "0.0.0" is quoted, those in ".5" and "ss.00" are escaped. "_)" becomes an escaped space, and
  // date letters in a number format are escaped. In SYLK mode ";;" separates sections and comes
  // out as ";", while a single ";" opens no new section, so the second "." of "0.0;0.0" is quoted
  // too.
  const ConvertCase cases[] = {
      {"0.00", false, "0,00", 0},
      {"#,##0.00;#,##0.00", false, "#.##0,00;#.##0,00", 0},
      {"0.0.0", false, "0,0\".\"0", 0},
      {".5", false, "\\.5", 0},
      {"ss.00", false, "ss\\.00", 1},
      {"0_)", false, "0\\ ", 0},
      {"0\\.0", false, "0\\.0", 0},
      {"0 \"k.g\"", false, "0 \"k.g\"", 0},
      {"0d y", false, "0\\d \\y", 0},
      {"dd/mm/yyyy", false, "dd/mm/yyyy", 1},
      {"DDDD MMMM YY", false, "dddd mmmm yy", 1},
      {"y", false, "y", 0},
      {"h:mm AM/PM", false, "h:mm AM/PM", 1},
      {"hh:mm:ss am/pm", false, "hh:mm:ss am/pm", 1},
      {"h a/p", false, "h a/p", 1},
      {"h A/p", false, "h A/P", 1},
      {"[h]:mm", false, "[h]:mm", 1},
      {"[Reddish]0", false, "[Reddish]0", 0},
      {"0;;0", true, "0;0", 0},
      {"0.0;0.0", true, "0,0;0\".\"0", 0},
  };
  for (const ConvertCase &c : cases) {
    number_format_sylk_mode = c.sylk;
    LenString foreign[PSTR_MAX_LEN + 2];
    LenString native[PSTR_MAX_LEN + 2] = {0};
    ColorSpec first = kUnset;
    ColorSpec second = kUnset;
    // Neither 0 nor 1, so a flag that was not written fails the comparison below.
    int date = -1;
    c_to_pstr(c.foreign, foreign);
    // The result is the number of foreign characters taken, here the whole text.
    EXPECT_EQ(convert_number_format(foreign, native, &first, &second, &date), foreign[0])
        << c.foreign;
    EXPECT_EQ(text_of(native), c.native) << c.foreign;
    EXPECT_EQ(date, c.date) << c.foreign;
    EXPECT_TRUE(same(first, kUnset) && same(second, kUnset)) << c.foreign;
  }
}

TEST_F(FormatConvertTest, BracketedColoursGoToTheirSections) {
  struct Case {
    const char *foreign;
    bool sylk;
    ColorSpec first;
    ColorSpec second;
    const char *native;
  };
  // The bracketed name leaves the text, whatever its letter case, and its colour goes to the
  // output of its section. In SYLK mode a single ";" does not end the first section, so the red of
  // "0;[Red]0" goes to `first`; only after ";;" does a colour reach `second`.
  const Case cases[] = {
      {"0.00;[Red]0.00", false, kUnset, kRed, "0.00;0.00"},
      {"[BLUE]0;[red]-0;[Red]0", false, kBlue, kRed, "0;-0;0"},
      {"0;[Red]0", true, kRed, kUnset, "0;0"},
      {"0;;[Blue]0", true, kUnset, kBlue, "0;0"},
  };
  for (const Case &c : cases) {
    number_format_sylk_mode = c.sylk;
    LenString foreign[PSTR_MAX_LEN + 2];
    LenString native[PSTR_MAX_LEN + 2];
    ColorSpec first = kUnset;
    ColorSpec second = kUnset;
    int date = -1;
    c_to_pstr(c.foreign, foreign);
    ASSERT_EQ(convert_number_format(foreign, native, &first, &second, &date), foreign[0]);
    EXPECT_EQ(text_of(native), c.native) << c.foreign;
    EXPECT_TRUE(same(first, c.first)) << c.foreign;
    EXPECT_TRUE(same(second, c.second)) << c.foreign;
  }
}

TEST_F(FormatConvertTest, TextThatWouldPass255LeavesEverythingUnchanged) {
  // Each "." after the decimal point becomes three characters.
  const std::string foreign_text = "[Red]0." + std::string(240, '.');
  LenString foreign[PSTR_MAX_LEN + 2];
  LenString native[PSTR_MAX_LEN + 2];
  c_to_pstr("keep", native);
  // The foreign text itself fits with 5 + 2 + 240 = 247 characters, but its native form would need
  // 2 + 3 * 240 = 722. "[Red]" is read long before the room runs out, so `first` shows that
  // outputs are written only once the whole text has converted.
  c_to_pstr(foreign_text.c_str(), foreign);
  ColorSpec first = kUnset;
  ColorSpec second = kUnset;
  int date = 7;
  EXPECT_EQ(convert_number_format(foreign, native, &first, &second, &date), -1);
  EXPECT_EQ(text_of(native), "keep");
  EXPECT_TRUE(same(first, kUnset));
  EXPECT_EQ(date, 7);
  // 84 such dots between two zeros fill exactly 255 characters.
  c_to_pstr(("0." + std::string(84, '.') + "0").c_str(), foreign);
  // Taken are 2 + 84 + 1 = 87 characters; written are 2 + 3 * 84 + 1 = 255, the most a length byte
  // can count.
  EXPECT_EQ(convert_number_format(foreign, native, &first, &second, &date), 87);
  EXPECT_EQ(native[0], 255);
}

// A document whose format entries carry the pictures and colours of the
// listing cases.
class FormatToTextTest : public FormatConvertTest {
 protected:
  void SetUp() override {
    FormatConvertTest::SetUp();
    saved_document_ = current_document;
    ASSERT_EQ(new_test_document("Formats", 1, &doc_), 1);
    ASSERT_EQ(install_test_formats(doc_, 2), 1);
    current_document = doc_;
    doc_->formats[0].text_color = 0;  // black text by default
  }
  void TearDown() override {
    // The global goes back before the document is freed, so that it does not point at freed
    // memory.
    current_document = saved_document_;
    doc_free(doc_, 1);
    FormatConvertTest::TearDown();
  }
  // Entry 1 gets the picture compiled from `native` and the colours.
  void set_format(const char *native, uint32_t text_color, uint32_t background) {
    LenString buf[PSTR_MAX_LEN + 2];
    c_to_pstr(native, buf);
    // Compiling works in place: `buf` holds the text before the call and the picture bytes after
    // it. A failed ASSERT leaves only this helper, and the calling test goes on with the entry's
    // previous picture.
    ASSERT_EQ(compile_format_picture(buf), PICTURE_COMPILED) << native;
    mem_free_and_null(&doc_->formats[1].picture);
    doc_->formats[1].picture = pstr_dup(buf);
    doc_->formats[1].text_color = text_color;
    doc_->formats[1].background_color = background;
  }
  void set_raw_picture(const std::string &bytes) {
    LenString buf[PSTR_MAX_LEN + 2];
    // The bytes skip the compiler, so a test can store sequences that are not well formed. Their
    // number must fit the one length byte, at most 255.
    buf[0] = static_cast<LenString>(bytes.size());
    std::memcpy(buf + 1, bytes.data(), bytes.size());
    mem_free_and_null(&doc_->formats[1].picture);
    doc_->formats[1].picture = pstr_dup(buf);
  }
  std::string listed(int *single = nullptr, size_t capacity = 300) {
    char out[300];
    int length = -1;
    int flag = -1;
    EXPECT_EQ(format_to_text(out, capacity, 1, &length, &flag), FORMAT_TEXT_DONE);
    if (single != nullptr) *single = flag;
    // In SYLK mode the listing starts with three characters of its own, which the expected texts
    // of the cases leave out.
    const int from = number_format_sylk_mode ? 3 : 0;
    // A length still at -1 must not form a range that ends before it starts.
    return length >= from ? std::string(out + from, out + length) : "<bad length>";
  }

  WorksheetDocument *doc_ = nullptr;

 private:
  WorksheetDocument *saved_document_ = nullptr;
};

// Colour words keep red in the lowest byte, so 0x0000ff is the red the listing names "[RED]".
constexpr uint32_t kRedWord = 0x0000ff;
constexpr uint32_t kWhiteWord = 0xffffff;

TEST_F(FormatToTextTest, PicturesListBackWithTheSecondSectionsColour) {
  struct Case {
    const char *native;
    bool sylk;
    uint32_t text_color;
    const char *foreign;
    int single;
  };
  // The second section gets the colour's name only if the text colour differs both from entry 0's
  // and from the entry's second colour, and the picture has two separators. `single` is 1 when
  // there is just one separator. SYLK mode doubles each ";" and escapes the "-", so "0;-0" lists
  // as "0;;\-0".
  const Case cases[] = {
      {"#,##0.00;-#,##0.00;0", false, kRedWord, "#,##0.00;[RED]-#,##0.00;0", 0},
      {"0;-0;0", false, 0, "0;-0;0", 0},           // the default text colour
      {"0;-0;0", false, kWhiteWord, "0;-0;0", 0},  // equal to the second colour
      {"0;-0", false, kRedWord, "0;-0", 1},        // one separator in all
      {"0;@", false, kRedWord, "0;@", 1},          // one separator before the text
      {"0;-0;@", false, kRedWord, "0;[RED]-0;@", 0},
      {"0;-0;0", true, kRedWord, "0;;[RED]\\-0;;0", 0},  // escaped in SYLK mode
      {"0;-0", true, 0, "0;;\\-0", 1},
      {"dd/mm/yyyy hh:mm:ss", false, 0, "dd/mm/yyyy hh:mm:ss", 0},
      {"dddd mmmm yy", false, 0, "dddd mmmm yy", 0},
      {"h AM/PM a/p", false, 0, "h AM/PM a/p", 0},
      {"0\"kg\"", false, 0, "0\"kg\"", 0},
      {"0*-", false, 0, "0*-", 0},
      {"0\\x", false, 0, "0\\x", 0},
  };
  for (const Case &c : cases) {
    number_format_sylk_mode = c.sylk;
    set_format(c.native, c.text_color, kWhiteWord);
    int single = -1;
    EXPECT_EQ(listed(&single), c.foreign) << c.native;
    EXPECT_EQ(single, c.single) << c.native;
  }
}

TEST_F(FormatToTextTest, LaterFillCharactersAreEscapedAndBadBytesStaySafe) {
  // Only the first fill keeps its meaning; the second is listed as two escaped characters, "\*"
  // and "\y".
  set_raw_picture(std::string{PIC_FILL, 'x', PIC_ZERO_DIGIT, PIC_FILL, 'y'});
  EXPECT_EQ(listed(), "*x0\\*\\y");
  // A token past the table, a literal without its operand.
  set_raw_picture(std::string{PIC_ZERO_DIGIT, static_cast<char>(200), PIC_LITERAL});
  EXPECT_EQ(listed(), "0");
  // A quoted text without its closing quote keeps what follows it.
  set_raw_picture(std::string{PIC_QUOTED, 'a', PIC_LITERAL});
  EXPECT_EQ(listed(), "\"a\x01\"");
}

TEST_F(FormatToTextTest, ATextThatDoesNotFitIsRefused) {
  set_format("#,##0.00;-#,##0.00;0", kRedWord, kWhiteWord);
  char out[64];
  int length = -1;
  int single = -1;
  // The colour prefix is what passes the room.
  EXPECT_EQ(format_to_text(out, 12, 1, &length, &single), FORMAT_TEXT_NO_ROOM);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(format_to_text(out, 8, 1, &length, &single), FORMAT_TEXT_NO_ROOM);
  // The full text has 8 + 1 + 5 + 9 + 1 + 1 = 25 characters, so 24 lacks room for the last "0" and
  // 25 is enough, with no place needed for a closing zero.
  EXPECT_EQ(format_to_text(out, 24, 1, &length, &single), FORMAT_TEXT_NO_ROOM);
  EXPECT_EQ(format_to_text(out, 25, 1, &length, &single), FORMAT_TEXT_DONE);
  EXPECT_EQ(length, 25);
  number_format_sylk_mode = true;
  // Two places cannot even hold the three characters a SYLK listing starts with.
  EXPECT_EQ(format_to_text(out, 2, 1, &length, &single), FORMAT_TEXT_NO_ROOM);
  // The document has two formats, 0 and 1, so 2 is the first index past the end.
  EXPECT_EQ(format_to_text(out, 64, 2, &length, &single), FORMAT_TEXT_NO_FORMAT);
  EXPECT_EQ(format_to_text(out, 64, -1, &length, &single), FORMAT_TEXT_NO_FORMAT);
}

// Foreign text in, compiled, and listed out again gives the text back.
TEST_F(FormatToTextTest, ForeignTextsSurviveTheRoundTrip) {
  // The colour is in capitals because the listing writes it that way; "[Red]" would convert but
  // not come back the same.
  const char *const texts[] = {
      "#,##0.00;[RED]-#,##0.00;0", "0.00%",       "dd/mm/yyyy", "h:mm AM/PM", "mmmm d, yyyy",
      "0\"kg\";-0\"kg\"",          "hh:mm:ss a/p"};
  for (const char *text : texts) {
    LenString foreign[PSTR_MAX_LEN + 2];
    LenString native[PSTR_MAX_LEN + 2];
    ColorSpec first = kUnset;
    ColorSpec second = kUnset;
    int date = 0;
    c_to_pstr(text, foreign);
    ASSERT_EQ(convert_number_format(foreign, native, &first, &second, &date), foreign[0]) << text;
    // set_format takes a C string, while the converted text carries only a length. The zero fits
    // even after a text of full length, thanks to the two extra places of the buffer.
    native[native[0] + 1] = '\0';
    // The converter hands the colour out apart from the text, so it has to be stored in the entry
    // for the listing to write it again. Without red the word is 0, the default text colour, which
    // adds no name.
    const bool red = same(second, kRed);
    set_format(reinterpret_cast<const char *>(native + 1), red ? kRedWord : 0, kWhiteWord);
    EXPECT_EQ(listed(), text);
  }
}

}  // namespace
