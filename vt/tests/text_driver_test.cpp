// The text driver on the recording device: fonts and their fallback to
// the default face, metrics in twips, measuring; and text turned in a box
// by three shears, checked against stored bitmaps.
#include "vt/graphics/text_driver.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/mem_fault.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "graphics/port.h"
#include "testsupport/recording_device.h"
#include "vt/graphics/glyph_coverage.h"
#include "vt/graphics/rotated_text.h"
#include "vt/tests/vt_fixture.h"
#include "vt/window/window.h"

namespace {

using Rows = std::vector<std::string>;

// The text every device below renders: an F, 6 pixels by 8.
const Rows kLetterF = {"######", "#.....", "#.....", "#####.",
                       "#.....", "#.....", "#.....", "#....."};

// What the test device does besides recording.
struct TestDevice {
  // Two places, so that a test can refuse the default face along with the one it asks for.
  std::string refused[2];  // faces set_font refuses
  bool transforms = false;
  Rows drawn;  // the last bitmap drawn
  Point drawn_at{};
};
// The device operations below are lambdas without captures and cannot reach the fixture, so their
// settings and results live in this global; SetUp resets it for each test.
TestDevice device;

// The first element is the length and the characters follow without needing a terminator; a null
// string gives an empty name.
std::string name_of(const LenString *s) {
  return s != nullptr ? std::string(reinterpret_cast<const char *>(s + 1), s[0]) : std::string();
}

// 0 without memory, as the host's rendering would answer.
int fill_bitmap(GlyphBitmap *b, const Rows &rows) {
  // The width comes from the first row, so rows must not be empty and the others must not be
  // longer than the first.
  if (!glyph_bitmap_alloc(b, static_cast<int32_t>(rows[0].size()),
                          static_cast<int32_t>(rows.size())))
    return 0;
  // Only the "#" pixels are written; the rest rely on the bitmap starting out blank.
  for (size_t y = 0; y < rows.size(); y++)
    for (size_t x = 0; x < rows[y].size(); x++)
      if (rows[y][x] == '#') glyph_bitmap_set(b, static_cast<int32_t>(x), static_cast<int32_t>(y));
  return 1;
}

// The reverse of fill_bitmap, so that a drawn bitmap can be compared with, and printed as, rows of
// text.
Rows rows_of(const GlyphBitmap *b) {
  Rows rows(b->rows, std::string(b->width, '.'));
  for (int32_t y = 0; y < b->rows; y++)
    for (int32_t x = 0; x < b->width; x++)
      if (glyph_bitmap_pixel(b, x, y)) rows[y][x] = '#';
  return rows;
}

DeviceOps test_device_ops() {
  DeviceOps t = recording_device_ops();
  // Keeps the plain recording operations from the first call, taken before t is changed. Each
  // replacement below calls its counterpart here first and then gives its own answer.
  static DeviceOps recording = t;
  // The request is recorded before it is judged, so refused faces appear in fonts_sent() too.
  t.set_font = [](const FontRequest *r) {
    recording.set_font(r);
    const std::string face = name_of(r->name);
    return face == device.refused[0] || face == device.refused[1] ? 0 : 1;
  };
  // The letters of the text do not matter: an empty text yields 0 and no bitmap, and other texts
  // yield the F.
  t.text_to_bitmap = [](GlyphBitmap *b, const LenString *s) {
    recording.text_to_bitmap(b, s);
    if (s[0] == 0) return 0;
    return fill_bitmap(b, kLetterF);
  };
  t.draw_bitmap = [](const GlyphBitmap *b, const Point *p) {
    recording.draw_bitmap(b, p);
    // Copied pixel by pixel, because the bitmap belongs to the caller and may be gone when the
    // test looks.
    device.drawn = rows_of(b);
    device.drawn_at = *p;
    return 1;
  };
  t.can_transform_text = [] {
    recording.can_transform_text();
    return device.transforms ? 1 : 0;
  };
  return t;
}

// Puts the test device in place of the screen device and a port at 96 dpi in place of the current
// one, then attaches a text driver to a window. What the driver asks of the device ends up in
// recorded_calls, while recording_char_width and recording_metric set what it hears back. All of
// these are globals, so SetUp saves or resets them and TearDown puts them back.
class TextDriverTest : public vt_test::VtTest {
 protected:
  void SetUp() override {
    VtTest::SetUp();
    // The default face's name comes from these messages, so they must be loaded before
    // default_face() or a fallback looks it up.
    ASSERT_EQ(msg_load_core_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/coremsgs.dat", nullptr)), 1);
    device = TestDevice{};
    // Saved before the table is overwritten below; the other way round, TearDown would restore the
    // test device.
    saved_table_ = device_tables[DEVICE_SCREEN];
    saved_ops_ = dev_ops;
    device_tables[DEVICE_SCREEN] = test_device_ops();
    dev_ops = &device_tables[DEVICE_SCREEN];
    saved_port_ = current_port;
    // At 96 dpi and 100% a pixel is 1440 / 96 = 15 twips.
    port_.resolution_x = port_.resolution_y = 96;
    port_.zoomed_resolution_x = port_.zoomed_resolution_y = 96;
    port_.zoom_percent = 100;
    port_.font_size = 10;
    current_port = &port_;
    recorded_calls.clear();
    recording_char_width = 0;
    // Slot 16: the F stands two rows below its baseline.
    recording_metric = 2;
    // A driver without a window selects no font, so every test that sets one depends on this.
    driver_.SetChart(&window_);
  }
  void TearDown() override {
    // port_ dies with the fixture, so the global must stop pointing to it.
    current_port = saved_port_;
    device_tables[DEVICE_SCREEN] = saved_table_;
    dev_ops = saved_ops_;
    recorded_calls.clear();
    recording_char_width = 0;
    recording_metric = 10;
    msg_set_core_sections(nullptr, 0, nullptr, 0, nullptr, 0);
    VtTest::TearDown();
  }

  static std::string default_face() { return name_of(msg_lookup(MSG_HELP_FONT0)); }
  // Slot 10 is the record of set_font; the faces come in the order they were asked for, with
  // repeats kept.
  static std::vector<std::string> fonts_sent() {
    std::vector<std::string> faces;
    for (const DeviceCall &call : recorded_calls)
      if (call.slot == 10) faces.push_back(call.text);
    return faces;
  }
  static int count_slot(int slot) {
    int n = 0;
    for (const DeviceCall &call : recorded_calls) n += call.slot == slot ? 1 : 0;
    return n;
  }

  Port port_{};
  Port *saved_port_ = nullptr;
  DeviceOps saved_table_{};
  DeviceOps *saved_ops_ = nullptr;
  VtWindow window_;
  // Declared after window_, so it is destroyed first, while the window it is attached to still
  // exists.
  VtTextDriver driver_;
};

VtFont font_named(const char *face) { return VtFont(face, 10.0f, 0, 0, VtColor::Black); }

// The device reports 10 pixels for each metric, which gives 10 x 15 = 150 twips; GetDeviceMetrics
// keeps the unscaled 10.
TEST_F(TextDriverTest, SelectsAFontAndKeepsItsMetricsInTwips) {
  recording_metric = 10;
  VtFont times = font_named("Times");
  EXPECT_EQ(driver_.SetFont(times), VT_OK);
  EXPECT_EQ(driver_.GetStatus(), VT_OK);
  EXPECT_EQ(fonts_sent(), std::vector<std::string>{"Times"});
  EXPECT_FLOAT_EQ(driver_.GetTwipsPerPixel(), 15.0f);
  const VtFontMetrics *m = driver_.GetFontMetrics();
  for (float value : {m->ascent, m->capHeight, m->descent, m->lineHeight, m->leading})
    EXPECT_FLOAT_EQ(value, 150.0f);
  EXPECT_FLOAT_EQ(driver_.GetDeviceMetrics().lineHeight, 10.0f);
  EXPECT_EQ(driver_.GetFont()->IsSame(&times), 1);
}

TEST_F(TextDriverTest, AMissingFaceFallsBackToTheDefaultFace) {
  device.refused[0] = "Missing";
  EXPECT_EQ(driver_.SetFont(font_named("Missing")), VT_FONT_SUBSTITUTED);
  EXPECT_EQ(driver_.GetStatus(), VT_FONT_SUBSTITUTED);
  EXPECT_EQ(fonts_sent(), (std::vector<std::string>{"Missing", default_face()}));
  // The driver takes on the substitute's name, so a caller asking for the font sees the face
  // really in use.
  EXPECT_EQ(std::string(driver_.GetFont()->GetName()->GetText()), default_face());
}

// A refused default face must not lead to another fallback: the device sees exactly two requests.
TEST_F(TextDriverTest, WithoutTheDefaultFaceTooTheFontIsUnavailableAfterOneTry) {
  device.refused[0] = "Missing";
  device.refused[1] = default_face();
  EXPECT_EQ(driver_.SetFont(font_named("Missing")), VT_FONT_UNAVAILABLE);
  EXPECT_EQ(driver_.GetStatus(), VT_FONT_UNAVAILABLE);
  EXPECT_EQ(fonts_sent(), (std::vector<std::string>{"Missing", default_face()}));
}

TEST_F(TextDriverTest, NoFaceOrNoWindowSelectsNothing) {
  VtFont nameless = font_named("Times");
  nameless.ResetName();
  // A good font goes first, so that the zero metrics below show the nameless one clearing them
  // instead of keeping those of "Times".
  ASSERT_EQ(driver_.SetFont(font_named("Times")), VT_OK);
  EXPECT_EQ(driver_.SetFont(nameless), VT_OK);
  EXPECT_TRUE(driver_.GetFont()->HasNoName());
  EXPECT_FLOAT_EQ(driver_.GetFontMetrics()->lineHeight, 0.0f);
  VtTextDriver unattached;
  // Drops the calls made for driver_, leaving the list to show only what the unattached driver
  // sends.
  recorded_calls.clear();
  EXPECT_EQ(unattached.SetFont(font_named("Times")), VT_OK);
  EXPECT_TRUE(recorded_calls.empty());
  EXPECT_TRUE(unattached.GetFont()->HasNoName());
}

TEST_F(TextDriverTest, MeasuresTheHostWidthInThePortsTerms) {
  recording_char_width = 7;
  EXPECT_FLOAT_EQ(driver_.MeasureText("abc", 0, 0), 21.0f);
  // Cut to 253 characters.
  EXPECT_FLOAT_EQ(driver_.MeasureText(std::string(300, 'x').c_str(), 0, 0), 253 * 7.0f);
  // A port zoomed to 200% at 192 dpi: back to the base resolution, then
  // the zoom.
  port_.zoom_percent = 200;
  port_.zoomed_resolution_x = 192;
  // The host's 3 x 7 = 21 becomes 21 x 96 / 192 = 10.5 at the base resolution and 10.5 x 200 / 100
  // = 21 with the zoom, so the two steps cancel out.
  EXPECT_FLOAT_EQ(driver_.MeasureText("abc", 0, 0), 21.0f);
  EXPECT_EQ(driver_.GetTextExtent("abc", 0).x, 21);
}

TEST_F(TextDriverTest, TheNullTextDriverMeasuresNothing) {
  // With a nonzero width a driver that did ask the device would measure 21, so the zeros below
  // mean something.
  recording_char_width = 7;
  VtNullTextDriver &null_driver = VtNullTextDriver::Instance;
  EXPECT_EQ(null_driver.GetTextExtent("abc", 0), VtPoint2i(0, 0));
  EXPECT_FLOAT_EQ(null_driver.MeasureText("abc", 0, 0), 0.0f);
  EXPECT_TRUE(recorded_calls.empty());
}

TEST_F(TextDriverTest, KerningAndTheGlyphCacheStartEmpty) {
  ASSERT_EQ(driver_.SetFont(font_named("Times")), VT_OK);
  EXPECT_EQ(driver_.GetKerning('A', 'V'), 0);
  EXPECT_EQ(driver_.ClearGlyphCache(), 0);
  EXPECT_EQ(driver_.Glyphs().GetCount(), 0u);
}

// A box for a text of `length` by `height` pixels whose baseline starts at
// (100, 100) and turns `degrees` counter-clockwise on the screen.
void turned_box(VtPath2i *box, double degrees, float length = 60, float height = 20) {
  ASSERT_EQ(vt_turned_text_box(box, VtPoint2f(100, 100), degrees, length, height), VT_OK);
}

// Draws into a fresh 60 by 20 box and passes the result on: 1 when drawn, 0 when memory runs out.
// What was drawn is left in device.
int draw_turned(double degrees) {
  VtPath2i box;
  turned_box(&box, degrees);
  VtGlyphBitmap bitmap;
  return draw_rotated_text(&bitmap, "F", box);
}

TEST_F(TextDriverTest, HorizontalTextInARectangleIsDrawnUnchangedOnItsBaseline) {
  // At 0 degrees no shear changes the pixels, so the F must come out exactly as the device
  // rendered it.
  ASSERT_EQ(draw_turned(0), 1);
  EXPECT_EQ(device.drawn, kLetterF);
  // Centred on the baseline's middle (130, 100), raised by half the 6 by 8
  // bitmap less the descent of 2: rows 94 to 101, the baseline below row 99.
  EXPECT_EQ(device.drawn_at.h, 127);
  EXPECT_EQ(device.drawn_at.v, 94);
}

// The stored bitmaps: per angle a line "angle A at V H", then the rows,
// then a blank line.
std::map<int, std::pair<Point, Rows>> stored_goldens() {
  // A file that cannot be opened gives an empty map, which the caller's count check catches.
  std::ifstream in(VORLA_TEST_DATA_DIR "/rotated_text.txt");
  std::map<int, std::pair<Point, Rows>> goldens;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream head(line);
    std::string word, at;
    int angle;
    Point p{};
    // The vertical coordinate stands before the horizontal one. Lines that do not have this form
    // are skipped, so other text between the blocks does no harm.
    if (!(head >> word >> angle >> at >> p.v >> p.h) || word != "angle") continue;
    Rows rows;
    while (std::getline(in, line) && !line.empty()) rows.push_back(line);
    goldens[angle] = {p, rows};
  }
  return goldens;
}

TEST_F(TextDriverTest, TurnedBitmapsMatchTheStoredOnes) {
  const auto goldens = stored_goldens();
  // Without this check an empty map would let the loop below pass without comparing anything.
  ASSERT_EQ(goldens.size(), 3u);
  for (const auto &[angle, golden] : goldens) {
    SCOPED_TRACE(angle);
    ASSERT_EQ(draw_turned(angle), 1);
    EXPECT_EQ(device.drawn, golden.second);
    EXPECT_EQ(device.drawn_at.v, golden.first.v);
    EXPECT_EQ(device.drawn_at.h, golden.first.h);
  }
}

// Makes the n-th allocation fail, for n = 1, 2 and so on, until a run finishes with no failure and
// must draw. Every earlier run must return 0 with nothing drawn, so each allocation on the way is
// tried once.
TEST_F(TextDriverTest, WithoutMemoryTheTurnedTextIsNotDrawn) {
  pending_error = PendingError{};
  for (long n = 1; n < 100; n++) {
    // Otherwise a bitmap from an earlier drawing could pass for one made in this run.
    device.drawn.clear();
    mem_fault_arm(n, false);
    const int result = draw_turned(30);
    // Disarmed before the checks, and its count tells whether the fault was reached at all.
    const long failed = mem_fault_disarm();
    if (failed == 0) {
      EXPECT_EQ(result, 1);
      break;
    }
    EXPECT_EQ(result, 0) << n;
    EXPECT_TRUE(device.drawn.empty()) << n;
  }
  // The failed runs may leave an error pending, which must not carry over into later tests.
  pending_error = PendingError{};
}

TEST_F(TextDriverTest, ABoxWithoutABaselineOrASideDrawsNothing) {
  VtPath2i box;
  for (int corner : {1, 3}) {
    SCOPED_TRACE(corner);
    turned_box(&box, 30);
    // Moving corner 1 onto corner 0 leaves the baseline without length; moving corner 3 there does
    // the same to the side.
    box.At(corner) = box.GetPoint(0);
    recorded_calls.clear();
    VtGlyphBitmap bitmap;
    // The -1 tells an unusable box from the 0 of a drawing that ran out of memory.
    EXPECT_EQ(draw_rotated_text(&bitmap, "F", box), -1);
    EXPECT_EQ(count_slot(45) + count_slot(46) + count_slot(47), 0);
  }
}

TEST_F(TextDriverTest, OnATransformingDeviceTheFittedFontStaysAtFourOrMore) {
  device.transforms = true;
  // "Wide" measures 4 x 100 = 400 pixels for a length of 1, so 10 points would shrink to 0.025 and
  // is held at 4. "ab" measures 2 x 5 = 10 for a length of 40, giving 10 x 40 / 10 = 40. The empty
  // text has no width to divide by and keeps the port's 10.
  struct Case {
    const char *text;
    int32_t char_width;
    float length;
    int16_t size;  // the size last selected (absolute)
  } cases[] = {
      {"Wide", 100, 1, 4},  // fitted to nothing
      {"ab", 5, 40, 40},    // 10 points over 10 pixels, fitted to 40
      {"", 5, 40, 10},      // empty: nothing to fit by
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    recording_char_width = c.char_width;
    recorded_calls.clear();
    VtPath2i box;
    turned_box(&box, 30, c.length);
    VtGlyphBitmap bitmap;
    EXPECT_EQ(draw_rotated_text(&bitmap, c.text, box), 1);
    // Measuring selects a font before the fitted one is known, so only the last request tells the
    // size drawn with. Sizes go to the device negative.
    int16_t last = 0;
    for (const DeviceCall &call : recorded_calls)
      if (call.slot == 10) last = static_cast<int16_t>(call.args[1]);
    EXPECT_EQ(last, -c.size);
    EXPECT_EQ(count_slot(47), 1);
  }
  // The turn and the slant go in tenths of a degree.
  recorded_calls.clear();
  VtPath2i box;
  turned_box(&box, 90);
  VtGlyphBitmap bitmap;
  ASSERT_EQ(draw_rotated_text(&bitmap, "ab", box), 1);
  // The drawing has to be the last call recorded, since the checks below read its arguments from
  // the end of the list.
  ASSERT_EQ(recorded_calls.back().slot, 47);
  // 90 degrees become 900; the box is a true rectangle, so the slant is 0.
  EXPECT_EQ(recorded_calls.back().args[4], 900);
  EXPECT_EQ(recorded_calls.back().args[5], 0);
  // At the baseline's start.
  EXPECT_EQ(recorded_calls.back().args[0], 100);
  EXPECT_EQ(recorded_calls.back().args[1], 100);
}

// Shears refuse what would pass 16-bit sides, a 32767-pixel shift or 64 MB.
TEST(GlyphShearTest, OversizedShearsFailAndLeaveTheBitmap) {
  // The last bitmap takes 8192 x 2048 x 4 bytes, exactly 64 MB, so it can be built but any
  // widening goes over. The others each pass a limit on the shift or on a side.
  struct Case {
    int32_t width, rows;
    double factor;
    bool horizontal;
  } cases[] = {
      {1, 40000, 0.9, true},     // shift 36000
      {65000, 2, 300, true},     // 65750 wide
      {2, 65000, 300, false},    // 65750 high
      {8192, 2048, 0.01, true},  // 8212 x 2048 ints pass 64 MB
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.width);
    VtGlyphBitmap bitmap;
    ASSERT_EQ(glyph_bitmap_alloc(&bitmap.bits, c.width, c.rows), 1);
    glyph_bitmap_set(&bitmap.bits, 0, 0);
    ASSERT_EQ(vt_glyph_bits_to_coverage(&bitmap), 1);
    // The same address after the call shows that a refused shear has not swapped the coverage for
    // a new block.
    const int32_t *coverage = bitmap.coverage;
    const int ok = c.horizontal ? vt_glyph_shear_horizontal(&bitmap, c.factor)
                                : vt_glyph_shear_vertical(&bitmap, c.factor);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(bitmap.coverage, coverage);
    EXPECT_EQ(bitmap.bits.width, c.width);
    EXPECT_EQ(bitmap.bits.rows, c.rows);
  }
}

