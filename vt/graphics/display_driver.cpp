/*
 * Draws lines, shapes, paths and text through the current device table, dev_ops. The shape methods
 * check that a device is attached and that something would show, select brush and pen, turn
 * coordinates into host points with ToHost, then call the device. The brush, pen and font last
 * selected are kept, so a change of resolution can send the pen and font again. SetFont has to
 * name a font before text is measured or drawn. A result of 0 from Refused comes with
 * VT_NOT_DRAWN; -1 covers skipped drawing, but the arc and text methods also return it after
 * drawing.
 */
#include "vt/graphics/display_driver.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/memory.h"
#include "graphics/device.h"
#include "graphics/marker.h"
#include "graphics/xdev_state.h"
#include "vt/base/numbers.h"
#include "vt/base/status.h"
#include "vt/graphics/arc.h"
#include "vt/graphics/device_hooks.h"
#include "vt/graphics/host_font.h"
#include "vt/graphics/marker.h"
#include "vt/graphics/port_text.h"
#include "vt/graphics/rotated_text.h"
#include "vt/lib/path.h"
#include "vt/window/window.h"

namespace {

// Paths up to this many sub-paths and points draw without a heap block.
constexpr uint32_t kStackRoom = 32;

// Whole degrees in tenths, held to the int range; NaN is 0.
int32_t tenths_of_degrees(float degrees) {
  // The fraction goes before the multiplication: 12.7 degrees gives 120, not 127, and -12.7 gives
  // -120.
  return vt_truncate_to_int(std::trunc(static_cast<double>(degrees)) * 10.0);
}

// The two halves of a host record as the device's colour words: the
// colour with its pattern, then the second colour with the style byte.
template <typename Record>
void host_colours(const Record &record, ColorSpec *first, ColorSpec *second) {
  static_assert(sizeof(Record) >= 2 * sizeof(ColorSpec));
  // Copied bytewise, so the record needs neither the alignment nor the type of a ColorSpec.
  std::memcpy(first, &record, sizeof(ColorSpec));
  std::memcpy(second, reinterpret_cast<const uint8_t *>(&record) + sizeof(ColorSpec),
              sizeof(ColorSpec));
}

// Floors the sub-path's points in place and counts those that differ
// from their predecessor, with the first point again when a closed
// sub-path does not end on it.
uint32_t floor_and_count(VtPath2i &sub, int closed) {
  const uint32_t n = sub.GetCount();
  if (n == 0) return 0;
  // Starts at 1 for the first point, which has no predecessor. The closed path (0.2, 0.9), (0.7,
  // 0.1), (3, 0), (3, 4) floors to (0, 0), (0, 0), (3, 0), (3, 4): three distinct points, plus the
  // return to the start, make 4.
  uint32_t count = 1;
  for (uint32_t i = 0; i < n; i++) {
    VtPoint2f &p = sub.At(i);
    p = VtPoint2f(std::floor(p.x), std::floor(p.y));
    // The predecessor was floored in the previous round, so both sides are whole numbers here.
    if (i > 0 && p != sub.At(i - 1)) count++;
  }
  if (closed != 0 && sub.At(n - 1) != sub.At(0)) count++;
  return count;
}

// A buffer of T on the stack up to kStackRoom elements, else on the heap.
template <typename T>
class ScratchArray {
 public:
  explicit ScratchArray(uint64_t n) {
    if (n <= kStackRoom) {
      data = room;
    } else if (n <= UINT32_MAX / sizeof(T)) {
      // The division above keeps the byte size within 32 bits. A larger request leaves data null,
      // just as a failed allocation does.
      data = static_cast<T *>(mem_alloc_raw(static_cast<size_t>(n) * sizeof(T)));
    }
  }
  // A copy would point into the other object's room or free the same heap block twice.
  ScratchArray(const ScratchArray &) = delete;
  ScratchArray &operator=(const ScratchArray &) = delete;
  ~ScratchArray() {
    if (data == room) return;
    void *block = data;
    mem_free_and_null(&block);
  }
  // Null when no buffer could be had; test it before writing.
  T *data = nullptr;

 private:
  T room[kStackRoom];
};

}  // namespace

// Floors before converting, so -0.5 lands on -1, and adds the origin afterwards. With origin (5,
// 5) the point (10.7, 20.2) becomes v 25, h 15.
Point VtDisplayDriver::ToHost(VtPoint2f point) const {
  const VtPoint2i at =
      VtPoint2iFromFloat(VtPoint2f(std::floor(point.x), std::floor(point.y))) + origin;
  return Point{at.y, at.x};
}

