// The scaled device against the recording device: mapping, level
// lifecycle, and forwarding of every scaled slot.
#include "graphics/zoom.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>

#include "graphics/gfx_polyline.h"
#include "graphics/gfx_state.h"
#include "graphics/output_context.h"
#include "graphics/port.h"
#include "graphics/preview_flags.h"
#include "graphics/screen_font.h"
#include "testsupport/recording_device.h"

namespace {

// slot_entry below reads the table as an array of pointers and the tests address slots by number,
// so a slot added or removed has to stop the build here.
static_assert(sizeof(DeviceOps) == 50 * sizeof(void *), "DeviceOps is 50 slots");

// The slots the scaled table replaces.
const std::set<int> kScaledSlots = {0,  1,  2,  3,  4,  6,  7,  8,  9,  10, 11, 13, 14, 15, 16, 17,
                                    18, 19, 20, 21, 22, 23, 24, 26, 27, 28, 30, 31, 32, 36, 37};

const void *slot_entry(const DeviceOps &table, int slot) {
  const void *entry;
  // The slots have different function types, so the pointer's bytes are copied out; the entries of
  // two tables can then be compared without casts between those types.
  memcpy(&entry, reinterpret_cast<const char *>(&table) + slot * sizeof(void *), sizeof entry);
  return entry;
}

DeviceOps *screen() { return &device_tables[DEVICE_SCREEN]; }
DeviceOps *scaled() { return &device_tables[DEVICE_SCALED]; }

// The global device tables are filled with functions that record their calls, and a zeroed port at
// 96 dpi becomes current. Tests push levels on that port, draw through dev_ops and read
// recorded_calls to see what reached the device.
class ZoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tables are saved by value, not just the pointers to them, because the tests overwrite
    // their entries.
    memcpy(saved_tables_, device_tables, sizeof saved_tables_);
    memcpy(saved_update_, update_region_tables, sizeof saved_update_);
    saved_ops_ = dev_ops;
    saved_update_ops_ = update_ops;
    saved_port_ = current_port;
    *screen() = recording_device_ops();
    update_region_tables[0] = recording_update_ops();
    dev_ops = screen();
    update_ops = &update_region_tables[0];
    // The port's own side before a level is pushed: 96 dpi at zoom 100 and a view of 800 x 600.
    // Several tests expect these numbers back after a pop.
    set_port_resolution(96, 100);
    port_.view = Rect{0, 0, 599, 799};
    port_.view_width = 800;
    port_.view_height = 600;
    current_port = &port_;
    recorded_calls.clear();
  }

  void TearDown() override {
    // Levels go first. Freeing an active one sets dev_ops back to the table it was pushed over,
    // which would undo the restoring further down.
    zoom_free_mappings(&port_);
    gfx_mapping_on = 0;
    gfx_polyline_recording = 0;
    print_preview_drawing = 0;
    print_preview_scale = 1.0;
    gfx_context_depth = 0;
    memcpy(device_tables, saved_tables_, sizeof saved_tables_);
    memcpy(update_region_tables, saved_update_, sizeof saved_update_);
    dev_ops = saved_ops_;
    update_ops = saved_update_ops_;
    current_port = saved_port_;
    recorded_calls.clear();
  }

  void set_port_resolution(int32_t dpi, int16_t zoom) {
    port_.resolution_x = port_.resolution_y = dpi;
    port_.zoom_percent = zoom;
    // Rounds to the nearest whole number: 96 dpi at zoom 200 is 192, and at zoom 25 it is 24.
    port_.zoomed_resolution_x = port_.zoomed_resolution_y = (zoom * dpi + 50) / 100;
  }

  // Both axes share one resolution in these tests. Rectangles are top, left, bottom, right with
  // inclusive edges.
  void push(Rect source, int32_t source_dpi, int32_t logical_dpi, Rect destination,
            int32_t destination_dpi) {
    Point sr{source_dpi, source_dpi}, lr{logical_dpi, logical_dpi},
        dr{destination_dpi, destination_dpi};
    zoom_push_mapping(&port_, &source, &sr, &lr, &destination, &dr);
  }

  // A level that only moves drawing by {10, 20}.
  void push_shift() { push(Rect{0, 0, 99, 99}, 96, 96, Rect{10, 20, 109, 119}, 96); }

  // The reference points into recorded_calls, so it must not be used after the next clear. If
  // nothing was recorded, the static entry with slot -1 is returned and the caller's own checks
  // still have something to read.
  const DeviceCall &only_call() {
    EXPECT_EQ(recorded_calls.size(), 1u);
    static DeviceCall none{-1, {}, {}, nullptr, nullptr, 0, 0};
    return recorded_calls.empty() ? none : recorded_calls.back();
  }

  Port port_{};
  DeviceOps saved_tables_[DEVICE_COUNT];
  UpdateRegionOps saved_update_[2];
  DeviceOps *saved_ops_;
  UpdateRegionOps *saved_update_ops_;
  Port *saved_port_;
};