TEST(GlyphShearTest, AShearWidensTheBitmapAndMovesItsCorner) {
  VtGlyphBitmap bitmap;
  ASSERT_EQ(fill_bitmap(&bitmap.bits, kLetterF), 1);
  ASSERT_EQ(vt_glyph_bits_to_coverage(&bitmap), 1);
  // Turning bits into coverage gives up the bits, whereas turning coverage back into bits, below,
  // keeps the coverage.
  EXPECT_EQ(bitmap.bits.bits, nullptr);
  ASSERT_EQ(vt_glyph_shear_horizontal(&bitmap, 0.5), 1);
  EXPECT_EQ(bitmap.bits.width, 6 + 4 + 1);  // floor(0.5 x 8.5) and one for rounding
  // The corner moves left by the same 4 pixels the shear adds, so the glyph stays where it was
  // relative to its origin.
  EXPECT_EQ(bitmap.h, -4);
  ASSERT_EQ(vt_glyph_coverage_to_bits(&bitmap), 1);
  EXPECT_NE(bitmap.coverage, nullptr);
}

}  // namespace

namespace {

// Glyph outlines as a loader would hand them over: a glyph without
// contours, then one with a two-point straight contour at origin (1.5, -2).
class GlyphBlock {
 public:
  void Int(int32_t v) { Put(&v, 4); }
  // Writes the fraction in 65536ths and then the low 16 bits of the whole part. Rounding down
  // keeps the fraction positive: -1.5 is -2 + 0.5, stored as 32768 and 0xfffe.
  void Fixed(double v) {
    const double whole = std::floor(v);
    Int(static_cast<int32_t>((v - whole) * 65536));
    Int(static_cast<int32_t>(whole) & 0xffff);
  }
  // The cursor adopts the block it is given, so it gets a separate heap copy and not the vector's
  // own storage.
  uint8_t *Copy() const {
    auto *block = static_cast<uint8_t *>(mem_alloc_zero(bytes_.size()));
    memcpy(block, bytes_.data(), bytes_.size());
    return block;
  }
  uint32_t Size() const { return static_cast<uint32_t>(bytes_.size()); }

