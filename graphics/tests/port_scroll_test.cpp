/*
 * Checks that a scroll on a program without a display reaches the copy hook once with its
 * coordinates, yet queues no repaint. The fixture swaps the global hooks for counting ones and
 * puts the old ones back.
 */
#include "graphics/port_scroll.h"

#include <gtest/gtest.h>

#include "graphics/device.h"
#include "graphics/screen_pixel_hooks.h"

namespace {

int copies_told, repaints_queued;
int32_t told_source[4], told_destination[4];

// Copies the coordinates out, so the test doesn't depend on the caller's arrays after the call.
void tell_copy(const int32_t source[4], const int32_t destination[4]) {
  ++copies_told;
  for (int i = 0; i < 4; i++) {
    told_source[i] = source[i];
    told_destination[i] = destination[i];
  }
}

int queue_repaint(int32_t, int32_t, int32_t, int32_t) { return ++repaints_queued; }

// The screen's pixel hooks at their quiet defaults, as in a program
// without a display; restored afterwards.
class QuietScreen : public testing::Test {
 protected:
  void SetUp() override {
    kept_hooks_ = screen_pixel_hooks;
    kept_update_ops_ = update_ops;
    screen_pixel_hooks = screen_pixel_quiet_hooks;
    update_ops_.invalidate = queue_repaint;
    update_ops = &update_ops_;
    port_scroll_rect_hook = tell_copy;
    copies_told = repaints_queued = 0;
  }
  void TearDown() override {
    port_scroll_rect_hook = nullptr;
    // update_ops points into this fixture, so it must be set back before the fixture is destroyed.
    update_ops = kept_update_ops_;
    screen_pixel_hooks = kept_hooks_;
  }

 private:
  ScreenPixelHooks kept_hooks_{};
  UpdateRegionOps *kept_update_ops_ = nullptr;
  UpdateRegionOps update_ops_{};
};

TEST_F(QuietScreen, AScrollIsToldButCopiesAndQueuesNothing) {
  port_scroll_rect(0, 0, 89, 119, 10, 0, 99, 119);
  ASSERT_EQ(copies_told, 1);
  // The destination is the source moved by 10 in the first and third coordinates.
  const int32_t source[4] = {0, 0, 89, 119}, destination[4] = {10, 0, 99, 119};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(told_source[i], source[i]);
    EXPECT_EQ(told_destination[i], destination[i]);
  }
  EXPECT_EQ(repaints_queued, 0);
}

}  // namespace
