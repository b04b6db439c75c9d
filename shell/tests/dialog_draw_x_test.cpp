// A dialog's paint script drawing on the shared display: a cube in user
// coordinates of three dimensions, seen at rotation 30 and elevation 30
// in parallel projection, shows its three front faces where the
// projection computed in doubles puts them, each in its shaded fill.
#include <gtest/gtest.h>
// After gtest: the X headers define None and friends.
#include <X11/Intrinsic.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "formula/tests/script_text_fixture.h"
#include "foundation/errors.h"
#include "graphics/gfx_state.h"
#include "graphics/octx_view.h"
#include "graphics/output_context.h"
#include "shell/dialog_window.h"
#include "shell/tests/event_fixture.h"
#include "shell/window_options.h"
#include "shell/window_registry.h"
#include "testsupport/x_pixels.h"
#include "testsupport/x_session.h"

namespace {

constexpr int kWaitMs = 20000;
constexpr double kPi = 3.14159265358979323846;

// The faces of the cube 0..10, each seen from outside counter-clockwise
// (x across, y back, z up), and the colour (red + 256 green + 65536 blue)
// it is filled with.
struct Face {
  double corners[4][3];
  uint32_t colour;
};
const Face kFaces[6] = {
    {{{0, 0, 10}, {10, 0, 10}, {10, 10, 10}, {0, 10, 10}}, 0xff0000},  // top: blue
    {{{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}}, 0x00ffff},      // bottom
    {{{10, 0, 0}, {10, 10, 0}, {10, 10, 10}, {10, 0, 10}}, 0xffff00},  // right back
    {{{0, 0, 0}, {0, 0, 10}, {0, 10, 10}, {0, 10, 0}}, 0x0000ff},      // left front: red
    {{{0, 10, 0}, {0, 10, 10}, {10, 10, 10}, {10, 10, 0}}, 0xff00ff},  // back
    {{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, 0x00ff00},      // front: green
};
// The ambient light the faces are shaded with.
constexpr double kAmbient = 0.6;

std::string point3(const double *p) {
  char text[64];
  std::snprintf(text, sizeof text, "(%g, %g, %g)", p[0], p[1], p[2]);
  return text;
}

// The paint handler: parallel projection, every face one-sided. A face's
// front is the side from which its corners turn clockwise: they are given
// in reverse.
std::string cube_script() {
  std::string s =
      "ON PAINT\rATTRIBUTE VIEW DISTANCE 1001\rATTRIBUTE SHADING AMBIENT 0.6\r"
      "DRAW SPACE (0, 0, 0) TO (10, 10, 10)\r";
  for (const Face &f : kFaces) {
    s += "ATTRIBUTE FILL BACKGROUND " + std::to_string(f.colour) + "\rDRAW SHAPE START\r";
    for (int i = 0; i < 4; i++)
      s += (i == 0 ? "DRAW MOVE 3D " : "DRAW LINE 3D ") + point3(f.corners[3 - i]) + "\r";
    s += "DRAW SHAPE STOP\rDRAW FACE FILLED\r";
  }
  return s + "END PAINT";
}

// The projection in doubles: turned by the rotation about the vertical
// axis and tilted by the elevation; x across, y into the picture, z up.
struct Projected {
  double h, v;
};
Projected project(const double *p) {
  const double r = 30 * kPi / 180, e = 30 * kPi / 180;
  return Projected{p[0] * std::cos(r) - p[1] * std::sin(r),
                   (p[0] * std::sin(r) + p[1] * std::cos(r)) * std::sin(e) + p[2] * std::cos(e)};
}

// Whether the face's outside looks towards the eye.
bool faces_the_eye(const Face &f) {
  const Projected a = project(f.corners[0]), b = project(f.corners[1]), c = project(f.corners[2]);
  return (b.h - a.h) * (c.v - b.v) - (b.v - a.v) * (c.h - b.h) > 0;
}

// Projected points into the window: the projected box fills the area
// with equal units across and up, centred, y down.
class Placement {
 public:
  Placement(int width, int height) : width_(width), height_(height) {
    double min_h = 1e9, max_h = -1e9, min_v = 1e9, max_v = -1e9;
    for (const Face &f : kFaces) {
      for (const double *p : f.corners) {
        const Projected q = project(p);
        min_h = std::min(min_h, q.h), max_h = std::max(max_h, q.h);
        min_v = std::min(min_v, q.v), max_v = std::max(max_v, q.v);
      }
    }
    unit_ = std::min(width / (max_h - min_h), height / (max_v - min_v));
    left_ = (min_h + max_h) / 2 - width / unit_ / 2;
    bottom_ = (min_v + max_v) / 2 - height / unit_ / 2;
  }
  double x(const Projected &q) const { return (q.h - left_) * unit_; }
  double y(const Projected &q) const { return height_ - (q.v - bottom_) * unit_; }

 private:
  int width_, height_;
  double unit_ = 1, left_ = 0, bottom_ = 0;
};

// The colour the window shows for a fill shaded by the ambient light, as
// 0xRRGGBB; each channel may be off by one.
bool shaded_like(uint32_t shown, uint32_t colour) {
  for (int shift : {0, 8, 16}) {
    const int want = static_cast<int>(((colour >> shift) & 0xff) * kAmbient);
    const int got = static_cast<int>((shown >> (16 - shift)) & 0xff);
    if (std::abs(got - want) > 1) return false;
  }
  return true;
}

class DialogDrawX : public BuiltCommandsTest {
 protected:
  void SetUp() override {
    display_ = event_display();
    if (display_ == nullptr || !screen_device_start()) GTEST_SKIP() << "no X server";
    pending_error = PendingError{};
    saved_options_ = window_options;
    window_options |= WINOPT_DIALOGS_MAY_CLOSE;
  }
  void TearDown() override {
    close_all_dialogs();
    discard_queued_events();
    // The front view the projection starts with, for the cases after; the
    // graphics state it sets is dropped again.
    const Point3 zero{0, 0, 0};
    const OctxView front{0, 90, 50, 50, 1001};
    gfx_push_state();
    octx_view_set(&zero, &zero, &front, 0);
    octx_view_shading_off();
    gfx_pop_state();
    window_options = saved_options_;
    pending_error = PendingError{};
  }
  Display *display_ = nullptr;
  uint16_t saved_options_ = 0;
};

TEST_F(DialogDrawX, ACubeShowsItsThreeFrontFacesShaded) {
  const int32_t rect[4] = {1440, 1440, 5040, 5040};  // 240 pixels square at 96 dpi
  ASSERT_EQ(dialog_define(nullptr, rect, WINDOW_KIND_MODELESS_DIALOG), 1);
  WindowRecord *w = defining_window;
  w->script = compile_script_text(cube_script());
  ASSERT_NE(w->script, nullptr);
  ASSERT_EQ(open_window(w), 1);
  const int width = w->pixel_rect[3] - w->pixel_rect[1] + 1;
  const int height = w->pixel_rect[2] - w->pixel_rect[0] + 1;
  const Placement place(width, height);
  XPixels shown;
  const auto centre_drawn = [&] {
    if (w->port.drawable == 0 || !viewable(w->port.drawable)) return false;
    x_read_pixels(display_, w->port.drawable, 0, 0, width, height, &shown);
    return shown.at(width / 2, height / 2) != shown.at(1, 1);
  };
  ASSERT_TRUE(run_until(centre_drawn, kWaitMs));
  ASSERT_TRUE(x_drain(kWaitMs));
  ASSERT_TRUE(x_read_pixels(display_, w->port.drawable, 0, 0, width, height, &shown));
  const uint32_t background = shown.at(1, 1);
  int seen = 0;
  for (const Face &f : kFaces) {
    double cx = 0, cy = 0;
    for (const double *p : f.corners) {
      cx += place.x(project(p)) / 4;
      cy += place.y(project(p)) / 4;
    }
    const uint32_t middle = shown.at(static_cast<int>(cx), static_cast<int>(cy));
    if (!faces_the_eye(f)) {
      EXPECT_FALSE(shaded_like(middle, f.colour)) << "a back face shows, colour " << f.colour;
      continue;
    }
    seen++;
    EXPECT_TRUE(shaded_like(middle, f.colour)) << std::hex << middle << " for " << f.colour;
    // Each corner within a pixel: 2 pixels inwards the face's colour, 2
    // pixels outwards (at the silhouette) the background or another face.
    for (const double *p : f.corners) {
      const double x = place.x(project(p)), y = place.y(project(p));
      const double dx = cx - x, dy = cy - y, d = std::hypot(dx, dy);
      const uint32_t inside = shown.at(static_cast<int>(std::lround(x + 2.5 * dx / d)),
                                       static_cast<int>(std::lround(y + 2.5 * dy / d)));
      const uint32_t outside = shown.at(static_cast<int>(std::lround(x - 2.5 * dx / d)),
                                        static_cast<int>(std::lround(y - 2.5 * dy / d)));
      EXPECT_TRUE(shaded_like(inside, f.colour))
          << "corner " << point3(p) << ": " << std::hex << inside;
      EXPECT_FALSE(shaded_like(outside, f.colour)) << "corner " << point3(p);
    }
  }
  EXPECT_EQ(seen, 3);
  EXPECT_NE(background, 0u);
  EXPECT_EQ(current_output_context, nullptr);
  EXPECT_EQ(gfx_context_depth, 0);
}

}  // namespace
