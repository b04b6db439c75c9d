// Screen fonts on a private Xvfb (24-bit TrueColor, the core fonts on its
// font path): the catalogue built from the X font file, font selection
// with zoom and fallbacks, the loaded-font table, metrics and text drawn
// into a pixmap and read back.
#include <gtest/gtest.h>
// After gtest: X defines None.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/chartables.h"
#include "foundation/intl.h"
#include "foundation/memory.h"
#include "graphics/afm.h"
#include "graphics/font_list.h"
#include "graphics/glyph_cache.h"
#include "graphics/outline_engine.h"
#include "graphics/port.h"
#include "graphics/screen_font.h"
#include "graphics/tests/device_fixture.h"
#include "graphics/tests/font_test_support.h"
#include "graphics/units.h"
#include "graphics/xdev_ops.h"
#include "graphics/xdev_state.h"
#include "graphics/xdisplay.h"
#include "graphics/xlayer.h"
#include "print/font_face_name.h"
#include "print/tests/printer_description_fixture.h"
#include "testsupport/xvfb_fixture.h"

namespace {

constexpr int kWidth = 400, kHeight = 120;

// Byte 0 holds the length and the characters start at byte 1, so the length bounds the copy and no
// terminator is needed.
std::string text_of(const LenString *s) {
  return std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

// A length-prefixed copy of a C string. A temporary lives until the end of the full expression, so
// PStr("x").b may be passed straight to a call, but a pointer to it must not be kept.
struct PStr {
  LenString b[PSTR_MAX_LEN + 2];
  explicit PStr(const char *text) { c_to_pstr(text, b); }
};

// One pixmap and one clearing GC serve a whole suite, while each test starts with a zeroed port
// and a white pixmap. The loaded fonts, the substitution list and screen_text are global and carry
// over, so a test that changes them must leave them usable for the next.
class ScreenFontTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(test_device_start(XVFB_TRUECOLOR));
    Display *d = xdisplay.display;
    pixmap_ = XCreatePixmap(d, xdisplay.root, kWidth, kHeight, xdisplay.depth);
    clear_gc_ = XCreateGC(d, pixmap_, 0, nullptr);
  }
  static void TearDownTestSuite() {
    // Without a server every case skipped and nothing was made.
    if (xdisplay.display == nullptr) return;
    XFreeGC(xdisplay.display, clear_gc_);
    XFreePixmap(xdisplay.display, pixmap_);
  }
  void SetUp() override {
    memset(&port_, 0, sizeof port_);
    port_.font_name = name_buffer_;
    name_buffer_[0] = 0;
    // No real selection caches -1, so the first select of a test can't be taken for a repeat of an
    // earlier one.
    port_.cached_font = -1;
    port_.drawable = pixmap_;
    port_.resolution_x = port_.zoomed_resolution_x = xdisplay.dpi_x;
    port_.resolution_y = port_.zoomed_resolution_y = xdisplay.dpi_y;
    port_.zoom_percent = 100;
    current_port = &port_;
    PrinterDescriptionScope::use_shipped();
    clear();
  }
  // The port is a member of the fixture, so the global pointer must not outlive the test.
  void TearDown() override { current_port = nullptr; }

