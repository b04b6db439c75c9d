// The chart sections' test bench: the render driver over a device that
// logs every call and answers a clip as the display driver does, with
// fixed text metrics, one twip a pixel.
#ifndef VORLA_VT_TESTS_SECTION_FIXTURE_H
#define VORLA_VT_TESTS_SECTION_FIXTURE_H

#include "vt/tests/render_fixture.h"

namespace vt_test {

class ClipLog : public RenderLog {
 public:
  using RenderLog::RenderLog;
  int PushClipRectF(const VtRect2f &r) override {
    RenderLog::PushClipRectF(r);
    return VT_OK;
  }
};

class SectionTest : public VtTest {
 protected:
  void SetUp() override {
    VtTest::SetUp();
    driver.SetView2D(VtPoint2f(0, 0), VtPoint2f(0, 0), VtPoint2f(1440, 1440));
  }

  FixedText text;
  ClipLog log{&text};
  PickingDriver driver{&text, &log};
};

}  // namespace vt_test

#endif
