/*
 * Stores a 3D view and turns it into the matrices that place a data box in a target rectangle.
 * FitToRect sets the orientation, then alternates ComputeProjection, which measures the projected
 * box and returns a scale, with ScaleAndCenter, which applies that scale to the boxes themselves.
 * SetDeviceMapping and Compose join the parts into full; in each product the right factor acts on
 * a point first. The eye and depthOffset come from the last ComputeProjection, so GetDepth needs
 * that call before it.
 */
#include "vt/graphics/view3.h"

#include <cmath>

#include "vt/base/status.h"

namespace {

// Degenerate input (non-finite sizes, a zero target extent) meets neither
// stop condition of the fit; this many rounds end it.
constexpr int kMaxFitRounds = 64;

int16_t record_value(float value) { return static_cast<int16_t>(static_cast<int32_t>(value)); }

bool box_is_usable(const VtBox3f &b) {
  VtPoint3f e = b.max - b.min;
  return std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.z);
}

bool below_extent(const VtBox3f &b, float minExtent) {
  VtPoint3f e = b.max - b.min;
  return e.x < minExtent || e.y < minExtent || e.z < minExtent;
}

VtBox3f moved(const VtBox3f &b, VtPoint3f by) {
  return VtTransform3().SetTranslation(by).TransformBox(b);
}

}  // namespace

void VtView3::Set(int kind, float rot, float elev, VtPoint3f point, float dist) {
  projection = kind;
  rotation = rot;
  elevation = elev;
  viewPoint = point;
  distance = dist;
}

void VtView3::Assign(const VtView3 &other) {
  Set(other.projection, other.rotation, other.elevation, other.viewPoint, other.distance);
}

void VtView3::ToViewRecord(ViewRecord &record) const {
  record.rotation = record_value(rotation);
  record.elevation = record_value(elevation);
  record.viewX = record_value(viewPoint.x * 100);
  record.viewY = record_value(viewPoint.y * 100);
  record.viewZ = record_value(viewPoint.z * 100);
  // A view point z of 12 becomes 1200 and is stored as 1001, which FromViewRecord reads back as
  // 10.01.
  if (record.viewZ > 1000) record.viewZ = 1001;
}

// Projection kind and distance are not taken from the record and keep their present values.
void VtView3::FromViewRecord(const ViewRecord &record) {
  rotation = record.rotation;
  elevation = record.elevation;
  viewPoint = VtPoint3f(record.viewX / 100.0f, record.viewY / 100.0f, record.viewZ / 100.0f);
}

int VtView3::ReadContents(VtArchive &archive) {
  int16_t kind = 0;
  archive.ReadShort(&kind).ReadFloat(&rotation).ReadFloat(&elevation);
  projection = kind;
  viewPoint.Read(archive);
  archive.ReadFloat(&distance);
  return archive.GetStatus();
}

int VtView3::WriteContents(VtArchive &archive) const {
  archive.WriteShort(static_cast<int16_t>(projection)).WriteFloat(rotation).WriteFloat(elevation);
  viewPoint.Write(archive);
  archive.WriteFloat(distance);
  return archive.GetStatus();
}

int VtView3::Read(VtArchive &archive) {
  int16_t version = 0;
  archive.ReadShort(&version);
  if (!archive.IsGood()) return archive.GetStatus();
  if (version > 1) {
    archive.SetStatus(VT_NEWER_SCHEMA);
    return archive.GetStatus();
  }
  return ReadContents(archive);
}

int VtView3::Write(VtArchive &archive) const {
  archive.WriteShort(1);
  return WriteContents(archive);
}

void VtViewTransform3::SetOrientationFromView() {
  if (projection == VT_PROJECTION_FLAT) {
    orientation.SetIdentity();
    return;
  }
  VtTransform3 x, y;
  x.SetRotationX(projection == VT_PROJECTION_TOP ? -90.0f : -elevation);
  if (projection == VT_PROJECTION_OBLIQUE) {
    // Oblique: depth shifts points sideways and up instead of turning them.
    y.SetRotationY(rotation);
    x.m[1][1] = 1;
    x.m[2][1] = 0;
    y.m[0][0] = 1;
    y.m[2][0] = 0;
  } else {
    y.SetRotationY(projection == VT_PROJECTION_TOP ? 0.0f : -rotation);
  }
  orientation = vt_transform_product(x, y);
}

void VtViewTransform3::ProjectBox(const VtTransform3 &m, const VtBox3f &in, VtBox3f &out) {
  // Bits 0, 1 and 2 of i choose max over min for x, y and z, so i = 5 is max x, min y, max z. The
  // first corner overwrites out while seven are still to be read, so in and out must be different
  // boxes.
  for (int i = 0; i < 8; ++i) {
    VtPoint3f corner((i & 1) ? in.max.x : in.min.x, (i & 2) ? in.max.y : in.min.y,
                     (i & 4) ? in.max.z : in.min.z);
    VtPoint3f p = m.TransformPoint3(corner);
    if (i == 0) {
      out = VtBox3f(p, p);
      continue;
    }
    out.min =
        VtPoint3f(std::fmin(out.min.x, p.x), std::fmin(out.min.y, p.y), std::fmin(out.min.z, p.z));
    out.max =
        VtPoint3f(std::fmax(out.max.x, p.x), std::fmax(out.max.y, p.y), std::fmax(out.max.z, p.z));
  }
}

