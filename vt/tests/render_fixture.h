// The render driver's test bench: a text driver of fixed metrics, the
// device call log under a render driver, and 3D views of a cube of 1000.
#ifndef VORLA_VT_TESTS_RENDER_FIXTURE_H
#define VORLA_VT_TESTS_RENDER_FIXTURE_H

#include <cstring>
#include <vector>

#include "vt/graphics/font.h"
#include "vt/graphics/render_driver.h"
#include "vt/graphics/text_driver_base.h"
#include "vt/tests/render_log.h"
#include "vt/tests/vt_fixture.h"

namespace vt_test {

// Ascent 200, cap height 140, descent 60, leading 20; ten twips a
// character; one twip a pixel.
class FixedText : public VtNullTextDriver {
 public:
  FixedText() {
    metrics.ascent = 200;
    metrics.capHeight = 140;
    metrics.descent = 60;
    metrics.lineHeight = 280;
    metrics.leading = 20;
  }
  const VtFontMetrics *GetFontMetrics() override { return &metrics; }
  float MeasureText(const char *text, int, int) override {
    return 10.0f * static_cast<float>(std::strlen(text));
  }
  float GetTwipsPerPixel() override { return 1.0f; }
  VtFont *GetFont() override { return &font; }
  // Underlines at 30 below the baseline, struck through at 50 above,
  // both 5 thick each way.
  VtPoint2i *GetGlyphOrigin() override { return &underline; }
  VtPoint2i *GetGlyphAdvance() override { return &strikeOut; }

  VtFont font{"Helvetica", 12, 0, 0, VtColor::Black};

 private:
  VtFontMetrics metrics;
  VtPoint2i underline{-30, 5};
  VtPoint2i strikeOut{50, 5};
};

// A render driver that can be put in a pick pass, as the pick render
// driver is.
class PickingDriver : public VtRenderDriver {
 public:
  using VtRenderDriver::VtRenderDriver;
  int GetPickMode() override { return pickMode; }
  void SetPickTargetPart(VtPickTarget *target, intptr_t part) override {
    targets.push_back(target);
    parts.push_back(part);
  }
  int pickMode = 0;
  std::vector<VtPickTarget *> targets;
  std::vector<intptr_t> parts;
};

class RenderTest : public VtTest {
 protected:
  void SetUp() override {
    VtTest::SetUp();
    driver.SetView2D(VtPoint2f(0, 0), VtPoint2f(0, 0), VtPoint2f(1440, 1440));
  }

  int view3d(int kind, float rotation, float elevation, float distance = 0) {
    VtView3 view;
    view.Set(kind, rotation, elevation, VtPoint3f(0.5f, 0.5f, 2.0f), distance);
    VtBox3f data(VtPoint3f(0, 0, 0), VtPoint3f(1000, 1000, 1000));
    VtBox3f outer = data;
    return driver.SetView3D(view, VtRect2f(VtPoint2f(0, 0), VtPoint2f(5760, 5760)), 0, nullptr,
                            data, outer);
  }

  FixedText text;
  RenderLog log{&text};
  PickingDriver driver{&text, &log};
};

}  // namespace vt_test

#endif