// Returns 0 so that a drawing method can record the failure and leave in one statement.
int VtDisplayDriver::Refused() {
  SetStatus(VT_NOT_DRAWN);
  return 0;
}

int VtDisplayDriver::SelectBrush(const VtBrush &fill) {
  // The comparison saves only the copy; the device receives the fill on every call, changed or
  // not.
  if (brush.Differs(fill)) brush.Assign(fill);
  HostBrush record{};
  brush.ToHostBrush(&record);
  ColorSpec colour, second;
  host_colours(record, &colour, &second);
  return dev_ops->set_fill(colour, second);
}

// May be given the driver's own pen, as SetDeviceResolution does: nothing is copied then, but the
// device is set again.
int VtDisplayDriver::SelectPen(const VtPen &line) {
  if (pen.Differs(line)) pen.Assign(line);
  HostPen record{};
  pen.ToHostPen(&record);
  ColorSpec colour, second;
  host_colours(record, &colour, &second);
  return dev_ops->set_pen(colour, second, record.width);
}

int VtDisplayDriver::SelectFont(const VtFont &newFont) {
  if (&newFont != &font && font.Differs(&newFont)) font.Assign(newFont);
  return host_select_font(font, &fontCache);
}

int VtDisplayDriver::SelectBoth(const VtBrush &fill, const VtPen &line) {
  // A refused brush stops here, with the pen not selected.
  return SelectBrush(fill) != 0 && SelectPen(line) != 0 ? 1 : 0;
}

int VtDisplayDriver::SetFont(const VtFont &newFont) {
  // Recorded before the selection is tried, so it holds the request even when the font is
  // unavailable. MeasureText and DrawTextF test this copy for a name.
  requestedFont.Assign(newFont);
  if (SelectFont(newFont) != 0) return VT_OK;
  SetStatus(VT_FONT_UNAVAILABLE);
  return VT_FONT_UNAVAILABLE;
}

float VtDisplayDriver::MeasureText(const char *text, int, int) {
  if (!IsAttached() || requestedFont.HasNoName()) return 0.0f;
  return vt_port_text_width(text);
}

VtPoint2i VtDisplayDriver::GetResolution() {
  // Refreshed only while attached; a detached driver goes on answering with the last value read.
  if (IsAttached()) windowResolution = window->GetResolution();
  return windowResolution;
}

void VtDisplayDriver::SetDeviceResolution(VtPoint2i resolution) {
  deviceResolution = resolution;
  // The new value is stored in any case. The pen and font are sent again only when it differs from
  // the window resolution last read and a device is attached.
  if (resolution == windowResolution || !IsAttached()) return;
  SelectPen(pen);
  SelectFont(font);
}

void VtDisplayDriver::PopClip() {
  if (!IsAttached()) return;
  // PushClipRectF also leaves the count alone when detached, so in both methods the depth moves
  // together with the device's clip stack.
  clipDepth--;
  dev_ops->pop_clip();
}

int VtDisplayDriver::PushClipRectF(const VtRect2f &rect) {
  if (!IsAttached()) return VT_NOT_DRAWN;
  clipDepth++;
  // The clip operation's own result is dropped: VT_OK means that a clip was pushed and a PopClip
  // is due.
  host_push_clip(ToHost(rect.min), ToHost(rect.max));
  return VT_OK;
}

int VtDisplayDriver::DrawMarker(VtPoint2i point, const VtMarker &marker) {
  // Written as a negated comparison so that a NaN symbol is turned away along with zero and
  // negative ones.
  if (!IsAttached() || !(marker.symbol > 0.0f)) return -1;
  const Point at = ToHost(VtPoint2fFromInt(point));
  HostMarker record{};
  marker.ToHostMarker(&record);
  // The first colour byte is the lowest: bytes 10, 20, 30 give 0x1E140A, with the symbol placed at
  // MARKER_KIND_SHIFT.
  const uint32_t colourAndKind = record.colour[0] | uint32_t{record.colour[1]} << 8 |
                                 uint32_t{record.colour[2]} << 16 |
                                 uint32_t{record.symbol} << MARKER_KIND_SHIFT;
  return draw_marker(colourAndKind, record.width, record.size, at.v, at.h);
}

// Runs the shape only once both brush and pen are selected, since the device call carries neither.
// One of the two may be empty; it is still sent, replacing what an earlier shape left selected.
template <typename Shape>
int VtDisplayDriver::FillAndFrame(const VtBrush &fill, const VtPen &line, Shape shape) {
  if (!IsAttached() || (fill.IsEmpty() && line.IsEmpty())) return -1;
  if (SelectBoth(fill, line) == 0) return Refused();
  shape();
  return 1;
}

