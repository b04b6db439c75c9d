// The display driver on the recording device: what each operation sends,
// in which order, and what it leaves out.
#include "vt/graphics/display_driver.h"

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/mem_fault.h"
#include "graphics/port.h"
#include "testsupport/recording_device.h"
#include "vt/base/status.h"
#include "vt/base/string_value.h"
#include "vt/base/vt_memory.h"
#include "vt/graphics/arc.h"
#include "vt/graphics/device_hooks.h"
#include "vt/graphics/host_font.h"
#include "vt/graphics/marker.h"
#include "vt/graphics/pick_target.h"
#include "vt/graphics/text_driver.h"
#include "vt/lib/path.h"
#include "vt/tests/vt_fixture.h"
#include "vt/window/window.h"

namespace {

// Runs a VtDisplayDriver against a recording device and compares the exact calls that reach it.
// The fixture swaps the recorder into the screen's device table, makes a port of resolution 96 at
// 100 percent zoom current and attaches the driver to a window; teardown puts the old table and
// port back. All tests read one shared log, recorded_calls, which keeps growing until it is
// cleared, so a test clears it before each step it wants to see alone. Logged calls carry a slot
// number and arguments, with v before h in coordinates and the driver's origin already added.
class DisplayDriverTest : public vt_test::VtTest {
 protected:
  void SetUp() override {
    VtTest::SetUp();
    saved_table_ = device_tables[DEVICE_SCREEN];
    saved_port_ = current_port;
    recording_device_install(DEVICE_SCREEN);
    port_.resolution_x = port_.zoomed_resolution_x = 96;
    port_.resolution_y = port_.zoomed_resolution_y = 96;
    port_.zoom_percent = 100;
    current_port = &port_;
    // With a fixed width per character, text measures the same on every host: four characters come
    // to 28.
    recording_char_width = 7;
    driver.SetChart(&window_);
    // Installing the recorder and attaching the window may themselves reach the device; clearing
    // last gives each test an empty log.
    recorded_calls.clear();
  }
  void TearDown() override {
    recording_char_width = 0;
    current_port = saved_port_;
    // Some tests replace entries through dev_ops, so the saved table goes back before the screen
    // is selected again; otherwise a replaced entry would leak into later tests.
    device_tables[DEVICE_SCREEN] = saved_table_;
    dev_select(DEVICE_SCREEN);
    VtTest::TearDown();
  }

  // The recorded slots other than the pen, fill and font selections.
  static std::vector<int> drawing_slots() {
    std::vector<int> slots = recorded_slots();
    // Slots 4, 5 and 10 are the selections. Dropping them lets a test state the shape's own calls
    // without depending on which attributes had to be sent first.
    std::erase_if(slots, [](int s) { return s == 4 || s == 5 || s == 10; });
    return slots;
  }

  static void add_points(VtPath2i *path, std::initializer_list<VtPoint2f> points) {
    for (VtPoint2f p : points) path->AddPoint(p);
  }

  const VtPen pen = VtPen::Solid(VtColor::Black);
  // Pattern 0: nothing to draw with.
  const VtPen no_pen = [] {
    VtPen p;
    p.pattern = 0;
    return p;
  }();
  const VtBrush brush = VtBrush::Solid(VtColor::White);
  VtDisplayDriver driver;

