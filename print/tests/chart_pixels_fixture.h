// Chart drawing on real output: the same drawing onto a white 72-dpi
// Letter-size pixmap of the screen device on the tests' Xvfb, read back
// with XGetImage, and through the PostScript device, rasterised by
// Ghostscript at 72 dpi; both as masks of inked pixels.
#ifndef VORLA_PRINT_TESTS_CHART_PIXELS_FIXTURE_H
#define VORLA_PRINT_TESTS_CHART_PIXELS_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "graphics/device.h"
#include "graphics/port.h"

// The inked pixels' bounding box, inclusive; `any` false when none.
struct InkBounds {
  int left = 0, top = 0, right = -1, bottom = -1;
  bool any = false;
};
std::ostream &operator<<(std::ostream &out, const InkBounds &b);

struct InkMask {
  int width = 0, height = 0;
  std::vector<uint8_t> ink;   // row by row, 1 where inked
  std::vector<uint8_t> grey;  // row by row, 0 black to 255 white
  // The bounds of the ink within the rectangle (inclusive).
  InkBounds bounds(int left, int top, int right, int bottom) const;
};

// Draws the picture under test with the current device and port.
using ChartDrawFn = void (*)(void *user);

class ChartPixelsTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 612, kHeight = 792;

  void SetUp() override;
  void TearDown() override;
  // `draw` on the screen device's pixmap; false when it cannot be read.
  bool on_screen(ChartDrawFn draw, void *user, InkMask *mask);
  // `draw` as one PostScript page; false when Ghostscript fails.
  bool in_postscript(ChartDrawFn draw, void *user, InkMask *mask);

 private:
  DeviceOps *saved_ops_ = nullptr;
  Port *saved_port_ = nullptr;
  Port port_{};
};

#endif
