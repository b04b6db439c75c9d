/*
 * Turns constant tables of symbolic box corners into live pointers into the plot's boxes. Classify
 * derives quadrant and tilt classes from the view, then calls a virtual setup; the setup hands one
 * table to Apply, which overwrites the pointers, planes and signs together. Derived classes choose
 * other tables or patch single pointers, and such patches have to follow Apply. Because pointers
 * are kept instead of values, the getters see later changes to the boxes, and the margin
 * operations write straight into the margins box that the placements share.
 */
#include "vt/chart/axis_placement.h"

#include <cmath>
#include <numbers>

#include "vt/chart/scale_interval.h"

namespace {

using Box = VtAxisPlacement::Box;
constexpr uint8_t X = 0, Y = 1, Z = 2;
constexpr VtPlacementCoord frame_min(uint8_t a) { return {Box::kFrame, 0, a}; }
constexpr VtPlacementCoord frame_max(uint8_t a) { return {Box::kFrame, 1, a}; }
constexpr VtPlacementCoord cube_min(uint8_t a) { return {Box::kCube, 0, a}; }
constexpr VtPlacementCoord cube_max(uint8_t a) { return {Box::kCube, 1, a}; }
constexpr VtPlacementCoord margin_min(uint8_t a) { return {Box::kMargins, 0, a}; }
constexpr VtPlacementCoord margin_max(uint8_t a) { return {Box::kMargins, 1, a}; }
// The corner is a filler: Resolve ignores it for kOwn, since a single point has no minimum or
// maximum.
constexpr VtPlacementCoord own(uint8_t a) { return {Box::kOwn, 0, a}; }

// The setups by name: anchor; start, end; three margins; depth start,
// end; title anchor; planeKind, labelPlane, sidePlane, tickPlane,
// titlePlane; signs A to D.
constexpr VtPlacementSetup kA = {
    {cube_min(X), frame_min(Y), cube_min(Z)},      cube_min(X),     cube_max(X),
    {margin_min(X), margin_max(X), margin_min(Z)}, cube_min(Z),     cube_max(Z),
    {cube_min(X), frame_min(Y), cube_min(Z)},      {0, 2, 1, 2, 1}, {1, -1, 1, 1}};
constexpr VtPlacementSetup kB = {
    {cube_min(X), cube_min(Y), frame_max(Z)},      cube_min(Y),     cube_max(Y),
    {margin_min(Y), margin_max(Y), margin_min(X)}, cube_min(X),     cube_max(X),
    {cube_min(X), cube_min(Y), frame_max(Z)},      {1, 0, 2, 0, 0}, {1, -1, 1, 1}};
constexpr VtPlacementSetup kC = {
    {frame_max(X), cube_min(Y), cube_min(Z)},      cube_min(Y),     cube_max(Y),
    {margin_min(Y), margin_max(Y), margin_min(Z)}, cube_min(Z),     cube_max(Z),
    {frame_max(X), cube_min(Y), cube_min(Z)},      {1, 2, 0, 2, 2}, {1, 1, 1, -1}};
constexpr VtPlacementSetup kD = {
    {cube_min(X), frame_min(Y), cube_min(Z)},      cube_min(Z),     cube_max(Z),
    {margin_min(Z), margin_max(Z), margin_min(X)}, cube_min(X),     cube_max(X),
    {cube_min(X), frame_min(Y), cube_max(Z)},      {2, 0, 1, 0, 1}, {-1, -1, -1, 1}};
// Running an edge backwards swaps start with end and the first margin with the second, so margin1
// stays at the start's side, and flips signA. The title anchor stays as in kA.
constexpr VtPlacementSetup kAReversed = {
    {cube_max(X), frame_min(Y), cube_min(Z)},      cube_max(X),     cube_min(X),
    {margin_max(X), margin_min(X), margin_min(Z)}, cube_min(Z),     cube_max(Z),
    {cube_min(X), frame_min(Y), cube_min(Z)},      {0, 2, 1, 2, 1}, {-1, -1, 1, 1}};
constexpr VtPlacementSetup kDReversed = {
    {cube_min(X), frame_min(Y), cube_max(Z)},      cube_max(Z),     cube_min(Z),
    {margin_max(Z), margin_min(Z), margin_min(X)}, cube_min(X),     cube_max(X),
    {cube_min(X), frame_min(Y), cube_max(Z)},      {2, 0, 1, 0, 1}, {1, -1, -1, 1}};
// The axis anchor lies on the cube's lower y edge while the title hangs from the frame's. Depth is
// measured along y here, not z.
constexpr VtPlacementSetup kFlatX = {
    {cube_min(X), cube_min(Y), cube_min(Z)},       cube_min(X),     cube_max(X),
    {margin_min(X), margin_max(X), margin_min(Y)}, cube_min(Y),     cube_max(Y),
    {cube_min(X), frame_min(Y), cube_min(Z)},      {0, 1, 1, 1, 1}, {1, -1, 1, 1}};
// Setups for a second Y axis share the signs 1, 1, 1, -1; here the labels push out the maximum x
// margin.
constexpr VtPlacementSetup kFlatY2 = {
    {frame_max(X), cube_min(Y), cube_min(Z)},      cube_min(Y),     cube_max(Y),
    {margin_min(Y), margin_max(Y), margin_max(X)}, cube_max(X),     cube_min(X),
    {frame_max(X), cube_min(Y), cube_min(Z)},      {1, 0, 0, 0, 0}, {1, 1, 1, -1}};
constexpr VtPlacementSetup kObliqueX = {
    {cube_min(X), frame_min(Y), cube_min(Z)},      cube_min(X),     cube_max(X),
    {margin_min(X), margin_max(X), margin_min(Y)}, cube_min(Z),     cube_max(Z),
    {cube_min(X), frame_min(Y), cube_min(Z)},      {0, 1, 1, 2, 1}, {1, -1, 1, 1}};
constexpr VtPlacementSetup kObliqueY = {
    {frame_min(X), cube_min(Y), cube_min(Z)},      cube_min(Y),     cube_max(Y),
    {margin_min(Y), margin_max(Y), margin_min(X)}, cube_min(Z),     cube_max(Z),
    {frame_min(X), cube_min(Y), cube_min(Z)},      {1, 0, 0, 2, 0}, {1, -1, 1, 1}};
constexpr VtPlacementSetup kObliqueY2 = {
    {frame_max(X), cube_min(Y), frame_max(Z)},     cube_min(Y),     cube_max(Y),
    {margin_min(Y), margin_max(Y), margin_max(X)}, frame_max(X),    cube_min(X),
    {frame_max(X), cube_min(Y), frame_max(Z)},     {1, 0, 2, 0, 0}, {1, 1, 1, -1}};
constexpr VtPlacementSetup kObliqueZ = {
    {cube_max(X), frame_min(Y), cube_min(Z)},      cube_min(Z),     cube_max(Z),
    {margin_min(Z), margin_max(Z), margin_min(Y)}, cube_max(X),     cube_min(X),
    {cube_max(X), frame_min(Y), cube_min(Z)},      {2, 1, 1, 0, 1}, {1, -1, 1, 1}};
// Categories run from the cube's top y to its bottom, so the anchor and start are at the maximum,
// margin1 is the top margin and signA is -1.
constexpr VtPlacementSetup kHorzX = {
    {cube_min(X), cube_max(Y), frame_max(Z)},      cube_max(Y),     cube_min(Y),
    {margin_max(Y), margin_min(Y), margin_min(X)}, cube_min(X),     cube_max(X),
    {cube_min(X), cube_min(Y), frame_max(Z)},      {1, 0, 2, 0, 0}, {-1, -1, 1, 1}};
// H3-X before the rotation class of Y applies: H-X left of the base
// slab; the placement moves the labels' anchor to the series' middle.
constexpr VtPlacementSetup kHorz3dX = {
    {frame_min(X), cube_max(Y), cube_max(Z)},      cube_max(Y),     cube_min(Y),
    {margin_max(Y), margin_min(Y), margin_min(X)}, cube_min(X),     cube_max(X),
    {frame_min(X), cube_min(Y), cube_max(Z)},      {1, 0, 2, 0, 0}, {-1, -1, 1, 1}};
constexpr VtPlacementSetup kHorzObliqueX = {
    {frame_min(X), cube_max(Y), cube_min(Z)},      cube_max(Y),     cube_min(Y),
    {margin_max(Y), margin_min(Y), margin_min(X)}, cube_min(Z),     cube_max(Z),
    {frame_min(X), cube_min(Y), cube_min(Z)},      {1, 0, 0, 2, 0}, {-1, -1, 1, 1}};
// The second Y axis of horizontal 3D bars in every view: along the
// values' x edge at the top of the back wall.
constexpr VtPlacementSetup kHorzObliqueY2 = {
    {cube_min(X), cube_max(Y), frame_max(Z)},      cube_min(X),     cube_max(X),
    {margin_min(X), margin_max(X), margin_max(Y)}, cube_max(Y),     cube_min(Y),
    {cube_min(X), cube_max(Y), frame_max(Z)},      {0, 1, 2, 1, 1}, {1, 1, 1, -1}};
constexpr VtPlacementSetup kPolarX = {{own(X), own(Y), own(Z)},
                                      own(X),
                                      cube_max(X),
                                      {margin_min(X), margin_max(X), margin_min(Y)},
                                      own(X),
                                      cube_max(Y),
                                      {cube_min(X), frame_min(Y), cube_min(Z)},
                                      {0, 1, 1, 1, 1},
                                      {1, -1, 1, 1}};

// Returns a reference into the point itself, because Resolve stores its address. An axis other
// than 0 or 1 selects z.
float &coordinate(VtPoint3f &point, uint8_t axis) {
  return axis == X ? point.x : axis == Y ? point.y : point.z;
}

// A margin never shrinks here. With the margin at 5, a value of 5 returns 0 and a value of 7 is
// stored and returns -1. The negated comparison also turns away NaN.
int grow(float *margin, float value) {
  if (!(value > *margin)) return 0;
  *margin = value;
  return -1;
}

}  // namespace