 private:
  DeviceOps saved_table_{};
  Port *saved_port_ = nullptr;
  Port port_{};
  VtWindow window_;
};

TEST_F(DisplayDriverTest, APathFlooringToOnePointDrawsNothing) {
  for (int closed : {0, 1}) {
    VtPath2i path;
    // All three points floor to (1, 1), so no edge is left to draw, whether the path is open or
    // closed.
    add_points(&path, {{1.2f, 1.7f}, {1.9f, 1.1f}, {1.5f, 1.99f}});
    recorded_calls.clear();
    driver.DrawPath(path, brush, pen, closed);
    EXPECT_EQ(drawing_slots(), std::vector<int>{}) << closed;
    EXPECT_EQ(path.GetPoint(1).x, 1.0f);  // floored in place
  }
}

TEST_F(DisplayDriverTest, AClosedTriangleSendsItsClosingPointOnce) {
  driver.SetOrigin(VtPoint2i(100, 50));
  for (bool repeated : {true, false}) {
    VtPath2i path;
    add_points(&path, {{0, 0}, {10, 0}, {10.5f, 10}});
    if (repeated) path.AddPoint(VtPoint2f(0, 0));
    recorded_calls.clear();
    // The same triangle is given once with its first point repeated at the end and once without.
    // Both must give one move and three lines: the driver adds the closing line itself, but not a
    // second time when the path already ends where it began.
    EXPECT_EQ(driver.DrawPolygon(path, brush, pen), 1);
    EXPECT_EQ(drawing_slots(), (std::vector<int>{34, 8, 7, 7, 7, 33})) << repeated;
    // Two selections come first, so the polygon opens at index 2, the move is at 3, the lines are
    // at 4 to 6 and the end is at 7.
    ASSERT_EQ(recorded_calls.size(), 8u);
    EXPECT_EQ(recorded_calls[3].args, (std::vector<int64_t>{50, 100}));  // move to {v, h}
    // The point (10.5, 10) floors to (10, 10); adding the origin (100, 50) gives h 110 and v 60.
    EXPECT_EQ(recorded_calls[5].args, (std::vector<int64_t>{60, 110}));
    EXPECT_EQ(recorded_calls[6].args, (std::vector<int64_t>{50, 100}));
    EXPECT_EQ(recorded_calls[7].args, (std::vector<int64_t>{-1, -1}));
  }
}

TEST_F(DisplayDriverTest, OpenSubPathsOfOnePointAreLeftOut) {
  VtPath2i path;
  // Both points floor to (0, 0), so this sub-path collapses to a single point and is skipped. The
  // second one still draws, as one move and one line.
  add_points(&path, {{0, 0}, {0.5f, 0.5f}});
  path.StartSubPath(VtPoint2f(5, 5), 2);
  path.AddPoint(VtPoint2f(9, 5));
  EXPECT_EQ(driver.DrawPolyline(path, pen), 1);
  EXPECT_EQ(drawing_slots(), (std::vector<int>{8, 7}));
}

TEST_F(DisplayDriverTest, ManySubPathsAndPointsDrawFromTheHeap) {
  VtPath2i path;
  // Each ring is a polygon of its own with three distinct points: two lines to the added points
  // and one back to the start. That makes 40 polygon ends and 120 lines.
  for (int ring = 0; ring < 40; ring++) {
    path.StartSubPath(VtPoint2f(0, static_cast<float>(10 * ring)), 3);
    path.AddPoint(VtPoint2f(5, static_cast<float>(10 * ring)));
    path.AddPoint(VtPoint2f(5, static_cast<float>(10 * ring + 5)));
  }
  EXPECT_EQ(driver.DrawPolygon(path, brush, pen), 1);
  const std::vector<int> slots = recorded_slots();
  EXPECT_EQ(std::count(slots.begin(), slots.end(), 33), 40);
  EXPECT_EQ(std::count(slots.begin(), slots.end(), 7), 40 * 3);
}

TEST_F(DisplayDriverTest, AFullCircleArcDrawsOnlyBeyondHalfATurn) {
  const VtSegment2f ellipse(VtPoint2f(50, 50), VtPoint2f(20, 10));
  // A sweep of 0 and one of 360 end at the same point, so the end points alone cannot tell nothing
  // from a full turn; the sweep has to decide. Kind 2 goes out as the device's own arc call, kind
  // 1 as an open polyline starting with a move, and kind 0 as a polygon.
  const struct {
    int kind;
    float sweep;
    int first_slot;  // -1: nothing drawn
  } cases[] = {{2, 360, 36}, {2, -360, 36}, {2, 0, -1},  {1, 360, 8}, {1, 0, -1},
               {0, 360, 34}, {0, 0, -1},    {0, 90, 34}, {1, 90, 8}};
  for (const auto &c : cases) {
    recorded_calls.clear();
    // The result is -1 for an empty arc too: having nothing to draw is not a failure.
    EXPECT_EQ(driver.DrawArc(VtArc2f(ellipse, 30, c.sweep), c.kind, brush, pen), -1);
    const std::vector<int> slots = drawing_slots();
    if (c.first_slot < 0) {
      EXPECT_TRUE(slots.empty()) << c.kind << " " << c.sweep;
    } else {
      ASSERT_FALSE(slots.empty()) << c.kind << " " << c.sweep;
      EXPECT_EQ(slots[0], c.first_slot) << c.kind << " " << c.sweep;
    }
  }
}

TEST_F(DisplayDriverTest, AnOpenArcIsAPolylineAndAWedgeIsInTenths) {
  const VtSegment2f ellipse(VtPoint2f(50, 50), VtPoint2f(20, 20));
  driver.DrawArc(VtArc2f(ellipse, 0, 90.7f), 1, VtBrush::Null, pen);
  std::vector<int> slots = drawing_slots();
  EXPECT_EQ(std::count(slots.begin(), slots.end(), 34), 0);
  EXPECT_GT(std::count(slots.begin(), slots.end(), 7), 2);
  // The arc runs between the ellipse's points at -start and
  // -(start + sweep): the host's y grows downward.
  const auto move = std::find_if(recorded_calls.begin(), recorded_calls.end(),
                                 [](const DeviceCall &c) { return c.slot == 8; });
  ASSERT_NE(move, recorded_calls.end());
  // The polyline starts at the far end of the sweep. At -90.7 degrees the point is about (49.76,
  // 30.002), which floors to h 49 and v 30.
  EXPECT_EQ(move->args, (std::vector<int64_t>{30, 49}));
  // The last line ends at the start angle: 0 degrees on a radius of 20 about (50, 50) is h 70, v
  // 50.
  EXPECT_EQ(recorded_calls.back().args, (std::vector<int64_t>{50, 70}));

  recorded_calls.clear();
  driver.DrawArc(VtArc2f(ellipse, 10.9f, 45.5f), 2, brush, pen);
  ASSERT_EQ(drawing_slots(), std::vector<int>{36});
  // Angles lose their fraction before they are scaled: 10.9 becomes 10 and then 100 tenths, 45.5
  // becomes 45 and then 450. The bounds are 50 - 20 = 30 and 50 + 20 = 70, with one added on the
  // far sides.
  EXPECT_EQ(recorded_calls.back().args, (std::vector<int64_t>{30, 30, 71, 71, 100, 450, 1, 1}));
}

TEST_F(DisplayDriverTest, SetFontSendsTheFontEveryTime) {
  const VtFont font("Helvetica", 12, 0, 0, VtColor::Black);
  EXPECT_EQ(driver.SetFont(font), 0);
  EXPECT_EQ(driver.SetFont(font), 0);
  EXPECT_EQ(recorded_slots(), (std::vector<int>{10, 10}));
  EXPECT_EQ(recorded_calls[1].text, "Helvetica");

  // A set_font that returns 0 stands for a device refusing the font. The driver must both return
  // the error and keep it as its status.
  dev_ops->set_font = [](const FontRequest *) { return 0; };
  EXPECT_EQ(driver.SetFont(font), VT_FONT_UNAVAILABLE);
  EXPECT_EQ(driver.GetStatus(), VT_FONT_UNAVAILABLE);
}

// Selecting with every allocation failing: whether the selection
// converted the font (it took, or tried to take, a block for the name).
bool converts_on_select(VtFont &font, HostFontCache *cache) {
  mem_fault_arm(1, true);
  host_select_font(font, cache);
  // The count of failed allocations is the answer, so the result of the selection itself is
  // ignored. Disarming comes before anything else can allocate, or the test's own allocations
  // would fail and be counted.
  return mem_fault_disarm() != 0;
}

TEST_F(DisplayDriverTest, TheSameFontSelectedAgainConvertsNothing) {
  HostFontCache cache;
  VtFont font("Helvetica", 12, 0, 0, VtColor::Black);
  ASSERT_NE(host_select_font(font, &cache), 0);
  VtFont sharing(font);  // another font object, the same name string
  // The cache must recognise a font by its contents and its name string, not by the address of the
  // font object, so the copy matches as well.
  EXPECT_FALSE(converts_on_select(font, &cache));
  EXPECT_FALSE(converts_on_select(sharing, &cache));
  // The cache saves only the conversion. Each selection still sends the font to the device, even
  // while no memory can be had.
  ASSERT_EQ(recorded_slots(), (std::vector<int>{10, 10, 10}));
  EXPECT_EQ(recorded_calls[2].text, "Helvetica");
  EXPECT_EQ(recorded_calls[2].args, recorded_calls[0].args);
}

TEST_F(DisplayDriverTest, AnotherFontIsConvertedAgain) {
  struct Case {
    const char *change;
    void (*apply)(VtFont &);
    const char *face;
    int64_t size;
  };
  // Each case changes one thing the cache has to notice. The last one rewrites the text inside the
  // same string object, so comparing name pointers alone would miss it.
  const Case cases[] = {
      {"size", [](VtFont &f) { f.SetSize(20); }, "Helvetica", 20},
      {"colour", [](VtFont &f) { f.SetColor(VtColor::White); }, "Helvetica", 12},
      {"style", [](VtFont &f) { f.SetStyle(1); }, "Helvetica", 12},
      {"new name string",
       [](VtFont &f) {
         VtString *face = vt_new<VtString>("Times");
         f.SetName(face);
         // The font keeps the string through its own hold, so the creator's hold is given up here.
         face->Release();
       },
       "Times", 12},
      {"name rewritten", [](VtFont &f) { f.GetName()->SetText("Courier"); }, "Courier", 12},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.change);
    HostFontCache cache;
    VtFont font("Helvetica", 12, 0, 0, VtColor::Black);
    host_select_font(font, &cache);
    c.apply(font);
    // This attempt fails for lack of memory. The cache must not then count the changed font as
    // converted: the next selection, with memory available, has to send the new face and size, and
    // only after that may conversion be skipped.
    EXPECT_TRUE(converts_on_select(font, &cache));
    recorded_calls.clear();
    host_select_font(font, &cache);
    ASSERT_EQ(recorded_slots(), std::vector<int>{10});
    EXPECT_EQ(recorded_calls[0].text, c.face);
    EXPECT_EQ(recorded_calls[0].args[1], c.size);
    EXPECT_FALSE(converts_on_select(font, &cache));
  }
}

