// The glyph cache over a stand-in outline engine that renders every glyph
// as spans and counts its renderings.
#include "graphics/glyph_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/chartables.h"
#include "graphics/afm.h"

namespace {

struct StandIn {
  int renders = 0;
  int segments = 1;  // per glyph
  std::string last_name;
  GlyphSegment elements[1200];
  OutlineGlyph glyph{};
} stand_in;

int open_font(OutlineFontRecord *) { return 1; }
void close_font(OutlineFontRecord *) {}
// Its own encoding: code 66 is empty.
const char *encoding(int code) { return code == 66 ? ".notdef" : "own"; }
int prepare(int, const double *, OutlineFontRecord *) { return 1; }
int render(const char *name) {
  stand_in.renders++;
  stand_in.last_name = name;
  for (int i = 0; i < stand_in.segments; i++)
    stand_in.elements[i] = {0, static_cast<int16_t>(i), 3, 0};
  stand_in.glyph = {stand_in.elements, stand_in.segments, 1, 7, 4, 1};
  return 1;
}
OutlineGlyph *take() { return &stand_in.glyph; }

const OutlineEngineOps kStandInOps = {open_font, close_font, encoding, prepare, render, take};

class GlyphCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    outline_engine_ops = &kStandInOps;
    stand_in = StandIn{};
    memset(&record_, 0, sizeof record_);
    record_.standard_encoding = true;
    // A size of its own per test keeps earlier tests' glyphs out of the way.
    glyph_font = {&record_, ++size_, false};
  }
  void TearDown() override { outline_engine_ops = &type1_engine_ops; }
  OutlineFontRecord record_;
  static int32_t size_;
};
int32_t GlyphCacheTest::size_ = 1000;

TEST_F(GlyphCacheTest, TheSameTextTwiceRendersEachGlyphOnce) {
  const char *text = "abca";
  for (int pass = 0; pass < 2; pass++)
    for (const char *c = text; *c != '\0'; c++) ASSERT_NE(glyph_cache_get(*c), nullptr);
  EXPECT_EQ(stand_in.renders, 3);
  GlyphNode *a = glyph_cache_get('a');
  EXPECT_EQ(a->x_offset, 1);
  EXPECT_EQ(a->y_offset, 7);
  EXPECT_EQ(a->count, 1);
  EXPECT_EQ(a->cost, 8 + 36);
  // Another size, the outline flag or another font is another glyph.
  glyph_font.outline = true;
  glyph_cache_get('a');
  EXPECT_EQ(stand_in.renders, 4);
}

TEST_F(GlyphCacheTest, GlyphNamesComeFromTheProgramOrTheFontsEncoding) {
  glyph_cache_get('A');
  EXPECT_EQ(stand_in.last_name, GlyphNameTable['A']);
  record_.standard_encoding = false;
  glyph_cache_get('C');
  EXPECT_EQ(stand_in.last_name, "own");
  EXPECT_EQ(glyph_cache_get(66), nullptr);  // ".notdef": no glyph
}

TEST_F(GlyphCacheTest, ABucketPastItsLimitKeepsItsMostRecentNodes) {
  // Nodes of 836 bytes: 12 of them pass 10,000; the running sum first
  // passes 8,000 at the 10th from the front, which stays with those before.
  stand_in.segments = 100;
  int code = 'q';
  int32_t before = glyph_cache_bucket_total(code);
  for (int i = 0; i < 11; i++) {
    glyph_font.size = 50000 + i;
    ASSERT_NE(glyph_cache_get(code), nullptr);
  }
  EXPECT_EQ(glyph_cache_bucket_total(code), before + 11 * 836);
  glyph_font.size = 50011;
  glyph_cache_get(code);
  EXPECT_EQ(glyph_cache_bucket_total(code), 10 * 836);
  // The ten newest are cached; the two oldest are gone.
  int renders = stand_in.renders;
  for (int i = 2; i <= 11; i++) {
    glyph_font.size = 50000 + i;
    glyph_cache_get(code);
  }
  EXPECT_EQ(stand_in.renders, renders);
  glyph_font.size = 50000;
  glyph_cache_get(code);
  EXPECT_EQ(stand_in.renders, renders + 1);
}

TEST_F(GlyphCacheTest, TheEngineWithoutAFontRendersNoGlyph) {
  outline_engine_ops = &type1_engine_ops;
  const double matrix[6] = {12, 0, 0, 12, 0, 0};
  EXPECT_EQ(type1_render_glyph(OUTLINE_MODE_FILL, matrix, &record_), 0);  // nothing loaded
  EXPECT_EQ(glyph_cache_get('x'), nullptr);
}

}  // namespace