struct MapCase {
  const char *name;
  int32_t port_dpi;
  int16_t zoom;
  Rect source;
  int32_t source_dpi, logical_dpi;
  Rect destination;
  int32_t destination_dpi;
  Point in, out;
};

TEST_F(ZoomTest, MapsPointsThroughTheLevel) {
  // In the first case 500 twips at 15 twips a pixel are 33.3 pixels, rounded to 33, and the
  // destination's corner at 10, 20 makes that 43, 53. With the negative point, -33 gives -23, -13.
  // In the case with a shifted source, 2880 - 1440 leaves 1440 twips, or 96 pixels.
  const MapCase cases[] = {
      {"twips onto a 96-dpi window",
       96,
       100,
       {0, 0, 14399, 14399},
       1440,
       1440,
       {10, 20, 969, 979},
       96,
       {500, 500},
       {43, 53}},
      // Layout at zoom 200 already counts 2,880 units an inch.
      {"the same at zoom 200",
       96,
       200,
       {0, 0, 28799, 28799},
       1440,
       1440,
       {10, 20, 1929, 1939},
       192,
       {1000, 1000},
       {77, 87}},
      {"negative coordinates round away from zero",
       96,
       100,
       {0, 0, 14399, 14399},
       1440,
       1440,
       {10, 20, 969, 979},
       96,
       {-500, -500},
       {-23, -13}},
      {"halves round away from zero",
       72,
       100,
       {0, 0, 14399, 14399},
       1440,
       1440,
       {0, 0, 719, 719},
       72,
       {30, -30},
       {2, -2}},
      {"a source starting elsewhere",
       96,
       100,
       {1440, 2880, 14399, 14399},
       1440,
       1440,
       {0, 0, 863, 767},
       96,
       {2880, 2880},
       {96, 0}},
      {"an identity level forwards unchanged",
       96,
       100,
       {5, 5, 99, 99},
       96,
       96,
       {5, 5, 99, 99},
       96,
       {1234, -77},
       {1234, -77}},
  };
  for (const MapCase &c : cases) {
    SCOPED_TRACE(c.name);
    set_port_resolution(c.port_dpi, c.zoom);
    push(c.source, c.source_dpi, c.logical_dpi, c.destination, c.destination_dpi);
    recorded_calls.clear();
    dev_ops->move_pen(c.in.v, c.in.h);
    const DeviceCall &call = only_call();
    EXPECT_EQ(call.slot, 8);
    EXPECT_EQ(call.args, (std::vector<int64_t>{c.out.v, c.out.h}));
    // Without this the next case would push its level on top of this one and be mapped through
    // both.
    zoom_free_mappings(&port_);
  }
}

TEST_F(ZoomTest, ActiveLevelShowsTheSourceSideAndPopRestores) {
  push(Rect{0, 0, 14399, 14399}, 1440, 1440, Rect{10, 20, 969, 979}, 96);
  EXPECT_EQ(dev_ops, scaled());
  EXPECT_EQ(update_ops, &update_region_tables[1]);
  // While a level is active the port describes the source: 14399 is its last row and 14400 its
  // width, at 1440 dpi. The effective resolution still reports the window's 96.
  EXPECT_EQ(port_.view.bottom, 14399);
  EXPECT_EQ(port_.view_width, 14400);
  EXPECT_EQ(port_.resolution_x, 1440);
  EXPECT_EQ(port_.zoomed_resolution_y, 1440);
  EXPECT_EQ(zoom_depth(&port_), 1);
  EXPECT_EQ(zoom_inactive(&port_), 0);
  EXPECT_EQ(zoom_effective_resolution(&port_), 96);

  zoom_pop_mapping(&port_);
  EXPECT_EQ(dev_ops, screen());
  EXPECT_EQ(update_ops, &update_region_tables[0]);
  EXPECT_EQ(port_.view.bottom, 599);
  EXPECT_EQ(port_.view_width, 800);
  EXPECT_EQ(port_.resolution_x, 96);
  EXPECT_EQ(port_.zoomed_resolution_x, 96);
  EXPECT_EQ(zoom_depth(&port_), 0);
  // Popping keeps the definition of the level, so a later push without rectangles can switch it on
  // again.
  EXPECT_NE(port_.zoom_mappings, nullptr);  // kept for re-activation
  EXPECT_EQ(zoom_inactive(&port_), 1);
  EXPECT_EQ(zoom_effective_resolution(&port_), 96);
}

