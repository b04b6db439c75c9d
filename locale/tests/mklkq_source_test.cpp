// The locale object generator's readers of locale sources and charmaps.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "data/tools/lkq/charmap.h"
#include "data/tools/lkq/ctype.h"
#include "data/tools/lkq/source.h"
#include "testsupport/fuzz_rounds.h"

namespace {

using namespace std::string_literals;
using lkq::Item;
using lkq::kRawByte;

// One code point per byte, which holds for ASCII only; a higher byte could be negative as a char
// and widen to a huge value.
std::vector<uint32_t> codes(const std::string &ascii) { return {ascii.begin(), ascii.end()}; }

// The categories the readers are to keep; others are passed over without being read.
const std::set<std::string> kWanted = {"LC_CTYPE", "LC_TIME"};

// Parses a text that stands alone. No directory is given, so sources that copy or include others
// go through source_load and SourceDir.
lkq::LocaleSource parse(const std::string &text) {
  lkq::LocaleSource out;
  std::string error;
  EXPECT_TRUE(lkq::source_parse_text(text, "t", kWanted, out, error)) << error;
  return out;
}

// A directory of locale sources written for one test.
struct SourceDir {
  std::string path;
  SourceDir() {
    char name[] = "/tmp/mklkq-XXXXXX";
    path = mkdtemp(name);
  }
  ~SourceDir() { std::system(("rm -rf " + path).c_str()); }
  // Closing the file flushes it, so a load that follows sees the whole text.
  void add(const std::string &name, const std::string &text) {
    FILE *f = std::fopen((path + "/" + name).c_str(), "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
};

TEST(MklkqSource, EscapeCharacterIsUndoneInStrings) {
  auto source =
      parse("escape_char /\nLC_TIME\nd_fmt \"%m//%d//%Y\"\nt_fmt \"a/\"b\"\nEND LC_TIME\n");
  const lkq::Category &time = source.categories["LC_TIME"];
  // The doubled escape character stands for itself, so the %m//%d//%Y in the source becomes
  // %m/%d/%Y.
  EXPECT_EQ(lkq::category_text(time, "d_fmt"), codes("%m/%d/%Y"));
  // The escaped quote is part of the text and does not end the string.
  EXPECT_EQ(lkq::category_text(time, "t_fmt"), codes("a\"b"));
}

TEST(MklkqSource, SymbolsAndByteEscapesInStrings) {
  auto source =
      parse("escape_char /\nLC_TIME\nx \"<U65E5>a<U0001F600>/x41/d66/103\"\nEND LC_TIME\n");
  // Symbols give plain code points, while byte escapes are marked with kRawByte, so the byte 0x41
  // stays distinct from the letter A. The three escapes are hexadecimal 41, decimal 66 and octal
  // 103, which is 67.
  std::vector<uint32_t> want = {0x65E5,          'a',           0x1F600,
                                kRawByte | 0x41, kRawByte | 66, kRawByte | 0103};
  EXPECT_EQ(lkq::category_text(source.categories["LC_TIME"], "x"), want);
}

// The escape character at the end of a line joins the next one to it. The line with "c" has none,
// so the list ends there with three items, and the comment after it is skipped.
TEST(MklkqSource, ContinuationLinesAndComments) {
  auto source = parse(
      "comment_char %\nescape_char /\n% a comment\nLC_TIME\nabday \"a\";/\n   \"b\";/\n"
      "  \"c\"\n% another\nEND LC_TIME\n");
  const lkq::Keyword *abday = lkq::category_find(source.categories["LC_TIME"], "abday");
  ASSERT_NE(abday, nullptr);
  ASSERT_EQ(abday->items.size(), 3u);
  EXPECT_EQ(abday->items[2].text, codes("c"));
}

TEST(MklkqSource, RangesPairsNumbersAndWords) {
  auto source = parse(
      "LC_CTYPE\nupper <U0041>..<U0043>;<U0061>;<U00C0>...<U00C2>\n"
      "toupper (<U0061>,<U0041>);( <U0062> , <U0042> )\nweek 7;19971130;-1\nx jspace\n"
      "END LC_CTYPE\n");
  const lkq::Category &ctype = source.categories["LC_CTYPE"];
  const auto &upper = lkq::category_find(ctype, "upper")->items;
  // Three items for seven characters: a range stays one item with its two ends, both included, and
  // is not expanded.
  ASSERT_EQ(upper.size(), 3u);
  EXPECT_EQ(upper[0].kind, Item::RANGE);
  EXPECT_EQ(upper[0].first, 0x41u);
  EXPECT_EQ(upper[0].last, 0x43u);
  EXPECT_EQ(upper[1].kind, Item::CHAR);
  EXPECT_EQ(upper[2].last, 0xC2u);
  const auto &pairs = lkq::category_find(ctype, "toupper")->items;
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[1].kind, Item::PAIR);
  // A pair uses the same two fields as a range, first for the character and last for its partner.
  // The spaces inside the brackets don't matter.
  EXPECT_EQ(pairs[1].first, 0x62u);
  EXPECT_EQ(pairs[1].last, 0x42u);
  const auto &week = lkq::category_find(ctype, "week")->items;
  // Eight digits are one number, and the sign in the next item belongs to its number.
  EXPECT_EQ(week[1].number, 19971130);
  EXPECT_EQ(week[2].number, -1);
  EXPECT_EQ(lkq::category_find(ctype, "x")->items[0].word, "jspace");
}

// The unwanted category holds a string without an end, which would be an error if it were read.
// The include inside the transliteration block names a source that can't be found from a bare
// text, so it must be skipped and not resolved.
TEST(MklkqSource, UnwantedCategoriesAndTransliterationAreSkipped) {
  auto source = parse(
      "LC_COLLATE\norder_start forward\n<U0041> \"unterminated\nEND LC_COLLATE\n"
      "LC_CTYPE\ntranslit_start\ninclude \"missing\";\"\"\n<U00C4> \"<U0041>\"\ntranslit_end\n"
      "upper <U0041>\nEND LC_CTYPE\n");
  EXPECT_EQ(source.categories.count("LC_COLLATE"), 0u);
  // Only the upper line is left; nothing of the transliteration block is kept.
  ASSERT_EQ(source.categories["LC_CTYPE"].lines.size(), 1u);
}

TEST(MklkqSource, CopyAndIncludeAreResolved) {
  SourceDir dir;
  // Declares an escape character that the two sources above it in the chain do not, so d_fmt comes
  // out right only if the copied file is read by its own rules.
  dir.add("base",
          "escape_char /\nLC_TIME\nd_fmt \"%d//%m\"\nt_fmt \"base\"\nEND LC_TIME\n"
          "LC_CTYPE\nupper <U0041>\nEND LC_CTYPE\n");
  dir.add("middle", "LC_TIME\ncopy \"base\"\nEND LC_TIME\nLC_CTYPE\ncopy \"base\"\nEND LC_CTYPE\n");
  dir.add("top",
          "LC_TIME\ncopy \"middle\"\nt_fmt \"top\"\nEND LC_TIME\n"
          "LC_CTYPE\ninclude \"middle\";\"\"\nupper <U0042>\nEND LC_CTYPE\n");
  // The names given to copy and include are looked up in this directory.
  lkq::SourceLibrary library{dir.path, kWanted, {}};
  lkq::LocaleSource source;
  std::string error;
  ASSERT_TRUE(lkq::source_load(library, "top", source, error)) << error;
  const lkq::Category &time = source.categories["LC_TIME"];
  // the copied file's own escape character, the later line winning
  EXPECT_EQ(lkq::category_text(time, "d_fmt"), codes("%d/%m"));
  // Both t_fmt lines reach the category, the copied one first, and the lookup answers with the
  // later one.
  EXPECT_EQ(lkq::category_text(time, "t_fmt"), codes("top"));
  const lkq::Category &ctype = source.categories["LC_CTYPE"];
  // An include adds its lines where it stands, so the line of base comes before the one written in
  // top.
  ASSERT_EQ(ctype.lines.size(), 2u);
  EXPECT_EQ(ctype.lines[0].items[0].first, 0x41u);
  EXPECT_EQ(ctype.lines[1].items[0].first, 0x42u);
}

// Reads the real source installed on the system, so it needs the locale sources in that folder.
TEST(MklkqSource, SystemEnUsDateFormat) {
  lkq::SourceLibrary library{"/usr/share/i18n/locales", kWanted, {}};
  lkq::LocaleSource source;
  std::string error;
  ASSERT_TRUE(lkq::source_load(library, "en_US", source, error)) << error;
  EXPECT_EQ(lkq::category_text(source.categories["LC_TIME"], "d_fmt"), codes("%m/%d/%Y"));
  EXPECT_NE(lkq::category_find(source.categories["LC_CTYPE"], "toupper"), nullptr);
}

TEST(MklkqSource, BadSourcesAreRefusedWithAMessage) {
  // The message is matched as a part of the error, so the wording around it may change.
  struct Case {
    const char *text;
    const char *message;
  } cases[] = {
      {"LC_TIME\nx \"abc\nEND LC_TIME\n", "unterminated string"},
      {"LC_TIME\nx \"<foo>\"\nEND LC_TIME\n", "unknown symbol <foo>"},
      {"LC_TIME\nx \"a\"\n", "has no END line"},
      {"what\n", "outside a category"},
      {"LC_CTYPE\nupper <U0041>..\nEND LC_CTYPE\n", "range"},
      {"LC_CTYPE\ntoupper (<U0041>;<U0042>)\nEND LC_CTYPE\n", "malformed pair"},
  };
  for (const Case &c : cases) {
    // New for each text, so a failed parse leaves nothing for the next one.
    lkq::LocaleSource out;
    std::string error;
    EXPECT_FALSE(lkq::source_parse_text(c.text, "t", kWanted, out, error)) << c.text;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

// Each name fails in its own way: a source that copies itself, a copy of a file that does not
// exist, a name without quotes, a name that leads out of the directory, and a file that exists but
// lacks the category asked for.
TEST(MklkqSource, BadCopiesAreRefused) {
  SourceDir dir;
  dir.add("loop", "LC_TIME\ncopy \"loop\"\nEND LC_TIME\n");
  dir.add("missing", "LC_TIME\ncopy \"nowhere\"\nEND LC_TIME\n");
  dir.add("unnamed", "LC_TIME\ncopy nowhere\nEND LC_TIME\n");
  dir.add("path", "LC_TIME\ncopy \"../etc/passwd\"\nEND LC_TIME\n");
  dir.add("lacking", "LC_TIME\ncopy \"other\"\nEND LC_TIME\n");
  dir.add("other", "LC_CTYPE\nEND LC_CTYPE\n");
  // The source "other" is left out because it is well formed; it is there just for "lacking" to
  // copy.
  for (const char *name : {"loop", "missing", "unnamed", "path", "lacking"}) {
    lkq::SourceLibrary library{dir.path, kWanted, {}};
    lkq::LocaleSource source;
    std::string error;
    EXPECT_FALSE(lkq::source_load(library, name, source, error)) << name;
    EXPECT_FALSE(error.empty());
  }
}

lkq::Charmap read_charmap(const std::string &text) {
  lkq::Charmap map;
  std::string error;
  EXPECT_TRUE(lkq::charmap_read_text(text, "t", map, error)) << error;
  return map;
}

// A small two-byte charmap with each form of byte escape, two ranges, widths and a symbol that is
// no code point. It has no U+00E9, which the class test relies on, and it is also a seed for the
// mutation test, so changes here affect several tests.
const char kSmallCharmap[] =
    "<code_set_name> SMALL\n<comment_char> %\n<escape_char> /\n<mb_cur_max> 2\n"
    "% comment\nCHARMAP\n<U0000> /x00 NULL\n<U0041> /x41 A\n<U0042> /d66 B\n<U0043> /103 C\n"
    "<U0061>..<U0063> /x61 small letters\n<U3042> /xa4/xa2 HIRAGANA A\n"
    "<U30A2>..<U30A3> /xa5/xff KATAKANA\n<foo> /x7f unnamed\nEND CHARMAP\n"
    "WIDTH\n<U3042>...<U30A3> 2\n<U0041> 0\nEND WIDTH\nWIDTH_DEFAULT 1\n";

TEST(MklkqCharmap, EntriesRangesAndWidths) {
  lkq::Charmap map = read_charmap(kSmallCharmap);
  EXPECT_EQ(map.name, "SMALL");
  EXPECT_EQ(map.mb_cur_max, 2);
  // Decimal 66 and, on the next line, octal 103 are the bytes of B and C.
  EXPECT_EQ(map.bytes_of.at(0x42), "B");
  EXPECT_EQ(map.bytes_of.at(0x43), "C");
  // The third step of the range that starts at byte 61.
  EXPECT_EQ(map.bytes_of.at(0x63), "c");
  EXPECT_EQ(map.bytes_of.at(0x3042), "\xa4\xa2");
  // a range steps its bytes as one number, carrying into the first byte
  EXPECT_EQ(map.bytes_of.at(0x30A3), "\xa6\x00"s);
  EXPECT_EQ(map.code_of.count("\x7f"), 0u);  // no code point, not kept
  EXPECT_EQ(lkq::charmap_width(map, "\xa4\xa2"), 2);
  EXPECT_EQ(lkq::charmap_width(map, "\xa5\xff"), 2);
  // An explicit width of 0 is kept and is not taken for "none given"; B has no entry and gets the
  // default of 1.
  EXPECT_EQ(lkq::charmap_width(map, "A"), 0);
  EXPECT_EQ(lkq::charmap_width(map, "B"), 1);
}

// In order: no CHARMAP section, a byte without the escape character, five bytes for one character,
// a decimal byte above 255, a range that runs backwards, a width that is not a number, and text
// outside any section.
TEST(MklkqCharmap, BadCharmapsAreRefused) {
  for (const char *text :
       {"<code_set_name> X\n", "CHARMAP\n<U0041> x41\nEND CHARMAP\n",
        "CHARMAP\n<U0041> /x41/x42/x43/x44/x45\nEND CHARMAP\n",
        "CHARMAP\n<U0041> /d300\nEND CHARMAP\n", "CHARMAP\n<U0042>..<U0041> /x41\nEND CHARMAP\n",
        "CHARMAP\n<U0041> /x41\nEND CHARMAP\nWIDTH\n<U0041> wide\nEND WIDTH\n", "junk\n"}) {
    lkq::Charmap map;
    std::string error;
    EXPECT_FALSE(lkq::charmap_read_text(text, "t", map, error)) << text;
    EXPECT_FALSE(error.empty());
  }
}

// U+00E9 is in the source but not in the charmap, so both its class and its case pair have to
// vanish from the table.
TEST(MklkqCtype, ClassesFullWidthAndCasePairs) {
  lkq::Charmap map = read_charmap(kSmallCharmap);
  auto source = parse(
      "LC_CTYPE\nupper <U0041>..<U0043>\nlower <U0061>..<U0063>;<U00E9>\nalpha <U0041>\n"
      "alpha <U0061>;<U3042>\ntoupper (<U0061>,<U0041>);(<U3042>,<U0042>);(<U00E9>,<U00C9>)\n"
      "tolower (<U0041>,<U0061>)\nEND LC_CTYPE\n");
  lkq::CtypeTable t = lkq::ctype_build(source.categories["LC_CTYPE"], map);
  // The class bits seen here are 1 for upper, 2 for lower and 4 for alpha, so A has 1 and 4. The
  // two alpha lines add up.
  EXPECT_EQ(t.masks.at("A"), 1 | 4);
  EXPECT_EQ(t.masks.at("a"), 2 | 4);
  // Alpha comes from the source and the full-width bit from the charmap's width of 2.
  EXPECT_EQ(t.masks.at("\xa4\xa2"), 4 | lkq::kFullWidthMask);
  // The s suffix keeps the NUL as a character; a plain literal would make an empty key.
  EXPECT_EQ(t.masks.at("\x00"s), 0);
  // Every character of the charmap has a mask, even one without any class.
  EXPECT_EQ(t.masks.size(), map.code_of.size());
  ASSERT_EQ(t.case_pairs.size(), 3u);
  // The index counts from 1, so one is taken off to reach the pair. A pair is the upper partner
  // and then the lower one, with 0 for none: a has 0x41 and no lower partner.
  EXPECT_EQ(t.case_pairs[t.case_index.at("a") - 1], std::make_pair(0x41u, 0u));
  EXPECT_EQ(t.case_pairs[t.case_index.at("A") - 1], std::make_pair(0u, 0x61u));
  EXPECT_EQ(t.case_pairs[t.case_index.at("\xa4\xa2") - 1], std::make_pair(0x42u, 0u));
  EXPECT_EQ(t.case_index.count("b"), 0u);
  // The partner of the two-byte U+3042 is the one-byte B, which shrinks, and the other pairs keep
  // their length, so nothing grows.
  EXPECT_DOUBLE_EQ(t.case_growth, 1.0);
  EXPECT_EQ(lkq::wide_value("\xa4\xa2"), 0xA4A2u);
}

TEST(MklkqCtype, CaseGrowthFollowsTheLongestPartner) {
  lkq::Charmap map = read_charmap(kSmallCharmap);
  auto source = parse("LC_CTYPE\ntoupper (<U0061>,<U3042>)\nEND LC_CTYPE\n");
  // One byte turns into the two bytes A4 A2, hence a factor of 2.
  EXPECT_DOUBLE_EQ(lkq::ctype_build(source.categories["LC_CTYPE"], map).case_growth, 2.0);
}

// Mutated sources and charmaps are refused or read, never a crash;
// rounds from VORLA_FUZZ_ROUNDS.
TEST(MklkqReaders, MutatedInputsAreReadSafely) {
  const std::string seeds[] = {
      kSmallCharmap,
      "comment_char %\nescape_char /\nLC_CTYPE\nupper <U0041>..<U0043>;<U0061>\n"
      "toupper (<U0061>,<U0041>)\nEND LC_CTYPE\nLC_TIME\nd_fmt \"%m//%d/x41<U65E5>\";/\n"
      " \"b\"\nEND LC_TIME\n",
  };
  const int rounds = fuzz_rounds(300);
  // A fixed seed, so each run makes the same changes and a failure can be repeated.
  std::mt19937 random(51);
  // The characters that have a meaning in either format, so that many changes hit the syntax. The
  // draw leaves out the terminator that sizeof counts.
  const char alphabet[] = "<>/\"();.%Ux0123456789abcdefLC_ \n\t";
  for (int round = 0; round < rounds; round++) {
    // Even rounds change the charmap and odd ones the locale source.
    std::string data = seeds[round % 2];
    const int edits = 1 + static_cast<int>(random() % 8);
    // Erasing can empty the text, and the position is taken modulo its size, so the loop has to
    // stop then.
    for (int e = 0; e < edits && !data.empty(); e++) {
      const size_t at = random() % data.size();
      // Half of the edits replace one character; the others erase one to four, fewer at the end of
      // the text.
      if (random() % 2)
        data[at] = alphabet[random() % (sizeof alphabet - 1)];
      else
        data.erase(at, 1 + random() % 4);
    }
    std::string error;
    lkq::Charmap map;
    lkq::LocaleSource source;
    // Both readers get the same text, whichever format it began as. The source is still empty
    // here, so an accepted charmap is built with an empty category.
    if (lkq::charmap_read_text(data, "t", map, error))
      lkq::ctype_build(source.categories["LC_CTYPE"], map);
    // An accepted source is built against the unchanged charmap, so odd ranges and pairs reach the
    // table builder too.
    if (lkq::source_parse_text(data, "t", kWanted, source, error))
      lkq::ctype_build(source.categories["LC_CTYPE"], read_charmap(kSmallCharmap));
  }
}

}  // namespace
