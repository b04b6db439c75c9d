// Fills and backdrops: the host record byte for byte, comparisons, the
// stored forms and drawing through the current device.
#include "vt/graphics/backdrop.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/device.h"
#include "graphics/port.h"
#include "sheet/border_style.h"
#include "testsupport/recording_device.h"
#include "vt/base/status.h"
#include "vt/graphics/display_driver.h"
#include "vt/graphics/text_block.h"
#include "vt/tests/inline_store.h"
#include "vt/tests/text_block_driver.h"
#include "vt/tests/vt_fixture.h"
#include "vt/window/window.h"

namespace {

// Checks backdrops, fills and gradients in three ways: by value (conversion to and from the host
// record, comparison, emptiness), through an archive, and by drawing. The value and archive tests
// need only the Backdrops fixture, whose round_trip stores an object and reads it back. The
// drawing tests add BackdropDevice, which swaps the global screen table and current port for
// recording ones and restores both afterwards. Those tests then read the order and arguments of
// device calls from the shared recorded_calls list, so it is emptied around each test.
class Backdrops : public vt_test::VtTest {
 protected:
  template <typename T>
  T round_trip(T *object, int *status) {
    // A failed load gives a null pointer, and the result is then a default T, so callers have to
    // check status before trusting the values. The copy is taken before Release because the loaded
    // object may not outlive that call.
    VtObject *read = load(store(object), &T::classInfo, status);
    T copy = read != nullptr ? *static_cast<T *>(read) : T();
    if (read != nullptr) read->Release();
    return copy;
  }
};

TEST_F(Backdrops, DefaultHostRecord) {
  HostBackdrop record;
  // Filling with 0xee (238) first means that a byte the conversion leaves unwritten cannot pass
  // for one of the expected values.
  std::memset(&record, 0xee, sizeof record);
  VtBackdrop::Default.ToHostBackdrop(&record);
  const auto *bytes = reinterpret_cast<const uint8_t *>(&record);
  EXPECT_EQ(bytes[7], 0x04);
  EXPECT_EQ(bytes[15], 255);
  EXPECT_EQ(bytes[3], 20);  // the fill's solid white
  EXPECT_EQ(bytes[11], 1);  // the shadow's solid black
  EXPECT_EQ(record.offset_x, 20);
  EXPECT_EQ(record.offset_y, 20);
  EXPECT_EQ(record.frame.width, 5);
}

TEST_F(Backdrops, StyleByteRoundTripsAndLeavesTheFillStyle) {
  VtBackdrop backdrop;
  backdrop.shadow.Set(1, VtShadow::DefaultBrush, VtPoint2i(-7, 33));
  backdrop.frame.Set(8, VtFrame::kShown, VtPen::Black);
  // Fractions are cut toward zero in the host record: -7.9 becomes -7 and 33.9 becomes 33, where
  // rounding would give -8 and 34.
  backdrop.shadow.offset = VtPoint2f(-7.9f, 33.9f);
  HostBackdrop record{};
  backdrop.ToHostBackdrop(&record);
  // One byte packs three settings: frame style 8 (0x08), the shown bit 32 (0x20) and shadow style
  // 1 (0x01) add up to 0x29.
  EXPECT_EQ(record.fill.flags, 0x29);
  EXPECT_EQ(record.offset_x, -7);
  EXPECT_EQ(record.offset_y, 33);

  VtBackdrop back;
  // The record carries no gradient, so the fill gets one beforehand; the last two checks then show
  // that reading a record leaves it alone.
  back.fill.Set(VtFill::kGradient, 3);
  // The intensity is read from the shadow's flags byte, so 90 written here has to come back as the
  // intensity.
  record.shadow.flags = 90;
  back.FromHostBackdrop(&record);
  EXPECT_EQ(back.shadow.style, 1);
  EXPECT_EQ(back.frame.style, 8);
  EXPECT_EQ(back.frame.shown, 32);
  EXPECT_EQ(back.shadow.intensity, 90);
  EXPECT_EQ(back.shadow.offset, VtPoint2f(-7.0f, 33.0f));
  EXPECT_EQ(back.fill.style, VtFill::kGradient);
  EXPECT_EQ(back.fill.gradient.style, 3);
}

TEST_F(Backdrops, EmptinessAndDefaults) {
  EXPECT_FALSE(VtBackdrop().IsEmpty());  // the solid black shadow brush
  VtBackdrop bare;
  bare.shadow.brush = VtBrush::Null;
  EXPECT_TRUE(bare.IsEmpty());
  // A shown frame is enough to make the backdrop non-empty, even with the shadow brush null.
  bare.frame.shown = VtFrame::kShown;
  EXPECT_FALSE(bare.IsEmpty());
  EXPECT_NE(VtFill().Differs(VtFill::Default), 0);
}

TEST_F(Backdrops, FillsCompareOnlyWhatTheirStyleUses) {
  VtFill gradient(VtFill::kGradient, 1);
  const VtFill before = gradient;
  // A gradient fill ignores its brush in comparisons, while a change to a gradient colour counts.
  gradient.brush = VtBrush::SolidBlack;
  EXPECT_EQ(gradient.Differs(before), 0);
  gradient.gradient.to = VtColor::Red;
  EXPECT_EQ(gradient.Differs(before), 1);

  // With no style set, neither the brush nor the gradient takes part, so these two fills are equal
  // despite differing in both.
  VtFill none;
  VtFill other;
  other.brush = VtBrush::SolidBlack;
  other.gradient.style = 2;
  EXPECT_EQ(none.Differs(other), 0);
  EXPECT_TRUE(none.IsEqual(&other));

  VtFill brushed(VtBrush::SolidWhite);
  EXPECT_EQ(brushed.Differs(VtFill(VtBrush::SolidBlack)), 1);
  EXPECT_EQ(brushed.CopyFrom(&VtBackdrop::Default), VT_INCOMPATIBLE);
}

TEST_F(Backdrops, GeometryDiffersOnlyForRoomTakingChanges) {
  VtBackdrop a;
  VtBackdrop b;
  // Brushes and pen colours change the look but take no room: Differs reports them and
  // GeometryDiffers does not. A wider pen counts for both.
  b.shadow.brush = VtBrush::Pattern5;
  b.frame.pen.colour = VtColor::Red;
  EXPECT_EQ(a.GeometryDiffers(b), 0);
  EXPECT_EQ(a.Differs(b), 1);
  b.frame.pen.width = 40.0f;
  EXPECT_EQ(a.GeometryDiffers(b), 1);
}

TEST_F(Backdrops, StoredBackdropRoundTripsButNotTheIntensity) {
  VtBackdrop backdrop(VtShadow::Default, VtFrame(12, VtFrame::kShown, VtPen::Blue),
                      VtFill(VtFill::kGradient, 2));
  backdrop.fill.gradient.from = VtColor::Green;
  backdrop.shadow.intensity = 17;
  int status = -1;
  const VtBackdrop back = round_trip(&backdrop, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(back.Differs(backdrop), 1);  // only the intensity, not stored
  VtBackdrop same = back;
  same.shadow.intensity = 17;
  EXPECT_EQ(same.Differs(backdrop), 0);
  EXPECT_EQ(back.frame.style, 12);
  EXPECT_EQ(back.fill.gradient.from.GetGreen(), VtColor::Green.GetGreen());
}

TEST_F(Backdrops, NewerInlineVersionsAreRefused) {
  const vt_test::Bytes bytes = vt_test::store_inline(medium, [](VtArchive &a) {
    // The leading 2 stands where the readers expect the version. The gradient is given the same
    // shadow bytes, since the refusal has to come from the version and not from what follows it.
    a.WriteShort(2);
    VtShadow::Default.WriteContents(a);
  });
  VtShadow shadow;
  EXPECT_EQ(vt_test::load_inline(medium, bytes, [&](VtArchive &a) { shadow.Read(a); }),
            VT_NEWER_SCHEMA);
  VtGradient gradient;
  EXPECT_EQ(vt_test::load_inline(medium, bytes, [&](VtArchive &a) { gradient.Read(a); }),
            VT_NEWER_SCHEMA);
}

// The recording device as the screen, on a port of 96 by 192 dpi.
class BackdropDevice : public Backdrops {
 protected:
  void SetUp() override {
    Backdrops::SetUp();
    // The table is saved by value before the install, which changes that entry in place.
    saved_table_ = device_tables[DEVICE_SCREEN];
    saved_port_ = current_port;
    recording_device_install(DEVICE_SCREEN);
    port_.resolution_x = 96;
    port_.resolution_y = 192;
    current_port = &port_;
    recorded_calls.clear();
  }
  void TearDown() override {
    current_port = saved_port_;
    device_tables[DEVICE_SCREEN] = saved_table_;
    dev_select(DEVICE_SCREEN);
    recorded_calls.clear();
    Backdrops::TearDown();
  }

 private:
  DeviceOps saved_table_{};
  Port *saved_port_ = nullptr;
  // current_port points at this member for the whole test, so it has to live as long as the
  // fixture.
  Port port_{};
};

// Picks nothing but records the rectangles it is asked to fill.
class PickingDriver : public vt_test::FixedTextDriver {
 public:
  // A non-zero pick mode sends the backdrop to DrawRect instead of the device's border call.
  int GetPickMode() override { return 1; }
  int DrawRect(const VtRect2i &rect, const VtBrush &brush, const VtPen &pen) override {
    rects.push_back(rect);
    EXPECT_TRUE(brush.IsSame(VtFill::DefaultBrush));
    EXPECT_TRUE(pen.IsEmpty() || pen.style == 0);
    return 1;
  }
  std::vector<VtRect2i> rects;
};

TEST_F(BackdropDevice, HostDrawingGetsTheRecordAndTheEdges) {
  VtBackdrop backdrop = VtBackdrop::Default;
  backdrop.frame.Set(8, VtFrame::kShown, VtPen::Black);
  vt_test::FixedTextDriver driver;
  EXPECT_EQ(backdrop.Draw(driver, VtRect2i(VtPoint2i(1, 2), VtPoint2i(30, 40))), 0);
  ASSERT_EQ(recorded_calls.size(), 1u);
  EXPECT_EQ(recorded_calls[0].slot, 41);
  // The device takes top, left, bottom, right, so the corners (1, 2) and (30, 40) arrive with y
  // before x.
  EXPECT_EQ(recorded_calls[0].args, (std::vector<int64_t>{2, 1, 40, 30}));
  const auto *style = static_cast<const BorderStyle *>(recorded_calls[0].pointer);
  ASSERT_NE(style, nullptr);
}

TEST_F(BackdropDevice, PickingFillsOnlyTheRectangle) {
  PickingDriver driver;
  const VtRect2i rect(VtPoint2i(5, 6), VtPoint2i(70, 80));
  EXPECT_EQ(VtBackdrop::Default.Draw(driver, rect), 0);
  EXPECT_EQ(driver.rects, std::vector<VtRect2i>{rect});
  EXPECT_TRUE(recorded_calls.empty());
}

TEST_F(BackdropDevice, InsetsComeBackInTwipsWithYUp) {
  dev_ops->border_insets = [](const BorderStyle *, Rect *insets) {
    *insets = Rect{1, 2, 3, 4};  // top, left, bottom, right in pixels
    return 1;
  };
  const VtRect2i insets = VtBackdrop::Default.GetFrameInsets();
  // At 1440 twips to the inch a pixel is 15 twips across and 7.5 down. Left 2 gives 30, bottom 3
  // gives 22.5 and so 23, right 4 gives 60, and top 1 gives 7.5 and so 8; halves round up.
  EXPECT_EQ(insets.min, VtPoint2i(30, 23));  // left at 96 dpi, bottom at 192
  EXPECT_EQ(insets.max, VtPoint2i(60, 8));   // right, top
}

// A framed title through the display driver: the styled frame on the
// block's frame, then the text, with the font selected first.
TEST_F(BackdropDevice, AFramedTitleThroughTheDisplayDriver) {
  VtWindow window;
  VtDisplayDriver driver;
  driver.SetChart(&window);
  recording_char_width = 7;
  VtRef<VtTextBlock> title;
  title.Adopt(vt_new<VtTextBlock>());
  VtRef<VtString> words;
  words.Adopt(vt_new<VtString>());
  words->SetText("Sales");
  title->SetText(words.Get());
  VtRef<VtBackdrop> backdrop;
  backdrop.Adopt(vt_new<VtBackdrop>());
  backdrop->frame.Set(8, VtFrame::kShown, VtPen::Black);
  title->SetBackdrop(backdrop.Get());
  title->SetPosition(VtPoint2i(10, 20));
  recorded_calls.clear();
  ASSERT_EQ(title->Draw(driver), 0);
  recording_char_width = 0;
  std::vector<int> slots = recorded_slots();
  const auto frame = std::find(slots.begin(), slots.end(), 41);
  // The search starts at the frame's call, so a font selected only before the frame would not be
  // found.
  const auto font = std::find(frame, slots.end(), 10);
  ASSERT_NE(frame, slots.end());
  EXPECT_NE(font, slots.end());
  const DeviceCall &drawn = recorded_calls[frame - slots.begin()];
  EXPECT_EQ(drawn.args[0], 20);       // top
  EXPECT_EQ(drawn.args[1], 10);       // left
  EXPECT_GT(drawn.args[3], 10 + 35);  // the text's width of five characters and the margins
  EXPECT_TRUE(std::any_of(recorded_calls.begin(), recorded_calls.end(),
                          [](const DeviceCall &c) { return c.text == "Sales"; }));
}

}  // namespace