TEST_F(ZoomTest, LevelForwardsToTheTableCurrentAtThePushAndPopRestoresIt) {
  DeviceOps *postscript = &device_tables[DEVICE_POSTSCRIPT];
  *postscript = recording_device_ops();
  // The table current at the push is the one a level forwards to, so it is chosen before
  // push_shift. The pop has to return here and not to the screen table.
  dev_ops = postscript;
  push_shift();
  recorded_calls.clear();
  dev_ops->oval(1, 2, 3, 4, 1, 0);
  EXPECT_EQ(only_call().current, postscript);
  EXPECT_EQ(only_call().args, (std::vector<int64_t>{11, 22, 13, 24, 1, 0}));
  zoom_pop_mapping(&port_);
  EXPECT_EQ(dev_ops, postscript);
}

TEST_F(ZoomTest, DepthCountsActiveNestedLevelsOnly) {
  EXPECT_EQ(zoom_depth(&port_), 0);
  push(Rect{0, 0, 999, 999}, 96, 96, Rect{0, 0, 499, 499}, 48);
  push(Rect{0, 0, 99, 99}, 96, 96, Rect{100, 100, 199, 199}, 96);
  EXPECT_EQ(zoom_depth(&port_), 2);
  zoom_pop_mapping(&port_);
  EXPECT_EQ(zoom_depth(&port_), 1);
  zoom_pop_mapping(&port_);
  EXPECT_EQ(zoom_depth(&port_), 0);
  EXPECT_EQ(dev_ops, screen());
  // Re-activation with no rectangles climbs back through the defined levels.
  zoom_push_mapping(&port_, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(zoom_depth(&port_), 1);
  zoom_push_mapping(&port_, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(zoom_depth(&port_), 2);
  // Both defined levels are active again, so a further push without rectangles finds nothing to
  // switch on and the depth stays 2.
  zoom_push_mapping(&port_, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(zoom_depth(&port_), 2);
}

TEST_F(ZoomTest, NestedLevelDrawsStraightIntoWindowPixels) {
  // Outer: source pixels at half size, shifted by {10, 20}.
  push(Rect{0, 0, 999, 999}, 96, 96, Rect{10, 20, 509, 519}, 96);
  // Inner: destination {100, 100} in the outer level's units.
  push(Rect{0, 0, 99, 99}, 96, 96, Rect{100, 100, 199, 199}, 96);
  const ZoomMapping *inner = port_.zoom_mappings;
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->depth, 2);
  // The inner destination is stored in window pixels: 100 + 10 and 100 + 20. A drawing call is
  // therefore mapped once, not level by level.
  EXPECT_EQ(inner->destination.top, 110);
  EXPECT_EQ(inner->destination.left, 120);
  // The inner level forwards to the screen table and not to the scaled one that was current at its
  // push.
  EXPECT_EQ(inner->saved_ops, screen());
  recorded_calls.clear();
  dev_ops->move_pen(0, 0);
  EXPECT_EQ(only_call().args, (std::vector<int64_t>{110, 120}));
}

TEST_F(ZoomTest, OriginSlotMovesTheLevelNotThePort) {
  push(Rect{0, 0, 14399, 14399}, 1440, 1440, Rect{10, 20, 969, 979}, 96);
  recorded_calls.clear();
  EXPECT_EQ(dev_ops->offset_origin(15, 30), 1);
  // The device must not hear of the new origin. The level adds it before mapping, and a device
  // that moved its origin as well would shift the drawing twice.
  EXPECT_TRUE(recorded_calls.empty());
  EXPECT_EQ(port_.zoom_mappings->origin_v, 15);
  EXPECT_EQ(port_.zoom_mappings->origin_h, 30);
  dev_ops->move_pen(500, 500);
  // 515 and 530 twips at 96 dpi: 34.3 and 35.3 pixels.
  EXPECT_EQ(only_call().args, (std::vector<int64_t>{44, 55}));
}

TEST_F(ZoomTest, PenWidthsScaleAndNeverVanish) {
  struct Case {
    int16_t zoom;
    int32_t width, expected;
  } cases[] = {{100, 20, 20}, {100, 1, 1}, {25, 1, 1}, {25, 200, 50}, {100, 0, 0}};
  // The widths follow the port's zoom and not the level's change from 1440 to 96 dpi: at zoom 25,
  // 200 becomes 50. A width of 1 would be 0.25 and is held at 1, while 0 stays 0 and is not raised
  // to a visible line.
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " width " << c.width);
    set_port_resolution(96, c.zoom);
    push(Rect{0, 0, 14399, 14399}, 1440, 1440, Rect{0, 0, 959, 959}, 96);
    recorded_calls.clear();
    dev_ops->set_pen(ColorSpec{}, ColorSpec{}, c.width);
    EXPECT_EQ(only_call().args.back(), c.expected);
    zoom_free_mappings(&port_);
  }
}

