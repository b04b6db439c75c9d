// Window capture on the private 24-bit server: the resolution and size a
// port is captured at, the paint drawn scaled into the image, and the
// port and the PostScript device as the capture leaves them, also when it
// fails before the paint.
#include <gtest/gtest.h>
// After gtest: X defines None.
#include <X11/Xutil.h>

#include "foundation/mem_fault.h"
#include "graphics/device.h"
#include "graphics/device_context.h"
#include "graphics/port.h"
#include "graphics/tests/device_fixture.h"
#include "graphics/win_capture.h"
#include "graphics/xdev_ops.h"
#include "graphics/xdisplay.h"
#include "testsupport/xvfb_fixture.h"

namespace {

// What the paint function met, and the right half of the port's
// rectangle painted black.
struct PaintSeen {
  int calls = 0;
  Rect view{};
  int32_t resolution_x = 0;
  bool had_drawable = false;
};

void paint_right_half_black(Port *port, void *user) {
  auto *seen = static_cast<PaintSeen *>(user);
  seen->calls++;
  seen->view = port->view;
  seen->resolution_x = port->resolution_x;
  seen->had_drawable = port->drawable != 0;
  const Rect &r = port->view;
  gfx_set_fill_color(0x000000);
  dev_ops->rect(r.top, (r.left + r.right + 1) / 2, r.bottom, r.right, 1, 0);
}

class WinCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test_device_start(XVFB_TRUECOLOR)) GTEST_SKIP() << "no Xvfb";
    saved_ops_ = dev_ops;
    saved_port_ = current_port;
  }
  void TearDown() override {
    xdev_close_port(&port_);
    dev_ops = saved_ops_;
    current_port = saved_port_;
  }
  // A port of the rectangle at the resolutions, with the PostScript device
  // current, as printing makes it.
  void prepare(Rect view, int32_t dpi_x, int32_t dpi_y) {
    xdev_close_port(&port_);
    port_ = Port{};
    port_.view = view;
    port_.view_width = view.right - view.left + 1;
    port_.view_height = view.bottom - view.top + 1;
    port_.resolution_x = port_.zoomed_resolution_x = dpi_x;
    port_.resolution_y = port_.zoomed_resolution_y = dpi_y;
    port_.zoom_percent = 100;
    dev_select(DEVICE_POSTSCRIPT);
  }
  // The port as every capture leaves it.
  void expect_left_as_it_was(Rect view, int32_t dpi_x, int32_t dpi_y, const char *name) {
    EXPECT_EQ(dev_ops, &device_tables[DEVICE_POSTSCRIPT]) << name;
    EXPECT_EQ(port_.view.top, view.top) << name;
    EXPECT_EQ(port_.view.left, view.left) << name;
    EXPECT_EQ(port_.view.bottom, view.bottom) << name;
    EXPECT_EQ(port_.view.right, view.right) << name;
    EXPECT_EQ(port_.view_width, view.right - view.left + 1) << name;
    EXPECT_EQ(port_.view_height, view.bottom - view.top + 1) << name;
    EXPECT_EQ(port_.resolution_x, dpi_x) << name;
    EXPECT_EQ(port_.resolution_y, dpi_y) << name;
    EXPECT_EQ(port_.zoomed_resolution_x, dpi_x) << name;
    EXPECT_EQ(port_.zoomed_resolution_y, dpi_y) << name;
    EXPECT_EQ(port_.drawable, 0u) << name;
    EXPECT_EQ(port_.clip_region, nullptr) << name;
    EXPECT_EQ(port_.update_region, nullptr) << name;
    EXPECT_EQ(port_.scratch_region, nullptr) << name;
    EXPECT_EQ(port_.window_type, DC_WINDOW_TYPE) << name;
    EXPECT_EQ(port_.zoom_mappings, nullptr) << name;
  }

  Port port_{};
  DeviceOps *saved_ops_ = nullptr;
  Port *saved_port_ = nullptr;
};

