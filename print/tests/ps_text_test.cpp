// Fonts and text of the PostScript device on captured text: faces of the
// printer's font set, re-encoding and outline copies once a page, shadow
// sizes, string escapes and symbol runs.
#include "print/ps_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "foundation/chartables.h"
#include "foundation/memory.h"
#include "foundation/tests/pstr_util.h"
#include "graphics/afm.h"
#include "graphics/device.h"
#include "graphics/font_list.h"
#include "graphics/port.h"
#include "graphics/screen_font.h"
#include "print/ps_device.h"
#include "print/ps_output.h"
#include "print/tests/printer_description_fixture.h"
#include "print/tests/ps_capture.h"

namespace {

class PsTextTest : public PsPortTest {
 protected:
  void SetUp() override {
    saved_fonts_ = outline_fonts;
    outline_fonts = nullptr;
    PrinterDescriptionScope::use_faces(standard_faces, std::size(standard_faces));
    PsPortTest::SetUp();
  }
  void TearDown() override {
    PsPortTest::TearDown();
    outline_fonts = saved_fonts_;
  }
  void font(const char *family, int size, int style) {
    LenString name[PSTR_MAX_LEN + 2];
    FontRequest request{color_spec(0, 1), int16_t(size), 0, uint8_t(style),
                        c_to_pstr(family, name)};
    dev_ops->set_font(&request);
  }

  PrinterDescriptionScope scope_;
  OutlineFontRecord *saved_fonts_ = nullptr;
};

TEST_F(PsTextTest, SelectionWritesTheReencodedFace) {
  struct Case {
    const char *family;
    int style;
    const char *expected;
  } cases[] = {
      {"Times-Roman", FONT_STYLE_BOLD | FONT_STYLE_ITALIC,
       "/Times-BoldItalic /Times-BoldItalic-Vorla RE\n/Times-BoldItalic-Vorla 12.000 SF\n"},
      {"Helvetica-Bold", FONT_STYLE_ITALIC,
       "/Helvetica-BoldOblique /Helvetica-BoldOblique-Vorla RE\n/Helvetica-BoldOblique-Vorla "
       "12.000 SF\n"},
      {"Palatino", 0, "/Helvetica /Helvetica-Vorla RE\n/Helvetica-Vorla 12.000 SF\n"},
      {"Helvetica", FONT_STYLE_OUTLINE,
       "/Helvetica /Helvetica-Outline 1000 72 div /Helvetica findfont dup /UniqueID known "
       "{/UniqueID get 1 add} {pop 1} ifelse MOF\n/Helvetica-Outline /Helvetica-Outline-Vorla "
       "RE\n/Helvetica-Outline-Vorla 12.000 SF\n"},
      {"Courier", FONT_STYLE_OUTLINE, "/Courier /Courier-Vorla RE\n/Courier-Vorla 12.000 SF\n"},
  };
  for (const Case &c : cases) {
    ps_tracker_reset();
    ps_text_page_end();
    port_.cached_font = -1;
    font(c.family, 12, c.style);
    EXPECT_EQ(ps_taken(), c.expected) << c.family;
  }
}

TEST_F(PsTextTest, FaceIsReencodedOncePerPage) {
  font("Helvetica", 12, 0);
  font("Helvetica", 14, 0);
  font("Helvetica", 14, 0);
  std::string text = ps_taken();
  EXPECT_EQ(count_of(text, " RE\n"), 1) << text;
  EXPECT_EQ(count_of(text, " SF\n"), 2) << text;
  ps_text_page_end();
  ps_tracker_reset();
  font("Helvetica", 12, 0);
  EXPECT_EQ(count_of(ps_taken(), " RE\n"), 1);
}

TEST_F(PsTextTest, ShadowShrinksTheSize) {
  port_.resolution_x = port_.resolution_y = 300;
  // 12 points at 300 dpi are 50 pixels; the shadow takes 5 % of them.
  font("Helvetica", 12, 0);
  EXPECT_NE(ps_taken().find("/Helvetica-Vorla 50.000 SF\n"), std::string::npos);
  port_.cached_font = -1;
  font("Helvetica", 12, FONT_STYLE_SHADOW);
  const LenString hello[] = "\x05Hello";
  dev_ops->pstring_at(100, 50, hello);
  const std::string text = ps_taken();
  EXPECT_NE(text.find("/Helvetica-Vorla 47.500 SF\n"), std::string::npos) << text;
  EXPECT_NE(text.find("(Hello) 0 2.500 0.000 47.500 0 2 SD\n"), std::string::npos) << text;
}

TEST_F(PsTextTest, SizeIsClippedNotWrapped) {
  // Points times zoom in hundredths: below, at and one past the largest
  // size, and far past it.
  struct Case {
    int points, zoom;
    const char *selected;
  } cases[] = {
      {163, 201, "327.630"},
      {151, 217, "327.670"},
      {128, 256, "327.670"},
      {72, 500, "327.670"},
  };
  for (const Case &c : cases) {
    // Another size first, so that each case selects its own.
    port_.zoom_percent = 100;
    font("Helvetica", 12, 0);
    port_.zoom_percent = int16_t(c.zoom);
    font("Helvetica", c.points, 0);
    EXPECT_NE(ps_taken().find(std::string("/Helvetica-Vorla ") + c.selected + " SF\n"),
              std::string::npos)
        << c.points << " at " << c.zoom;
  }
}

TEST_F(PsTextTest, StringEscapes) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"a(b)c", "a\\050b\\051c"},
      {"100%", "100\\045"},
      {"back\\slash", "back\\134slash"},
      {std::string("\0\x1f~\x7f\xff", 5), "\\000\\037~\\177\\377"},
  };
  for (const Case &c : cases) {
    std::string out(c.in.size() * 4 + 1, '\0');
    const int32_t n = ps_escape_text(reinterpret_cast<const unsigned char *>(c.in.data()),
                                     int32_t(c.in.size()), nullptr, out.data());
    EXPECT_EQ(out.substr(0, size_t(n)), c.out);
  }
}

