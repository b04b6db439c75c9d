/*
 * Each draw call is reduced to a box or polygon and tested against the pick rectangle; the display
 * is asked only for its resolution and kind. Rectangles, pictures, markers and text end in
 * DrawRectF, curves in DrawPath, and both hand candidates to Offer, which keeps a single hit with
 * its part. Clip and pick rectangles are in device units, so the origin is allowed for in every
 * test. BeginPick comes first, a target is named before its primitives are drawn, and EndPick
 * reports the hit and lets it go.
 */
#include "vt/graphics/pick_driver.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/memory.h"
#include "vt/base/numbers.h"
#include "vt/base/status.h"
#include "vt/graphics/arc.h"
#include "vt/graphics/brush.h"
#include "vt/graphics/display_driver.h"
#include "vt/graphics/marker.h"
#include "vt/graphics/pen.h"
#include "vt/graphics/pick_target.h"
#include "vt/lib/path.h"
#include "vt/lib/polygon.h"

namespace {

// Arcs are tested as polygons of this many degrees a step.
constexpr int kArcStep = 10;

// Euclidean distance from p to the segment a-b: to its nearest end when
// the foot of the perpendicular lies outside it. Horizontal and vertical
// segments compare coordinates directly, so that a distance of exactly
// half the pick width stays exact.
float segment_distance(VtPoint2f p, VtPoint2f a, VtPoint2f b) {
  const auto between = [](float v, float s, float t) {
    return std::min(s, t) <= v && v <= std::max(s, t);
  };
  if (a.y == b.y && between(p.x, a.x, b.x)) return std::fabs(p.y - a.y);
  if (a.x == b.x && between(p.y, a.y, b.y)) return std::fabs(p.x - a.x);
  const double dx = double{b.x} - a.x;
  const double dy = double{b.y} - a.y;
  const double length2 = dx * dx + dy * dy;
  // Ends that coincide leave t at 0, which gives the distance to a without a division by zero. For
  // a (0,0), b (10,0) and p (13,4), t is 1.3 cut to 1, and the result is the 5 from p to b.
  double t = 0.0;
  if (length2 > 0.0)
    t = std::clamp(((double{p.x} - a.x) * dx + (double{p.y} - a.y) * dy) / length2, 0.0, 1.0);
  return static_cast<float>(std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
}

// The bounding box of every point of every sub-path; false when the path
// has no point.
bool path_bounds(const VtPath2i &path, VtRect2f *box) {
  bool any = false;
  for (const VtPath2i *sub = &path; sub != nullptr; sub = sub->GetNextSubPath()) {
    for (uint32_t i = 0; i < sub->GetCount(); i++) {
      const VtPoint2f p = sub->At(i);
      if (!any) *box = VtRect2f(p, p);
      any = true;
      box->min = VtPoint2f(std::min(box->min.x, p.x), std::min(box->min.y, p.y));
      box->max = VtPoint2f(std::max(box->max.x, p.x), std::max(box->max.y, p.y));
    }
  }
  return any;
}

// VtPen::Null is not empty by its pattern, yet style 0 draws no line:
// neither kind of pen makes a line to be found.
bool draws_line(const VtPen &pen) { return !pen.IsEmpty() && pen.style != 0; }

VtRect2f moved_by(const VtRect2f &rect, VtPoint2i by) {
  const VtPoint2f offset = VtPoint2fFromInt(by);
  return VtRect2f(rect.min + offset, rect.max + offset);
}

}  // namespace

VtPickDriver::VtPickDriver(VtBaseTextDriver *text, VtDisplayDriver *display)
    : VtDrawDriver(text), displayDriver(display) {}

VtPickDriver::~VtPickDriver() {
  ReleaseHit();
  ClearClipStack();
}

VtPoint2i VtPickDriver::GetResolution() { return displayDriver->GetResolution(); }

int VtPickDriver::IsDisplay() { return displayDriver->IsDisplay(); }

void VtPickDriver::ClearClipStack() {
  void *block = clipStack;
  mem_free_and_null(&block);
  clipStack = nullptr;
  clipCount = 0;
}

void VtPickDriver::PopClip() {
  if (clipCount == 0) return;
  if (--clipCount == 0) ClearClipStack();
}

// The new block is obtained before the old one goes, so a failed allocation changes nothing. Each
// entry is stored already cut by the one below, which lets IsTesting look at the top alone; it
// keeps the origin in force at the push.
int VtPickDriver::PushClipRectF(const VtRect2f &rect) {
  const size_t size = (size_t{clipCount} + 1) * sizeof(VtRect2f);
  auto *stack = static_cast<VtRect2f *>(mem_alloc_raw(size));
  if (stack == nullptr) return VT_NO_MEMORY;
  VtRect2f top = moved_by(rect, origin);
  if (clipCount > 0) {
    std::memcpy(stack, clipStack, clipCount * sizeof(VtRect2f));
    VtRect2f previous = clipStack[clipCount - 1];
    previous.Intersect(top);
    top = previous;
  }
  stack[clipCount] = top;
  // ClearClipStack sets clipCount to 0, so the new count is taken first.
  const uint32_t count = clipCount + 1;
  ClearClipStack();
  clipStack = stack;
  clipCount = count;
  return VT_OK;
}

bool VtPickDriver::IsTesting() const {
  return pickTarget != nullptr && (clipCount == 0 || pickRect.Intersects(clipStack[clipCount - 1]));
}

void VtPickDriver::ClearPickTarget() {
  pickTarget = nullptr;
  pickKey = 0;
}

void VtPickDriver::SetPickTarget(VtPickTarget *target) { SetPickTargetPart(target, 0); }

void VtPickDriver::SetPickTargetPart(VtPickTarget *target, intptr_t key) {
  pickTarget = target;
  pickKey = key;
}

void VtPickDriver::SetPickTargetKey(VtPickTarget *target, intptr_t key) {
  SetPickTargetPart(target, key);
}

void VtPickDriver::ReleaseHit() {
  if (hit.target != nullptr && hit.part != 0) hit.target->ReleasePart(hit.part);
  hit.target = nullptr;
  hit.part = 0;
}

// Without precedence, near hits at 3, 2 and 2 leave the third in place; with precedence on the
// second, the third loses the tie. When the hit has no precedence, a line offered after an area
// also replaces it.
void VtPickDriver::Offer(int exact, float distance) {
  const bool kept = hit.precedence != 0 && exact == 0 && !(distance < hit.distance);
  const bool wins = hit.target == nullptr ||
                    (!kept && (hit.exact != 0 || exact != 0 || !(distance > hit.distance)));
  if (!wins) return;
  // The old part goes back to the target that gave it, so this comes before hit.target changes.
  ReleaseHit();
  hit.target = pickTarget;
  hit.exact = exact;
  hit.precedence = pickPrecedence;
  if (exact == 0) hit.distance = distance;
  if (pickKey == 0) return;
  // A target that cannot give the part is not remembered.
  if (pickTarget->AcquirePart(pickKey, &hit.part) != 0) {
    hit.part = 0;
    hit.target = nullptr;
  }
}

void VtPickDriver::BeginPick(int mode, const VtRect2f &rect) {
  ReleaseHit();
  hit = VtPickHit{};
  pickMode = mode;
  pickPrecedence = 0;
  pickRect = rect;
  pickPoint = VtPoint2f((rect.min.x + rect.max.x) / 2, (rect.min.y + rect.max.y) / 2);
  ClearClipStack();
}

int VtPickDriver::EndPick() {
  const int found = hit.target != nullptr ? 1 : 0;
  // The part is still held while the target is told; releasing it first could leave OnPicked with
  // a dead object.
  if (found != 0) hit.target->OnPicked(hit.part);
  ReleaseHit();
  hit = VtPickHit{};
  pickTarget = nullptr;
  pickKey = 0;
  pickMode = 0;
  pickPrecedence = 0;
  return found;
}

int VtPickDriver::DrawMarker(VtPoint2i point, const VtMarker &marker) {
  if (!IsTesting()) return -1;
  const VtPoint2i resolution = GetResolution();
  // A size of 100 at 96 dots an inch gives 50 * 96 / 1440 = 3.33, cut to 3, so the square is 6
  // units wide.
  const auto half = [&](int32_t dpi) {
    return static_cast<float>(vt_truncate_to_int(double{marker.size} / 2.0 * dpi / 1440.0));
  };
  const VtPoint2f h(half(resolution.x), half(resolution.y));
  const VtPoint2f at = VtPoint2fFromInt(point);
  return DrawRectF(VtRect2f(at - h, at + h), VtBrush::SolidBlack, VtPen::Null);
}

int VtPickDriver::DrawEllipse(const VtSegment2f &centreAndRadii, const VtBrush &brush,
                              const VtPen &pen) {
  return DrawArc(VtArc2f(centreAndRadii, 0.0f, 360.0f), 2, brush, pen);
}

int VtPickDriver::DrawPicture(intptr_t, int, const VtRect2i &rect) {
  return DrawRectF(VtRect2fFromInt(rect), VtBrush::SolidBlack, VtPen::Null);
}

int VtPickDriver::DrawRectF(const VtRect2f &rect, const VtBrush &brush, const VtPen &pen) {
  if (!IsTesting()) return -1;
  VtRect2f onDevice = moved_by(rect, origin);
  onDevice.Normalize();
  // A filled rectangle is hit when it overlaps the pick rectangle, even if it misses the centre
  // point, and its pen is then not looked at.
  if (!brush.IsEmpty()) {
    if (onDevice.Intersects(pickRect)) Offer(-1, 0.0f);
    return -1;
  }
  // The frame's box is tested on the device, origin included, as every
  // other primitive's is.
  if (!draws_line(pen) || !onDevice.Intersects(pickRect)) return -1;
  // The corners stay without the origin, since DrawPath allows for it; adding it here would count
  // it twice. They run round the rim, so the closing segment is the fourth edge.
  VtPath2i frame;
  for (VtPoint2f corner :
       {rect.min, VtPoint2f(rect.min.x, rect.max.y), rect.max, VtPoint2f(rect.max.x, rect.min.y)}) {
    if (frame.AddPoint(corner) != VT_OK) return -1;
  }
  return DrawPath(frame, VtBrush::Null, pen, 1);
}

// An arc with no extent is not drawn on the display, so it offers nothing.
int VtPickDriver::DrawArc(const VtArc2f &arc, int kind, const VtBrush &brush, const VtPen &pen) {
  if (!IsTesting() || !(arc.sweep != 0.0f) || arc.second.x == 0.0f || arc.second.y == 0.0f)
    return -1;
  VtRect2f box(arc.first - arc.second, arc.first + arc.second);
  box.Normalize();
  if (!moved_by(box, origin).Intersects(pickRect)) return -1;
  VtArc2f turned = arc;
  // On a display the angles change sign: start 30, sweep 60 becomes start -30, sweep -60.
  if (IsDisplay() != 0) turned = VtArc2f(arc, -arc.start, -arc.sweep);
  VtPath2i polygon;
  if (turned.ToPolygon(kind, &polygon, kArcStep) != VT_OK) return -1;
  return DrawPath(polygon, brush, pen, kind != 1 ? 1 : 0);
}

// Returns limit when no segment is nearer. With closed set, each sub-path gets its own closing
// segment; a single point has none and adds nothing.
float VtPickDriver::NearestSegment(const VtPath2i &path, int closed, float limit) const {
  float d = limit;
  for (const VtPath2i *sub = &path; sub != nullptr; sub = sub->GetNextSubPath()) {
    const uint32_t n = sub->GetCount();
    for (uint32_t i = 1; i < n; i++)
      d = std::min(d, segment_distance(pickPoint, sub->At(i - 1), sub->At(i)));
    if (closed != 0 && n > 1)
      d = std::min(d, segment_distance(pickPoint, sub->At(n - 1), sub->At(0)));
  }
  return d;
}

int VtPickDriver::DrawPath(VtPath2i &path, const VtBrush &brush, const VtPen &pen, int closed) {
  VtRect2f box;
  if (!IsTesting() || !path_bounds(path, &box)) return -1;
  const VtPoint2f devicePoint = pickPoint;
  // The point is moved into the path's coordinates: (50,50) with origin (10,20) becomes (40,30).
  // NearestSegment reads the member, so the device point must be put back before returning.
  pickPoint = devicePoint - VtPoint2fFromInt(origin);
  // A point outside the fill can still hit the outline through the second branch: with a pick
  // rectangle 6 wide, a line up to 3 away counts.
  if (closed != 0 && !brush.IsEmpty() && box.Contains(pickPoint) &&
      IsInside(path, pickPoint, 0) != 0) {
    Offer(-1, 0.0f);
  } else if (draws_line(pen) && moved_by(box, origin).Intersects(pickRect)) {
    const float width = pickRect.Width();
    const float d = NearestSegment(path, closed, width);
    if (d <= width / 2) Offer(0, d);
  }
  pickPoint = devicePoint;
  return -1;
}

int VtPickDriver::DrawTextF(const char *text, VtPoint2f point, int align, int) {
  if (!IsTesting()) return -1;
  const VtPoint2i resolution = GetResolution();
  const float sx = static_cast<float>(resolution.x) / 1440.0f;
  // The sign makes heights point up on a display, where y grows downward. At 96 dots an inch an
  // ascent of 150 twips becomes -10, so the box's top lies 10 above the baseline.
  const float sy = static_cast<float>(resolution.y) / (IsDisplay() != 0 ? -1440.0f : 1440.0f);
  const VtFontMetrics &metrics = *GetFontMetrics();
  const float width = MeasureText(text, 0, 0) * sx;
  const float ascent = metrics.ascent * sy;
  const float descent = metrics.descent * sy;
  float x = point.x;
  float y = point.y;
  const int horizontal = align & 0x0F;
  if (horizontal == 1) x -= width / 2;
  if (horizontal == 2) x -= width;
  // y ends as the baseline: 0x10 puts the box's descent edge on the point, 0x80 its ascent edge,
  // 0x20 half the ascent and 0x40 the capital height; other values take the point itself as the
  // baseline.
  switch (align & 0xF0) {
    case 0x10:
      y += descent;
      break;
    case 0x20:
      y -= ascent / 2;
      break;
    case 0x40:
      y -= metrics.capHeight * sy;
      break;
    case 0x80:
      y -= ascent;
      break;
    default:
      break;
  }
  VtRect2f box(VtPoint2f(x, y - descent), VtPoint2f(x + width, y + ascent));
  box.Normalize();
  return DrawRectF(box, VtBrush::SolidBlack, VtPen::Null);
}

// With both brush and pen null, neither branch of DrawPath can offer.
int VtPickDriver::DrawTextInBox(const char *, int, VtPath2i &box) {
  return DrawPath(box, VtBrush::Null, VtPen::Null, 1);
}