// Each scaled slot called through the table, with what the real device
// receives through a level that moves drawing by {10, 20}.
struct SlotCase {
  int slot;
  std::function<void()> call;
  std::vector<int64_t> expected;  // empty: only the slot number is checked
};

TEST_F(ZoomTest, ForwardsEveryScaledSlotWithTheLevelSwitchedOff) {
  // The first byte is the length, so the literal is 2 followed by two characters.
  static const LenString text[] = "\x02hi";
  push_shift();
  // Slots 0 and 3 are in kScaledSlots but not in this table: moving the origin stays inside the
  // level, and closing the port ends it. Both have tests of their own.
  const std::vector<SlotCase> cases = {
      {1, [&] { dev_ops->open_port(&port_); }, {}},
      {2, [&] { dev_ops->set_port(&port_); }, {}},
      {4, [] { dev_ops->set_pen(ColorSpec{}, ColorSpec{}, 20); }, {0, 0, 20}},
      {6, [] { dev_ops->hv_line(1, 2, 3, 4, 1); }, {11, 22, 13, 24, 1}},
      {7, [] { dev_ops->line_to(5, 6); }, {15, 26}},
      {8, [] { dev_ops->move_pen(5, 6); }, {15, 26}},
      {9, [] { dev_ops->arc(1, 2, 3, 4, 900, 1800); }, {11, 22, 13, 24, 900, 1800}},
      {10,
       [] {
         FontRequest r{ColorSpec{}, 12, 0, 1, text};
         dev_ops->set_font(&r);
       },
       {0, 12, 1}},
      {11, [] { dev_ops->text_aligned(1, 2, text, 3); }, {}},
      {13, [] { dev_ops->text_vertical(1, 2, text, 3); }, {}},
      {14, [] { dev_ops->text_width(text); }, {}},
      {15, [] { dev_ops->font_ascent(); }, {}},
      {16, [] { dev_ops->font_descent(); }, {}},
      {17, [] { dev_ops->font_leading(); }, {}},
      {18, [] { dev_ops->font_height(); }, {}},
      {19, [] { dev_ops->font_max_width(); }, {}},
      {20, [] { dev_ops->char_width('A'); }, {'A'}},
      {21, [] { dev_ops->font_body_height(); }, {}},
      {22, [] { dev_ops->text_at(1, 2, "ab", 2); }, {}},
      {23, [] { dev_ops->pstring_at(1, 2, text); }, {}},
      {24, [] { dev_ops->pstring(text); }, {}},
      {26, [] { dev_ops->clip_rect(1, 2, 3, 4); }, {11, 22, 13, 24}},
      {27, [] { dev_ops->exclude_rect(1, 2, 3, 4); }, {11, 22, 13, 24}},
      {28, [] { dev_ops->exclude_round_rect(1, 2, 3, 4); }, {11, 22, 13, 24}},
      {30, [] { dev_ops->picture(nullptr, nullptr, 1, 2, 3, 4); }, {11, 22, 13, 24}},
      {31, [] { dev_ops->rect(1, 2, 3, 4, 1, 0); }, {11, 22, 13, 24, 1, 0}},
      {32, [] { dev_ops->round_rect(1, 2, 3, 4, 0, 1); }, {11, 22, 13, 24, 0, 1}},
      {36, [] { dev_ops->wedge(1, 2, 3, 4, 0, 900, 1, 1); }, {11, 22, 13, 24, 0, 900, 1, 1}},
      {37, [] { dev_ops->oval(1, 2, 3, 4, 1, 1); }, {11, 22, 13, 24, 1, 1}},
  };
  for (const SlotCase &c : cases) {
    SCOPED_TRACE(testing::Message() << "slot " << c.slot);
    recorded_calls.clear();
    c.call();
    const DeviceCall &call = only_call();
    EXPECT_EQ(call.slot, c.slot);
    // The screen table has to be current while the device's function runs; otherwise anything that
    // function draws through dev_ops would be mapped a second time.
    EXPECT_EQ(call.current, screen());  // the real device saw its own table
    if (!c.expected.empty()) {
      EXPECT_EQ(call.args, c.expected);
    }
    EXPECT_EQ(dev_ops, scaled());  // and the level is on again
    // The source side's width of 100 shows that the port was switched back as well, not just the
    // table.
    EXPECT_EQ(port_.view_width, 100);
  }
  // Text slots carry their point mapped first.
  recorded_calls.clear();
  dev_ops->text_at(1, 2, "ab", 2);
  EXPECT_EQ(recorded_calls.at(0).args.at(0), 11);
  EXPECT_EQ(recorded_calls.at(0).args.at(1), 22);
}