TEST_F(WinCapture, APortIsCapturedAtAboutSeventyTwoDotsPerInch) {
  struct Case {
    const char *name;
    Rect view;
    int32_t dpi_x, dpi_y;
    int width, height, capture_x, capture_y;
  };
  const Case cases[] = {
      {"72 dpi as it is", {0, 0, 99, 199}, 72, 72, 200, 100, 72, 72},
      {"300 dpi a quarter", {0, 0, 399, 599}, 300, 300, 150, 100, 75, 75},
      {"quarters rounded half up", {0, 0, 401, 602}, 300, 600, 151, 101, 75, 150},
      {"100 dpi factor 1", {0, 0, 99, 199}, 100, 100, 200, 100, 100, 100},
      {"144 dpi a half, away from the origin", {10, 20, 109, 219}, 144, 144, 100, 50, 72, 72},
  };
  for (const Case &c : cases) {
    prepare(c.view, c.dpi_x, c.dpi_y);
    PaintSeen seen;
    WindowCapture *capture = nullptr;
    ASSERT_EQ(win_capture_image(&port_, &capture, paint_right_half_black, &seen), 1) << c.name;
    ASSERT_NE(capture, nullptr) << c.name;
    ASSERT_NE(capture->image, nullptr) << c.name;
    EXPECT_EQ(capture->image->width, c.width) << c.name;
    EXPECT_EQ(capture->image->height, c.height) << c.name;
    EXPECT_EQ(capture->image->depth, xdisplay.depth) << c.name;
    EXPECT_EQ(capture->resolution_x, c.capture_x) << c.name;
    EXPECT_EQ(capture->resolution_y, c.capture_y) << c.name;
    // The paint drew in the port's own coordinates, onto the pixmap.
    EXPECT_EQ(seen.calls, 1) << c.name;
    EXPECT_TRUE(seen.had_drawable) << c.name;
    EXPECT_EQ(seen.view.left, c.view.left) << c.name;
    EXPECT_EQ(seen.view.right, c.view.right) << c.name;
    EXPECT_EQ(seen.resolution_x, c.dpi_x) << c.name;
    // White on the left, the paint's black on the right.
    XImage *image = capture->image;
    for (int y : {1, c.height / 2, c.height - 2}) {
      EXPECT_EQ(XGetPixel(image, 1, y), xdisplay.white_pixel) << c.name << " row " << y;
      EXPECT_EQ(XGetPixel(image, c.width / 2 - 2, y), xdisplay.white_pixel) << c.name;
      EXPECT_EQ(XGetPixel(image, c.width / 2 + 2, y), xdisplay.black_pixel) << c.name;
      EXPECT_EQ(XGetPixel(image, c.width - 1, y), xdisplay.black_pixel) << c.name;
    }
    win_capture_free(&capture);
    EXPECT_EQ(capture, nullptr);
    expect_left_as_it_was(c.view, c.dpi_x, c.dpi_y, c.name);
  }
}

TEST_F(WinCapture, AFailureBeforeThePaintLeavesThePortAndThePostScriptDevice) {
  struct Case {
    const char *name;
    Rect view;
    bool memory_fails;
  };
  const Case cases[] = {
      {"no memory for the result", {0, 0, 99, 199}, true},
      {"a pixmap wider than X allows", {0, 0, 9, 40000}, false},
      {"an empty rectangle", {0, 0, -1, 9}, false},
  };
  for (const Case &c : cases) {
    prepare(c.view, 72, 72);
    PaintSeen seen;
    WindowCapture *capture = reinterpret_cast<WindowCapture *>(&seen);
    if (c.memory_fails) mem_fault_arm(1, false);
    EXPECT_EQ(win_capture_image(&port_, &capture, paint_right_half_black, &seen), 0) << c.name;
    if (c.memory_fails) {
      EXPECT_EQ(mem_fault_disarm(), 1) << c.name;
      port_.window_type = DC_WINDOW_TYPE;  // untouched: the capture never began
    }
    EXPECT_EQ(capture, nullptr) << c.name;
    EXPECT_EQ(seen.calls, 0) << c.name;
    expect_left_as_it_was(c.view, 72, 72, c.name);
  }
}

}  // namespace
