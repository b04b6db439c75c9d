// The chart sections' test bench: the render driver over a device that
// logs every call and answers a clip as the display driver does, with
// fixed text metrics, one twip a pixel.
#ifndef VORLA_VT_TESTS_SECTION_FIXTURE_H
#define VORLA_VT_TESTS_SECTION_FIXTURE_H

#include <vector>

#include "vt/tests/render_fixture.h"

namespace vt_test {

inline VtRect2f rect(float x0, float y0, float x1, float y1) {
  return VtRect2f(VtPoint2f(x0, y0), VtPoint2f(x1, y1));
}

// What a chart hears of a section: the words, the senders and the
// change codes the data points at.
class SectionListener : public VtObserverLink {
 public:
  void Update(VtObserverLink *, const VtClassInfo *sender, int what, intptr_t data) override {
    words.push_back(what);
    senders.push_back(sender);
    if (data != 0) codes.push_back(*reinterpret_cast<const int16_t *>(data));
  }
  std::vector<int> words;
  std::vector<const VtClassInfo *> senders;
  std::vector<int16_t> codes;
};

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
