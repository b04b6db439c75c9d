// One band or contour level of a surface description: the band item holds
// the level at which a band ends, its position along the level axis and
// the band's fill; the line item adds the contour line's pen and an
// optional legend label. Band items are derived data and never stored;
// line items are the stored levels.
#ifndef VORLA_VT_PLOT_SURFACE_ITEMS_H
#define VORLA_VT_PLOT_SURFACE_ITEMS_H

#include "vt/base/archive.h"
#include "vt/graphics/brush.h"
#include "vt/graphics/pen.h"

class VtString;

class VtCBandItem : public VtObject {
  VT_CLASS(VtCBandItem)

 public:
  VtCBandItem() = default;
  // A solid brush of the colour.
  explicit VtCBandItem(const VtColor &color);

  // Same class and CompareLevel 0; order by class, then by level.
  bool IsEqual(const VtObject *other) const override;
  int Compare(const VtObject *other) const override;
  // Level and brush from a band item or a derived one, else 1114.
  int CopyFrom(const VtObject *source) override;
  // The sign of this level minus the other's.
  virtual int CompareLevel(const VtCBandItem &other) const;

  double level = 0.0;
  float position = 0.0f;
  VtBrush brush;
};

class VtCLineItem : public VtCBandItem {
  VT_CLASS(VtCLineItem)

 public:
  VtCLineItem() : VtCLineItem(VtColor()) {}
  // Brush and pen solid in the colour; pen style 9, width 20.
  explicit VtCLineItem(const VtColor &color);
  ~VtCLineItem() override;

  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  bool IsPersistent() const override { return true; }
  // Two line items are equal when their levels are.
  virtual int CompareContents(const VtCLineItem &other) const { return CompareLevel(other); }
  // Level, brush and pen, and a clone of the other's label. 1100 when the
  // clone cannot be made.
  int Assign(const VtCLineItem &other);
  void SetLabel(VtString *next);
  VtString *GetLabel() const { return label; }

  VtPen pen;

 private:
  VtString *label = nullptr;  // counted
};

#endif