VtAxisPlacement::VtAxisPlacement(VtBox3f *spareBox, VtBox3f *frameBox, VtBox3f *cubeBox,
                                 VtBox3f *marginsBox)
    : spare(spareBox), frame(frameBox), cube(cubeBox), margins(marginsBox) {
  // Until a setup runs every coordinate is the cube's minimum corner.
  for (float *&p : anchor) p = &cube->min.x;
  for (float *&p : titleAnchor) p = &cube->min.x;
  // Equal ends make GetLength and GetDepth return 0 until a setup runs. The pointers already have
  // valid targets, so getters can be called even when Classify selects no setup.
  start = end = depthStart = depthEnd = &cube->min.x;
  margin1 = margin2 = margin3 = &margins->min.x;
}

float *VtAxisPlacement::Resolve(VtPlacementCoord coord) {
  // Tables that name kOwn need `own` set beforehand; it is null unless a derived constructor
  // assigns it.
  if (coord.box == kOwn) return &coordinate(*own, coord.axis);
  VtBox3f *box = coord.box == kFrame ? frame : coord.box == kCube ? cube : margins;
  return &coordinate(coord.corner != 0 ? box->max : box->min, coord.axis);
}

// Replaces all the pointers, kinds and signs, so nothing from an earlier setup survives and any
// adjustment made before this call is lost.
void VtAxisPlacement::Apply(const VtPlacementSetup &setup) {
  for (int i = 0; i < 3; i++) {
    anchor[i] = Resolve(setup.anchor[i]);
    titleAnchor[i] = Resolve(setup.titleAnchor[i]);
  }
  start = Resolve(setup.start);
  end = Resolve(setup.end);
  margin1 = Resolve(setup.margin[0]);
  margin2 = Resolve(setup.margin[1]);
  margin3 = Resolve(setup.margin[2]);
  depthStart = Resolve(setup.depthStart);
  depthEnd = Resolve(setup.depthEnd);
  planeKind = setup.kinds[0];
  labelPlane = setup.kinds[1];
  sidePlane = setup.kinds[2];
  tickPlane = setup.kinds[3];
  titlePlane = setup.kinds[4];
  signA = setup.signs[0];
  signB = setup.signs[1];
  signC = setup.signs[2];
  signD = setup.signs[3];
}

