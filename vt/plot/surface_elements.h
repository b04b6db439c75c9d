// The elements that draw a surface or contour chart: the 3D surface, the
// contour image on its floor, the contour image on the top plane of the
// plot box, and the flat contour. The plot painter makes them for every
// drawing and puts them in the chart's element list; each walks the cells
// of the drawing's surface mesh through the cell context.
//
// Every kind answers the surface element's class (its registry name makes
// a plain one); against another surface element the order and equality
// are by the facing of the element's plane, so that a floor seen from
// above draws before the surface and a top plane seen from above after
// it. Elements are never stored.
#ifndef VORLA_VT_PLOT_SURFACE_ELEMENTS_H
#define VORLA_VT_PLOT_SURFACE_ELEMENTS_H

#include "vt/chart/chart_element.h"
#include "vt/graphics/bicubic.h"
#include "vt/graphics/path3f.h"

class VtSurfaceDesc;

class VtSurfaceElement : public VtBaseElement {
  VT_CLASS(VtSurfaceElement)

 public:
  VtSurfaceElement() = default;
  // The plot's description is taken now; the mesh is shared (counted).
  VtSurfaceElement(VtChart *chart, VtChartPlot *plot, VtBiCubicParser *mesh, int swapped);

  // Against a surface element by facing (distinct elements of one facing
  // by creation, so that the list keeps both); else as a base element.
  int Compare(const VtObject *other) const override;
  bool IsEqual(const VtObject *other) const override;
  // 1004 from any surface element, else 1114.
  int CopyFrom(const VtObject *source) override;
  VtClassInfo *GetKindClassInfo() const override { return &classInfo; }
  virtual int GetFacing() const { return facing; }
  // The facing of the element's plane in the driver's view, taken before
  // the element joins the sorted list; the surface itself has none.
  virtual void TakeFacing(VtRenderDriverBase &) {}

 protected:
  // The plot box and the world box (the base slab, or the flat box) of
  // the plot's painter.
  VtBox3f PlotBox() const;
  VtBox3f WorldBox() const;
  // Walks the mesh in `mode` with the floor and ceiling of the plot box.
  void Walk(VtRenderDriverBase &driver, int mode, float plane, bool interruptible);
  // The X and Z axes drawn again over an image.
  void RedrawFloorAxes(VtRenderDriverBase &driver);
  // Whether the plane y = `height` faces away from the viewer.
  static bool PlaneFacesAway(VtRenderDriverBase &driver, float height);

  VtRef<VtBiCubicParser> mesh;
  VtSurfaceDesc *desc = nullptr;  // the plot's
  int swapped = 0;
  int facing = 0;
};

// The contour image on the floor of the 3D plot, over its base and walls.
class VtSurfaceBaseElement : public VtSurfaceElement {
 public:
  static VtClassInfo nameRecord;  // its registry name; makes a plain element
  VtSurfaceBaseElement(VtChart *chart, VtChartPlot *plot, VtBiCubicParser *mesh, int swapped);
  // 1 when the floor faces away (seen from below: drawn after the
  // surface), else -1.
  void TakeFacing(VtRenderDriverBase &driver) override;
  void Draw(VtRenderDriverBase &driver, int labelMode) override;
};

// The contour image on the top plane of the plot box.
class VtSurfaceProjElement : public VtSurfaceElement {
 public:
  static VtClassInfo nameRecord;  // as the base element's
  VtSurfaceProjElement(VtChart *chart, VtChartPlot *plot, VtBiCubicParser *mesh, int swapped);
  // -1 when the top plane faces away, else 1.
  void TakeFacing(VtRenderDriverBase &driver) override;
  void Draw(VtRenderDriverBase &driver, int labelMode) override;
};

// The flat contour: the surface seen from above, fully lit.
class VtContourDispElement : public VtSurfaceElement {
 public:
  static VtClassInfo nameRecord;  // as the base element's
  VtContourDispElement(VtChart *chart, VtChartPlot *plot, VtBiCubicParser *mesh, int swapped);
  void Draw(VtRenderDriverBase &driver, int labelMode) override;
};

// The 3D surface: solid cells, or a wire mesh of profile lines, and the
// side curtains.
class VtSurfaceDispElement : public VtSurfaceElement {
 public:
  static VtClassInfo nameRecord;  // as the base element's
  VtSurfaceDispElement(VtChart *chart, VtChartPlot *plot, VtBiCubicParser *mesh, int swapped);
  void Draw(VtRenderDriverBase &driver, int labelMode) override;

 private:
  // The profile lines of one direction (0 along z at each x line, 1
  // along x at each z line) with the surface pen; false when the user
  // interrupted.
  bool DrawProfiles(VtRenderDriverBase &driver, int direction, int interval, int smoothing);
  // The edge profile of the direction on the side of the box turned to
  // the viewer (the last seen edge-on) as a curtain down to the floor.
  void DrawCurtain(VtRenderDriverBase &driver, int direction);
  // The first or last profile of the direction into the point list;
  // false when the mesh cannot give it.
  bool EdgeProfile(int direction, bool last);
  void DrawCurtainTicks(VtRenderDriverBase &driver, VtAxis *axis, int direction);

  VtPath3f points;
};

#endif
