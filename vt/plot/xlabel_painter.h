// The plot painters of the charts whose horizontal axis is a category
// axis: bar, line, area, step and combination charts, flat and 3D, and
// the z-clustered 3D bar chart. Two abstract classes carry the behaviour;
// the concrete classes only name their chart type.
//
// Flat: a category X axis, value Y axes whose automatic range includes
// zero, the plot box filled with the wall brush and pen behind the series.
// 3D: a box whose width and depth follow the X and Z division counts,
// standing on a base slab with a back wall and a side wall; a box too
// small for them (two extents under 720 twips) is laid out again without.
// The axes then run along the walls and base (the frame box), or along
// the box itself when they were dropped.
#ifndef VORLA_VT_PLOT_XLABEL_PAINTER_H
#define VORLA_VT_PLOT_XLABEL_PAINTER_H

#include "vt/plot/plot_painter.h"

class VtXLabeled2dPlot : public VtChartPlotPainter {
  VT_CLASS(VtXLabeled2dPlot)

 public:
  // The painter of the chart type (count 1), or null for a type that
  // another painter draws or when memory runs out.
  static VtChartPlotPainter *CreateForType(int chartType);
  // The type's registered painter class, or null.
  static const VtClassInfo *ClassForType(int chartType);

  bool Is3D() const override { return false; }
  // Categories, one slot per data point.
  VtAxisPainter *CreateXAxisPainter(VtChartPlot *plot) override;
  // Values on each Y axis's scale type.
  VtAxisPainter *CreateYAxisPainter(VtChartPlot *plot) override;
  VtAxisPainter *CreateSecondYAxisPainter(VtChartPlot *plot) override;
  // The base's, then both Y axes' automatic ranges include zero.
  int ConfigurePlot(VtChartPlot *plot) override;
  // The base's fit; the frame the axes stand on is the plot box, so that
  // the second Y axis runs along its right edge.
  int FitBox(VtRenderDriverBase &driver, const VtRect2f &content, VtChartPlot *plot,
             const VtBox3f &insets, VtBox3f *box, VtBox3f *out, const VtBox3f &available) override;
  // The plot box filled with the wall brush and pen, as the plot's inner
  // area (tag 20126).
  void DrawBackdrop(VtRenderDriverBase &driver, const VtRect2f &content,
                    VtChartPlot *plot) override;
  // The Y axis's outline.
  void AddInnerHandles(VtRenderDriverBase *driver, VtChartPlot *plot, VtPath2i *path) override;

 protected:
  // The axis painter (count 1) given a fresh linear interval, or null
  // when memory runs out (nothing kept).
  static VtAxisPainter *WithLinearInterval(VtAxisPainter *painter);
};

class VtXLabeled3dPlot : public VtXLabeled2dPlot {
  VT_CLASS(VtXLabeled3dPlot)

 public:
  bool Is3D() const override { return true; }
  // Oblique views (projection 1) put the axes on the front faces, others
  // on the edges the view turns to.
  VtAxisPlacement *CreateAxisPlacement(int displayOption, VtBox3f *margins, VtBox3f *cube,
                                       VtBox3f *frame, VtBox3f *spare) override;
  // A category axis over the plot's series, one slot per series row.
  VtAxisPainter *CreateZAxisPainter(VtChartPlot *plot) override;
  // The box in model units (width and depth by the X and Z division
  // counts, height 1) and the axes' partners. 0.
  int LayoutBox(VtRenderDriverBase &driver, const VtRect2f &content, VtChart *chart,
                VtChartPlot *plot, int pass, const VtBox3f &in, VtBox3f *out, int flags) override;
  // The box fitted with room for the axes and for the base and walls; -1
  // with them, 0 when they had to go. The frame and 3D boxes become the
  // fitted box grown by what was kept.
  int FitBox(VtRenderDriverBase &driver, const VtRect2f &content, VtChartPlot *plot,
             const VtBox3f &insets, VtBox3f *box, VtBox3f *out, const VtBox3f &available) override;
  // The frame box becomes the base slab; the walls' L-shaped outline.
  void AdjustBox(VtChartPlot *plot, VtBox3f *box, VtBox3f *inner, VtBox3f *painterBox) override;
  // The base slab and the walls, as the plot's inner area (tag 20126).
  void DrawBackdrop(VtRenderDriverBase &driver, const VtRect2f &content,
                    VtChartPlot *plot) override;
  // The walls again and the value axes, over the series.
  void DrawOverlay(VtRenderDriverBase &driver, const VtRect2f &content, VtChartPlot *plot) override;
  // The elements' shapes, the overlay, then the labels over all; a
  // surface's own element draws the overlay under the surface.
  void DrawElements(VtRenderDriverBase &driver, const VtRect2f &content, VtChartPlot *plot,
                    VtChart *chart) override;
  // Six projected corners of the base slab and the walls' top.
  void AddInnerHandles(VtRenderDriverBase *driver, VtChartPlot *plot, VtPath2i *path) override;
  // The box fitted for the new view, then the grey wire box and arrows.
  void DrawRotationFeedback(VtChartPlot *plot, VtDisplayDriver *display, VtRenderDriverBase *driver,
                            float rotation, float elevation, float arrowAngle) override;
  // The feedback of the current view again: exclusive-or takes it away.
  void EraseRotationFeedback(VtChartPlot *plot, VtDisplayDriver *display,
                             VtRenderDriverBase *driver, float arrowAngle) override;
  // No inset: the fit keeps the room.
  float GetFullScale() const override { return 0.0f; }
  // The chart takes the rotation and elevation.
  void SetViewAngles(VtWindow *window, float rotation, float elevation) override;

