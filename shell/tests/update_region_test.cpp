// The screen's update region, scrolling by copying pixels and the bounded
// wait for a first exposure, on windows of the test server.
// clang-format off
#include <gtest/gtest.h>
// clang-format on
#include "shell/update_region.h"

#include "graphics/fill_highlight.h"
#include "graphics/port_scroll.h"
#include "shell/event_window_dispatch.h"
#include "shell/idle_tick.h"
#include "shell/tests/screen_window.h"
#include "shell/window_registry.h"

namespace {

class UpdateRegion : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(screen_device_start());
    upd_install_screen_table();
    window_ = screen_window_open(120, 100);
    ASSERT_NE(window_, nullptr);
    port_ = win_port(window_);
  }
  void TearDown() override {
    painting = 0;
    screen_window_close(window_);
  }

  // The next queued exposure of the window, or one of width 0.
  XExposeEvent next_expose() {
    XSync(xdisplay.display, False);
    XEvent event{};
    if (!XCheckTypedWindowEvent(xdisplay.display, port_->drawable, Expose, &event))
      event.xexpose.width = 0;
    return event.xexpose;
  }

  void fill(int32_t top, int32_t left, int32_t bottom, int32_t right, uint32_t rgb) {
    gfx_set_fill_color(rgb);
    dev_ops->rect(top, left, bottom, right, 1, 0);
  }

  WindowRecord *window_ = nullptr;
  Port *port_ = nullptr;
};

TEST_F(UpdateRegion, InvalidationSendsOneExposureMovedByTheOrigin) {
  dev_ops->offset_origin(10, 20);
  EXPECT_EQ(update_ops->invalidate(14, 24, 5, 5), 1);  // given corner for corner
  dev_ops->offset_origin(-10, -20);
  XExposeEvent e = next_expose();
  EXPECT_TRUE(e.send_event);
  EXPECT_EQ(e.x, 25);
  EXPECT_EQ(e.y, 15);
  EXPECT_EQ(e.width, 20);
  EXPECT_EQ(e.height, 10);
  EXPECT_EQ(e.count, 0);
  EXPECT_EQ(next_expose().width, 0);
}

TEST_F(UpdateRegion, NeedsPaintWhereTheUpdateRegionIs) {
  XRectangle pending = {10, 10, 20, 20};
  XUnionRectWithRegion(&pending, port_->update_region, port_->update_region);
  EXPECT_EQ(update_ops->needs_paint(25, 25, 40, 40), 1);
  EXPECT_EQ(update_ops->needs_paint(30, 30, 40, 40), 0);
  XSubtractRegion(port_->update_region, port_->update_region, port_->update_region);
}

TEST_F(UpdateRegion, ClipCutsToTheExposedAreaWhileRepainting) {
  XRectangle exposed = {10, 10, 20, 20};  // pixels 10..29
  XUnionRectWithRegion(&exposed, port_->scratch_region, port_->scratch_region);
  painting = 1;
  const struct {
    Rect in;
    int result;
    Rect out;
  } cases[] = {
      {{12, 12, 20, 20}, 1, {12, 12, 20, 20}},  // inside: unchanged
      {{0, 0, 19, 49}, 1, {10, 10, 19, 29}},    // the overlap's box
      {{40, 40, 50, 50}, 0, {40, 40, 50, 50}},  // outside
  };
  for (const auto &c : cases) {
    Rect r = c.in;
    EXPECT_EQ(update_ops->clip_to_update(&r), c.result);
    EXPECT_EQ(r.top, c.out.top);
    EXPECT_EQ(r.left, c.out.left);
    EXPECT_EQ(r.bottom, c.out.bottom);
    EXPECT_EQ(r.right, c.out.right);
  }
  painting = 0;
  Rect beyond{90, 110, 200, 200};  // cut to the port rectangle
  EXPECT_EQ(update_ops->clip_to_update(&beyond), 1);
  EXPECT_EQ(beyond.bottom, 99);
  EXPECT_EQ(beyond.right, 119);
  window_->flags |= WIN_ICONIFIED;
  Rect any{0, 0, 5, 5};
  EXPECT_EQ(update_ops->clip_to_update(&any), 0);
  window_->flags &= static_cast<uint16_t>(~WIN_ICONIFIED);
  XSubtractRegion(port_->scratch_region, port_->scratch_region, port_->scratch_region);
}

