/*
 * Draws a surface mesh cell by cell, as a lit solid or as colour bands and contour lines, which
 * can also lie flat in one plane. Init has to run before WalkMesh, which loads each quad into the
 * corner and value arrays and calls DrawCell. DrawCell splits the quad into two triangles, and
 * DrawTriangle fills the current one, cuts it into bands or draws its lines. These steps share
 * their state through members, so a context handles one triangle at a time.
 */
#include "vt/plot/surface_cells.h"

#include "foundation/memory.h"
#include "vt/chart/chart.h"
#include "vt/graphics/bicubic.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/plot/surface_desc.h"

namespace {

// Face intensities of the plane the flat modes draw in: the floor seen
// from above, else from below.
constexpr int kPlaneFacingShade = 4;
constexpr int kPlaneAwayShade = 1;
// The low four bits of an edge flag are its class, which is compared with the mesh interval; the
// bit above them marks the last line of the mesh.
constexpr int kEdgeClass = 0x0F;
constexpr int kLastLine = 0x10;

// The pen of the fills: no outline.
const VtPen kNoOutline;

}  // namespace

// The bands and lines arguments are bit masks for flags, and neither is the answer when no such
// bit is set, which lets DrawTriangle stay in solid mode.
int vt_contour_mode(int flags, int bands, int lines, int neither) {
  const bool b = (flags & bands) != 0;
  const bool l = (flags & lines) != 0;
  if (b && l) return VT_CELLS_BANDS_AND_LINES;
  if (b) return VT_CELLS_BANDS;
  if (l) return VT_CELLS_LINES;
  return neither;
}

VtSurfaceCellContext::~VtSurfaceCellContext() { mem_free_and_null(&crossings); }

void VtSurfaceCellContext::Init(const VtSurfaceDesc *description, int drawMode,
                                VtRenderDriverBase *renderer, bool swapped, float floor,
                                float ceiling, float plane) {
  desc = description;
  mode = drawMode;
  driver = renderer;
  floorHeight = floor;
  ceilingHeight = ceiling;
  planeHeight = plane;
  meshInterval1 = desc->GetMeshInterval(swapped ? 1 : 0);
  meshInterval2 = desc->GetMeshInterval(swapped ? 0 : 1);
  // The flat modes draw in one horizontal plane, so a single sample triangle tells which side
  // faces the viewer and one shade serves all cells.
  const int facing = driver->ShadeTriangle(VtPoint3f(0, plane, 0), VtPoint3f(0, plane, 1),
                                           VtPoint3f(1, plane, 1), -1, 0);
  shade = driver->GetFaceIntensity(facing >= 0 ? kPlaneFacingShade : kPlaneAwayShade);
  // Frees the table of an earlier Init, since the band count may differ.
  mem_free_and_null(&crossings);
  // Room for three corners and two crossings per level, as a level can cut a triangle's edges at
  // most twice. Four bands give 11 places, and their three levels need no more than 9.
  crossingCapacity = 2 * desc->GetBandCount() + 3;
  crossings = static_cast<VtSurfaceCrossing *>(
      mem_alloc_zero(sizeof(VtSurfaceCrossing) * static_cast<size_t>(crossingCapacity)));
  if (crossings == nullptr) crossingCapacity = 0;
}

void VtSurfaceCellContext::WalkMesh(VtBiCubicParser *mesh, bool interruptible) {
  mesh->Reset();
  VtBiCubicQuad quad;
  while (mesh->GetNextQuad(&quad) != 0) {
    for (int i = 0; i < 4; i++) {
      corner[i] = quad.corners[i];
      // Bands and lines are cut by these values and not by the corners' y, so clamping or
      // flattening a corner does not change which levels cross the cell.
      value[i] = quad.heights2[i];
    }
    edgeFlags1 = quad.xEdge;
    edgeFlags2 = quad.zEdge;
    DrawCell();
    // Tested after the cell is drawn, so an interrupted walk leaves the mesh partly drawn.
    if (interruptible && VtChart::IsInterrupted()) return;
  }
}

// The lower end counts and the upper does not, so a level through a corner is not met twice in
// passing. With corner values 3, 5 and 8, level 5 misses the edge 3 to 5 but crosses 5 to 8 and 8
// to 3.
bool VtSurfaceCellContext::Crosses(float a, float b, float x) {
  return a < b ? a <= x && x < b : b <= x && x < a;
}

VtPoint3f VtSurfaceCellContext::Interpolate(float a, float b, float x, VtPoint3f p, VtPoint3f q) {
  // Equal ends would divide by zero.
  if (a == b) return p;
  return p + (q - p) * ((x - a) / (b - a));
}