TEST_F(DisplayDriverTest, MeasureStringIsZeroWhereMeasureTextIsTheHostWidth) {
  driver.SetFont(VtFont("Helvetica", 12, 0, 0, VtColor::Black));
  // Four characters at the recorder's width of 7 give 28. The string and extent calls below answer
  // zero for the same text and font, so they are no source of real widths on this driver.
  EXPECT_EQ(driver.MeasureText("abcd", 0, 0), 28.0f);
  const VtString text("abcd");
  EXPECT_EQ(driver.MeasureString(text, 0, 0), 0.0f);
  EXPECT_EQ(driver.GetTextExtent("abcd", 0), VtPoint2i(0, 0));
  EXPECT_EQ(VtNullTextDriver::Instance.GetTextExtent("abcd", 0), VtPoint2i(0, 0));
  EXPECT_EQ(VtDisplayDriver().MeasureText("abcd", 0, 0), 0.0f);  // not attached
}

TEST_F(DisplayDriverTest, ADriverNotAttachedDrawsNothing) {
  VtDisplayDriver loose;
  VtPath2i path;
  add_points(&path, {{0, 0}, {10, 10}});
  EXPECT_EQ(loose.DrawPath(path, brush, pen, 1), -1);
  // Without a window, the drawing calls here report -1 as if done, while pushing a clip reports
  // VT_NOT_DRAWN. Neither leaves a status behind, and the XOR mode set below is not kept.
  EXPECT_EQ(loose.PushClipRectF(VtRect2f(VtPoint2f(0, 0), VtPoint2f(5, 5))), VT_NOT_DRAWN);
  EXPECT_EQ(loose.DrawRectF(VtRect2f(VtPoint2f(0, 0), VtPoint2f(5, 5)), brush, pen), -1);
  EXPECT_EQ(loose.SetXorMode(1), -1);
  EXPECT_EQ(loose.GetXorMode(), 0);
  EXPECT_TRUE(recorded_calls.empty());
  EXPECT_EQ(loose.GetStatus(), 0);
}

