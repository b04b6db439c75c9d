// Chart solids drawn through the render driver and the display driver: a
// box, a sector, a cone and the ribbon of a wide dashed line, flat-shaded
// in a turned view. On the screen each visible face of the box is one
// grey and hidden faces leave nothing; on paper, rasterised by
// Ghostscript, every shape shows the same greys within one level.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <vector>

#include "print/tests/chart_pixels_fixture.h"
#include "vt/graphics/arc.h"
#include "vt/graphics/brush.h"
#include "vt/graphics/display_driver.h"
#include "vt/graphics/pen.h"
#include "vt/graphics/render_driver.h"
#include "vt/lib/path.h"
#include "vt/window/window.h"

namespace {

// Each shape in its own square of the page, in pixels (72 a inch, y down).
struct Region {
  const char *name;
  int left, top, size;
};
constexpr Region kRegions[] = {{"box", 20, 20, 200},
                               {"sector", 320, 20, 200},
                               {"cone", 20, 300, 200},
                               {"ribbon", 320, 300, 200}};
constexpr float kTwipsPerPixel = 20;
constexpr int kPageHeight = 792;  // the fixture's Letter page

const VtBrush kGrey = VtBrush::Solid(VtColor(200, 200, 200));

// The view turned 30 degrees each way, a data cube fitted into the
// region: the cube the shapes are drawn in.
VtBox3f view_into(VtRenderDriver &render, const Region &r) {
  VtView3 view;
  view.Set(2, 30, 30, VtPoint3f(0.5f, 0.5f, 2.0f), 0);
  VtBox3f data(VtPoint3f(0, 0, 0), VtPoint3f(1000, 1000, 1000));
  VtBox3f outer = data;
  const float bottom = static_cast<float>(kPageHeight - r.top - r.size);
  const VtRect2f target(
      VtPoint2f(r.left * kTwipsPerPixel, bottom * kTwipsPerPixel),
      VtPoint2f((r.left + r.size) * kTwipsPerPixel, (bottom + r.size) * kTwipsPerPixel));
  render.SetView3D(view, target, 0, nullptr, data, outer);
  return data;
}

// The point at the fractions f of the cube.
VtPoint3f inside(const VtBox3f &cube, float fx, float fy, float fz) {
  return VtPoint3f(cube.min.x + fx * (cube.max.x - cube.min.x),
                   cube.min.y + fy * (cube.max.y - cube.min.y),
                   cube.min.z + fz * (cube.max.z - cube.min.z));
}

void draw_sector(VtRenderDriver &render, const VtBox3f &cube, float sweep, float topScale) {
  VtTransform3 place;
  place.SetTranslation(inside(cube, 0.5f, 0.5f, 0.2f));
  render.PushTransform(place, 6);
  const float radius = 0.4f * (cube.max.x - cube.min.x);
  const VtArc2f arc(VtSegment2f(VtPoint2f(0, 0), VtPoint2f(radius, radius)), 30, sweep);
  render.DrawSector(arc, 0.6f * (cube.max.z - cube.min.z), kGrey, VtPen::Null, topScale, 10, -1, -1,
                    0);
  render.PopTransform();
}

void draw_solids(void *) {
  VtWindow window;
  VtDisplayDriver display;
  display.SetChart(&window);
  VtRenderDriver render(&VtNullTextDriver::Instance, &display);
  const VtPoint2f origin(0, 0);
  const VtPoint2f deviceOrigin(0, static_cast<float>(kPageHeight));
  const VtPoint2f resolution(72, 72);
  render.SetView2D(origin, deviceOrigin, resolution);
  render.UpdateDeviceMapping(origin, deviceOrigin, resolution, 0);

  VtBox3f cube = view_into(render, kRegions[0]);
  render.DrawBox(VtBox3f(inside(cube, 0.2f, 0.2f, 0.2f), inside(cube, 0.8f, 0.8f, 0.8f)), kGrey,
                 VtPen::Null);
  draw_sector(render, view_into(render, kRegions[1]), 270, 1);
  draw_sector(render, view_into(render, kRegions[2]), 360, 0);
  cube = view_into(render, kRegions[3]);
  VtPath2f line;
  for (VtPoint2f p : {VtPoint2f(0.1f, 0.2f), VtPoint2f(0.4f, 0.7f), VtPoint2f(0.65f, 0.3f),
                      VtPoint2f(0.9f, 0.8f)})
    line.AddVertex(VtPathVertex(VtPoint2fFrom3f(inside(cube, p.x, p.y, 0))));
  const float width = 0.06f * (cube.max.x - cube.min.x);
  VtPen dashed(2, VtColor(200, 200, 200), width);
  dashed.backColour = VtColor(200, 200, 200);
  render.DrawLineRibbon(line, 0.5f * (cube.max.z - cube.min.z), dashed, VtPen::Null);
}

// The greys that cover more than a few pixels of the region: the faces'
// own shades, not the pixels along their edges.
std::vector<int> face_greys(const InkMask &mask, const Region &r) {
  std::map<int, int> counts;
  for (int y = r.top; y < r.top + r.size; y++)
    for (int x = r.left; x < r.left + r.size; x++) {
      const int g = mask.grey[size_t(y) * size_t(mask.width) + size_t(x)];
      if (g < 250) counts[g]++;
    }
  std::vector<int> greys;
  for (auto [g, n] : counts)
    if (n >= 40 && (greys.empty() || g > greys.back() + 1)) greys.push_back(g);
  return greys;
}

// Every grey of one within a level of one of the other.
bool same_greys(const std::vector<int> &a, const std::vector<int> &b) {
  auto covered = [](const std::vector<int> &from, const std::vector<int> &in) {
    for (int g : from) {
      bool near = false;
      for (int h : in) near = near || std::abs(g - h) <= 1;
      if (!near) return false;
    }
    return true;
  };
  return covered(a, b) && covered(b, a);
}

using ChartSolidsPixelsTest = ChartPixelsTest;

TEST_F(ChartSolidsPixelsTest, FacesKeepTheirGreysOnScreenAndOnPaper) {
  InkMask screen, paper;
  ASSERT_TRUE(on_screen(draw_solids, nullptr, &screen));
  ASSERT_TRUE(in_postscript(draw_solids, nullptr, &paper));
  ASSERT_EQ(paper.width, screen.width);
  // A turned box shows three faces, each in one grey of its own.
  EXPECT_EQ(face_greys(screen, kRegions[0]).size(), 3u);
  for (const Region &r : kRegions) {
    const std::vector<int> onScreen = face_greys(screen, r);
    EXPECT_FALSE(onScreen.empty()) << r.name;
    EXPECT_TRUE(same_greys(onScreen, face_greys(paper, r))) << r.name;
  }
}

}  // namespace