// A long text is written whole: every character may take four bytes.
TEST_F(PsTextTest, LongTextIsWrittenWhole) {
  font("Helvetica", 12, 0);
  const std::string text(2000, ')');
  dev_ops->text_at(100, 50, text.data(), int16_t(text.size()));
  EXPECT_EQ(count_of(ps_taken(), "\\051"), 2000);
}

// Text whose ink stands inside the clip by half a pixel needs no clip: the
// waiting clip level stays unwritten. Ink nearer an edge, or an underline,
// writes the level first.
TEST_F(PsTextTest, TextInsideItsClipWritesNoClip) {
  OutlineFontRecord helvetica{};
  c_to_pstr("Helvetica", helvetica.name);
  for (int16_t &width : helvetica.widths) width = 500;
  for (GlyphBox &box : helvetica.boxes) box = GlyphBox{0, -200, 500, 700};
  helvetica.has_boxes = true;
  outline_fonts = &helvetica;
  // "ab" in 10 pixels from (10, 20): ink from 10 to 20 across, 13 to 22 down.
  struct Case {
    Rect clip;
    int style;
    const char *family;
    bool clipped;
  } cases[] = {
      {{12, 9, 22, 20}, 0, "Helvetica", false},
      {{12, 10, 22, 20}, 0, "Helvetica", true},
      {{12, 9, 22, 19}, 0, "Helvetica", true},
      {{13, 9, 22, 20}, 0, "Helvetica", true},
      {{12, 9, 21, 20}, 0, "Helvetica", true},
      {{12, 9, 22, 20}, FONT_STYLE_UNDERLINE, "Helvetica", true},
      {{12, 9, 22, 20}, 0, "Times-Roman", true},  // measured by Helvetica's metrics
  };
  for (const Case &c : cases) {
    font(c.family, 10, c.style);
    dev_ops->push_clip();
    dev_ops->clip_rect(c.clip.top, c.clip.left, c.clip.bottom, c.clip.right);
    ps_taken();
    dev_ops->text_at(20, 10, "ab", 2);
    dev_ops->pop_clip();
    const std::string out = ps_taken();
    EXPECT_NE(out.find("(ab)"), std::string::npos) << out;
    EXPECT_EQ(count_of(out, " ST\n"), c.style == 0 ? 0 : 1) << out;
    EXPECT_EQ(count_of(out, "GS\n"), c.clipped ? 1 : 0) << c.clip.top << " " << c.clip.left;
    EXPECT_EQ(count_of(out, "GR\n"), c.clipped ? 1 : 0) << out;
  }
}