TEST_F(DisplayDriverTest, ARefusedPenRecordsStatus1500) {
  // A set_pen that returns 0 makes every pen selection fail. Drawing calls that need the pen then
  // return 0 and record the status.
  dev_ops->set_pen = [](ColorSpec, ColorSpec, int32_t) { return 0; };
  VtPath2i path;
  add_points(&path, {{0, 0}, {10, 10}});
  EXPECT_EQ(driver.DrawPolyline(path, pen), 0);
  EXPECT_EQ(driver.GetStatus(), VT_NOT_DRAWN);
  EXPECT_EQ(driver.DrawRectF(VtRect2f(VtPoint2f(0, 0), VtPoint2f(5, 5)), brush, pen), 0);
  // With neither a brush nor a usable pen there is nothing to select, so the refused pen is never
  // asked for and the call succeeds.
  EXPECT_EQ(driver.DrawRectF(VtRect2f(VtPoint2f(0, 0), VtPoint2f(5, 5)), VtBrush::Null, no_pen),
            -1);
}

TEST_F(DisplayDriverTest, ShapesClipsAndFrames) {
  driver.SetOrigin(VtPoint2i(10, 20));
  EXPECT_EQ(driver.DrawEllipse(VtSegment2f(VtPoint2f(50, 50), VtPoint2f(20, 10)), brush, pen), 1);
  // Centre (50, 50) with radii 20 and 10 spans h 30 to 70 and v 40 to 60; the origin (10, 20)
  // moves that to h 40 to 80 and v 60 to 80. Unlike the wedge's bounds, the far sides get nothing
  // added.
  EXPECT_EQ(recorded_calls.back().args, (std::vector<int64_t>{60, 40, 80, 80, 1, 1}));
  EXPECT_EQ(driver.PushClipRectF(VtRect2f(VtPoint2f(0.5f, 1.5f), VtPoint2f(5, 6))), 0);
  // The corner (0.5, 1.5) floors to (0, 1) before the origin is added, giving v 21 and h 10.
  EXPECT_EQ(recorded_calls.back().args, (std::vector<int64_t>{21, 10, 26, 15}));
  driver.PopClip();
  EXPECT_EQ(recorded_calls.back().slot, 29);
  recorded_calls.clear();
  EXPECT_EQ(driver.DrawFocusFrame(VtRect2i(VtPoint2i(1, 2), VtPoint2i(3, 4))), -1);
  EXPECT_EQ(recorded_calls.back().args, (std::vector<int64_t>{22, 11, 24, 13, 0, 1}));
  EXPECT_EQ(driver.DrawLineF(VtPoint2f(0, 0), VtPoint2f(1, 1), no_pen), -1);
}