int VtDisplayDriver::DrawEllipse(const VtSegment2f &centreAndRadii, const VtBrush &fill,
                                 const VtPen &line) {
  // Centre (50, 40) with radii (20, 10) gives the corners (30, 30) and (70, 50).
  const Point topLeft = ToHost(centreAndRadii.first - centreAndRadii.second);
  const Point bottomRight = ToHost(centreAndRadii.first + centreAndRadii.second);
  return FillAndFrame(
      fill, line, [&] { dev_ops->oval(topLeft.v, topLeft.h, bottomRight.v, bottomRight.h, 1, 1); });
}

int VtDisplayDriver::DrawRectF(const VtRect2f &rect, const VtBrush &fill, const VtPen &line) {
  const Point topLeft = ToHost(rect.min);
  const Point bottomRight = ToHost(rect.max);
  return FillAndFrame(
      fill, line, [&] { dev_ops->rect(topLeft.v, topLeft.h, bottomRight.v, bottomRight.h, 1, 1); });
}

int VtDisplayDriver::DrawLineF(VtPoint2f from, VtPoint2f to, const VtPen &line) {
  if (!IsAttached() || line.IsEmpty()) return -1;
  // The device's own nonzero answer is handed back on success, so callers should test for nonzero
  // and not for 1.
  const int selected = SelectPen(line);
  if (selected == 0) return Refused();
  const Point a = ToHost(from);
  const Point b = ToHost(to);
  dev_ops->move_pen(a.v, a.h);
  dev_ops->line_to(b.v, b.h);
  return selected;
}

// The host's angles run the other way round (its y grows downward): the
// ends are the ellipse's points at -start and -(start + sweep), and the
// polygon of kinds 0 and 1 is the arc mirrored the same way.
int VtDisplayDriver::DrawArc(const VtArc2f &arc, int kind, const VtBrush &fill, const VtPen &line) {
  // Each way out returns -1, so the result does not tell whether the arc was drawn.
  if (!IsAttached() || (fill.IsEmpty() && line.IsEmpty())) return -1;
  const VtPoint2f centre = arc.first;
  const VtPoint2f radii = arc.second;
  const Point topLeft = ToHost(centre - radii);
  // The extra unit widens the box to the right and downward; without it, zero radii would leave no
  // area.
  const Point bottomRight = ToHost(centre + radii + VtPoint2f(1.0f, 1.0f));
  const Point start = ToHost(arc.PointAt(-arc.start));
  const Point end = ToHost(arc.PointAt(-(arc.start + arc.sweep)));
  const bool hasArea = topLeft.v != bottomRight.v && topLeft.h != bottomRight.h;
  // Ends on the same pixel mean either a sweep too small to see or nearly a full turn. A sweep of
  // 360 passes by its size, one of 0.1 on a small arc is dropped.
  const bool spans = start.v != end.v || start.h != end.h || std::fabs(arc.sweep) > 180.0f;
  if (!hasArea || !spans) return -1;
  if (kind == 2) {
    if (SelectBoth(fill, line) == 0) return -1;
    // The wedge takes the angles unmirrored: a start of 30.8 and a sweep of 90 go out as 300 and
    // 900.
    dev_ops->wedge(topLeft.v, topLeft.h, bottomRight.v, bottomRight.h, tenths_of_degrees(arc.start),
                   tenths_of_degrees(arc.sweep), 1, 1);
    return -1;
  }
  VtPath2i outline;
  const VtArc2f mirrored(arc, -arc.start, -arc.sweep);
  if (mirrored.ToPolygon(kind, &outline, 0) != VT_OK) return -1;
  // Kind 1 is the bare curve: left open and given no fill. The other outlines are closed and
  // filled.
  if (kind == 1) {
    DrawPath(outline, VtBrush::Null, line, 0);
  } else {
    DrawPath(outline, fill, line, 1);
  }
  return -1;
}

