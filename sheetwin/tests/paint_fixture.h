// The painter's tests: the shared worksheet window laid out by hand, the
// document's line styles and heading colours set to distinct colours so
// the recorded calls tell them apart, and an update region whose pending
// expose a test switches on.
#ifndef VORLA_SHEETWIN_TESTS_PAINT_FIXTURE_H
#define VORLA_SHEETWIN_TESTS_PAINT_FIXTURE_H

#include <cstdint>
#include <string>
#include <vector>

#include "sheet/color_spec.h"
#include "sheetwin/paint.h"
#include "sheetwin/paint_impl.h"
#include "sheetwin/tests/sheet_window_fixture.h"

// Colours of the fixture's document, as recorded words.
constexpr ColorSpec kOutline = color_spec(0x000001, PATTERN_SOLID);
constexpr ColorSpec kTitle = color_spec(0x000002, PATTERN_SOLID);
constexpr ColorSpec kGrid = color_spec(0x000003, PATTERN_SOLID);
constexpr ColorSpec kBreak = color_spec(0x000004, PATTERN_SOLID);
constexpr ColorSpec kHeadingFill = color_spec(0x000005, PATTERN_SOLID);
constexpr ColorSpec kHeadingText = color_spec(0x000006, PATTERN_SOLID);

class PaintTest : public SheetWindowTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  void paint(int row1, int row2, int col1, int col2, uint16_t flags) {
    recorded_calls.clear();
    paint_sheet_rect(window_, row1, row2, col1, col2, flags);
  }
  // The recorded calls of one slot.
  static std::vector<DeviceCall> calls(int slot);
  // The lines drawn while the pen had colour `pen`, as {top, left, bottom,
  // right, vertical}.
  static std::vector<std::vector<int64_t>> lines_in(ColorSpec pen);
  // The filled rectangles while the fill had colour `fill`.
  static std::vector<std::vector<int64_t>> fills_in(ColorSpec fill);
  // The texts drawn at a point.
  static std::vector<std::string> texts();

  // Answer of the update region's needs-paint slot.
  static int expose_pending;

 private:
  UpdateRegionOps update_{};
  int32_t saved_metric_ = 0;
};

#endif