TEST_F(DisplayDriverTest, DeviceRectanglesAndOrigins) {
  // Reversed corners are put in order on both axes, and no extra unit is added to the far edge.
  EXPECT_EQ(driver.ToDeviceRect(VtRect2i(VtPoint2i(5, 9), VtPoint2i(1, 2))),
            VtRect2i(VtPoint2i(1, 2), VtPoint2i(5, 9)));
  driver.SetOrigin(VtPoint2i(-7, 3));
  EXPECT_EQ(driver.GetOrigin(), VtPoint2i(-7, 3));
  driver.ResetOrigin();
  EXPECT_EQ(driver.GetOrigin(), VtPoint2i(0, 0));
  EXPECT_EQ(driver.IsDisplay(), -1);
  EXPECT_EQ(driver.IsOffscreen(), 0);
}

TEST_F(DisplayDriverTest, TextIsAlignedAndCut) {
  driver.SetFont(VtFont("Helvetica", 12, 0, 0, VtColor::Black));
  const std::string longer(300, 'x');
  // Each row pairs the driver's alignment bits with the value the device receives. The flag in the
  // last row selects another text slot, while position and cut stay the same.
  const struct {
    int align, flags, slot, hostAlign;
  } cases[] = {{0, 0, 11, 16}, {1 | 16, 0, 11, 1}, {2 | 128, 0, 11, 10}, {5 | 32, 1, 13, 18}};
  for (const auto &c : cases) {
    recorded_calls.clear();
    EXPECT_EQ(driver.DrawTextF(longer.c_str(), VtPoint2f(3.5f, 4.5f), c.align, c.flags), -1);
    ASSERT_EQ(recorded_slots(), std::vector<int>{c.slot});
    // The position (3.5, 4.5) is floored and goes out as v 4, h 3.
    EXPECT_EQ(recorded_calls[0].args, (std::vector<int64_t>{4, 3, c.hostAlign}));
    // Of the 300 characters given, 253 reach the device; the rest are dropped without an error.
    EXPECT_EQ(recorded_calls[0].text.size(), 253u);
  }
}

