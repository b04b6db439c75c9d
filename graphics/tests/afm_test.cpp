// AFM metrics from the URW fonts and from small texts that show one rule
// each.
#include "graphics/afm.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "foundation/chartables.h"
#include "foundation/memory.h"
#include "graphics/pairlist.h"
#include "graphics/tests/font_test_support.h"

namespace {

// Scans from code 0 upward, so a glyph name that stands at several codes gives the lowest one. The
// result goes straight into `widths` as an index, so a test may only ask for names the table
// holds; -1 would read before the array.
int code_of(const char *glyph) {
  for (int code = 0; code < 256; code++)
    if (std::string(GlyphNameTable[code]) == glyph) return code;
  return -1;
}

// The record's name carries its length in byte 0 and its text from byte 1, so the string is built
// from that count and not from a terminator.
std::string name_of(const OutlineFontRecord *r) {
  return std::string(reinterpret_cast<const char *>(r->name + 1), r->name[0]);
}

// Owns the parsed record for one scope, so a failed ASSERT that leaves the test early still frees
// it. `record` is null when the text is refused, and the destructor then hands that null to
// `afm_free`. Build it in place: a copy would free the same record twice.
struct Parsed {
  OutlineFontRecord *record;
  explicit Parsed(const std::string &text, const NamePair *aliases = nullptr)
      : record(afm_parse(text.c_str(), aliases)) {}
  ~Parsed() { afm_free(record); }
};

TEST(Afm, UrwFontsParseWithWidthsByGlyphName) {
  Parsed sans(font_test_read(std::string(kUrwFontDir) + "/NimbusSans-Regular.afm"));
  ASSERT_NE(sans.record, nullptr);
  const OutlineFontRecord &r = *sans.record;
  EXPECT_EQ(name_of(&r), "NimbusSans-Regular");
  EXPECT_TRUE(r.standard_encoding);
  // FontBBox -210 -299 1032 1075; UnderlinePosition -151; CapHeight 729.
  EXPECT_EQ(r.bbox_width, 1032 + 210 + 1);
  EXPECT_EQ(r.ascent, 1075);
  // The box bottom of -299 is stored with its sign dropped, as is the underline position of -151
  // below, so the line height is a plain sum: 1075 + 299 = 1374.
  EXPECT_EQ(r.descent, 299);
  EXPECT_EQ(r.line_height, 1075 + 299);
  EXPECT_EQ(r.underline_position, 151);
  EXPECT_EQ(r.underline_thickness, 50);
  EXPECT_EQ(r.cap_height, 729);
  EXPECT_EQ(r.leading, 100);
  EXPECT_EQ(r.widths[code_of("space")], 278);
  EXPECT_EQ(r.widths[code_of("A")], 667);
  EXPECT_EQ(r.widths[code_of("quoteright")], 222);
  EXPECT_EQ(r.widths[code_of("percent")], 889);

  Parsed mono(font_test_read(std::string(kUrwFontDir) + "/NimbusMonoPS-Regular.afm"));
  ASSERT_NE(mono.record, nullptr);
  EXPECT_EQ(mono.record->widths[code_of("A")], 600);
  EXPECT_EQ(mono.record->widths[code_of("W")], 600);

  // A font of its own encoding takes its widths by code.
  Parsed symbol(font_test_read(std::string(kUrwFontDir) + "/StandardSymbolsPS.afm"));
  ASSERT_NE(symbol.record, nullptr);
  EXPECT_FALSE(symbol.record->standard_encoding);
  EXPECT_EQ(symbol.record->widths[32], 250);
}

TEST(Afm, InkBoxesByCodeWithTheFontBoxWhereNoneIsGiven) {
  Parsed p(
      "FontName F\nEncodingScheme FontSpecific\nFontBBox -5 -20 900 800\nStartCharMetrics 2\n"
      "C 48 ; WX 556 ; N zero ; B 43 -23 507 723 ;\nC 49 ; WX 556 ; N one ;\n"
      "C 50 ; WX 556 ; N two ; B 1 2 ;\nEndCharMetrics\n");
  ASSERT_NE(p.record, nullptr);
  EXPECT_TRUE(p.record->has_boxes);
  struct {
    int code;
    GlyphBox box;
  } cases[] = {{48, {43, -23, 507, 723}},  // its own box
               {49, {-5, -20, 900, 800}},  // none given
               {50, {-5, -20, 900, 800}},  // a box cut short
               {51, {-5, -20, 900, 800}}};
  for (const auto &c : cases) {
    const GlyphBox &b = p.record->boxes[c.code];
    // Both boxes are turned into arrays so that one comparison covers all four edges and a failure
    // prints them together with the code.
    EXPECT_EQ((std::array<int, 4>{b.left, b.bottom, b.right, b.top}),
              (std::array<int, 4>{c.box.left, c.box.bottom, c.box.right, c.box.top}))
        << c.code;
  }
  Parsed bare("FontName F\n");
  ASSERT_NE(bare.record, nullptr);
  EXPECT_FALSE(bare.record->has_boxes);
}

TEST(Afm, CodesSharingAGlyphNameShareItsWidth) {
  Parsed p(
      "FontName F\nEncodingScheme AdobeStandardEncoding\nStartCharMetrics 1\n"
      "C 32 ; WX 278 ; N space ;\nEndCharMetrics\n");
  ASSERT_NE(p.record, nullptr);
  // Walks the whole table because `code_of` would find only the first code named space. The text
  // lists code 32 alone, yet the width of 278 has to reach every code of that name.
  for (int code = 0; code < 256; code++)
    if (std::string(GlyphNameTable[code]) == "space") {
      EXPECT_EQ(p.record->widths[code], 278);
    }
}

TEST(Afm, Rules) {
  {  // Without char metrics every width is 0; a missing cap height is the ascent.
    Parsed p("StartFontMetrics 2.0\nFontName Plain\nFontBBox -10 -20 500 800\n");
    ASSERT_NE(p.record, nullptr);
    for (int16_t w : p.record->widths) EXPECT_EQ(w, 0);
    EXPECT_EQ(p.record->cap_height, 800);
    // Both edge columns count: 500 - (-10) + 1 = 511.
    EXPECT_EQ(p.record->bbox_width, 511);
  }
  {  // Char metrics that do not end give no record.
    Parsed p("FontName Open\nStartCharMetrics 1\nC 65 ; WX 500 ; N A ;\n");
    EXPECT_EQ(p.record, nullptr);
  }
  {  // Standard encoding: by glyph name; unknown names keep 1000.
    Parsed p(
        "FontName S\nEncodingScheme AdobeStandardEncoding\nStartCharMetrics 2\n"
        "C 65 ; WX 700 ; N A ;\nC -1 ; WX 300 ; N nosuchglyph ;\nEndCharMetrics\n");
    ASSERT_NE(p.record, nullptr);
    EXPECT_EQ(p.record->widths[code_of("A")], 700);
    EXPECT_EQ(p.record->widths[code_of("B")], 1000);
  }
  {  // Own encoding: by code; -1 and codes beyond the table set nothing.
    // The first line uses the two-number `W` form, whose first number is the width across. The
    // others try codes just past the table (256), well past it (300) and at both 16-bit ends.
    Parsed p(
        "FontName O\nEncodingScheme FontSpecific\nStartCharMetrics 4\n"
        "C 66 ; W 640 0 ; N x ;\nC -1 ; WX 1 ; N y ;\nC 300 ; WX 2 ; N z ;\n"
        "C 32767 ; WX 3 ;\nC -32768 ; WX 4 ;\nC 256 ; WX 5 ;\nEndCharMetrics\n");
    ASSERT_NE(p.record, nullptr);
    EXPECT_EQ(p.record->widths[66], 640);
    // Checking all the other codes shows that nothing wrapped into the table: cut to 8 bits, 300
    // would land on 44, 256 on 0 and -1 on 255.
    for (int code = 0; code < 256; code++)
      if (code != 66) {
        EXPECT_EQ(p.record->widths[code], 1000) << code;
      }
  }
  {  // Numbers beyond 16 bits are clamped, never wrapped.
    Parsed p("FontName Big\nFontBBox 0 -99999 10 99999\nUnderlinePosition -70000\n");
    ASSERT_NE(p.record, nullptr);
    EXPECT_EQ(p.record->ascent, 32767);
    // The lowest 16-bit number is -32768, and its negation, 32768, no longer fits, so the descent
    // has to stop at 32767 like the ascent.
    EXPECT_EQ(p.record->descent, 32767);
    EXPECT_EQ(p.record->underline_position, 32767);
  }
}

TEST(Afm, AnAliasedFontNameTakesTheListedName) {
  NamePair pair{};
  LenString key[PSTR_MAX_LEN + 2], value[PSTR_MAX_LEN + 2];
  // The key is in lower case while the font calls itself NimbusSans-Regular, so the lookup has to
  // ignore case.
  pair.name = c_to_pstr("nimbussans-regular", key);
  pair.value = c_to_pstr("Helvetica", value);
  Parsed p("FontName NimbusSans-Regular\n", &pair);
  ASSERT_NE(p.record, nullptr);
  EXPECT_EQ(name_of(p.record), "Helvetica");
}

TEST(Afm, ReadsAFileAndRefusesWhatIsNoFile) {
  OutlineFontRecord *r =
      afm_read_file((std::string(kUrwFontDir) + "/NimbusRoman-Bold.afm").c_str(), nullptr);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(name_of(r), "NimbusRoman-Bold");
  afm_free(r);
  EXPECT_EQ(afm_read_file("/nonexistent/x.afm", nullptr), nullptr);
  // An overlong name has to give null just like a missing path.
  EXPECT_EQ(afm_read_file(std::string(300, 'a').c_str(), nullptr), nullptr);
}

}  // namespace
