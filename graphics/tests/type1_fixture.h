// Helpers of the rasterizer's tests: hand-made Type 1 fonts (charstrings
// and the eexec part encrypted here), loading through the glue, and
// rendered glyphs as pixel masks.
#ifndef VORLA_GRAPHICS_TESTS_TYPE1_FIXTURE_H
#define VORLA_GRAPHICS_TESTS_TYPE1_FIXTURE_H

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "graphics/afm.h"
#include "graphics/outline_engine.h"
#include "graphics/tests/type1_forms.h"
#include "graphics/type1/type1.h"
#include "graphics/type1_glue.h"

namespace t1test {

inline const char kUrw[] = "/usr/share/fonts/type1/urw-base35/";

// The published cipher of eexec (55665) and charstrings (4330).
inline Bytes encrypt(const Bytes &plain, uint16_t key) {
  Bytes out;
  for (unsigned char p : plain) {
    auto c = static_cast<unsigned char>(p ^ (key >> 8));
    key = static_cast<uint16_t>((c + key) * 52845u + 22719u);
    out += static_cast<char>(c);
  }
  return out;
}

// Builds a charstring: numbers and operators.
struct Charstring {
  Bytes code;
  Charstring &n(int32_t v) {
    if (v >= -107 && v <= 107) {
      code += static_cast<char>(v + 139);
    } else if (v >= 108 && v <= 1131) {
      code += static_cast<char>((v - 108) / 256 + 247);
      code += static_cast<char>((v - 108) % 256);
    } else if (v <= -108 && v >= -1131) {
      code += static_cast<char>((-v - 108) / 256 + 251);
      code += static_cast<char>((-v - 108) % 256);
    } else {
      code += static_cast<char>(255);
      for (int shift = 24; shift >= 0; shift -= 8) code += static_cast<char>(uint32_t(v) >> shift);
    }
    return *this;
  }
  Charstring &op(int o) {
    code += static_cast<char>(o);
    return *this;
  }
  Charstring &esc(int o) { return op(12).op(o); }
  // Encrypted with lenIV leading bytes (none for a negative lenIV).
  Bytes sealed(int len_iv = 4) const {
    Bytes plain(len_iv > 0 ? len_iv : 0, '\0');
    return encrypt(plain + code, 4330);
  }
};

// A rectangle contour from (x0, y0) to (x1, y1), counter-clockwise.
inline Charstring &box(Charstring &c, int x0, int y0, int x1, int y1, int from_x = 0,
                       int from_y = 0) {
  return c.n(x0 - from_x)
      .n(y0 - from_y)
      .op(21)
      .n(x1 - x0)
      .op(6)
      .n(y1 - y0)
      .op(7)
      .n(x0 - x1)
      .op(6)
      .op(9);
}
inline Charstring box(Charstring &&c, int x0, int y0, int x1, int y1) {
  box(c, x0, y0, x1, y1);
  return c;
}

struct HandFont {
  std::string clear_keys =
      "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n"
      "/FontBBox {0 -200 1000 800} readonly def\n"
      "/Encoding StandardEncoding def\n";
  std::string private_keys = "/BlueValues [-10 0 700 710] def\n";
  int len_iv = 4;
  std::vector<Bytes> subrs;                           // sealed
  std::vector<std::pair<std::string, Bytes>> glyphs;  // sealed
  std::string tail = "end\nend\nreadonly put\nnoaccess put\nmark currentfile closefile\n";

  void glyph(const std::string &name, const Charstring &c) {
    glyphs.emplace_back(name, c.sealed(len_iv));
  }
  void subr(const Charstring &c) { subrs.push_back(c.sealed(len_iv)); }