TEST_F(DisplayDriverTest, TextInABoxMovesTheCallersBox) {
  driver.SetOrigin(VtPoint2i(100, 200));
  VtPath2i box;
  add_points(&box, {{0, 0}, {50, 0}, {50, 20}, {0, 20}});
  driver.DrawTextInBox("A", 0, box);
  // The origin is added to the path itself: (50, 20) becomes (150, 220). A caller that needs the
  // old coordinates afterwards has to keep a copy.
  EXPECT_EQ(box.GetPoint(2), VtPoint2f(150, 220));
}

TEST_F(DisplayDriverTest, ANewDeviceResolutionSendsPenAndFontAgain) {
  driver.SetFont(VtFont("Helvetica", 12, 0, 0, VtColor::Black));
  // Drawing a line leaves a pen selected, so that both a pen and a font are in force when the
  // resolution changes.
  driver.DrawLineF(VtPoint2f(0, 0), VtPoint2f(5, 5), pen);
  const VtPoint2i window = driver.GetResolution();
  recorded_calls.clear();
  // Setting the resolution already in force sends nothing; just a real change selects the pen and
  // the font again.
  driver.SetDeviceResolution(window);
  EXPECT_TRUE(recorded_calls.empty());
  driver.SetDeviceResolution(VtPoint2i(300, 300));
  EXPECT_EQ(recorded_slots(), (std::vector<int>{4, 10}));
  EXPECT_EQ(driver.GetDeviceResolution(), VtPoint2i(300, 300));
}

TEST_F(DisplayDriverTest, AMarkerWithoutASymbolIsNotDrawn) {
  VtMarker marker;
  EXPECT_EQ(driver.DrawMarker(VtPoint2i(10, 10), marker), -1);
  EXPECT_TRUE(recorded_calls.empty());
}

// A text driver measuring every character 10 wide with lines 12.5 high.
class TenWide : public VtNullTextDriver {
 public:
  TenWide() { metrics_.lineHeight = 12.5f; }
  const VtFontMetrics *GetFontMetrics() override { return &metrics_; }
  float MeasureText(const char *text, int, int) override {
    // The fraction of 0.9, like the half in the line height, makes truncation visible: rounding
    // would give 31 instead of 30 for three characters.
    return 10.0f * static_cast<float>(std::string(text).size()) + 0.9f;
  }

 private:
  VtFontMetrics metrics_;
};

TEST(DriverDefaults, ExtentsTruncateWidthAndLineHeight) {
  TenWide text;
  EXPECT_EQ(text.GetTextExtent("abc", 0), VtPoint2i(30, 12));
  const VtString string("ab");
  EXPECT_EQ(text.GetStringExtent(string, 0), VtPoint2i(20, 12));
  // MeasureString passes on the overridden MeasureText with its fraction intact; only the extents
  // cut it off.
  EXPECT_EQ(text.MeasureString(string, 0, 0), 20.9f);
  EXPECT_EQ(text.GetStatus(), 0);
}

class CountedTarget : public VtObjectPickTarget {
 public:
  void OnObjectPicked(intptr_t part) override { picked = part; }
  intptr_t picked = 0;
};