// Only class 1 departs from the table. A rotation of 70 moves the label band of kB from the
// minimum x margin to the maximum z margin and turns both planes from 0 to 2; at 45 the table
// stands.
void VtAxisPlacement::ApplyRotationClassY() {
  if (rotationClass <= 0) return;
  margin3 = &margins->max.z;
  labelPlane = 2;
  titlePlane = 2;
}

// Mirror case of ApplyRotationClassY: only class -1 departs from the table. A rotation of 20 moves
// the band of kC from the minimum z margin to the maximum x margin.
void VtAxisPlacement::ApplyRotationClassSecondY() {
  if (rotationClass >= 0) return;
  margin3 = &margins->max.x;
  labelPlane = 0;
  titlePlane = 0;
}

void VtAxisPlacement::SetupX() { Apply(kA); }
void VtAxisPlacement::SetupY() { Apply(kB); }
void VtAxisPlacement::SetupSecondY() { Apply(kC); }
void VtAxisPlacement::SetupZ() { Apply(kD); }

void VtAxisPlacement::PlaneTransform(VtTransform3 &transform, VtPoint3f origin, int plane, int kind,
                                     int &align, int flip) const {
  transform.SetPlaneOrientation(origin, plane, kind, align, flip);
}

void VtAxisPlacement::GetTickTransform(VtTransform3 &transform, int &align) {
  // A planeKind of 1 goes second in the pair, other kinds go first. kB gives the pair (0, 1) and
  // kA the pair (0, 2).
  if (planeKind == 1) {
    PlaneTransform(transform, GetAnchor(), tickPlane, planeKind, align, 0);
  } else {
    PlaneTransform(transform, GetAnchor(), planeKind, tickPlane, align, 0);
  }
}