// Only a cut at the ceiling sets clipped; a corner raised to the floor does not affect the choice
// of diagonal in DrawCell.
void VtSurfaceCellContext::ClampCorner(VtPoint3f *point, bool *clipped) const {
  if (point->y < floorHeight) {
    point->y = floorHeight;
  } else if (point->y > ceilingHeight) {
    point->y = ceilingHeight;
    *clipped = true;
  }
}

void VtSurfaceCellContext::SetTriangle(int a, int b, int c) {
  const int at[3] = {a, b, c};
  for (int i = 0; i < 3; i++) {
    triangle[i] = corner[at[i]];
    triangleValue[i] = value[at[i]];
  }
}

void VtSurfaceCellContext::DrawMeshLine(int from, int to) {
  driver->DrawLine3D(corner[from], corner[to], desc->GetSurfacePen());
}

void VtSurfaceCellContext::DrawCellTriangle(int a, int b, int c, bool drawLine, int lineTo) {
  SetTriangle(a, b, c);
  // A face that DrawTriangle leaves out gets no mesh line either.
  if (DrawTriangle() != 0 && drawLine) DrawMeshLine(0, lineTo);
}

void VtSurfaceCellContext::DrawCell() {
  const bool solid = mode == VT_CELLS_SOLID;
  // An edge is drawn when its class does not exceed the interval: interval 2 draws classes 0 to 2.
  const bool edge1 = solid && meshInterval1 >= (edgeFlags1 & kEdgeClass);
  const bool edge2 = solid && meshInterval2 >= (edgeFlags2 & kEdgeClass);
  bool clipped = false;
  for (VtPoint3f &c : corner) ClampCorner(&c, &clipped);
  // Corner heights 4, 1, 1, 4 have the larger sum at 0 and 3, so the cell is split along 1 to 2. A
  // corner cut at the ceiling turns the choice round. Flattening comes later, so the flat modes
  // split by the real heights too.
  const bool higher03 = corner[0].y + corner[3].y > corner[1].y + corner[2].y;
  const bool diagonal12 = higher03 ? !clipped : clipped;
  if (!solid) {
    for (VtPoint3f &c : corner) c.y = planeHeight;
  }
  if (diagonal12) {
    // With this split both edges at corner 0 belong to the first triangle, so the second draws
    // none.
    SetTriangle(2, 0, 1);
    if (DrawTriangle() != 0) {
      if (edge1) DrawMeshLine(0, 1);
      if (edge2) DrawMeshLine(0, 2);
    }
    DrawCellTriangle(1, 3, 2, false, 0);
  } else {
    DrawCellTriangle(0, 1, 3, edge1, 1);
    DrawCellTriangle(3, 2, 0, edge2, 2);
  }
  if (!solid) return;
  // The far edges of the mesh close the outline whatever the intervals.
  if ((edgeFlags1 & kLastLine) != 0) DrawMeshLine(2, 3);
  if ((edgeFlags2 & kLastLine) != 0) DrawMeshLine(1, 3);
}

// Returns 0 for a back face that is not shown, 1 for a solid face drawn, and -1 for the contour
// modes. Callers only ask whether it is 0.
int VtSurfaceCellContext::DrawTriangle() {
  int drawMode = mode;
  const int elements = desc->GetElementFlags();
  const int contours = desc->GetContourFlags();
  // Without the solid flag the contours are drawn at the cell's own heights. With neither contour
  // flag the mode stays solid.
  if (drawMode == VT_CELLS_SOLID && (elements & VT_SURFACE_SOLID) == 0) {
    drawMode = vt_contour_mode(contours, VT_CONTOUR_BANDS, VT_CONTOUR_LINES, VT_CELLS_SOLID);
  }
  const bool hasBands = desc->GetBandCount() > 0;
  switch (drawMode) {
    case VT_CELLS_BANDS:
      if (hasBands) DrawBands(shade);
      return -1;
    case VT_CELLS_LINES:
      DrawLines();
      return -1;
    case VT_CELLS_BANDS_AND_LINES:
      if (hasBands) DrawBands(shade);
      DrawLines();
      return -1;
    case VT_CELLS_SOLID:
      break;
    default:
      return -1;
  }
  const VtPoint3f &a = triangle[0];
  const VtPoint3f &b = triangle[1];
  const VtPoint3f &c = triangle[2];
  const int facing = driver->ShadeTriangle(a, b, c, -1, 0);
  const int bothSides = VT_SURFACE_SIDES | VT_SURFACE_SOLID;
  if (facing < 0 && (elements & bothSides) != bothSides) return 0;
  // A back face shown is lit as the side the viewer sees.
  const int faceShade = facing >= 0 ? driver->ShadePlane(a, b, c) : driver->ShadePlane(c, b, a);
  // The bands take the place of the surface brush, and the return also skips the contour lines.
  if ((contours & VT_CONTOUR_BANDS) != 0 && hasBands) {
    DrawBands(faceShade);
    return 1;
  }
  band.Clear(false);
  band.AddPoint(a);
  band.AddPoint(b);
  band.AddPoint(c);
  driver->FillFace(band, desc->GetSurfaceBrush(), kNoOutline, faceShade);
  if ((contours & VT_CONTOUR_LINES) != 0) DrawLines();
  return 1;
}