TEST_F(ZoomTest, CopiedSlotsAreTheCurrentTablesOwn) {
  // Builds the scaled table from the current one: the slots are copied, and those of kScaledSlots
  // are then replaced.
  zoom_copy_device();
  for (int slot = 0; slot < 50; slot++) {
    SCOPED_TRACE(testing::Message() << "slot " << slot);
    bool replaced = slot_entry(*scaled(), slot) != slot_entry(*screen(), slot);
    // Works in both directions. A listed slot that is still a plain copy fails, and so does a
    // replaced slot missing from the list, so the list has to follow any change to the scaled
    // table.
    EXPECT_EQ(replaced, kScaledSlots.count(slot) == 1);
  }
  EXPECT_NE(update_region_tables[1].invalidate, update_region_tables[0].invalidate);
  EXPECT_NE(update_region_tables[1].map_point_in, update_region_tables[0].map_point_in);
}

TEST_F(ZoomTest, CopyWaitsForBothCurrentTables) {
  DeviceOps before = *scaled();
  // With one of the two current tables missing, the copy must leave the scaled table as it is,
  // byte for byte.
  update_ops = nullptr;
  zoom_copy_device();
  EXPECT_EQ(memcmp(&before, scaled(), sizeof before), 0);
}

TEST_F(ZoomTest, IdentityLevelForwardsWithoutSwitching) {
  push(Rect{0, 0, 99, 99}, 96, 96, Rect{0, 0, 99, 99}, 96);
  // Source and destination are the same rectangle at the same resolution, so there is nothing to
  // convert and calls go straight on.
  ASSERT_TRUE(port_.zoom_mappings->identity);
  recorded_calls.clear();
  dev_ops->rect(1, 2, 3, 4, 1, 1);
  EXPECT_EQ(only_call().args, (std::vector<int64_t>{1, 2, 3, 4, 1, 1}));
  // Unlike a shifting level, this one stays switched on during the call, so the device sees the
  // scaled table as current.
  EXPECT_EQ(only_call().current, scaled());
  recorded_calls.clear();
  EXPECT_EQ(dev_ops->offset_origin(3, 4), 1);
  // The origin goes to the device's slot 0 here, whereas a level that maps keeps it for itself.
  EXPECT_EQ(only_call().slot, 0);
}

TEST_F(ZoomTest, GraphicsMappingOnLeavesCoordinatesToTheKernel) {
  push_shift();
  // The coordinates must arrive untouched, since the graphics mapping converts them; adding the
  // level's 10, 20 here would apply an offset in the wrong units. The level is still switched off
  // around the call.
  gfx_mapping_on = 1;
  recorded_calls.clear();
  dev_ops->rect(1, 2, 3, 4, 1, 1);
  EXPECT_EQ(only_call().args, (std::vector<int64_t>{1, 2, 3, 4, 1, 1}));
  EXPECT_EQ(only_call().current, screen());
}

TEST_F(ZoomTest, RecordedPolylinePointsPassUnmapped) {
  push_shift();
  // Points of a polyline being recorded keep the caller's units, 5, 6 and not 15, 26, and the
  // level stays on while they are passed along.
  gfx_polyline_recording = 1;
  recorded_calls.clear();
  dev_ops->line_to(5, 6);
  EXPECT_EQ(only_call().args, (std::vector<int64_t>{5, 6}));
  EXPECT_EQ(only_call().current, scaled());
}

