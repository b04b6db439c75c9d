// A draw driver that keeps every call it receives, for the render
// driver's tests: the shapes, paints and texts the device would draw.
#ifndef VORLA_VT_TESTS_RENDER_LOG_H
#define VORLA_VT_TESTS_RENDER_LOG_H

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "vt/graphics/arc.h"
#include "vt/graphics/brush.h"
#include "vt/graphics/draw_driver.h"
#include "vt/graphics/pen.h"
#include "vt/lib/path.h"

namespace vt_test {

// Turns device calls into records that a test can read back in call order. The overridden drawing
// and clipping methods go through `add`, which appends one record to `calls`; `of`, `texts` and
// `count` then filter that list without changing it. Records pile up until a test clears `calls`,
// so one that draws in several passes clears it between them.
struct DeviceCallLog {
  std::string kind;  // rect, ellipse, arc, path, line, text, textf, box, clip, picture, marker
  // One ring per sub-path for a path; the other shapes have a single ring, holding just two
  // corners for a rect, clip or picture. A "pop" has no rings, so check the kind before indexing.
  std::vector<std::vector<VtPoint2f>> rings;
  VtBrush brush;
  VtPen pen;
  // Set for paths only; other kinds keep 0.
  int closed = 0;
  int arg = 0;  // an arc's kind, a text's flags
  std::string text;
};

class RenderLog : public VtDrawDriver {
 public:
  explicit RenderLog(VtBaseTextDriver *text = &VtNullTextDriver::Instance) : VtDrawDriver(text) {}

  VtPoint2i GetResolution() override { return resolution; }
  int PushClipRectF(const VtRect2f &r) override { return add("clip", {{r.min, r.max}}); }
  void PopClip() override { add("pop", {}); }
  int DrawRectF(const VtRect2f &r, const VtBrush &b, const VtPen &p) override {
    return add("rect", {{r.min, r.max}}, b, p);
  }
  int DrawEllipse(const VtSegment2f &e, const VtBrush &b, const VtPen &p) override {
    return add("ellipse", {{e.first, e.second}}, b, p);
  }
  int DrawArc(const VtArc2f &a, int kind, const VtBrush &b, const VtPen &p) override {
    add("arc", {{a.first, a.second}}, b, p);
    // `add` returns a status, not the record, so the extra field is patched into the entry just
    // appended. Nothing may be logged between the two steps.
    calls.back().arg = kind;
    return 1;
  }
  int DrawPath(VtPath2i &path, const VtBrush &b, const VtPen &p, int closed) override {
    std::vector<std::vector<VtPoint2f>> rings;
    // The head path is itself the first sub-path: a head of 4 points followed by a sub-path of 3
    // gives rings of 4 and 3. An empty head still leaves an empty ring.
    for (const VtPath2i *sub = &path; sub != nullptr; sub = sub->GetNextSubPath()) {
      rings.emplace_back();
      for (uint32_t i = 0; i < sub->GetCount(); i++) rings.back().push_back(sub->GetPoint(i));
    }
    add("path", rings, b, p);
    calls.back().closed = closed;
    return 1;
  }
  int DrawLineF(VtPoint2f from, VtPoint2f to, const VtPen &p) override {
    return add("line", {{from, to}}, VtBrush::Null, p);
  }
  int DrawText(const char *text, VtPoint2i at, int align, int) override {
    add("text", {{VtPoint2fFromInt(at)}});
    calls.back().arg = align;
    calls.back().text = text;
    return 1;
  }
  int DrawTextF(const char *text, VtPoint2f at, int align, int) override {
    add("textf", {{at}});
    calls.back().arg = align;
    calls.back().text = text;
    return 1;
  }
  int DrawTextInBox(const char *text, int, VtPath2i &box) override {
    std::vector<VtPoint2f> corners;
    // Reads the points of the head sub-path only.
    for (uint32_t i = 0; i < box.GetCount(); i++) corners.push_back(box.GetPoint(i));
    add("box", {corners});
    calls.back().text = text;
    return 1;
  }
  int DrawPicture(intptr_t, int, const VtRect2i &r) override {
    return add("picture", {{VtPoint2fFromInt(r.min), VtPoint2fFromInt(r.max)}});
  }
  int DrawMarker(VtPoint2i at, const VtMarker &) override {
    return add("marker", {{VtPoint2fFromInt(at)}});
  }

  // The calls of any of the kinds, in order.
  std::vector<DeviceCallLog> of(std::initializer_list<const char *> kinds) const {
    std::vector<DeviceCallLog> out;
    for (const DeviceCallLog &c : calls) {
      for (const char *kind : kinds) {
        if (c.kind == kind) {
          out.push_back(c);
          // Stops at the first match, so a kind listed twice does not duplicate the call.
          break;
        }
      }
    }
    // These are copies, which stay valid after `calls` is cleared.
    return out;
  }
  // The texts drawn, flat, scaled or in a box.
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    // The texts come in call order, not grouped by the order of the kinds listed here.
    for (const DeviceCallLog &c : of({"text", "textf", "box"})) out.push_back(c.text);
    return out;
  }

  int count(const char *kind) const {
    int n = 0;
    for (const DeviceCallLog &c : calls) n += c.kind == kind ? 1 : 0;
    return n;
  }

  std::vector<DeviceCallLog> calls;
  VtPoint2i resolution{1440, 1440};

 private:
  int add(const char *kind, std::vector<std::vector<VtPoint2f>> rings,
          const VtBrush &b = VtBrush::Null, const VtPen &p = VtPen::Null) {
    DeviceCallLog call;
    call.kind = kind;
    call.rings = std::move(rings);
    call.brush = b;
    call.pen = p;
    calls.push_back(call);
    return 1;
  }
};

}  // namespace vt_test

#endif
