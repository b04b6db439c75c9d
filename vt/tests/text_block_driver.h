// A device driver for text block tests: the fixed metrics of the layout
// examples in twips (letters 120 wide, blanks 60, ascent 180, descent 60,
// leading 20), y up, and every DrawText recorded.
#ifndef VORLA_VT_TESTS_TEXT_BLOCK_DRIVER_H
#define VORLA_VT_TESTS_TEXT_BLOCK_DRIVER_H

#include <string>
#include <vector>

#include "vt/graphics/device_driver.h"
#include "vt/graphics/font.h"
#include "vt/lib/observer.h"

namespace vt_test {

// Stands in for a drawing device so that a text block's layout can be worked out by hand. The
// metrics set in the constructor stay the same whatever font is asked for, and MeasureText derives
// its widths from the characters alone. DrawText appends to drawn in call order; tests clear that
// list before a drawing they want to count. CountingListener shares nothing with it and only
// tallies notifications.
class FixedTextDriver : public VtDeviceDriver {
 public:
  static constexpr int kLine = 240;
  static constexpr int kLeading = 20;

  struct Drawn {
    std::string text;
    VtPoint2i point;
    int align;
    int angle;
  };

  FixedTextDriver() {
    metrics.ascent = 180;
    metrics.capHeight = 180;
    metrics.descent = 60;
    metrics.lineHeight = kLine;
    metrics.leading = kLeading;
  }
  VtFont *GetFont() override { return &font; }
  // The font passed in is ignored; with refuseFont set the nonzero answer makes a block's Layout
  // fail.
  int SetFont(const VtFont &) override { return refuseFont ? 1502 : 0; }
  const VtFontMetrics *GetFontMetrics() override { return &metrics; }
  // Needs a terminated string; "ab c" gives 3 x 120 + 60 = 420.
  float MeasureText(const char *text, int, int) override {
    measured++;
    float width = 0;
    for (const char *c = text; *c != 0; c++) width += *c == ' ' ? 60.0f : 120.0f;
    return width;
  }
  int PushClipRect(const VtRect2i &) override { return 1; }
  void PopClip() override {}
  int DrawLine(VtPoint2i, VtPoint2i, const VtPen &) override { return 1; }
  int DrawRect(const VtRect2i &, const VtBrush &, const VtPen &) override { return 1; }
  int DrawEllipse(const VtSegment2f &, const VtBrush &, const VtPen &) override { return 1; }
  int DrawText(const char *text, VtPoint2i point, int align, int angle) override {
    drawn.push_back({text, point, align, angle});
    return 1;
  }
  int DrawPicture(intptr_t, int, const VtRect2i &) override { return 1; }

  bool refuseFont = false;
  int measured = 0;
  std::vector<Drawn> drawn;

 private:
  VtFontMetrics metrics;
  VtFont font;
};

// Counts what its subjects tell it.
class CountingListener : public VtObserverLink {
 public:
  void Update(VtObserverLink *, const VtClassInfo *, int, intptr_t) override { heard++; }
  int heard = 0;
};

}  // namespace vt_test

#endif