// The caller's part of a scroll by 10 rows: copy, then invalidate the
// band the copy uncovered.
TEST_F(UpdateRegion, ScrollingCopiesPixelsAndTheUncoveredBandIsRepainted) {
  fill(0, 0, 99, 119, 0xffffff);
  fill(0, 0, 9, 119, 0x000000);
  port_scroll_rect(0, 0, 89, 119, 10, 0, 99, 119);
  update_ops->invalidate(0, 0, 9, 119);
  EXPECT_EQ(screen_pixel(port_->drawable, 5, 15), 0x000000u);
  EXPECT_EQ(screen_pixel(port_->drawable, 5, 25), 0xffffffu);
  XExposeEvent band = next_expose();
  EXPECT_EQ(band.y, 0);
  EXPECT_EQ(band.height, 10);
  EXPECT_EQ(next_expose().width, 0);  // the copy itself sends none
}

TEST_F(UpdateRegion, ASourceOutsideTheClipCopiesNothingAndRepaintsTheDestination) {
  fill(0, 0, 99, 119, 0xffffff);
  fill(90, 0, 99, 119, 0x000000);
  port_scroll_rect(90, 0, 109, 119, 20, 0, 39, 119);  // runs past the bottom
  EXPECT_EQ(screen_pixel(port_->drawable, 5, 25), 0xffffffu);
  XExposeEvent e = next_expose();
  EXPECT_EQ(e.y, 20);
  EXPECT_EQ(e.height, 20);
}

TEST_F(UpdateRegion, HighlightFillKeepsThePortsFillPair) {
  gfx_set_fill_color(0x123456);
  ColorSpec kept = port_->fill_color;
  gfx_fill_rect_highlight(0, 0, 9, 9);
  EXPECT_EQ(color_spec_word(port_->fill_color), color_spec_word(kept));
}

TEST_F(UpdateRegion, ThePointerIsReadInTheWindowVerticalFirst) {
  XWarpPointer(xdisplay.display, None, port_->drawable, 0, 0, 0, 0, 30, 20);
  XSync(xdisplay.display, False);
  int32_t pos[2] = {-1, -1};
  ASSERT_TRUE(port_mouse_position(window_, pos));
  EXPECT_EQ(pos[0], 20);
  EXPECT_EQ(pos[1], 30);
}

TEST_F(UpdateRegion, WaitingForAnExposureEndsWithoutOne) {
  Display *display = xdisplay.display;
  int32_t saved = expose_wait_ms;
  expose_wait_ms = 200;
  // Queued already: found at once and left queued.
  XEvent event{};
  event.xexpose.type = Expose;
  event.xexpose.window = port_->drawable;
  XPutBackEvent(display, &event);
  EXPECT_TRUE(wait_for_expose(window_, port_->drawable));
  EXPECT_NE(next_expose().window, 0u);
  // A window never mapped is never exposed: the wait gives up.
  Window unmapped = XCreateSimpleWindow(display, xdisplay.root, 0, 0, 10, 10, 0, 0, 0);
  XSelectInput(display, unmapped, ExposureMask);
  EXPECT_FALSE(wait_for_expose(nullptr, unmapped));
  XDestroyWindow(display, unmapped);
  // A shown window without an exposure is mapped again, and exposed.
  window_->flags &= static_cast<uint16_t>(~WIN_HIDDEN);
  EXPECT_TRUE(wait_for_expose(window_, port_->drawable));
  expose_wait_ms = saved;
}

}  // namespace
