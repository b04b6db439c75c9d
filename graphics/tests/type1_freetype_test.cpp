// The glyphs of the 35 fonts against FreeType's Type 1 driver in
// monochrome. The two hint Type 1 their own ways, so pixels differ at the
// edges; the comparison goes to the log.
#ifdef VORLA_HAVE_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "graphics/tests/type1_fixture.h"

namespace {

using namespace t1test;

// Ink as a set of pixels in origin coordinates: x right, y up (a pixel
// (x, y) spans y to y + 1). Bytes rather than bits and the bounds found
// once: every glyph of every font passes through here.
struct Ink {
  int left = 0, top = 0, width = 0, rows = 0;
  std::vector<unsigned char> bits;
  // Ink bounds: x min, y min, x max, y max (min above max when blank).
  int box[4] = {1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
  Ink() = default;
  Ink(int left_, int top_, int width_, int rows_)
      : left(left_),
        top(top_),
        width(std::max(width_, 0)),
        rows(std::max(rows_, 0)),
        bits(static_cast<size_t>(width) * static_cast<size_t>(rows)) {}
  bool at(int x, int y) const {
    int c = x - left, r = top - 1 - y;
    return c >= 0 && c < width && r >= 0 && r < rows && bits[r * width + c] != 0;
  }
  void set(int c, int r) {
    bits[r * width + c] = 1;
    box[0] = std::min(box[0], left + c);
    box[2] = std::max(box[2], left + c);
    box[1] = std::min(box[1], top - 1 - r);
    box[3] = std::max(box[3], top - 1 - r);
  }
  bool empty() const { return box[0] > box[2]; }
};

Ink ours(const OutlineGlyph *g) {
  if (g == nullptr) return Ink{};
  Ink ink(g->x_offset, g->y_offset, g->width, g->height);
  for (int i = 0; i < g->count; i++) {
    const GlyphSegment &s = g->elements[i];
    if (s.y0 < 0 || s.y0 >= ink.rows) continue;
    for (int x = std::max<int>(s.x0, 0); x <= s.x1 && x < ink.width; x++) ink.set(x, s.y0);
  }
  return ink;
}

Ink theirs(FT_Face face, const char *name) {
  FT_UInt index = FT_Get_Name_Index(face, const_cast<char *>(name));
  if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
    return Ink{};
  const FT_Bitmap &b = face->glyph->bitmap;
  Ink ink(face->glyph->bitmap_left, face->glyph->bitmap_top, static_cast<int>(b.width),
          static_cast<int>(b.rows));
  for (int r = 0; r < ink.rows; r++)
    for (int c = 0; c < ink.width; c++)
      if ((b.buffer[r * b.pitch + c / 8] >> (7 - c % 8)) & 1) ink.set(c, r);
  return ink;
}

// A pixel set in one mask only lies within one pixel of the other
// mask's edge: the other has ink within one pixel of it.
bool near_edge(const Ink &other, int x, int y) {
  for (int dy = -1; dy <= 1; dy++)
    for (int dx = -1; dx <= 1; dx++)
      if (other.at(x + dx, y + dy)) return true;
  return false;
}

struct Comparison {
  int differing = 0, ink = 0, far = 0;
};

Comparison compare(const Ink &a, const Ink &b) {
  Comparison c;
  const int *ba = a.box, *bb = b.box;
  for (int y = std::min(ba[1], bb[1]); y <= std::max(ba[3], bb[3]); y++)
    for (int x = std::min(ba[0], bb[0]); x <= std::max(ba[2], bb[2]); x++) {
      bool in_a = a.at(x, y), in_b = b.at(x, y);
      c.ink += in_a || in_b;
      if (in_a == in_b) continue;
      c.differing++;
      if (!near_edge(in_a ? b : a, x, y)) c.far++;
    }
  return c;
}

std::vector<std::string> font_files() {
  std::vector<std::string> names;
  if (DIR *dir = opendir(kUrw)) {
    while (dirent *e = readdir(dir)) {
      std::string name = e->d_name;
      if (name.size() > 3 && name.substr(name.size() - 3) == ".t1") names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

struct Tally {
  int glyphs = 0, blank_there = 0;
  std::vector<std::string> blank_here, box_apart, off_edges;
  std::vector<std::pair<double, std::string>> shares;
};

void compare_glyph(Tally *t, const Ink &a, const Ink &b, const std::string &what, int size) {
  t->glyphs++;
  if (a.empty() && !b.empty()) t->blank_here.push_back(what);
  if (a.empty() || b.empty()) {
    t->blank_there += !a.empty();
    return;
  }
  const int *ba = a.box, *bb = b.box;
  for (int k = 0; k < 4; k++)
    if (std::abs(ba[k] - bb[k]) > 2) {
      t->box_apart.push_back(what);
      break;
    }
  Comparison c = compare(a, b);
  if (size == 72 && c.far > 0) t->off_edges.push_back(what);
  t->shares.emplace_back(c.ink > 0 ? 100.0 * c.differing / c.ink : 0, what);
}

std::string listed(const std::vector<std::string> &names) {
  std::string text;
  for (const std::string &name : names) text += " " + name + ";";
  return text;
}

// A size and a fifth of the fonts (in name order), so that the runs
// spread over the test jobs.
class Type1FreeType : public testing::TestWithParam<std::tuple<int, int>> {};
constexpr int kFontGroups = 5;

// Every glyph of the fonts at one size (every n-th with
// VORLA_TYPE1_GLYPH_STEP=n). Ours is never blank where FreeType has ink.
// The two hinters place and snap stems and zones their own ways (a
// bar between two ghost hints squeezed off every row centre, a stem
// snapped to the first snap width that captures it, stem3 gaps made
// equal, the pixel a tiny mark keeps under dropout control), so a few
// glyphs' boxes lie more than 2 pixels apart and a few pixels at 72
// lie off the other's edges: at most one glyph in 200 and one in 50.
// Those glyphs and the differing-ink shares go to the log.
TEST_P(Type1FreeType, GlyphsAgreeWithFreeType) {
  const auto [size, group] = GetParam();
  const char *env = getenv("VORLA_TYPE1_GLYPH_STEP");
  int step = env != nullptr ? std::max(1, atoi(env)) : 1;
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  std::vector<std::string> fonts = font_files();
  ASSERT_EQ(fonts.size(), 35u);
  Tally t;
  for (size_t n = static_cast<size_t>(group); n < fonts.size(); n += kFontGroups) {
    const std::string &name = fonts[n];
    std::string path = std::string(kUrw) + name;
    FontFile font(path);
    ASSERT_EQ(font.load(), 1) << name;
    FT_Face face;
    ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0);
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
    const Type1Font &f = *font.font();
    for (int i = 0; i < f.charstring_count; i += step) {
      const char *glyph = f.charstrings[i].name;
      if (strcmp(glyph, ".notdef") != 0)
        compare_glyph(&t, ours(render_glyph(font, glyph, size)), theirs(face, glyph),
                      name + " " + glyph, size);
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  std::sort(t.shares.begin(), t.shares.end());
  printf("%d pixels, fonts %d: %d glyphs; blank there only %d; differing ink median %.1f%%; worst:",
         size, group, t.glyphs, t.blank_there,
         t.shares.empty() ? 0 : t.shares[t.shares.size() / 2].first);
  for (size_t k = t.shares.size() > 10 ? t.shares.size() - 10 : 0; k < t.shares.size(); k++)
    printf(" %s %.0f%%;", t.shares[k].second.c_str(), t.shares[k].first);
  printf("\nboxes over 2 pixels apart (%zu):%s\n", t.box_apart.size(), listed(t.box_apart).c_str());
  if (size == 72)
    printf("pixels off the other's edges (%zu):%s\n", t.off_edges.size(),
           listed(t.off_edges).c_str());
  EXPECT_TRUE(t.blank_here.empty()) << "blank here only:" << listed(t.blank_here);
  EXPECT_LE(t.box_apart.size() * 200, static_cast<size_t>(t.glyphs));
  EXPECT_LE(t.off_edges.size() * 50, static_cast<size_t>(t.glyphs));
}

INSTANTIATE_TEST_SUITE_P(Sizes, Type1FreeType,
                         testing::Combine(testing::Values(10, 12, 24, 72),
                                          testing::Range(0, kFontGroups)));

// A quotient divided again and a value popped from the PostScript stack
// and divided: 560 / 2 / 2 and 280 / -2 are 140 units both, a rectangle
// 14 pixels wide at 100 an em, where FreeType draws it too.
TEST(Type1AgainstFreeType, QuotientsDivideAgainAsFreeTypeDoes) {
  HandFixture f;
  Charstring c = start();
  c.n(100).n(0).op(21).n(560).n(2).esc(12).n(2).esc(12).op(6).n(200).op(7);
  c.n(280).n(1).n(3).esc(16).esc(17).n(-2).esc(12).op(6).op(9).op(14);
  f.hand.glyph("a", c);
  f.load();
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(library, f.file->path.c_str(), 0, &face), 0);
  FT_Set_Pixel_Sizes(face, 0, 100);
  const Ink a = ours(render_glyph(*f.file, "a", 100)), b = theirs(face, "a");
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  ASSERT_FALSE(b.empty());
  EXPECT_EQ(b.box[2] - b.box[0] + 1, 14);
  for (int k = 0; k < 4; k++) EXPECT_EQ(a.box[k], b.box[k]) << k;
}

}  // namespace
#endif