  // The components of a box point that take the width, height and depth:
  // x, y, z with the Z axis along z, else z, y, x.
  virtual void GetExtentComponents(VtPoint3f *point, int zDirection, float **width, float **height,
                                   float **depth);
  // The room kept for the base and walls: their thickness, or empty
  // without walls.
  VtBox3f GetThicknessBox(VtChartPlot *plot) const;
  // The base under the floor, a side wall (min x side for an oblique view,
  // else max x) and a back wall as the plot sets them, whether or not the
  // painter keeps room for them.
  virtual VtBox3f GetWallThickness(VtChartPlot *plot) const;
  // The box grown by base height and wall width.
  virtual void AddThickness(VtChartPlot *plot, VtBox3f *box) const;
  // The L of the back and side walls seen from above, corner at the
  // origin, in the floor plane the wall transform sets up.
  virtual void BuildWallOutline(const VtBox3f &plotBox, const VtBox3f &outer, int projection);
  // The base slab's top (the frame box's side facing the plot box) at
  // the floor: its max y.
  virtual void SetBaseTop(int projection, const VtBox3f &plotBox);
  // Pushes the floor-plane transform at the walls' corner; 0 when pushed.
  virtual int PushWallTransform(VtRenderDriverBase &driver, const VtBox3f &plotBox, int projection);
  // The base slab under the floor when true.
  virtual bool HasWalls() const { return true; }
  // The surface chart's painter answers true: its base slab shows only
  // with the base contour, its walls only while the plot shows the
  // surface's axes.
  virtual bool DrawsSurface() const { return false; }

 protected:
  // The six points of the walls' L from the origin: u to uOut, v to vOut,
  // u to uIn, v back by vIn, u to 0; u is x when `uIsX`, else y.
  void TraceWallOutline(bool uIsX, float uIn, float uOut, float vIn, float vOut);

 private:
  void DrawWalls(VtRenderDriverBase &driver, VtChartPlot *plot);
  // Each wall whose outer side turns to the viewer: it stands between
  // the viewer and the series.
  void DrawFrontWalls(VtRenderDriverBase &driver, VtChartPlot *plot);
};

// The concrete painters: each names its chart type.
#define VT_XLABEL_PAINTER(Name, Base) \
  class Name : public Base {          \
    VT_CLASS(Name)                    \
  };
VT_XLABEL_PAINTER(VtBar2dPlot, VtXLabeled2dPlot)
VT_XLABEL_PAINTER(VtLine2dPlot, VtXLabeled2dPlot)
VT_XLABEL_PAINTER(VtArea2dPlot, VtXLabeled2dPlot)
VT_XLABEL_PAINTER(VtStep2dPlot, VtXLabeled2dPlot)
VT_XLABEL_PAINTER(VtCombo2dPlot, VtXLabeled2dPlot)
VT_XLABEL_PAINTER(VtBar3dPlot, VtXLabeled3dPlot)
VT_XLABEL_PAINTER(VtLine3dPlot, VtXLabeled3dPlot)
VT_XLABEL_PAINTER(VtArea3dPlot, VtXLabeled3dPlot)
VT_XLABEL_PAINTER(VtStep3dPlot, VtXLabeled3dPlot)
VT_XLABEL_PAINTER(VtCombo3dPlot, VtXLabeled3dPlot)
#undef VT_XLABEL_PAINTER

// The z-clustered bars share one depth slot: its Z axis counts clusters.
class VtZClustBar3dPlot : public VtXLabeled3dPlot {
  VT_CLASS(VtZClustBar3dPlot)

 public:
  VtAxisPainter *CreateZAxisPainter(VtChartPlot *plot) override;
};

#endif
