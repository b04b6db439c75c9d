// The high-low elements: one a point of a stock-price series. A stem runs
// from the low to the high; the close-carrying kinds add a close tick, the
// open-high-low-close kind an open tick too, and the candle a body from
// the open to the close coloured by the direction of the change.
#ifndef VORLA_VT_PLOT_HILO_ELEMENT_H
#define VORLA_VT_PLOT_HILO_ELEMENT_H

#include "vt/graphics/pen.h"
#include "vt/plot/data_element.h"

class VtHiLo2dElement : public VtDataElement {
 public:
  // `range`: x0..x1 the point's width, y0 the low, y1 the high position;
  // `change` the close less the previous drawn point's close.
  VtHiLo2dElement(VtChartDataSource *source, VtSeries *series, int point, const VtRect2f &range,
                  float close, float open, float change);

  // Copies the range and the close and open positions from another
  // high-low element: 1004, else 1114.
  int CopyFrom(const VtObject *other) override;
  // The stem, then the open and close ticks, with the series' line pen
  // snapped to whole device pixels (the feedback pen while not drawing).
  void DrawShape(VtRenderDriverBase &driver) override;
  void AddHandles(VtRenderDriverBase &driver, int handleSet, VtPath2i *out) override;
  bool HitTest(VtRenderDriverBase &driver, int x, int y, int *point, int tolerance) override;

  virtual void DrawCloseTick(VtRenderDriverBase &driver, float stemX);
  virtual void DrawOpenTick(VtRenderDriverBase &driver, float stemX);
  // The point's fill colour; for a stem the set down or up colour by the
  // change's sign.
  virtual VtColor GetFillColor() const;
  virtual float GetStemX() const;

  const VtRect2f &GetRange() const { return range; }
  float GetClosePosition() const { return closePosition; }
  float GetOpenPosition() const { return openPosition; }
  float GetChange() const { return change; }
  const VtPen &GetStemPen() const { return stemPen; }
  // Stems and ticks of a legend symbol draw at most this wide.
  void SetPenWidthLimit(float limit) { penWidthLimit = limit; }

 protected:
  // The handle and hit points in order; their count.
  virtual int GetHandlePoints(VtPoint3f out[4]) const;
  // The pen of stems and ticks: the feedback pen while picking.
  const VtPen &GetDrawingPen(VtRenderDriverBase &driver) const;

  VtPen stemPen;
  VtRect2f range;
  float closePosition;
  float openPosition;
  float change;
  float penWidthLimit = -1;  // none
};

class VtHLC2dElement : public VtHiLo2dElement {
 public:
  using VtHiLo2dElement::VtHiLo2dElement;
  // Across the whole width at the close.
  void DrawCloseTick(VtRenderDriverBase &driver, float stemX) override;

 protected:
  int GetHandlePoints(VtPoint3f out[4]) const override;
};

// The stem one point (20 twips) in from the left; the close tick to its
// right.
class VtHLCRight2dElement : public VtHLC2dElement {
 public:
  using VtHLC2dElement::VtHLC2dElement;
  void DrawCloseTick(VtRenderDriverBase &driver, float stemX) override;
  float GetStemX() const override;
};

class VtOHLC2dElement : public VtHLCRight2dElement {
 public:
  using VtHLCRight2dElement::VtHLCRight2dElement;
  // Left of the stem at the open.
  void DrawOpenTick(VtRenderDriverBase &driver, float stemX) override;
  float GetStemX() const override { return VtHiLo2dElement::GetStemX(); }

 protected:
  int GetHandlePoints(VtPoint3f out[4]) const override;
};

// A candlestick: its change is its own close less its open.
class VtOHLCBar2dElement : public VtHiLo2dElement {
 public:
  VtOHLCBar2dElement(VtChartDataSource *source, VtSeries *series, int point, const VtRect2f &range,
                     float close, float open, float change);

  // The stem, then the body from the open to the close.
  void DrawShape(VtRenderDriverBase &driver) override;
  VtColor GetFillColor() const override;
  // The body's fill: the set down or up colour by the change, black for
  // an unset falling and white for an unset rising candle.
  VtBrush GetBodyBrush() const;
};

#endif