  // Builds a black request and returns xdev_set_font's result, 1 for success and 0 for failure.
  // The name is a local buffer that is valid only during the call.
  static int select(const char *name, int size, uint8_t style = 0) {
    PStr n(name);
    FontRequest request{COLOR_BLACK, static_cast<int16_t>(size), 0, style, n.b};
    return xdev_set_font(&request);
  }
  // Finds the loaded entry that owns the current X font and returns its X name. Without a match
  // the result is empty, so a test searching it for a name pattern fails rather than crashes.
  static std::string current_x_font() {
    for (const XFontSize *node : xfont_loaded)
      if (node != nullptr && node->x_font == screen_text.x_font) return node->x_name;
    return "";
  }
  static void clear() {
    XSetForeground(xdisplay.display, clear_gc_, xdisplay.white_pixel);
    XFillRectangle(xdisplay.display, pixmap_, clear_gc_, 0, 0, kWidth, kHeight);
  }
  // The pixmap's pixels that are not white, as (x, y) pairs.
  static std::vector<std::pair<int, int>> inked() {
    // XGetImage waits for the server's reply, so the drawing requested earlier on this connection
    // is already in the image.
    XImage *image = XGetImage(xdisplay.display, pixmap_, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    std::vector<std::pair<int, int>> points;
    // Points come out row by row and left to right within a row; a test that compares whole lists
    // must sort its expectation the same way.
    for (int y = 0; y < kHeight; y++)
      for (int x = 0; x < kWidth; x++)
        if (XGetPixel(image, x, y) != xdisplay.white_pixel) points.emplace_back(x, y);
    XDestroyImage(image);
    return points;
  }
  static void draw(const char *text, int x, int y) {
    // The device call takes the vertical position before the horizontal one, the reverse of this
    // helper.
    xdev_draw_text_run(pixmap_, xdev.gc[GC_TEXT], y, x, text, static_cast<int>(strlen(text)),
                       xdisplay.black_pixel, xdisplay.white_pixel);
  }

  static Pixmap pixmap_;
  static GC clear_gc_;
  PrinterDescriptionScope printers_;
  Port port_;
  LenString name_buffer_[PSTR_MAX_LEN + 2];
};
Pixmap ScreenFontTest::pixmap_ = 0;
GC ScreenFontTest::clear_gc_ = nullptr;

TEST_F(ScreenFontTest, TheCatalogueListsEveryFamilyWithAscendingSizes) {
  int32_t count = 0;
  // The array belongs to the caller, which frees it below. An unknown family gives null and a
  // count of -1.
  int16_t *sizes = xfont_sizes(PStr("Helvetica").b, &count);
  ASSERT_NE(sizes, nullptr);
  ASSERT_GT(count, 3);
  // Equal neighbours are allowed, so the order is ascending but not strictly so.
  for (int i = 1; i < count; i++) EXPECT_LE(sizes[i - 1], sizes[i]);
  mem_free_and_null(&sizes);
  EXPECT_EQ(xfont_sizes(PStr("NoSuchFamily").b, &count), nullptr);
  EXPECT_EQ(count, -1);
  for (const char *family :
       {"Times-Bold", "Courier-BoldOblique", "Symbol", "NewCenturySchlbk-Italic"})
    EXPECT_NE(xfont_find(PStr(family).b, 12), nullptr) << family;
}

TEST_F(ScreenFontTest, ZoomScalesTheSizeUnlessItIsNegative) {
  port_.zoom_percent = 150;
  ASSERT_EQ(select("Helvetica", 10), 1);
  // The cached size is in hundredths of a point with the zoom applied: 10 * 100 * 150 / 100 =
  // 1500.
  EXPECT_EQ(port_.cached_font, 1500);
  // The 15-point font, or the nearest smaller one.
  EXPECT_LE(screen_text.points, 15);
  EXPECT_GE(screen_text.points, 12);
  EXPECT_NE(current_x_font().find("-adobe-helvetica-medium-r-normal--"), std::string::npos);
  // A negative size means that many points whatever the zoom, so -10 at 150 percent caches 1000.
  ASSERT_EQ(select("Helvetica", -10), 1);
  EXPECT_EQ(port_.cached_font, 1000);
  EXPECT_EQ(screen_text.points, 10);
  // A fraction the zoomed device leaves is added once.
  screen_text.size_fraction = 50;
  ASSERT_EQ(select("Helvetica", 10), 1);
  // The fraction is in hundredths of a point and is added before the zoom: 1050 * 150 / 100 =
  // 1575. Selecting uses it up, so it is 0 afterwards.
  EXPECT_EQ(port_.cached_font, (1000 + 50) * 150 / 100);
  EXPECT_EQ(screen_text.size_fraction, 0);
}

// A port whose screen pixels stand for another resolution than the
// display's (a 72-dpi page drawn in pixels) takes the X size that gives
// its pixels, and measures that face's pixels as its own units: text is
// as wide on the page as its metrics say.
TEST_F(ScreenFontTest, APortsOwnScreenResolutionChoosesTheFace) {
  ASSERT_EQ(xdisplay.dpi_x, 100);  // the tests' Xvfb: 100-dpi faces of 8 to 24 points
  // The X size aimed at is size * zoom / 100 * resolution / 100 on this 100-dpi display. 18 points
  // at 72 dpi come to 12.96 and take the 12-point face; 24 points come to 17.28 and take the
  // 18-point face, which is nearer than a smaller one.
  struct Case {
    int32_t resolution;  // the port's, and its screen's at zoom 100
    int16_t zoom;
    int16_t size;
    int points;  // the X face's
  } const cases[] = {
      {0, 100, 18, 18},  // the display's resolution: the size itself
      {100, 150, 12, 18}, {72, 100, 18, 12}, {72, 200, 9, 12},
      {72, 100, 24, 18},  {150, 100, 8, 12}, {96, 100, 18, 18},
  };
  for (const Case &c : cases) {
    const int32_t dpi = c.resolution != 0 ? c.resolution : xdisplay.dpi_x;
    // The first four cases all come to a zoomed size of 1800 (18 * 100, 12 * 150, 18 * 100 and 9 *
    // 200), so the cached size is dropped to make each of them choose afresh.
    port_.cached_font = -1;
    port_.zoom_percent = c.zoom;
    port_.resolution_x = port_.resolution_y = dpi;
    port_.zoomed_resolution_x = port_.zoomed_resolution_y = port_zoomed_resolution(c.zoom, dpi);
    // Zero stands for the display's own resolution, as it does in the port that SetUp prepares.
    port_.zoomed_screen_resolution_x = port_.zoomed_screen_resolution_y =
        c.resolution != 0 ? port_zoomed_resolution(c.zoom, dpi) : 0;
    ASSERT_EQ(select("Helvetica", c.size), 1);
    EXPECT_EQ(screen_text.points, c.points) << dpi << " " << c.zoom << " " << c.size;
    const PStr text("Chart");
    EXPECT_EQ(xdev_text_width(text.b), XTextWidth(screen_text.x_font, "Chart", 5))
        << dpi << " " << c.zoom << " " << c.size;
  }
}

TEST_F(ScreenFontTest, StylesPickTheFaceAndUnknownFamiliesFallBackToHelvetica) {
  ASSERT_EQ(select("Times-Roman", 12, FONT_STYLE_BOLD | FONT_STYLE_ITALIC), 1);
  EXPECT_NE(current_x_font().find("-adobe-times-bold-i-normal--"), std::string::npos);
  ASSERT_EQ(select("NoSuchFamily", 12), 1);
  EXPECT_NE(current_x_font().find("-adobe-helvetica-medium-r-normal--"), std::string::npos);
  // The fallback changes only the X face; the port keeps the name that was asked for.
  EXPECT_EQ(text_of(port_.font_name), "NoSuchFamily");
}

TEST_F(ScreenFontTest, TheSubstitutionListRenamesAndRestyles) {
  // Arial is drawn as bold Times; Plain as Courier only when neither bold
  // nor italic is asked for.
  ASSERT_EQ(font_subst_add(PStr("Arial").b, PStr("Times-Roman").b, nullptr, PStr("B").b), 1);
  // The third argument lists styles that rule the entry out, and the fourth gives styles to add.
  // Null leaves either one open.
  ASSERT_EQ(font_subst_add(PStr("Plain").b, PStr("Courier").b, PStr("bi").b, nullptr), 1);
  // The lower-case name still finds the entry for Arial, so matching ignores case.
  ASSERT_EQ(select("arial", 12), 1);
  EXPECT_EQ(text_of(port_.font_name), "Times-Roman");
  EXPECT_EQ(port_.font_style, FONT_STYLE_BOLD);
  EXPECT_NE(current_x_font().find("-adobe-times-bold-r-normal--"), std::string::npos);
  ASSERT_EQ(select("Plain", 12), 1);
  EXPECT_NE(current_x_font().find("-adobe-courier-medium-r-normal--"), std::string::npos);
  // Italic rules the Courier entry out, so the name stays Plain and the unknown family falls back
  // to Helvetica, here in its oblique face.
  ASSERT_EQ(select("Plain", 12, FONT_STYLE_ITALIC), 1);
  EXPECT_EQ(text_of(port_.font_name), "Plain");
  EXPECT_NE(current_x_font().find("-adobe-helvetica-medium-o-normal--"), std::string::npos);
  // The list is global; left in place, it would rename fonts in later tests.
  font_subst_free_all();
}

TEST_F(ScreenFontTest, CourierLosesTheOutlineStyle) {
  ASSERT_EQ(select("Courier", 12, FONT_STYLE_OUTLINE | FONT_STYLE_BOLD), 1);
  EXPECT_EQ(port_.font_style, FONT_STYLE_BOLD);
  EXPECT_EQ(screen_text.outline_adjust, 0);
  // 23 is 31 without the bit of value 8. The match ignores case and accepts a face suffix after
  // the family name, but the shorter "Cour" doesn't count as Courier and keeps the full mask.
  EXPECT_EQ(font_allowed_styles(PStr("courier-bold").b), 23);
  EXPECT_EQ(font_allowed_styles(PStr("Helvetica").b), 31);
  EXPECT_EQ(font_allowed_styles(PStr("Cour").b), 31);
}

TEST_F(ScreenFontTest, AnUnchangedRequestReturnsAtOnce) {
  ASSERT_EQ(select("Helvetica", 12), 1);
  // The counter goes up with calls through the X layer, so an equal count shows that the second
  // request made none. The changed case of the name doesn't make it a new request.
  uint64_t calls = xl_call_count;
  ASSERT_EQ(select("helvetica", 12), 1);
  EXPECT_EQ(xl_call_count, calls);
}

TEST_F(ScreenFontTest, TheFiftyFirstFontEvictsTheLeastLoadedAfterSlotZero) {
  // The table must start empty, so that the selections below fill its slots in order.
  font_free_all();
  struct Choice {
    const LenString *family;
    int points;
  };
  std::vector<Choice> choices;
  for (XFontFamily *f = xfont_families; f != nullptr; f = f->next) {
    for (XFontSize *s = f->sizes; s != nullptr; s = s->next) {
      s->load_count = 0;
      // Only nodes that a lookup really returns are kept. Another node of the same family and size
      // would never be loaded, and the table would then end up short of entries.
      if (xfont_find(f->x_family, s->points) == s) choices.push_back({f->x_family, s->points});
    }
  }
  ASSERT_GT(choices.size(), static_cast<size_t>(XFONT_LOADED_MAX + 1));
  for (int i = 0; i < XFONT_LOADED_MAX; i++) xfont_select(choices[i].family, choices[i].points);
  for (XFontSize *node : xfont_loaded) ASSERT_NE(node, nullptr);
  XFontSize *first = xfont_loaded[0], *second = xfont_loaded[1], *third = xfont_loaded[2];
  first->load_count = 0;   // slot 0 is never given up
  // With slot 0 exempt and slot 1 ahead, the remaining slots tie on their load count. The first of
  // them, slot 2, has to go.
  second->load_count = 5;  // loaded more often than the others
  const Choice &next = choices[XFONT_LOADED_MAX];
  xfont_select(next.family, next.points);
  EXPECT_EQ(xfont_loaded[0], first);
  EXPECT_EQ(xfont_loaded[1], second);
  // Eviction closes the X font but leaves the node in the catalogue, so it can still be inspected
  // here and loaded again later.
  EXPECT_EQ(third->x_font, nullptr);
  EXPECT_EQ(xfont_loaded[2], xfont_find(next.family, next.points));
  EXPECT_EQ(screen_text.x_font, xfont_loaded[2]->x_font);
  // The device's own fonts went: start it afresh for what follows.
  test_device_stop();
  ASSERT_TRUE(test_device_start(XVFB_TRUECOLOR));
}

TEST_F(ScreenFontTest, MetricsComeFromTheXFontInThePortsUnit) {
  ASSERT_EQ(select("Helvetica", 12), 1);
  const XFontStruct *font = screen_text.x_font;
  ASSERT_NE(font, nullptr);
  PStr hello("Hello");
  // XTextWidth takes a non-const font although it only reads it, hence the cast.
  int width = XTextWidth(const_cast<XFontStruct *>(font), "Hello", 5);
  EXPECT_EQ(xdev_text_width(hello.b), width);
  EXPECT_EQ(xdev_char_width('H'), XTextWidth(const_cast<XFontStruct *>(font), "H", 1));
  EXPECT_EQ(xdev_font_ascent(), font->max_bounds.ascent);
  EXPECT_EQ(xdev_font_descent(), font->max_bounds.descent);
  EXPECT_EQ(xdev_font_height(), font->max_bounds.ascent + font->max_bounds.descent);
  EXPECT_EQ(xdev_font_leading(), 1);
  EXPECT_EQ(xdev_font_body_height(), 10);
  EXPECT_EQ(xdev_font_max_width(), font->max_bounds.width);
  // At twice the screen's resolution, twice the pixels; in twips, 1440
  // to the inch.
  port_.resolution_x = 2 * xdisplay.dpi_x;
  EXPECT_EQ(xdev_text_width(hello.b), 2 * width);
  // Screen units ignore the port's resolution, which is still doubled here, so the width is back
  // to plain pixels.
  port_.metric_unit = METRIC_UNIT_SCREEN;
  EXPECT_EQ(xdev_text_width(hello.b), width);
  port_.metric_unit = METRIC_UNIT_TWIPS;
  EXPECT_EQ(xdev_text_width(hello.b), pixels_to_twips(xdisplay.dpi_x, width));
  port_.metric_unit = METRIC_UNIT_PORT;
  port_.resolution_x = xdisplay.dpi_x;
  // Shadow and outline widen every text.
  ASSERT_EQ(select("Helvetica", 12, FONT_STYLE_SHADOW | FONT_STYLE_OUTLINE), 1);
  // One pixel comes from the shadow and one from the outline.
  EXPECT_EQ(xdev_text_width(hello.b), width + 1 + 1);
}

TEST_F(ScreenFontTest, OutlineMetricsFollowThePrintedPage) {
  port_.metric_source = METRIC_SOURCE_OUTLINE;
  // The metric source is set before selecting, because it is the selection that attaches the
  // outline font to the port.
  ASSERT_EQ(select("Helvetica", 12), 1);
  ASSERT_NE(port_.outline_font, nullptr);
  EXPECT_EQ(text_of(port_.outline_font->name), "Helvetica");
  const OutlineFontRecord &r = *port_.outline_font;
  int32_t units = r.widths['H'] + r.widths['e'] + 2 * r.widths['l'] + r.widths['o'];
  EXPECT_EQ(units, 722 + 556 + 2 * 222 + 556);
  // Widths are in thousandths of the font size and a point is 1/72 inch, hence 72000. "Hello" has
  // 2278 units, so at 12 points and 100 dpi it measures 37.97, rounded to 38; at 1440 to the inch
  // it measures 546.72, rounded to 547.
  auto scaled = [](int32_t u, int res) {
    return static_cast<int32_t>(12.0 * u * res / 72000 + 0.5);
  };
  EXPECT_EQ(xdev_text_width(PStr("Hello").b), scaled(units, xdisplay.dpi_x));
  EXPECT_EQ(xdev_font_ascent(), scaled(r.ascent, xdisplay.dpi_y));
  EXPECT_EQ(xdev_font_leading(), scaled(100, xdisplay.dpi_y));
  port_.metric_unit = METRIC_UNIT_TWIPS;
  EXPECT_EQ(xdev_text_width(PStr("Hello").b), scaled(units, 1440));
  // The X font still draws.
  EXPECT_NE(screen_text.x_font, nullptr);
}

// A face without an opened outline file measures as its X font, never as
// one device unit.
TEST_F(ScreenFontTest, OutlineMetricsWithoutAnOutlineFontFollowTheScreenFont) {
  ASSERT_EQ(select("Helvetica", 12), 1);
  const int32_t screen = xdev_text_width(PStr("Hello").b);
  ASSERT_GT(screen, 1);
  port_.metric_source = METRIC_SOURCE_OUTLINE;
  // Changed after the selection and without a new one, so the port asks for outline metrics while
  // it has no outline font to take them from.
  port_.outline_font = nullptr;
  EXPECT_EQ(xdev_text_width(PStr("Hello").b), screen);
  EXPECT_EQ(xdev_font_ascent(), port_.font_ascent);
}

TEST_F(ScreenFontTest, PlainTextInksOnlyItsBoxAndMovesThePen) {
  ASSERT_EQ(select("Helvetica", 12), 1);
  int width = xdev_text_width(PStr("Hello").b);
  port_.pen_h = 0;
  draw("Hello", 10, 50);
  // The run moves the pen on from pen_h by the text's width; the x passed to draw doesn't enter
  // into it.
  EXPECT_EQ(port_.pen_h, width);
  std::vector<std::pair<int, int>> points = inked();
  ASSERT_FALSE(points.empty());
  const XFontStruct *f = screen_text.x_font;
  for (auto [x, y] : points) {
    EXPECT_GE(x, 10);
    // One column beyond the advance is allowed for a glyph that overhangs it.
    EXPECT_LT(x, 10 + width + 1);
    // The limits count from 51 because the text lands one row below the 50 passed in.
    EXPECT_GE(y, 51 - f->max_bounds.ascent);
    EXPECT_LE(y, 51 + f->max_bounds.descent);
  }
}

TEST_F(ScreenFontTest, UnderlineRunsTheWholeWidth) {
  ASSERT_EQ(select("Helvetica", 12, FONT_STYLE_UNDERLINE), 1);
  int width = xdev_text_width(PStr("Hello").b);
  draw("Hello", 10, 50);
  int row = 50 + screen_text.underline_position;
  std::vector<std::pair<int, int>> points = inked();
  int on_row = 0;
  for (auto [x, y] : points)
    if (y == row && x >= 10 && x < 10 + width) on_row++;
  // A pixel is listed once, so a count equal to the width means that the underline has no gap.
  EXPECT_EQ(on_row, width);
}

TEST_F(ScreenFontTest, ShadowMovesThePenByOneTextWidth) {
  auto rightmost = []() {
    int right = 0;
    for (auto [x, y] : inked()) right = std::max(right, x);
    return right;
  };
  ASSERT_EQ(select("Helvetica", 12), 1);
  int plain = xdev_text_width(PStr("Hi").b);
  draw("Hi", 10, 50);
  int plain_right = rightmost();
  // rightmost looks at the whole pixmap, so the plain text must be gone before the shadowed text
  // is measured.
  clear();
  ASSERT_EQ(select("Helvetica", 12, FONT_STYLE_SHADOW), 1);
  port_.pen_h = 0;
  draw("Hi", 10, 50);
  // The plain width was measured before the shadow style was chosen, so the pen leaves out the
  // extra column that the shadow covers.
  EXPECT_EQ(port_.pen_h, plain);
  EXPECT_EQ(screen_text.shadow_offset, 1);
  EXPECT_EQ(rightmost(), plain_right + 1);  // the shadow lies right of the text
}

TEST_F(ScreenFontTest, PrinterFontMatch) {
  EXPECT_EQ(printer_font_match(PStr("Helvetica").b), 3);
  EXPECT_EQ(printer_font_match(PStr("times-roman").b), 3);
  // A mere prefix of a known name is not a match and gives -1, just like an unknown family.
  EXPECT_EQ(printer_font_match(PStr("Helv").b), -1);
  EXPECT_EQ(printer_font_match(PStr("Garamond").b), -1);
}

// A stand-in outline engine: every glyph is one span of 5 pixels, 5 rows
// above the baseline.
Type1Font stand_in_font{};
GlyphSegment stand_in_span = {0, 0, 4, 0};  // x1 inclusive
OutlineGlyph stand_in_glyph = {&stand_in_span, 1, 0, 5, 5, 1};
int stand_in_open(OutlineFontRecord *r) {
  r->font = &stand_in_font;
  return 1;
}
// Only drops the pointer, since the font is static and must not be freed.
void stand_in_close(OutlineFontRecord *r) { r->font = nullptr; }
// Names no glyph for any code, so a font that uses its own encoding has nothing to draw.
const char *stand_in_encoding(int) { return ".notdef"; }
int stand_in_prepare(int, const double *, OutlineFontRecord *) { return 1; }
int stand_in_render(const char *) { return 1; }
// Hands out the same static glyph each time, so the caller must not free it.
OutlineGlyph *stand_in_take() { return &stand_in_glyph; }
const OutlineEngineOps kStandIn = {stand_in_open,    stand_in_close,  stand_in_encoding,
                                   stand_in_prepare, stand_in_render, stand_in_take};

class OutlineTextTest : public ScreenFontTest {
 protected:
  void SetUp() override {
    ScreenFontTest::SetUp();
    outline_engine_ops = &kStandIn;
    port_.font_kind = FONT_KIND_OUTLINE;
  }
  void TearDown() override {
    for (OutlineFontRecord *r = outline_fonts; r != nullptr; r = r->next)
      if (r->font == &stand_in_font) r->font = nullptr;
    outline_engine_ops = &type1_engine_ops;
    ScreenFontTest::TearDown();
  }
};

TEST_F(OutlineTextTest, GlyphsAreFilledThroughTheStippleAtTheirPlaces) {
  ASSERT_EQ(select("Helvetica", 12), 1);
  port_.pen_h = 0;
  draw("AB", 10, 60);
  int dpi = xdisplay.dpi_x;
  int advance_a = static_cast<int>(12.0 * 667 * dpi / 72000 + 0.5);
  // Widths are added up before rounding. At 100 dpi A ends at 11.12, rounded to 11, and AB at
  // 22.23, rounded to 22.
  int advance_ab = static_cast<int>(12.0 * (667 + 667) * dpi / 72000 + 0.5);
  EXPECT_EQ(port_.pen_h, advance_ab);
  std::vector<std::pair<int, int>> want;
  // Row 56 is 60 + 1 - 5: the baseline is one row below the position given and the glyph's top
  // lies five rows above it. At 100 dpi the spans cover columns 10 to 14 and 21 to 25.
  for (int x = 10; x < 15; x++) want.emplace_back(x, 56);
  for (int x = 10 + advance_a; x < 15 + advance_a; x++) want.emplace_back(x, 56);
  // Puts the expectation in the order inked returns, by row and then by column.
  std::sort(want.begin(), want.end(), [](auto a, auto b) {
    return a.second != b.second ? a.second < b.second : a.first < b.first;
  });
  EXPECT_EQ(inked(), want);
}

TEST_F(OutlineTextTest, ACodeWithoutAGlyphStillAdvances) {
  ASSERT_EQ(select("Symbol", 12), 1);  // its own encoding: every code is ".notdef" here
  ASSERT_FALSE(port_.outline_font->standard_encoding);
  port_.pen_h = 0;
  draw("a", 10, 60);
  EXPECT_TRUE(inked().empty());
  // The pen moves by the width from the font's metrics, which doesn't depend on a glyph being
  // found.
  EXPECT_EQ(
      port_.pen_h,
      static_cast<int>(12.0 * port_.outline_font->widths['a'] * xdisplay.dpi_x / 72000 + 0.5));
}

TEST_F(OutlineTextTest, WithoutTheFontFileSelectionFails) {
  outline_engine_ops = &type1_engine_ops;
  for (OutlineFontRecord *r = outline_fonts; r != nullptr; r = r->next)
    if (r->font == &stand_in_font) r->font = nullptr;
  OutlineFontRecord *helvetica = nullptr;
  for (OutlineFontRecord *r = outline_fonts; r != nullptr; r = r->next)
    if (text_of(r->name) == "Helvetica") helvetica = r;
  ASSERT_NE(helvetica, nullptr);
  type1_close_font(helvetica);  // an earlier test may have loaded it
  char *path = helvetica->font_path;
  char missing[] = "/nonexistent/font.t1";
  // The record only borrows this local array, so its own path must be put back before the test
  // ends.
  helvetica->font_path = missing;
  // Captures what the failed load writes to stderr, so it doesn't clutter the test output.
  testing::internal::CaptureStderr();
  EXPECT_EQ(select("Helvetica", 13), 0);
  testing::internal::GetCapturedStderr();
  helvetica->font_path = path;
  EXPECT_EQ(text_of(port_.font_name), "Helvetica");  // the port's fields are already set
}

}  // namespace