void VtSurfaceCellContext::AddBoundaryPoint(VtPoint3f p, int bandBelow, int onLevel) {
  // The table holds the worst case; a point past it would be a fault.
  const int at = boundary.GetCount();
  if (at >= crossingCapacity || boundary.AddPoint(p) != 0) return;
  // Written only once the point is in, so crossings[j] describes boundary point j.
  crossings[at] = {bandBelow, onLevel};
}

// Adds the start of the edge and the levels strictly between its ends. The end point is left to
// the next edge, which starts there.
void VtSurfaceCellContext::AddEdgePoints(float a, float b, VtPoint3f p, VtPoint3f q) {
  const int last = desc->GetBandCount() - 1;
  // The last level not above a, or -1 when a lies under them all. With levels 10 and 20, a value
  // of 5 gives -1, 10 gives 0 and 25 gives 1.
  int below = last - 1;
  for (int k = 0; k < last; k++) {
    if (a < desc->GetBandPosition(k)) {
      below = k - 1;
      break;
    }
  }
  int k = below < 0 ? 0 : below;
  AddBoundaryPoint(p, below, below < 0 ? 0 : a == desc->GetBandPosition(below));
  if (a < b) {
    for (; k < last && desc->GetBandPosition(k) < b; k++) {
      const float level = desc->GetBandPosition(k);
      // A start lying on the level has gone in as p already and must not come twice.
      if (a < level) AddBoundaryPoint(Interpolate(a, b, level, p, q), k, 1);
    }
  } else {
    for (; k >= 0 && desc->GetBandPosition(k) > b; k--) {
      const float level = desc->GetBandPosition(k);
      if (a > level) AddBoundaryPoint(Interpolate(a, b, level, p, q), k, 1);
    }
  }
}

void VtSurfaceCellContext::DrawBands(int bandShade) {
  if (crossings == nullptr) return;
  boundary.Clear(false);
  const float *v = triangleValue;
  AddEdgePoints(v[0], v[1], triangle[0], triangle[1]);
  AddEdgePoints(v[1], v[2], triangle[1], triangle[2]);
  AddEdgePoints(v[2], v[0], triangle[2], triangle[0]);
  const int points = boundary.GetCount();
  const int bands = desc->GetBandCount();
  for (int i = 0; i < bands; i++) {
    const VtBrush &brush = desc->GetBandBrush(i);
    if (brush.pattern == 0) continue;  // a band without fill
    band.Clear(false);
    for (int j = 0; j < points; j++) {
      const VtSurfaceCrossing &entry = crossings[j];
      // Band i lies between levels i-1 and i. The first test takes points from its lower level up
      // to, but not on, the upper one; the second adds those on the upper level, so neighbouring
      // bands share their border points.
      if (entry.bandBelow + 1 == i || (entry.bandBelow == i && entry.onLevel != 0)) {
        band.AddPoint(boundary.GetPoint(j));
      }
    }
    // A band that only touches the triangle at a corner or an edge has no area to fill.
    if (band.GetCount() > 2) driver->FillFace(band, brush, kNoOutline, bandShade);
  }
}

VtPoint3f VtSurfaceCellContext::LinePoint(int from, int to, float level) const {
  return Interpolate(triangleValue[from], triangleValue[to], level, triangle[from], triangle[to]);
}

void VtSurfaceCellContext::DrawLines() {
  const float *v = triangleValue;
  const int lines = desc->GetLastBand();
  for (int i = 0; i < lines; i++) {
    const float x = desc->GetLinePosition(i);
    const VtPen &pen = desc->GetLinePen(i);
    const bool ab = Crosses(v[0], v[1], x);
    const bool bc = Crosses(v[1], v[2], x);
    const bool ca = Crosses(v[2], v[0], x);
    // Crosses lets a level meet two edges or none, so each level gives at most one segment per
    // triangle, and a triangle of equal values gives none.
    if (ab && bc) {
      driver->DrawLine3D(LinePoint(0, 1, x), LinePoint(1, 2, x), pen);
    } else if (ab && ca) {
      driver->DrawLine3D(LinePoint(0, 1, x), LinePoint(2, 0, x), pen);
    } else if (!ab && bc && ca) {
      driver->DrawLine3D(LinePoint(1, 2, x), LinePoint(2, 0, x), pen);
    }
  }
}