float VtViewTransform3::ComputeProjection(VtPoint2f targetSize, const VtBox3f &box) {
  VtBox3f b;
  ProjectBox(orientation, box, b);
  if (projection == VT_PROJECTION_PERSPECTIVE) {
    float depth = b.max.z - b.min.z;
    // The eye distance counts in box depths: with distance 0, view point z 2 and a depth of 100,
    // the eye stands 200 before the front face.
    float d = depth * (distance == 0 ? viewPoint.z : distance);
    depthOffset = d;
    eye = VtPoint3f(b.min.x + (b.max.x - b.min.x) * viewPoint.x,
                    b.min.y + (b.max.y - b.min.y) * viewPoint.y, b.min.z - d);
    projectionMatrix.SetPerspective(VtPoint3f(eye.x, eye.y, d), b.min.z);
    viewing = vt_transform_product(projectionMatrix, orientation);
    ProjectBox(viewing, box, b);
  } else {
    projectionMatrix.SetIdentity();
    viewing = vt_transform_product(projectionMatrix, orientation);
    depthOffset = -b.min.z;
  }
  projectedBounds = VtRect2f(VtPoint2f(b.min.x, b.min.y), VtPoint2f(b.max.x, b.max.y));
  VtPoint2f e = projectedBounds.max - projectedBounds.min;
  // Widens the bounds in one direction to the target's proportions. Bounds of 100 by 100 for a
  // target of 200 by 100 grow by t = 50 on both sides in x, and the scale is 200 / 200 = 1.
  if (e.y * targetSize.x > e.x * targetSize.y) {
    float t = (e.y * targetSize.x / targetSize.y - e.x) / 2;
    projectedBounds.min.x -= t;
    projectedBounds.max.x += t;
  } else {
    float t = (e.x * targetSize.y / targetSize.x - e.y) / 2;
    projectedBounds.min.y -= t;
    projectedBounds.max.y += t;
  }
  return targetSize.x / (projectedBounds.max.x - projectedBounds.min.x);
}

void VtViewTransform3::ScaleAndCenter(float s, const VtBox3f *margins, VtBox3f &dataBox,
                                      VtBox3f &outerBox) {
  dataBox = VtTransform3().SetScale(VtPoint3f(s, s, s)).TransformBox(dataBox);
  outerBox = dataBox;
  // Margins are added after scaling and keep their size, and it is the outer box that is centred.
  // Data from -100 to 100 with margins 20 and 0 gives an outer box of -120 to 100; both then move
  // by 10, leaving the data at -90 to 110.
  if (margins != nullptr)
    outerBox = VtBox3f(dataBox.min - margins->min, dataBox.max + margins->max);
  VtPoint3f c = (outerBox.min + outerBox.max) / 2;
  dataBox = moved(dataBox, -c);
  outerBox = moved(outerBox, -c);
}

int VtViewTransform3::FitToRect(VtPoint2f targetSize, float minExtent, const VtBox3f *margins,
                                VtBox3f &dataBox, VtBox3f &outerBox) {
  SetOrientationFromView();
  ScaleAndCenter(1, nullptr, dataBox, outerBox);
  ScaleAndCenter(ComputeProjection(targetSize, outerBox), nullptr, dataBox, outerBox);
  VtBox3f keptData = dataBox;
  VtViewTransform3 kept = *this;
  int result = 0;
  ScaleAndCenter(1, margins, dataBox, outerBox);
  // Margins do not shrink with the data, so one scaling is not enough. A flat 100 by 100 box in an
  // equal target with margins of 10 all round gives scales of about 0.833, 0.968 and 0.994, and
  // stops there with data about 80 wide.
  for (int round = 0; round < kMaxFitRounds; ++round) {
    float s = ComputeProjection(targetSize, outerBox);
    ScaleAndCenter(s, margins, dataBox, outerBox);
    if (!std::isfinite(s) || s == 0 || !box_is_usable(dataBox) ||
        below_extent(dataBox, minExtent)) {
      break;
    }
    if (s > 0.99f) {
      result = -1;
      break;
    }
  }
  if (result == 0) {
    dataBox = keptData;
    outerBox = keptData;
    *this = kept;
  }
  // The boxes were scaled or restored after the last projection was computed, so matrices and
  // bounds are made again for the final outer box.
  ComputeProjection(targetSize, outerBox);
  return result;
}

void VtViewTransform3::SetDeviceMapping(VtPoint2f origin, VtPoint2f deviceOrigin,
                                        VtPoint2f resolution, int recompose) {
  pixelsPerTwip = resolution / 1440.0f;
  VtTransform3 scale;
  // The negative y scale reverses the y direction for the device, and the zero flattens z.
  scale.SetScale(VtPoint3f(pixelsPerTwip.x, -pixelsPerTwip.y, 0));
  device = vt_transform_product(
      vt_transform_product(
          VtTransform3().SetTranslation(VtPoint3f(deviceOrigin.x, deviceOrigin.y, 0)), scale),
      VtTransform3().SetTranslation(VtPoint3f(-origin.x, -origin.y, 0)));
  // With 0, placement and full still hold the former device mapping.
  if (recompose == 0) return;
  placement = vt_transform_product(device, fit);
  full = vt_transform_product(placement, viewing);
}

void VtViewTransform3::Compose() {
  // Leaves placement alone, so a changed device or fit does not reach full through here.
  viewing = vt_transform_product(projectionMatrix, orientation);
  full = vt_transform_product(placement, viewing);
}

float VtViewTransform3::GetDepth(VtPoint3f p) const {
  VtPoint3f q = orientation.TransformPoint3(p);
  if (projection != VT_PROJECTION_PERSPECTIVE) return q.z + depthOffset;
  VtPoint3f d = q - eye;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}