namespace {

// Outline text through the Type 1 engine itself, as the print preview
// draws it (font mode bytes 1, 2, 2: outline fonts scaled to the port):
// every character shows ink inside its own advance, filled and in the
// outlined style.
class RasterizedTextTest : public ScreenFontTest {
 protected:
  void SetUp() override {
    ScreenFontTest::SetUp();
    // The font kind makes the engine draw the text and the metric source makes it measure by the
    // same outlines, so ink and advances can be compared. Both are set before a test selects its
    // font.
    port_.font_kind = FONT_KIND_OUTLINE;
    port_.metric_source = METRIC_SOURCE_OUTLINE;
    port_.metric_unit = METRIC_UNIT_ALTERNATE;
  }
  // Ink per character of `text` drawn at (10, 80): the inked pixels whose
  // column lies in the character's advance.
  std::vector<int> ink_per_character(const char *text) {
    port_.pen_h = 0;
    draw(text, 10, 80);
    std::vector<int> counts;
    int units = 0;
    const OutlineFontRecord &r = *port_.outline_font;
    // Turns a running total of width units into a pixel column. The 24.0 is the point size, so the
    // helper is valid only after a 24-point selection. For H with 722 units at 100 dpi, the column
    // goes from 10 to 34.
    auto column = [&](int u) {
      return 10 + static_cast<int>(24.0 * u * xdisplay.dpi_x / 72000 + 0.5);
    };
    std::vector<std::pair<int, int>> points = inked();
    for (const char *c = text; *c != '\0'; c++) {
      // The ranges are half-open and share their borders, so a pixel counts for at most one
      // character. The cast keeps codes above 127 from becoming negative indexes.
      int from = column(units), to = column(units + r.widths[static_cast<unsigned char>(*c)]);
      counts.push_back(static_cast<int>(std::count_if(points.begin(), points.end(), [&](auto p) {
        return p.first >= from && p.first < to && p.second < 80 + 10;
      })));
      units += r.widths[static_cast<unsigned char>(*c)];
    }
    // Leaves a white pixmap, so a second run in the same test doesn't count this run's ink.
    clear();
    return counts;
  }
};

TEST_F(RasterizedTextTest, EveryCharacterShowsInkFilledAndOutlined) {
  ASSERT_EQ(select("Helvetica", 24), 1);
  std::vector<int> filled = ink_per_character("HOxg");
  ASSERT_EQ(select("Helvetica", 24, FONT_STYLE_OUTLINE), 1);
  std::vector<int> outlined = ink_per_character("HOxg");
  for (size_t i = 0; i < filled.size(); i++) {
    // The minimum is well above zero, so a few stray pixels don't pass for a character.
    EXPECT_GT(filled[i], 20) << i;
    EXPECT_GT(outlined[i], 10) << i;
  }
  EXPECT_LT(outlined[0], filled[0] * 2);  // edges only, not a filled box
}

}  // namespace