// The absolute value is needed because reversed setups run from the maximum to the minimum.
float VtAxisPlacement::GetLength() const { return std::fabs(*end - *start); }

void VtAxisPlacement::GetLabelTransform(VtTransform3 &transform, int &align) {
  if (planeKind == 1) {
    PlaneTransform(transform, GetAnchor(), labelPlane, planeKind, align, 0);
  } else {
    PlaneTransform(transform, GetAnchor(), planeKind, labelPlane, align, 0);
  }
}

void VtAxisPlacement::GetTitleTransform(VtTransform3 &transform, int &align) {
  // For planeKind 1 the title is drawn in labelPlane and titlePlane is not read. The tables with
  // that kind, and the rotation adjustments, give both the same value; a new one has to as well
  // for titlePlane to hold.
  if (planeKind == 1) {
    PlaneTransform(transform, GetTitleAnchor(), labelPlane, planeKind, align, 0);
  } else {
    PlaneTransform(transform, GetTitleAnchor(), planeKind, titlePlane, align, 0);
  }
}

int VtAxisPlacement::GrowMargin1(float value) { return grow(margin1, value); }
int VtAxisPlacement::GrowMargin2(float value) { return grow(margin2, value); }
int VtAxisPlacement::GrowMargin3(float value) { return grow(margin3, value); }

void VtAxisPlacement::Classify(int axisType, int which, float rotation, float elevation) {
  // Quadrant and classes must be set before the switch, since the setups of rotating placements
  // read them.
  quadrant = vt_scale_trunc(rotation / 90.0);
  rotationDegrees = rotation;
  // The remainder keeps the rotation's sign.
  const int d = vt_scale_trunc(rotation) % 90;
  // Rotation 100 leaves 10 and gives -1, 135 leaves 45 and gives 0, 160 leaves 70 and gives 1.
  // Negative rotations leave nothing above zero and land in -1. The remainder is whole, so the
  // limits 30 and 60 themselves belong to class 0.
  rotationClass = d < 30 ? -1 : d > 60 ? 1 : 0;
  elevationClass = elevation < 30 ? -1 : elevation > 60 ? 1 : 0;
  switch (axisType) {
    case 0:
      SetupX();
      break;
    case 1:
      if (which == 1) {
        SetupY();
      } else {
        SetupSecondY();
      }
      break;
    case 2:
      SetupZ();
      break;
    default:
      break;
  }
}

float VtAxisPlacement::GetDepth() const { return std::fabs(*depthEnd - *depthStart); }