  std::string clear_part() const {
    return "%!PS-AdobeFont-1.0: Hand 001\n/FontName /Hand def\n" + clear_keys +
           "currentfile eexec\n";
  }
  std::string private_part() const {
    std::string p =
        "\x11\x22\x33\x44"
        "dup /Private 8 dict dup begin\n" +
        private_keys;
    if (!subrs.empty()) {
      p += "/Subrs " + std::to_string(subrs.size()) + " array\n";
      for (size_t i = 0; i < subrs.size(); i++)
        p += "dup " + std::to_string(i) + " " + std::to_string(subrs[i].size()) + " RD " +
             subrs[i] + " NP\n";
    }
    p += "2 index /CharStrings " + std::to_string(glyphs.size()) + " dict dup begin\n";
    for (const auto &[name, data] : glyphs)
      p += "/" + name + " " + std::to_string(data.size()) + " RD " + data + " ND\n";
    return p + tail;
  }
  // The text form with a binary eexec part.
  Bytes file() const { return clear_part() + encrypt(private_part(), 55665) + trailer(); }
  static std::string trailer() { return "\n" + std::string(64, '0') + "\ncleartomark\n"; }
};

// The hexadecimal form of a text font with a binary eexec part.
// An outline font record over a file of its own.
struct FontFile {
  OutlineFontRecord record{};
  std::string path;
  std::string message;   // of the last load
  bool written = false;  // the file is this record's own, removed with it
  explicit FontFile(const std::string &from) { set_path(from); }
  FontFile(const Bytes &data, const std::string &name) {
    // The process id keeps test runs side by side off each other's files.
    set_path(testing::TempDir() + "t1_" + std::to_string(getpid()) + "_" + name);
    FILE *f = fopen(path.c_str(), "wb");
    fwrite(data.data(), 1, data.size(), f);
    fclose(f);
    written = true;
  }
  ~FontFile() {
    t1glue_close_font(&record);
    mem_free_and_null(&record.font_path);
    if (written) unlink(path.c_str());
  }
  void set_path(const std::string &p) {
    path = p;
    record.font_path = static_cast<char *>(mem_alloc_zero(p.size() + 1));
    memcpy(record.font_path, p.data(), p.size());
  }
  // 1 or 0 as the glue answers; the error codes are kept.
  int load() {
    t1glue_clear_errors();
    testing::internal::CaptureStderr();
    int loaded = t1glue_open_font_file(&record);
    message = testing::internal::GetCapturedStderr();
    return loaded;
  }
  Type1Font *font() const { return record.font; }
};

// A rendered glyph as pixels, y down from the box top.
struct Mask {
  int width = 0, height = 0, x_offset = 0, y_offset = 0, count = 0;
  std::vector<std::vector<bool>> pixels;
  bool at(int x, int y) const {
    return y >= 0 && y < height && x >= 0 && x < width && pixels[y][x];
  }
  int ink() const {
    int n = 0;
    for (const auto &row : pixels)
      for (bool b : row) n += b;
    return n;
  }
  std::string art() const {
    std::string s;
    for (const auto &row : pixels) {
      for (bool b : row) s += b ? '#' : '.';
      s += '\n';
    }
    return s;
  }
};

inline Mask mask_of(const OutlineGlyph *g) {
  Mask m;
  if (g == nullptr) return m;
  m.width = g->width;
  m.height = g->height;
  m.x_offset = g->x_offset;
  m.y_offset = g->y_offset;
  m.count = g->count;
  m.pixels.assign(m.height > 0 ? m.height : 0, std::vector<bool>(m.width > 0 ? m.width : 0));
  for (int i = 0; i < g->count; i++) {
    const GlyphSegment &s = g->elements[i];
    for (int x = s.x0; x <= s.x1; x++)
      if (s.y0 >= 0 && s.y0 < m.height && x >= 0 && x < m.width) m.pixels[s.y0][x] = true;
  }
  return m;
}

// Renders in run mode 1 (or `mode`) at `pixels` per em; an empty mask when
// nothing was produced.
// The glyph as the engine produced it (owned by the engine until the next
// rendering), or null when nothing was produced.
inline const OutlineGlyph *render_glyph(FontFile &font, const char *name, double pixels,
                                        int mode = 1) {
  const double matrix[6] = {pixels, 0, 0, pixels, 0, 0};
  if (!t1glue_set_transform(mode, matrix, &font.record)) return nullptr;
  if (!type1_make_char(name)) return nullptr;
  return t1glue_take_glyph();
}
inline Mask render(FontFile &font, const char *name, double pixels, int mode = 1) {
  return mask_of(render_glyph(font, name, pixels, mode));
}

// A glyph's start: sidebearing 0 and the advance.
inline Charstring start(int width = 1000) { return Charstring().n(0).n(width).op(13); }

// The pixels of row `y` that hold ink.
inline int row_ink(const Mask &m, int y) {
  int n = 0;
  for (int x = 0; x < m.width; x++) n += m.at(x, y);
  return n;
}

// A hand-made font loaded through the glue.
struct HandFixture {
  HandFont hand;
  std::unique_ptr<FontFile> file;
  void load() {
    file = std::make_unique<FontFile>(hand.file(), "hand");
    ASSERT_EQ(file->load(), 1) << t1glue_errors().last;
  }
  int prepare(int mode, std::initializer_list<double> matrix) {
    double m[6];
    int i = 0;
    for (double v : matrix) m[i++] = v;
    return t1glue_set_transform(mode, m, &file->record);
  }
};

}  // namespace t1test

#endif
