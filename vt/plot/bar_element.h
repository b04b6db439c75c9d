// The bars: one data element per data point. A 3D bar is a shaded box, a
// wedge a bar of another cross-section (prism, pyramid, cylinder or cone)
// and a 2D bar a flat rectangle. Each draws with its point's fill and
// pen, puts the point's label and marker on one face, gives its two ends
// to its stack neighbours and answers hit tests at those ends.
#ifndef VORLA_VT_PLOT_BAR_ELEMENT_H
#define VORLA_VT_PLOT_BAR_ELEMENT_H

#include "vt/graphics/arc.h"
#include "vt/plot/data_element.h"

// Faces of a bar's box that carry its labels.
enum : int {
  VT_BAR_FACE_SIDE = 0,
  VT_BAR_FACE_FRONT = 2,
  VT_BAR_FACE_TOP = 4,
};

class VtBar3dElement : public VtDataElement {
 public:
  // `box` is normalised; `baseFace` (the method's face test) turns the
  // direction, which is -1 for a negative value.
  VtBar3dElement(VtChartDataSource *source, VtSeries *series, int point, float depth, float order,
                 const VtBox3f &box, int valueCount, int negative, int baseFace, int horizontal);

  void DrawShape(VtRenderDriverBase &driver) override;
  // On the face the view shows best: the point's label between the bar's
  // ends and its marker at the end (and at the base of a two-value bar).
  void DrawLabel(VtRenderDriverBase &driver, int labelMode) override;
  // The stack level times the direction.
  int GetStackOrder() const override;
  // The centres of the low and high ends in plot x and y. True.
  bool GetBasePoint(int point, VtPoint2f *out) const override;
  bool GetTopPoint(int point, VtPoint2f *out) const override;
  // The projected centres of the two end faces.
  void AddHandles(VtRenderDriverBase &driver, int handleSet, VtPath2i *out) override;
  bool HitTest(VtRenderDriverBase &driver, int x, int y, int *point, int tolerance) override;

  // Puts the face's plane on the driver: true when it was pushed.
  virtual bool PushFaceTransform(VtRenderDriverBase &driver, int face);
  virtual void PopFaceTransform(VtRenderDriverBase &driver);
  // The face that carries labels and markers.
  virtual int GetLabelFace(VtRenderDriverBase &driver) const;

  const VtBox3f &GetBox() const { return box; }
  int GetValueCount() const { return valueCount; }
  int GetDirection() const { return direction; }
  int IsNegative() const { return isNegative; }
  int IsHorizontal() const { return isHorizontal; }

 protected:
  VtPoint3f GetCentre() const;
  // A point of the box in the face's plane coordinates.
  static VtPoint2f ToFacePlane(VtPoint3f p, int face);

  VtBox3f box;
  int32_t valueCount;
  int32_t direction;
  int32_t isNegative;
  int32_t isHorizontal;

 private:
  // The two end points the handles and hit tests use.
  void GetHandlePoints(VtRenderDriverBase &driver, bool forHandles, VtPoint3f ends[2]) const;
};

// A bar of another cross-section, drawn as a prism along its axis.
class VtWedge3dElement : public VtBar3dElement {
 public:
  // The cross-section, base and axis from the box and the series' bar
  // shape; `oblique` for a horizontal bar in the oblique projection.
  VtWedge3dElement(VtChartDataSource *source, VtSeries *series, int point, float depth, float order,
                   const VtBox3f &box, int valueCount, int negative, int baseFace, int horizontal,
                   int oblique);

  void DrawShape(VtRenderDriverBase &driver) override;
  // Facets of the prism: the sides from 2 up, else by the size.
  int GetFacetCount() const;

  const VtArc2f &GetCrossSection() const { return crossSection; }
  VtPoint3f GetBaseCentre() const { return baseCentre; }
  int GetAxisCode() const { return axisCode; }
  float GetHeight() const { return height; }

 private:
  VtArc2f crossSection;
  VtPoint3f baseCentre;
  int32_t axisCode = 1;
  float height = 0.0f;
};

// A flat bar; its labels go in pass 0, after every shape.
class VtBar2dElement : public VtBar3dElement {
 public:
  VtBar2dElement(VtChartDataSource *source, VtSeries *series, int point, float depth, float order,
                 const VtBox3f &box, int valueCount, int negative, int horizontal);

  // The point's picture when it has one and the driver is not picking;
  // else the rectangle with the point's fill and pen.
  void DrawShape(VtRenderDriverBase &driver) override;
  bool PushFaceTransform(VtRenderDriverBase &, int) override { return true; }
  void PopFaceTransform(VtRenderDriverBase &) override {}
  int GetLabelFace(VtRenderDriverBase &) const override { return VT_BAR_FACE_FRONT; }
};

#endif