// Plain texts of a line make one run; a line at the x positions of the
// line before shows at them (R), other positions are written (RX). A line
// as far below the last as that one was below the one before leaves its y
// out (RN, RNX). A clip level written for a text closes the run before
// its GS, and the page's next write closes it too.
TEST_F(PsTextTest, TextsOfALineShowAsOneRun) {
  font("Helvetica", 10, 0);
  ps_taken();
  const auto line = [](int32_t y, std::initializer_list<int32_t> xs) {
    for (int32_t x : xs) dev_ops->text_at(y, x, "ab", 2);
  };
  line(20, {10, 40});
  line(30, {10, 40});
  line(40, {10, 50});
  line(50, {10, 50});
  line(70, {10, 50});
  dev_ops->push_clip();
  dev_ops->clip_rect(0, 0, 100, 45);
  line(70, {60});
  dev_ops->pop_clip();
  dev_ops->move_pen(0, 0);
  EXPECT_EQ(ps_taken(),
            "(ab)(ab)[40 10] 20 RX\n(ab)(ab) 30 R\n(ab)(ab)[50 10]RNX\n(ab)(ab)RN\n"
            "(ab)(ab) 70 R\nGS\n0 0 46 101 CR\n(ab)[60] 70 RX\nGR\n0 0 MT\n");
}

// Symbol characters of a text "a", symbol, "b", symbol, "c".
class PsSymbolTextTest : public PsTextTest {
 protected:
  void SetUp() override {
    PsTextTest::SetUp();
    std::memcpy(saved_, PostScriptFlagTable, sizeof saved_);
    std::memset(PostScriptFlagTable, 0, sizeof saved_);
    PostScriptFlagTable[0xb5] = 0x6d;  // mu
    PostScriptFlagTable[0xb1] = 0xb1;  // plus-minus
  }
  void TearDown() override {
    std::memcpy(PostScriptFlagTable, saved_, sizeof saved_);
    PsTextTest::TearDown();
  }
  std::string shown() {
    font("Times-Roman", 12, 0);
    ps_taken();
    const LenString text[] =
        "\x05"
        "a\xb5"
        "b\xb1"
        "c";
    dev_ops->pstring_at(100, 50, text);
    return ps_taken();
  }
  unsigned char saved_[256];
};

TEST_F(PsSymbolTextTest, RunsSwitchToTheSymbolFace) {
  const std::string out = shown();
  EXPECT_EQ(count_of(out, " SH\n"), 5) << out;
  EXPECT_EQ(count_of(out, " SF\n"), 4) << out;
  EXPECT_EQ(count_of(out, "/Symbol-Vorla 12.000 SF\n"), 2) << out;
  EXPECT_NE(out.find("(m) SH\n"), std::string::npos) << out;
  EXPECT_NE(out.find("(\\261) SH\n"), std::string::npos) << out;
}

// A font set without "Symbol" shows the text in one piece.
TEST_F(PsSymbolTextTest, WithoutASymbolFaceTheTextStaysWhole) {
  const char *const faces[] = {"Times-Roman", "Helvetica"};
  PrinterDescriptionScope::use_faces(faces, std::size(faces));
  const std::string out = shown();
  EXPECT_EQ(count_of(out, "("), 1) << out;
  EXPECT_EQ(count_of(out, " RX\n"), 1) << out;
  EXPECT_EQ(count_of(out, " SF\n"), 0) << out;
}

}  // namespace