int VtDisplayDriver::DrawPath(VtPath2i &path, const VtBrush &fill, const VtPen &line, int closed) {
  // A fill counts only for a closed path, so an open one without a visible line is skipped.
  const bool visible = !line.IsEmpty() || (closed != 0 && !fill.IsEmpty());
  if (!IsAttached() || !visible || (path.GetCount() <= 1 && path.GetNextSubPath() == nullptr))
    return -1;
  const uint32_t subPaths = path.CountSubPaths();
  ScratchArray<int32_t> counts(subPaths);
  if (counts.data == nullptr) return Refused();
  // 64 bits wide, so the sum cannot wrap before ScratchArray checks the size.
  uint64_t total = 0;
  uint32_t i = 0;
  for (VtPath2i *sub = &path; sub != nullptr; sub = sub->GetNextSubPath()) {
    // The first pass floors the caller's points in place and counts what the second pass will
    // copy. It has to finish first, because the buffer size and the comparisons below depend on
    // it.
    counts.data[i] = static_cast<int32_t>(floor_and_count(*sub, closed));
    total += static_cast<uint64_t>(counts.data[i++]);
  }
  ScratchArray<Point> points(total);
  if (points.data == nullptr) return Refused();
  Point *out = points.data;
  for (VtPath2i *sub = &path; sub != nullptr; sub = sub->GetNextSubPath()) {
    const uint32_t n = sub->GetCount();
    // Its count is 0, so the runs that follow stay in step with the counts.
    if (n == 0) continue;
    *out++ = ToHost(sub->At(0));
    for (uint32_t k = 1; k < n; k++) {
      // This test and the closing one below must match floor_and_count exactly, or the copy would
      // overrun the buffer or shift the later runs.
      if (sub->At(k) != sub->At(k - 1)) *out++ = ToHost(sub->At(k));
    }
    if (closed != 0 && sub->At(n - 1) != sub->At(0)) *out++ = ToHost(sub->At(0));
  }
  if (closed != 0) {
    if (SelectBoth(fill, line) == 0) return Refused();
    if (subPaths > 1) {
      host_draw_polygons(points.data, counts.data, static_cast<int32_t>(subPaths));
    } else if (counts.data[0] > 1) {
      // A closed outline that floors to a single point draws nothing but still returns 1.
      host_draw_polygon(points.data, counts.data[0]);
    }
    return 1;
  }
  if (SelectPen(line) == 0) return Refused();
  const Point *run = points.data;
  for (uint32_t s = 0; s < subPaths; s++) {
    if (counts.data[s] > 1) host_draw_polyline(run, counts.data[s]);
    // Moves on past runs too short to draw as well, so the next one starts at its own first point.
    run += counts.data[s];
  }
  return 1;
}

int VtDisplayDriver::DrawTextF(const char *text, VtPoint2f point, int align, int flags) {
  if (!IsAttached() || requestedFont.HasNoName()) return -1;
  // The low four bits choose the horizontal place, the next four the vertical: 17 becomes 1 + 0 =
  // 1, 129 becomes 1 + 8 = 9 and 34 becomes 2 + 16 = 18.
  const int horizontal = align & 0x0F;
  const int vertical = align & 0xF0;
  int hostAlign = horizontal == 0 ? 0 : horizontal == 1 ? 1 : 2;
  // Code 16 keeps the baseline on the point, 128 puts the top there; the
  // devices ignore the flag 16 that any other code gives.
  hostAlign += vertical == 16 ? 0 : vertical == 128 ? 8 : 16;
  LenString counted[kVtHostTextMax + 3];
  lenstring_from_cstring(counted, text);
  const Point at = ToHost(point);
  // Any nonzero flags value selects vertical text.
  if (flags != 0) {
    dev_ops->text_vertical(at.v, at.h, counted, hostAlign);
  } else {
    dev_ops->text_aligned(at.v, at.h, counted, hostAlign);
  }
  return -1;
}

int VtDisplayDriver::DrawTextInBox(const char *text, int, VtPath2i &box) {
  const VtPoint2f by = VtPoint2fFromInt(origin);
  // The origin is added here because the box does not pass through ToHost. The caller's box keeps
  // the shift, so drawing with it again would move it twice.
  for (uint32_t i = 0; i < 4 && i < box.GetCount(); i++) box.At(i) += by;
  VtGlyphBitmap bitmap;
  return draw_rotated_text(&bitmap, text, box);
}

int VtDisplayDriver::SetXorMode(int on) {
  if (!IsAttached()) return -1;
  xdev_set_xor_mode(on != 0 ? 1 : 0);
  // Keeps the caller's value as given, while the device state receives only 0 or 1.
  xorMode = on;
  return -1;
}

int VtDisplayDriver::DrawFocusFrame(const VtRect2i &rect) {
  if (!IsAttached()) return -1;
  // Black becomes the kept pen too, and is what a later SetDeviceResolution would send again.
  SelectPen(VtPen::Black);
  // The corners are already whole numbers, so adding the origin replaces ToHost.
  const VtRect2i moved(rect.min + origin, rect.max + origin);
  dev_ops->rect(moved.min.y, moved.min.x, moved.max.y, moved.max.x, 0, 1);
  return -1;
}