 private:
  void Put(const void *p, size_t n) {
    bytes_.insert(bytes_.end(), static_cast<const uint8_t *>(p),
                  static_cast<const uint8_t *>(p) + n);
  }
  std::vector<uint8_t> bytes_;
};

TEST(GlyphCursorTest, WalksGlyphsContoursAndPoints) {
  GlyphBlock b;
  // Each glyph starts with its size in bytes: two ints and two fixed numbers make 4 + 4 + 8 + 8 =
  // 24, the whole of a glyph without contours.
  b.Int(24);
  b.Int(0);
  b.Fixed(0);
  b.Fixed(0);
  // The head of 24, then 8 for the contour's two ints and 2 points x 2 coordinates x 8 bytes = 32,
  // 64 in all. The cursor relies on these sizes, so they must match what is appended below.
  b.Int(24 + 8 + 32);
  b.Int(0);
  b.Fixed(1.5);
  b.Fixed(-2);
  // The contour's kind and then its number of points.
  b.Int(1);
  b.Int(2);
  for (double v : {0.25, 3.0, -1.5, 4.0}) b.Fixed(v);
  VtGlyphCursor glyphs;
  glyphs.Adopt(b.Copy(), 2, b.Size());
  glyphs.SelectGlyph(0);
  EXPECT_EQ(glyphs.Contours().GetCount(), 0u);
  glyphs.SelectGlyph(1);
  VtContourCursor &contours = glyphs.Contours();
  ASSERT_EQ(contours.GetCount(), 1u);
  // The argument shifts x only: 1.5 + 10 = 11.5, with y left at -2.
  EXPECT_EQ(contours.GetOrigin(10), VtPoint2f(11.5f, -2.0f));
  contours.SelectContour(0);
  VtPointCursor &points = contours.Points();
  EXPECT_EQ(points.GetKind(), 1);
  ASSERT_EQ(points.GetCount(), 2u);
  EXPECT_EQ(points.GetPoint(0, 0), VtPoint2f(0.25f, 3.0f));
  // The second argument is again added to x: -1.5 + 1 = -0.5.
  EXPECT_EQ(points.GetPoint(1, 1), VtPoint2f(-0.5f, 4.0f));
  // Past the end selects nothing.
  glyphs.SelectGlyph(2);
  EXPECT_EQ(glyphs.Contours().GetCount(), 0u);
  glyphs.Clear();
  EXPECT_EQ(glyphs.GetCount(), 0u);
}

}  // namespace
