// What a series keeps for one point when that point differs from the
// series: its label block, explode offset and label anchor, and two
// optional overrides, its own appearance and its own label settings.
// A series makes a record or an override only when something is set for
// the point; a reader without one takes the series' own value.
//
// Stored forms (after each class header): the point's label (an object),
// float explode offset, the label anchor (two longs), the appearance and
// the label override (object references, null allowed). The appearance:
// brush, pen, picture (reference), marker. The label override: ints
// custom-text mark and contents, the offset, the placement, the backdrop
// (reference), the font (object), shorts location and leader. Each then
// the object part.
#ifndef VORLA_VT_PLOT_SERIES_POINT_H
#define VORLA_VT_PLOT_SERIES_POINT_H

#include "vt/base/geometry.h"
#include "vt/graphics/backdrop.h"
#include "vt/graphics/brush.h"
#include "vt/graphics/font.h"
#include "vt/graphics/marker.h"
#include "vt/graphics/pen.h"
#include "vt/graphics/picture.h"
#include "vt/graphics/text_placement.h"
#include "vt/plot/series_label.h"

// The common part of the three point classes: points of one class
// compare equal, only their class orders them.
class VtSeriesPointPart : public VtObject {
 public:
  bool IsEqual(const VtObject *other) const override {
    return other != nullptr && other->GetClassInfo() == GetClassInfo();
  }
  int Compare(const VtObject *other) const override {
    return IsEqual(other) ? 0 : VtObject::Compare(other);
  }
  bool IsPersistent() const override { return true; }
};

class VtSeriesPointElement : public VtSeriesPointPart {
  VT_CLASS(VtSeriesPointElement)

 public:
  VtSeriesPointElement() = default;
  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  // The other's brush, pen, marker and a clone of its picture; 1114 and
  // nothing changed when the clone fails or the other is another class.
  int CopyFrom(const VtObject *source) override;

  VtBrush brush;
  VtPen pen;
  VtRef<VtPicture> picture;
  VtMarker marker;
};

class VtSeriesPointLabel : public VtSeriesPointPart {
  VT_CLASS(VtSeriesPointLabel)

 public:
  VtSeriesPointLabel() = default;
  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  // A clone of the other's backdrop, its font, then the rest; 1114 when
  // the clone fails, the font's status when its copy does, nothing
  // changed then.
  int CopyFrom(const VtObject *source) override;

  int32_t location = 1;
  int32_t customText = 0;  // -1: the text was set by hand and is kept
  int32_t contents = 1;
  int32_t leader = 0;
  VtPoint2i offset;
  VtTextPlacement placement;
  VtRef<VtBackdrop> backdrop;
  VtFont font;
};

class VtSeriesPoint : public VtSeriesPointPart {
  VT_CLASS(VtSeriesPoint)

 public:
  VtSeriesPoint() = default;
  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  // Clones of the other's overrides and its label; 1114 and nothing
  // changed when an override cannot be cloned.
  int CopyFrom(const VtObject *source) override;

  VtSeriesLabel label;
  float explodeOffset = 0;
  VtPoint2i labelAnchor;
  VtRef<VtSeriesPointElement> appearance;
  VtRef<VtSeriesPointLabel> labelOverride;
};

#endif