TEST_F(ZoomTest, MetricsUnderTheGraphicsMappingComeInUnzoomedTwips) {
  push_shift();
  port_.metric_unit = METRIC_UNIT_PORT;
  gfx_mapping_on = 1;
  for (auto slot : {&DeviceOps::font_ascent, &DeviceOps::font_height}) {
    recorded_calls.clear();
    (dev_ops->*slot)();
    // The recorded call holds the state at the moment the device was asked: twips, with the
    // graphics mapping off. The two checks on the globals show that the port's own unit and the
    // mapping return afterwards.
    EXPECT_EQ(only_call().metric_unit, METRIC_UNIT_TWIPS);
    EXPECT_EQ(only_call().mapping_on, 0);
    EXPECT_EQ(port_.metric_unit, METRIC_UNIT_PORT);
    EXPECT_EQ(gfx_mapping_on, 1);
  }
}

TEST_F(ZoomTest, ScriptDrawingGetsWidthsBackInSourceUnits) {
  push(Rect{0, 0, 14399, 14399}, 1440, 1440, Rect{0, 0, 959, 959}, 96);
  gfx_context_depth = 1;
  // TearDown does not restore this value, which the recording device gives as its answer to metric
  // calls, so the test puts it back itself.
  int32_t saved_metric = recording_metric;
  recording_metric = 96;
  static const LenString text[] = "\x01x";
  EXPECT_EQ(dev_ops->text_width(text), 6);  // 96 x 96 / 1440 = 6.4
  EXPECT_EQ(dev_ops->font_height(), 6);
  EXPECT_EQ(dev_ops->font_ascent(), 96);  // not converted
  print_preview_drawing = 1;
  print_preview_scale = 0.5;
  // In the preview the scale replaces the conversion by resolution: 96 x 0.5 is 48.
  EXPECT_EQ(dev_ops->text_width(text), 48);
  recording_metric = saved_metric;
}

TEST_F(ZoomTest, PreviewTextSelectsTheScaledFontAroundTheDrawing) {
  static LenString name[256] = "\x09Helvetica";
  port_.font_name = name;
  port_.font_size = 12;
  push_shift();
  print_preview_drawing = 1;
  print_preview_scale = 0.55;
  recorded_calls.clear();
  dev_ops->pstring_at(1, 2, name);
  // One text call becomes three: select the reduced font, draw, and select the port's own size of
  // 12 again.
  ASSERT_EQ(recorded_calls.size(), 3u);
  EXPECT_EQ(recorded_calls[0].slot, 10);
  EXPECT_EQ(recorded_calls[0].args.at(1), 6);  // 12 x 0.55 = 6.6
  // The request carries whole points, so the rest of 6.6 travels here in hundredths. It is still
  // 60 after the call, and TearDown does not clear it, hence the reset at the end of the test.
  EXPECT_EQ(screen_text.size_fraction, 60);
  EXPECT_EQ(recorded_calls[1].slot, 23);
  EXPECT_EQ(recorded_calls[2].slot, 10);
  EXPECT_EQ(recorded_calls[2].args.at(1), 12);
  screen_text.size_fraction = 0;
}

// The metric unit the screen device's aligned text saw.
int16_t unit_while_aligning = -1;
// A table slot is a plain function pointer and cannot carry state, so the unit is noted in a
// variable outside the test. It has to be read during the call, because the port has its own unit
// back by the time the call returns.
int note_unit_and_align(int32_t, int32_t, const LenString *, int) {
  unit_while_aligning = current_port->metric_unit;
  return 1;
}

TEST_F(ZoomTest, PreviewTextIsAlignedByItsWidthInScreenPixels) {
  static LenString name[256] = "\x09Helvetica";
  port_.font_name = name;
  port_.font_size = 12;
  port_.metric_unit = METRIC_UNIT_ALTERNATE;
  screen()->text_aligned = note_unit_and_align;
  push_shift();
  print_preview_drawing = 1;
  print_preview_scale = 0.55;
  dev_ops->text_aligned(1, 2, name, 0x12);
  // The text is drawn in the reduced font, so its width is measured in screen pixels while the
  // preview is on, whatever unit the port has chosen.
  EXPECT_EQ(unit_while_aligning, METRIC_UNIT_SCREEN);
  EXPECT_EQ(port_.metric_unit, METRIC_UNIT_ALTERNATE);
  // Outside the preview the port's own unit measures.
  print_preview_drawing = 0;
  dev_ops->text_aligned(1, 2, name, 0x12);
  EXPECT_EQ(unit_while_aligning, METRIC_UNIT_ALTERNATE);
  screen_text.size_fraction = 0;
}

