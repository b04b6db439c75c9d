// The elements of line series: one element draws a whole series. The
// line method fills its paths in plot units and gives it its plane; the
// element draws the ribbon (3D) or the polyline (2D), its drop lines,
// point labels and markers, gives its handles and answers hit tests.
// Vertex i of the paths is data point i, or count - 1 - i when the series
// is seen from behind.
#ifndef VORLA_VT_PLOT_LINE_ELEMENT_H
#define VORLA_VT_PLOT_LINE_ELEMENT_H

#include "vt/graphics/transform3.h"
#include "vt/lib/point_statistics.h"
#include "vt/plot/data_element.h"
#include "vt/plot/series_tag_sink.h"

class VtPolyline3dElement : public VtDataElement {
 public:
  VtPolyline3dElement(VtChartDataSource *source, VtSeries *series, float depth, float ribbon,
                      int backFacing);

  // A stacked element whose series is hidden still draws its ribbon, so
  // that the series above keeps its base.
  void Draw(VtRenderDriverBase &driver, int labelMode) override;
  void DrawShape(VtRenderDriverBase &driver) override;
  void DrawLines(VtRenderDriverBase &driver) override;
  // Point labels between base and top in the plane, then the markers.
  void DrawLabel(VtRenderDriverBase &driver, int labelMode) override;
  void DrawMarkers(VtRenderDriverBase &driver) override;
  // The element stacked below, else the point on the X axis's base line.
  bool GetBasePoint(int point, VtPoint2f *out) const override;
  bool GetTopPoint(int point, VtPoint2f *out) const override;
  const VtPath2f *GetPickVertices() const override { return &markerPath; }
  // The driver's view with the element's plane pushed.
  VtTransform3 GetPickTransform(VtRenderDriverBase &driver) override;
  // Handle set -1: every data vertex of the line; else that point's.
  void AddHandles(VtRenderDriverBase &driver, int handleSet, VtPath2i *out) override;
  // Data points first (their index goes out), then the line's vertices.
  bool HitTest(VtRenderDriverBase &driver, int x, int y, int *point, int tolerance) override;

  virtual void DrawDropLines(VtRenderDriverBase &driver);
  virtual void DrawSeriesShape(VtRenderDriverBase &driver);
  virtual void DrawConnectorLines(VtRenderDriverBase &driver);
  virtual bool PushPlaneTransform(VtRenderDriverBase &driver);
  virtual void PopPlaneTransform(VtRenderDriverBase &driver);

  // The plane through `origin` the paths lie in: their x along the axis
  // `direction`, their y up. The ribbon's depth runs along +z, or along -x
  // when the plane is turned to the depth (PlaneTurnsToDepth).
  void SetPlane(VtPoint3f origin, int direction, int oblique);
  // Whether a category axis along `direction` turns the plane to the depth.
  static bool PlaneTurnsToDepth(int direction, int oblique) {
    return direction == 2 && oblique == 0;
  }
  const VtTransform3 &GetPlane() const { return plane; }
  VtPath2f &GetLinePath() { return linePath; }
  VtPath2f &GetMarkerPath() { return markerPath; }
  VtPath2f &GetPointPath() { return pointPath; }
  int &GetMissingFlag() { return missingFlag; }
  void SetAxesOrigin(VtPoint2f origin) { axesOrigin = origin; }
  float GetRibbonDepth() const { return ribbonDepth; }
  // Resolves picks of the stack's faces this element's series added.
  VtChSeriesTagSink &GetTagSink() { return tagSink; }
  // The sink resolves picks of this element's faces in the driver's
  // current view.
  void AttachTagSink(VtRenderDriverBase &driver);

 protected:
  // The data point vertex i stands for.
  int PointOfVertex(int vertex) const;
  // The vertex of a data point, -1 outside the path.
  int VertexOfPoint(int point) const;
  VtPoint2f MapToDevice(VtRenderDriverBase &driver, VtPoint2f p) const;
  // A visible element of a stack with faces draws them only as the stack's
  // top: true with *faces set there, true with null below it; false when
  // the element draws its own shape.
  bool GetStackFaces(const VtPath2f **faces) const;

  VtPath2f linePath;
  VtPath2f markerPath;
  VtPath2f pointPath;
  float ribbonDepth = 0.0f;
  VtPoint2f axesOrigin;
  VtTransform3 plane;
  VtChSeriesTagSink tagSink;
  int32_t planeFace = 0;
  int32_t missingFlag = 0;
  int32_t backFacing = 0;
};

// The flat line: the polyline itself, no plane.
class VtPolyline2dElement : public VtPolyline3dElement {
 public:
  VtPolyline2dElement(VtChartDataSource *source, VtSeries *series, float depth, float ribbon);

  void DrawLines(VtRenderDriverBase &) override {}
  void DrawSeriesShape(VtRenderDriverBase &driver) override;
  bool PushPlaneTransform(VtRenderDriverBase &) override { return true; }
  void PopPlaneTransform(VtRenderDriverBase &) override {}

  void SetPlotRect(const VtRect2f &rect) { plotRect = rect; }
  const VtRect2f &GetPlotRect() const { return plotRect; }

  // The statistic lines the series asks for, then the markers.
  void DrawMarkers(VtRenderDriverBase &driver) override;
  // Each line across the plot rectangle with the series' statistic pen
  // of its kind, under a statistic-line tag of the series: 1 the lowest
  // value, 2 the highest, 4 the mean, 8 the mean less and plus the
  // deviation, 16 the regression line cut at the rectangle's top and
  // bottom. Nothing before the method gave the statistics.
  void DrawStatisticLines(VtRenderDriverBase &driver);
  // The statistics of the points in plot units, as the method computed
  // them for the series' statistic lines.
  void SetStatistics(const VtPointStatistics &record) {
    statistics = record;
    hasStatistics = -1;
  }
  const VtPointStatistics &GetStatistics() const { return statistics; }

 private:
  VtRect2f plotRect;
  VtPointStatistics statistics{};
  int32_t hasStatistics = 0;
};

// The area: the ring of the line and its base, extruded by the ribbon
// depth (3D). Only the top of a stack draws the stack's faces.
class VtPolygon3dElement : public VtPolyline3dElement {
 public:
  VtPolygon3dElement(VtChartDataSource *source, VtSeries *series, float depth, float ribbon,
                     int filled, int backFacing);

  void DrawSeriesShape(VtRenderDriverBase &driver) override;
  int IsFilled() const { return filled; }

 protected:
  int32_t filled = -1;
};

// The flat area: a filled polygon, or an outline when not filled (open
// at gaps).
class VtPolygon2dElement : public VtPolygon3dElement {
 public:
  VtPolygon2dElement(VtChartDataSource *source, VtSeries *series, float depth, float ribbon,
                     int filled);

  // Flat areas side by side in one row cover each other whole: the later
  // series goes in front, so that every series shows where it differs.
  int CompareDepth(const VtDataElement *other) const override;
  void DrawLines(VtRenderDriverBase &) override {}
  void DrawSeriesShape(VtRenderDriverBase &driver) override;
  bool PushPlaneTransform(VtRenderDriverBase &) override { return true; }
  void PopPlaneTransform(VtRenderDriverBase &) override {}
};

#endif