void VtFlatAxisPlacement::SetupX() { Apply(kFlatX); }
void VtFlatAxisPlacement::SetupSecondY() { Apply(kFlatY2); }

void VtHorzAxisPlacement::SetupX() { Apply(kHorzX); }
// Bars lie on their side, so the values take the table that categories use in a flat upright plot.
void VtHorzAxisPlacement::SetupY() { Apply(kFlatX); }

VtPolarAxisPlacement::VtPolarAxisPlacement(VtBox3f *spareBox, VtBox3f *frameBox, VtBox3f *cubeBox,
                                           VtBox3f *marginsBox)
    : VtFlatAxisPlacement(spareBox, frameBox, cubeBox, marginsBox) {
  // Points into this object, which stays valid because the base class forbids copying. The base
  // constructor resolves no table, so setting it this late is early enough.
  own = &centre;
}

void VtPolarAxisPlacement::SetupX() { Apply(kPolarX); }

void VtPolarAxisPlacement::GetTickTransform(VtTransform3 &transform, int &align) {
  // Fixed to the pair (0, 1), the one the base method would form from kPolarX, whatever setup ran
  // last.
  PlaneTransform(transform, GetAnchor(), 0, 1, align, 0);
}

float VtPolarAxisPlacement::GetLength() const {
  // The radius has to fit both ways: with the centre at 0 and the cube reaching 4 in x and 3 in y,
  // the length is 3.
  return std::fmin(VtAxisPlacement::GetLength(), GetDepth());
}

int VtPolarAxisPlacement::GrowMargin2(float value) {
  // Writes the box directly, not through margin2, which kPolarX aims at an x margin. Both sides
  // must be raised, so the first result is kept and combined afterwards; a short-circuiting test
  // could skip the second.
  const int grew = grow(&margins->min.y, value);
  return grow(&margins->max.y, value) | grew;
}

int VtPolarAxisPlacement::GrowMargin3(float value) {
  const int grew = grow(&margins->min.x, value);
  return grow(&margins->max.x, value) | grew;
}

void VtRotatingAxisPlacement::SetupY() {
  Apply(kB);
  ApplyRotationClassY();
}

void VtRotatingAxisPlacement::SetupSecondY() {
  Apply(kC);
  ApplyRotationClassSecondY();
}

void VtRotatingAxisPlacement::SetupEdgeXReversed() { Apply(kAReversed); }
void VtRotatingAxisPlacement::SetupEdgeX() { Apply(kA); }
void VtRotatingAxisPlacement::SetupEdgeZReversed() { Apply(kDReversed); }
void VtRotatingAxisPlacement::SetupEdgeZ() { Apply(kD); }

// At rotation 200 the quadrant is 2, so X takes edge 2 and Z edge 3. The edge setups are virtual,
// which lets a derived class adjust the result whichever edge is chosen.
void VtRotatingAxisPlacement::SetupEdge(int edge) {
  switch (edge) {
    case 0:
    // Reached when quadrant 3 asks for the edge after its own, which wraps round to the first.
    case 4:
      SetupEdgeZReversed();
      break;
    case 1:
      SetupEdgeX();
      break;
    case 2:
      SetupEdgeZ();
      break;
    case 3:
      SetupEdgeXReversed();
      break;
    default:
      break;
  }
}

void VtObliqueAxisPlacement::SetupX() { Apply(kObliqueX); }
void VtObliqueAxisPlacement::SetupY() { Apply(kObliqueY); }
void VtObliqueAxisPlacement::SetupSecondY() { Apply(kObliqueY2); }
void VtObliqueAxisPlacement::SetupZ() { Apply(kObliqueZ); }

void VtObliqueAxisPlacement::GetTickTransform(VtTransform3 &transform, int &align) {
  if (planeKind == 1) {
    // The alignment is chosen here, before the call that uses it: kObliqueY has tickPlane 2 and
    // gets 3, kObliqueY2 has tickPlane 0 and gets 2.
    align = tickPlane == 2 ? 3 : 2;
    transform.SetFaceOrientation(GetAnchor(), align);
  } else {
    // Oblique transforms pass a flip of -1 where the base class passes 0; the plane pairs are
    // formed the same way.
    PlaneTransform(transform, GetAnchor(), planeKind, tickPlane, align, -1);
  }
}