TEST_F(ZoomTest, WideSourceScalesWithoutAZeroDivisor) {
  // 65,536 columns would be 0 in a 16-bit width.
  push(Rect{0, 0, 65535, 65535}, 96, 96, Rect{0, 0, 655, 655}, 96);
  EXPECT_EQ(port_.zoom_mappings->source_width, 65536);
  // With the preview on, the sizes of the two rectangles give the scale: 65535 x 656 / 65536
  // rounds to 656, and 32768 x 656 / 65536 is 328. A source width of 0 would be the divisor here.
  print_preview_drawing = 1;
  recorded_calls.clear();
  dev_ops->move_pen(65535, 32768);
  EXPECT_EQ(only_call().args, (std::vector<int64_t>{656, 328}));
}

TEST_F(ZoomTest, ExtremeCoordinatesSaturateInsteadOfWrapping) {
  // The source spans 2 to the power of 32 units, one more than 32 bits can hold, so its width is
  // held at INT32_MAX.
  push(Rect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, 96, 96, Rect{10, 20, 109, 119}, 192);
  EXPECT_EQ(port_.zoom_mappings->source_width, INT32_MAX);
  dev_ops->offset_origin(INT32_MAX, INT32_MAX);
  // Offsets add up. The vertical origin is already at the limit and must stay there instead of
  // turning negative.
  dev_ops->offset_origin(INT32_MAX, 1);
  EXPECT_EQ(port_.zoom_mappings->origin_v, INT32_MAX);
  recorded_calls.clear();
  dev_ops->move_pen(INT32_MAX, INT32_MIN);
  // Horizontally, INT32_MIN plus the origin is -1, which is 2147483647 units from the source's
  // left edge at INT32_MIN. Adding the destination's offset would pass the limit, so the result is
  // held.
  EXPECT_EQ(only_call().args, (std::vector<int64_t>{INT32_MAX, INT32_MAX}));
  print_preview_drawing = 1;
  recorded_calls.clear();
  dev_ops->line_to(INT32_MIN, INT32_MIN);
  // Just the arrival of the call is checked for the preview's arithmetic at the lower limit, not
  // the coordinates.
  EXPECT_EQ(only_call().slot, 7);
}

TEST_F(ZoomTest, UpdateRegionSlotsMapAndMapBack) {
  push_shift();
  recorded_calls.clear();
  update_ops->invalidate(1, 2, 3, 4);
  EXPECT_EQ(only_call().args, (std::vector<int64_t>{11, 22, 13, 24}));
  recorded_calls.clear();
  update_ops->needs_paint(1, 2, 3, 4);
  EXPECT_EQ(only_call().slot, RECORDED_UPDATE_SLOT + 1);
  EXPECT_EQ(only_call().args, (std::vector<int64_t>{11, 22, 13, 24}));
  recorded_calls.clear();
  Rect r{1, 2, 3, 4};
  // The rectangle is both input and result: it goes out as 11, 22, 13, 24, the recording function
  // takes one row off the bottom, and 12 - 10 comes back as 2.
  update_ops->clip_to_update(&r);
  EXPECT_EQ(only_call().args, (std::vector<int64_t>{11, 22, 13, 24}));
  EXPECT_EQ(r.bottom, 2);  // the region's cut, back in source units
  EXPECT_EQ(r.top, 1);
  Point p{5, 6};
  // Out means towards the window and adds the level's 10, 20; in is its inverse and returns the
  // starting point.
  update_ops->map_point_out(&port_, &p);
  EXPECT_EQ(p.v, 15);
  EXPECT_EQ(p.h, 26);
  update_ops->map_point_in(&port_, &p);
  EXPECT_EQ(p.v, 5);
  EXPECT_EQ(p.h, 6);
}

