// The cell-drawing engine the surface and contour elements share: one
// mesh cell at a time, cut into two triangles, each filled as a solid
// surface or cut into contour bands and traced with contour lines. Band
// and line colours, levels and switches come from the plot's surface
// description; the values of the corners are their positions on the level
// axis, which the band and line positions use too.
//
// The context lives on the stack for one element drawing: its two point
// lists are reused from triangle to triangle and the crossing table is
// made once, for the worst case of every level crossed on two edges.
#ifndef VORLA_VT_PLOT_SURFACE_CELLS_H
#define VORLA_VT_PLOT_SURFACE_CELLS_H

#include "vt/base/geometry.h"
#include "vt/graphics/path3f.h"

class VtBiCubicParser;
class VtRenderDriverBase;
class VtSurfaceDesc;

// Drawing modes of the context.
enum : int {
  VT_CELLS_NONE = 0,
  VT_CELLS_BANDS = 1,
  VT_CELLS_LINES = 2,
  VT_CELLS_BANDS_AND_LINES = 3,
  VT_CELLS_SOLID = 4,
};

// The mode of two contour switches: both give bands and lines, `bands`
// alone bands, `lines` alone lines, neither `neither`.
int vt_contour_mode(int flags, int bands, int lines, int neither);

// One point of the boundary path: the band just below it and whether it
// lies on that band's upper level.
struct VtSurfaceCrossing {
  int bandBelow;
  int onLevel;
};

class VtSurfaceCellContext {
 public:
  VtSurfaceCellContext() = default;
  VtSurfaceCellContext(const VtSurfaceCellContext &) = delete;
  VtSurfaceCellContext &operator=(const VtSurfaceCellContext &) = delete;
  ~VtSurfaceCellContext();

  // The settings, the plane's shade (its facing at the plane height) and
  // the crossing table; without memory for it bands are not filled.
  void Init(const VtSurfaceDesc *desc, int mode, VtRenderDriverBase *driver, bool swapped,
            float floor, float ceiling, float plane);
  // Every cell of the mesh from its first; with `interruptible` the walk
  // ends at a cell when the user asks.
  void WalkMesh(VtBiCubicParser *mesh, bool interruptible);
  // The cell in the corner fields: two triangles and the mesh lines.
  void DrawCell();
  // The triangle in the triangle fields: 1 drawn, 0 a back face skipped,
  // -1 drawn in a contour mode (or nothing to draw).
  int DrawTriangle();
  void DrawBands(int bandShade);
  void DrawLines();
  // P and the level crossings of edge PQ, in order from P, onto the
  // boundary path.
  void AddEdgePoints(float a, float b, VtPoint3f p, VtPoint3f q);
  // The point of PQ at level x (P for an edge of one value).
  static VtPoint3f Interpolate(float a, float b, float x, VtPoint3f p, VtPoint3f q);
  // Whether level x lies on the edge: a value on a level belongs to the
  // side above it, so an edge of one value crosses nothing.
  static bool Crosses(float a, float b, float x);
  // The height clamped into floor .. ceiling; above the ceiling sets
  // `clipped`.
  void ClampCorner(VtPoint3f *corner, bool *clipped) const;

  const VtPath3f &GetBoundaryPath() const { return boundary; }
  const VtSurfaceCrossing *GetCrossings() const { return crossings; }

  // The cell as the mesh gives it: corner 0 and 1 share x, 0 and 2 share
  // z, 3 is opposite 0; the values are level-axis positions.
  VtPoint3f corner[4];
  float value[4] = {};
  int edgeFlags1 = 0;
  int edgeFlags2 = 0;
  // The triangle A, B, C being drawn and its values.
  VtPoint3f triangle[3];
  float triangleValue[3] = {};

 private:
  void SetTriangle(int a, int b, int c);
  // The triangle of corners a, b, c; then, when it was drawn, the mesh
  // line from corner 0 to `lineTo` if `drawLine`.
  void DrawCellTriangle(int a, int b, int c, bool drawLine, int lineTo);
  void DrawMeshLine(int from, int to);
  void AddBoundaryPoint(VtPoint3f p, int bandBelow, int onLevel);
  VtPoint3f LinePoint(int from, int to, float level) const;

  const VtSurfaceDesc *desc = nullptr;
  VtRenderDriverBase *driver = nullptr;
  int mode = VT_CELLS_NONE;
  float floorHeight = 0;
  float ceilingHeight = 0;
  float planeHeight = 0;
  int meshInterval1 = 0;
  int meshInterval2 = 0;
  int shade = 0;
  VtPath3f boundary;
  VtPath3f band;
  VtSurfaceCrossing *crossings = nullptr;
  int crossingCapacity = 0;
};

#endif