void VtObliqueAxisPlacement::GetLabelTransform(VtTransform3 &transform, int &align) {
  if (planeKind == 1) {
    PlaneTransform(transform, GetAnchor(), labelPlane, planeKind, align, -1);
  } else {
    PlaneTransform(transform, GetAnchor(), planeKind, labelPlane, align, -1);
  }
}

void VtObliqueAxisPlacement::GetTitleTransform(VtTransform3 &transform, int &align) {
  if (planeKind == 1) {
    PlaneTransform(transform, GetTitleAnchor(), labelPlane, planeKind, align, -1);
  } else {
    PlaneTransform(transform, GetTitleAnchor(), planeKind, titlePlane, align, -1);
  }
}

void VtHorz3dAxisPlacement::SetupX() {
  Apply(kHorz3dX);
  // For class 1 this takes margin3 off the left margin, which GrowMargin3 checks before widening
  // the band.
  ApplyRotationClassY();
}

double VtHorz3dAxisPlacement::TurnRadians() const {
  // Rotation 120 counts as 30 degrees. fmod keeps the sign, so a negative rotation gives a
  // negative angle.
  return std::fmod(static_cast<double>(rotationDegrees), 90.0) * std::numbers::pi / 180.0;
}

VtPoint3f VtHorz3dAxisPlacement::AsideShift() const {
  // An edge's labels drift off their rows as the view looks down on the
  // series; from the middle, the way left across a view turned by `a`
  // keeps them level. Half the turn's sine reaches the box's side in a
  // parallel view; the perspective of a straight-on view draws the side
  // inside the front face, so the labels go half as far again.
  const float half = (cube->max.z - cube->min.z) / 2;
  const double a = TurnRadians();
  // With a depth of 4, half is 2. Straight on, away is 1 and the shift is 1 in x and 2 in z;
  // turned by 30 degrees, away is 2 and the shift is about 1.73 in x and 3 in z.
  const float away = half * static_cast<float>(std::fabs(std::sin(a)) + 0.5);
  return VtPoint3f(away * static_cast<float>(std::cos(a)), 0.0f,
                   half + away * static_cast<float>(std::sin(a)));
}

// Works on a copy, so the axis line and its ticks keep their anchor. Only the category setup has
// planeKind 1; the value axes pass through unchanged.
VtPoint3f VtHorz3dAxisPlacement::LabelAnchor() const {
  VtPoint3f at = GetAnchor();
  if (planeKind != 1) return at;
  const VtPoint3f shift = AsideShift();
  at.x -= shift.x;
  // Replaces z instead of adding to it, because shift.z already counts from the cube's minimum z
  // and includes half the depth.
  at.z = cube->min.z + shift.z;
  return at;
}

int VtHorz3dAxisPlacement::GrowMargin3(float value) {
  if (planeKind != 1 || margin3 != &margins->min.x)
    return VtRotatingAxisPlacement::GrowMargin3(value);
  // The labels' move left, seen across the turned view, widens their
  // band; the rest of the move runs into the depth, which the fit sees.
  const float seen = AsideShift().x * static_cast<float>(std::cos(TurnRadians()));
  return VtRotatingAxisPlacement::GrowMargin3(value + seen);
}

bool VtHorz3dAxisPlacement::GetSceneLabelTransform(VtTransform3 &transform, int &align) {
  // On false, transform and align are left untouched and the labels stay with the ticks.
  if (planeKind != 1) return false;
  PlaneTransform(transform, LabelAnchor(), tickPlane, planeKind, align, 0);
  return true;
}

void VtHorz3dAxisPlacement::SetupSecondY() { Apply(kHorzObliqueY2); }

void VtHorzObliqueAxisPlacement::SetupX() { Apply(kHorzObliqueX); }
void VtHorzObliqueAxisPlacement::SetupY() { Apply(kObliqueX); }
void VtHorzObliqueAxisPlacement::SetupSecondY() { Apply(kHorzObliqueY2); }