TEST_F(ZoomTest, RectanglesConvertBetweenNestedLevels) {
  Rect r{100, 200, 300, 400};
  // Without a level both conversions return the coordinates unchanged.
  EXPECT_EQ(zoom_rect_from_outer(&r)->top, 100);  // depth 0
  EXPECT_EQ(zoom_rect_to_outer(&r)->right, 400);
  // Window pixels to twips at 96 dpi (15 twips a pixel), shifted.
  push(Rect{0, 0, 14399, 14399}, 1440, 1440, Rect{10, 20, 969, 979}, 96);
  const Rect *in = zoom_rect_from_outer(&r);
  // (100 - 10) x 15 is 1350 and (200 - 20) x 15 is 2700. Back again, the bottom of 4350 twips is
  // 290 pixels, plus 10 is 300.
  EXPECT_EQ(in->top, 1350);
  EXPECT_EQ(in->left, 2700);
  EXPECT_EQ(zoom_rect_to_outer(in)->bottom, 300);
  // Nested: the outer level's twips into the inner level's units.
  push(Rect{0, 0, 1439, 1439}, 1440, 1440, Rect{1440, 1440, 2879, 2879}, 1440);
  Rect outer{1440, 1440, 2880, 2880};
  const Rect *inner = zoom_rect_from_outer(&outer);
  EXPECT_EQ(inner->top, 0);
  Rect back = *zoom_rect_to_outer(inner);
  // 15 twips are one window pixel at 96 dpi, so the way there and back may be off by one pixel.
  EXPECT_NEAR(back.top, 1440, 15);
  EXPECT_NEAR(back.bottom, 2880, 15);
}

TEST_F(ZoomTest, ViewportAndPointOutMapOnlyThroughAScalingLevel) {
  Point p{5, 6}, out{};
  EXPECT_EQ(zoom_map_point_out(&out, &p)->v, 5);
  push_shift();
  EXPECT_EQ(zoom_map_point_out(&out, &p)->v, 15);
  EXPECT_EQ(out.h, 26);
  EXPECT_EQ(zoom_push_viewport(&port_.view), 1);
}

TEST_F(ZoomTest, ClosingAZoomedPortPopsFreesAndForwards) {
  push_shift();
  recorded_calls.clear();
  // Closing through the scaled table has to end the level first: the device gets the close, the
  // mappings are gone, and the port shows its own size again. TearDown then calls
  // zoom_free_mappings on a port that has none.
  dev_ops->close_port(&port_);
  EXPECT_EQ(only_call().slot, 3);
  EXPECT_EQ(port_.zoom_mappings, nullptr);
  EXPECT_EQ(dev_ops, screen());
  EXPECT_EQ(port_.view_width, 800);
}

TEST_F(ZoomTest, FreeingAnActiveLevelRestoresTheTables) {
  // Two levels are active, and the inner one was pushed over a view 100 wide. Freeing has to
  // unwind both to reach the port's own 800 and 96 dpi.
  push_shift();
  push_shift();
  zoom_free_mappings(&port_);
  EXPECT_EQ(port_.zoom_mappings, nullptr);
  EXPECT_EQ(dev_ops, screen());
  EXPECT_EQ(port_.view_width, 800);
  EXPECT_EQ(port_.resolution_x, 96);
}

TEST_F(ZoomTest, APortResizedThroughTheLevelKeepsItsNewSize) {
  push_shift();
  // The device resizes the port while the level is switched off around the call. The new size has
  // to be taken over as the one to return to, or the pop would bring back the old 800 x 600.
  screen()->open_port = [](Port *port) {
    port->view_width = 640;
    port->view_height = 480;
    return 1;
  };
  EXPECT_EQ(dev_ops->open_port(&port_), 1);
  EXPECT_EQ(port_.view_width, 100);  // the source side while active
  zoom_pop_mapping(&port_);
  EXPECT_EQ(port_.view_width, 640);
  EXPECT_EQ(port_.view_height, 480);
}

TEST_F(ZoomTest, SetPortToAnotherPortReachesTheScreen) {
  push_shift();
  Port other{};
  recorded_calls.clear();
  // The other port has no level, so the call goes to the device without switching anything off,
  // and the scaled table is still current when it arrives.
  dev_ops->set_port(&other);
  EXPECT_EQ(only_call().current, scaled());
  EXPECT_EQ(only_call().pointer, &other);
  recorded_calls.clear();
  dev_ops->set_port(nullptr);
  EXPECT_EQ(only_call().slot, 2);
  // Selecting the mapped port again leaves its level on, with the scaled table and the source
  // side's view in place.
  dev_ops->set_port(&port_);
  EXPECT_EQ(dev_ops, scaled());
  EXPECT_EQ(port_.view_width, 100);
}

}  // namespace
