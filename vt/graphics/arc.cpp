#include "vt/graphics/arc.h"

#include <cmath>

#include "vt/lib/numeric.h"

namespace {

constexpr int kPie = 2;

// The step in whole degrees for an ellipse of these radii: the given one,
// or one chosen from the size when it is not above 0.
int step_for(VtPoint2f radii, int step) {
  const float larger = radii.x > radii.y ? radii.x : radii.y;
  return vt_auto_step_count(larger, step > 0 ? step : 0);
}

}  // namespace

int VtSegment2f::ReadContents(VtArchive &archive) {
  first.Read(archive);
  return second.Read(archive);
}

int VtSegment2f::WriteContents(VtArchive &archive) const {
  first.Write(archive);
  return second.Write(archive);
}

int VtArc2f::ReadContents(VtArchive &archive) {
  archive.ReadFloat(&start).ReadFloat(&sweep);
  if (archive.IsGood()) VtSegment2f::ReadContents(archive);
  return archive.GetStatus();
}

int VtArc2f::WriteContents(VtArchive &archive) const {
  archive.WriteFloat(start).WriteFloat(sweep);
  if (archive.IsGood()) VtSegment2f::WriteContents(archive);
  return archive.GetStatus();
}

VtPoint2f VtSegment2f::PointAt(float angle) const {
  return VtPoint2f(first.x + second.x * vt_cos_degrees(angle),
                   first.y + second.y * vt_sin_degrees(angle));
}

int VtSegment2f::ToPolygon(VtPath2i *path, int step) const {
  const int s = step_for(second, step);
  return VtArc2f(*this, 0, 360.0f - static_cast<float>(s)).ToPolygon(0, path, s);
}

int VtArc2f::ToPolygon(int kind, VtPath2i *path, int step) const {
  if (sweep < 0) return VtArc2f(*this, start + sweep, -sweep).ToPolygon(kind, path, step);
  path->Clear();
  if (std::isnan(sweep)) return VT_OUT_OF_RANGE;
  // Past one turn the points would only go round again; the whole-degree
  // counter stays small.
  const float turn = sweep > 360.0f ? 360.0f : sweep;
  const int s = step_for(second, step);
  for (int c = 0;; c += s) {
    const float along = static_cast<float>(c) < turn ? static_cast<float>(c) : turn;
    if (path->AddPoint(PointAt(start + along)) != VT_OK) return VT_NO_MEMORY;
    if (!(static_cast<float>(c) < turn)) break;
  }
  return kind == kPie ? path->AddPoint(first) : VT_OK;
}