VtXYZAxisPlacement::VtXYZAxisPlacement(VtBox3f *spareBox, VtBox3f *frameBox, VtBox3f *cubeBox,
                                       VtBox3f *marginsBox, VtPoint3f *crossingPoint)
    : VtRotatingAxisPlacement(spareBox, frameBox, cubeBox, marginsBox), crossing(crossingPoint) {}

// Since the stored flag starts at -1, the first call reports growth regardless. Growth results of
// 0, -1, 0, 0 are answered with -1, -1, -1, 0. The raw result is stored, not the answer; storing
// the answer would keep it at -1 forever.
int VtXYZAxisPlacement::Sticky(int grew, int &previous) {
  const int answer = grew != 0 || previous != 0 ? -1 : 0;
  previous = grew;
  return answer;
}

int VtXYZAxisPlacement::GrowMargin1(float value) {
  return Sticky(VtAxisPlacement::GrowMargin1(value), grew1);
}

int VtXYZAxisPlacement::GrowMargin2(float value) {
  return Sticky(VtAxisPlacement::GrowMargin2(value), grew2);
}

int VtXYZAxisPlacement::GrowMargin3(float value) {
  // Room between the crossing and the cube face already holds part of the labels: crossing at 3,
  // face at 0 and labels of 5 ask for a margin of 2. While either pointer is null the full value
  // counts.
  const float inside =
      crossCoord != nullptr && cubeCoord != nullptr ? std::fabs(*crossCoord - *cubeCoord) : 0.0f;
  return Sticky(VtAxisPlacement::GrowMargin3(value - inside), grew3);
}

void VtXYZAxisPlacement::FollowElevation(float *crossAcross, float *cubeAcross) {
  // Low views send the labels downwards, so the margin, both planes and the measured distance
  // switch to y together. Otherwise the table's margin3 stays, and the caller's pair must lie on
  // that margin's axis.
  if (elevationClass < 0) {
    margin3 = &margins->min.y;
    labelPlane = 1;
    titlePlane = 1;
    crossCoord = &crossing->y;
    cubeCoord = &cube->min.y;
    return;
  }
  crossCoord = crossAcross;
  cubeCoord = cubeAcross;
}

// Has to run after the edge setup, whose Apply would overwrite these pointers. The x coordinate
// keeps the table's cube edge, so the axis still spans the cube while passing through the crossing
// in y and z.
void VtXYZAxisPlacement::MoveToCrossingX() {
  anchor[1] = titleAnchor[1] = &crossing->y;
  anchor[2] = titleAnchor[2] = &crossing->z;
  FollowElevation(&crossing->z, &cube->min.z);
}

void VtXYZAxisPlacement::MoveToCrossingZ() {
  anchor[0] = titleAnchor[0] = &crossing->x;
  anchor[1] = titleAnchor[1] = &crossing->y;
  FollowElevation(&crossing->x, &cube->min.x);
}

void VtXYZAxisPlacement::SetupY() {
  VtRotatingAxisPlacement::SetupY();
  anchor[0] = titleAnchor[0] = &crossing->x;
  anchor[2] = titleAnchor[2] = &crossing->z;
  // Same test as in ApplyRotationClassY, so the distance is taken along the axis of the margin
  // chosen there: x for the minimum x margin, z otherwise.
  if (rotationClass <= 0) {
    crossCoord = &crossing->x;
    cubeCoord = &cube->min.x;
  } else {
    crossCoord = &crossing->z;
    cubeCoord = &cube->min.z;
  }
}

void VtXYZAxisPlacement::SetupEdgeXReversed() {
  VtRotatingAxisPlacement::SetupEdgeXReversed();
  MoveToCrossingX();
}

void VtXYZAxisPlacement::SetupEdgeX() {
  VtRotatingAxisPlacement::SetupEdgeX();
  MoveToCrossingX();
}

// Z edges vary in z, so only x and y move to the crossing, and the label distance is measured in x
// unless the elevation is low.
void VtXYZAxisPlacement::SetupEdgeZReversed() {
  VtRotatingAxisPlacement::SetupEdgeZReversed();
  MoveToCrossingZ();
}

void VtXYZAxisPlacement::SetupEdgeZ() {
  VtRotatingAxisPlacement::SetupEdgeZ();
  MoveToCrossingZ();
}
