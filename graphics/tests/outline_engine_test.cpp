// The Type 1 engine through its table: it loads font files, reads their
// encoding and renders glyphs.
#include "graphics/outline_engine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/memory.h"
#include "graphics/afm.h"

namespace {

// Runs the Type 1 engine on installed URW fonts, so the tests need that directory to be present. A
// Record carries the path in and the loaded font out. Rendering with a Record selects its font,
// and the encoding and named-glyph calls, which take no font, then answer for that one.
const char kDir[] = "/usr/share/fonts/type1/urw-base35/";

struct Record {
  OutlineFontRecord record{};
  explicit Record(const std::string &path) {
    // Allocated with the library's allocator to match the free in the destructor; the extra zeroed
    // byte ends the string.
    record.font_path = static_cast<char *>(mem_alloc_zero(path.size() + 1));
    memcpy(record.font_path, path.data(), path.size());
  }
  ~Record() {
    // Also runs on records whose open failed, where `font` is still null.
    type1_close_font(&record);
    mem_free_and_null(&record.font_path);
  }
};

const double kMatrix[6] = {12, 0, 0, 12, 0, 0};

TEST(OutlineEngine, LoadsAFontAndReadsItsOwnEncoding) {
  Record symbol(std::string(kDir) + "StandardSymbolsPS.t1");
  ASSERT_EQ(type1_open_font_file(&symbol.record), 1);
  ASSERT_NE(symbol.record.font, nullptr);
  ASSERT_EQ(type1_render_glyph(OUTLINE_MODE_FILL, kMatrix, &symbol.record), 1);
  EXPECT_STREQ(type1_encoding(65), "Alpha");
  EXPECT_STREQ(type1_encoding(32), "space");
  EXPECT_STREQ(type1_encoding(1), ".notdef");
  ASSERT_EQ(type1_render_named_glyph("Alpha"), 1);
  const OutlineGlyph *alpha = type1_take_glyph();
  ASSERT_NE(alpha, nullptr);
  EXPECT_GT(alpha->count, 0);
  // The same font and matrix worked above, so the mode is what gets refused.
  EXPECT_EQ(type1_render_glyph(4, kMatrix, &symbol.record), 0);  // no such mode

  Record sans(std::string(kDir) + "NimbusSans-Regular.t1");
  ASSERT_EQ(type1_open_font_file(&sans.record), 1);
  // The symbol font is still open; this call switches the encoding over, and code 65 changes from
  // Alpha to A.
  ASSERT_EQ(type1_render_glyph(OUTLINE_MODE_EDGES, kMatrix, &sans.record), 1);
  EXPECT_STREQ(type1_encoding(65), "A");  // the built-in standard encoding
}

TEST(OutlineEngine, WhatIsNoFontIsRefusedWithAMessage) {
  struct Case {
    std::string path;
    bool message;  // a file that opens but is no font
  };
  for (const Case &c :
       {Case{std::string(kDir) + "NimbusSans-Regular.afm", true}, Case{"/nonexistent.t1", false}}) {
    Record r(c.path);
    // Started before the open and ended by GetCapturedStderr in the same pass, so the next case
    // can capture afresh.
    testing::internal::CaptureStderr();
    EXPECT_EQ(type1_open_font_file(&r.record), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              c.message ? "Couldn't load font '" + c.path + "' for reading.\n" : "");
    EXPECT_EQ(r.record.font, nullptr);
    EXPECT_EQ(type1_render_glyph(OUTLINE_MODE_FILL, kMatrix, &r.record), 0);
  }
}

}  // namespace
