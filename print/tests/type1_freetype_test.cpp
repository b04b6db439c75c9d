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

#include "print/tests/type1_fixture.h"

namespace {

using namespace t1test;

// Ink as a set of pixels in origin coordinates: x right, y up (a pixel
// (x, y) spans y to y + 1).
struct Ink {
  int left = 0, top = 0, width = 0, rows = 0;
  std::vector<bool> bits;
  bool at(int x, int y) const {
    int c = x - left, r = top - 1 - y;
    return c >= 0 && c < width && r >= 0 && r < rows && bits[r * width + c];
  }
  bool empty() const { return std::find(bits.begin(), bits.end(), true) == bits.end(); }
  // Ink bounds: x min, y min, x max, y max.
  void bounds(int b[4]) const {
    b[0] = b[1] = 1 << 20;
    b[2] = b[3] = -(1 << 20);
    for (int r = 0; r < rows; r++)
      for (int c = 0; c < width; c++)
        if (bits[r * width + c]) {
          b[0] = std::min(b[0], left + c);
          b[2] = std::max(b[2], left + c);
          b[1] = std::min(b[1], top - 1 - r);
          b[3] = std::max(b[3], top - 1 - r);
        }
  }
};

Ink ours(const Mask &m) {
  Ink ink{m.x_offset, m.y_offset, m.width, m.height, {}};
  for (int y = 0; y < m.height; y++)
    for (int x = 0; x < m.width; x++) ink.bits.push_back(m.at(x, y));
  return ink;
}

Ink theirs(FT_Face face, const char *name) {
  Ink ink;
  FT_UInt index = FT_Get_Name_Index(face, const_cast<char *>(name));
  if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
    return ink;
  const FT_Bitmap &b = face->glyph->bitmap;
  ink = {face->glyph->bitmap_left,
         face->glyph->bitmap_top,
         static_cast<int>(b.width),
         static_cast<int>(b.rows),
         {}};
  for (int r = 0; r < ink.rows; r++)
    for (int c = 0; c < ink.width; c++)
      ink.bits.push_back((b.buffer[r * b.pitch + c / 8] >> (7 - c % 8)) & 1);
  return ink;
}

// A pixel set in one mask and not the other lies within one pixel of the
// other's edge: a neighbour there has the value the pixel has here.
bool near_edge(const Ink &here, const Ink &there, int x, int y) {
  for (int dy = -1; dy <= 1; dy++)
    for (int dx = -1; dx <= 1; dx++)
      if (there.at(x + dx, y + dy) == here.at(x, y)) return true;
  return false;
}

struct Comparison {
  int differing = 0, ink = 0, far = 0;
};

Comparison compare(const Ink &a, const Ink &b) {
  Comparison c;
  int ba[4], bb[4];
  a.bounds(ba);
  b.bounds(bb);
  for (int y = std::min(ba[1], bb[1]); y <= std::max(ba[3], bb[3]); y++)
    for (int x = std::min(ba[0], bb[0]); x <= std::max(ba[2], bb[2]); x++) {
      bool in_a = a.at(x, y), in_b = b.at(x, y);
      c.ink += in_a || in_b;
      if (in_a == in_b) continue;
      c.differing++;
      if (!near_edge(a, b, x, y) || !near_edge(b, a, x, y)) c.far++;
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

// The glyphs of every font at sizes 10, 12, 24 and 72: every seventh by
// default, all with VORLA_TYPE1_GLYPH_STEP=1. Ours is never blank where
// FreeType has ink. The boxes (within 2 pixels) and, at 72 pixels, the
// pixels off the other's edges go to the log with the differing share:
// the two hinters round stems and zones apart (a standard stem of 6.7
// pixels is 7 here, 6 there), which moves whole edges.
TEST(Type1FreeType, GlyphsAgreeWithFreeType) {
  const char *env = getenv("VORLA_TYPE1_GLYPH_STEP");
  int step = env != nullptr ? std::max(1, atoi(env)) : 7;
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  std::vector<std::string> fonts = font_files();
  ASSERT_EQ(fonts.size(), 35u);
  for (int size : {10, 12, 24, 72}) {
    std::vector<std::pair<double, std::string>> shares;
    int blank_here = 0, blank_there = 0, box_apart = 0, off_edges = 0, glyphs = 0;
    for (const std::string &name : fonts) {
      std::string path = std::string(kUrw) + name;
      FontFile font(path);
      ASSERT_EQ(font.load(), 1) << name;
      FT_Face face;
      ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0);
      FT_Set_Pixel_Sizes(face, 0, size);
      const Type1Font &f = *font.font();
      for (int i = 0; i < f.charstring_count; i += step) {
        const char *glyph = f.charstrings[i].name;
        if (strcmp(glyph, ".notdef") == 0) continue;
        Ink a = ours(render(font, glyph, size)), b = theirs(face, glyph);
        glyphs++;
        if (a.empty() && !b.empty()) {
          blank_here++;
          ADD_FAILURE() << name << " " << glyph << " " << size << ": blank here only";
        }
        if (a.empty() || b.empty()) {
          blank_there += !a.empty();
          continue;
        }
        int ba[4], bb[4];
        a.bounds(ba);
        b.bounds(bb);
        for (int k = 0; k < 4; k++)
          if (std::abs(ba[k] - bb[k]) > 2) {
            box_apart++;
            break;
          }
        Comparison c = compare(a, b);
        if (size == 72 && c.far > 0) off_edges++;
        shares.emplace_back(c.ink > 0 ? 100.0 * c.differing / c.ink : 0, name + " " + glyph);
      }
      FT_Done_Face(face);
    }
    std::sort(shares.begin(), shares.end());
    printf(
        "%d pixels: %d glyphs; blank there only %d; boxes over 2 pixels apart %d; "
        "glyphs with pixels off the edges %d; differing ink median %.1f%%; worst:",
        size, glyphs, blank_there, box_apart, off_edges,
        shares.empty() ? 0 : shares[shares.size() / 2].first);
    for (size_t k = shares.size() > 10 ? shares.size() - 10 : 0; k < shares.size(); k++)
      printf(" %s %.0f%%;", shares[k].second.c_str(), shares[k].first);
    printf("\n");
    EXPECT_EQ(blank_here, 0) << size;
  }
  FT_Done_FreeType(library);
}

}  // namespace
#endif