TEST_F(DisplayDriverTest, AnObjectPickTargetHoldsItsPartCounted) {
  VtString *object = vt_new<VtString>("item");
  CountedTarget target;
  intptr_t part = 0;
  EXPECT_EQ(target.AcquirePart(reinterpret_cast<intptr_t>(object), &part), 0);
  // The part is the object's address, and acquiring it takes a counted hold. The count leaves out
  // the creator's own hold: it is 0 again after ReleasePart, yet the object lives until the final
  // Release.
  EXPECT_EQ(object->GetRefCount(), 1);
  target.OnPicked(part);
  EXPECT_EQ(target.picked, reinterpret_cast<intptr_t>(object));
  target.ReleasePart(part);
  EXPECT_EQ(object->GetRefCount(), 0);
  object->Release();
}

TEST_F(DisplayDriverTest, PolygonHookFillsFromThreePoints) {
  const Point points[] = {{1, 2}, {3, 4}, {5, 1}};
  EXPECT_EQ(host_draw_polygon(points, 0), 0);
  EXPECT_TRUE(recorded_calls.empty());
  const struct {
    int32_t count;
    std::vector<int> slots;
    int64_t fill;
  } cases[] = {
      {2, {34, 8, 7, 7, 33}, 0},
      // A triangle is the smallest polygon filled.
      {3, {34, 8, 7, 7, 7, 33}, -1},
  };
  for (const auto &c : cases) {
    recorded_calls.clear();
    // The hook sends the shape without selecting a pen or fill, and closes it: there are as many
    // lines as points. With two points the closing call asks for no fill, with three it does.
    host_draw_polygon(points, c.count);
    EXPECT_EQ(recorded_slots(), c.slots) << c.count;
    EXPECT_EQ(recorded_calls.back().args, (std::vector<int64_t>{c.fill, -1})) << c.count;
  }
}

}  // namespace

// A window lends a driver to another device: kinds 1 and 3 attach it and
// clear the window's area to white; other kinds are not supported.
TEST_F(DisplayDriverTest, AWindowAttachesADriverForAnotherDevice) {
  VtWindow w;
  w.SetExtent(VtPoint2i(40, 30));
  VtDisplayDriver other;
  // The cleared area comes from the window's extent, not from this rectangle: 40 by 30 is logged
  // as {0, 0, 30, 40}.
  const VtRect2f unread;
  for (int kind : {0, 2, 4}) {
    EXPECT_EQ(w.AttachDriver(&other, unread, kind), VT_NOT_SUPPORTED) << kind;
    EXPECT_EQ(w.DetachDriver(&other, unread, kind), VT_NOT_SUPPORTED) << kind;
  }
  // A refused kind must leave the driver unattached and the device untouched.
  EXPECT_EQ(other.GetWindow(), nullptr);
  EXPECT_TRUE(recorded_calls.empty());
  for (int kind : {1, 3}) {
    recorded_calls.clear();
    EXPECT_EQ(w.AttachDriver(&other, unread, kind), 0) << kind;
    EXPECT_EQ(other.GetWindow(), &w);
    EXPECT_EQ(drawing_slots(), std::vector<int>{31}) << kind;
    EXPECT_EQ(recorded_calls.back().args, (std::vector<int64_t>{0, 0, 30, 40, 1, 1})) << kind;
    // Detaching a supported kind answers VT_NOT_DRAWN, not 0, so a caller cannot take a nonzero
    // result here to mean an unsupported kind.
    EXPECT_EQ(w.DetachDriver(&other, unread, kind), VT_NOT_DRAWN) << kind;
  }
}

TEST_F(DisplayDriverTest, AWindowMakesItsDriversAttachedToItself) {
  VtWindow w;
  VtDisplayDriver *display = w.CreateDisplayDriver();
  VtTextDriver *text = w.CreateTextDriver();
  ASSERT_NE(display, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(display->GetWindow(), &w);
  EXPECT_EQ(text->GetWindow(), &w);
  EXPECT_EQ(w.ReleaseDisplayDriver(display), 0);
  EXPECT_EQ(w.ReleaseTextDriver(text), 0);
  // Releasing a driver to the window does not destroy it; the caller still has to delete it.
  vt_delete(display);
  vt_delete(text);
}
