// The tag sink of the stacked line and area faces: a stack draws the
// faces of all its series at once, each with its own series' brush, so a
// pick hands back the brush of the face hit rather than a tag. The sink
// finds the series by that brush in the element's stack tree and picks
// it as a point tag of the whole series would.
#ifndef VORLA_VT_PLOT_SERIES_TAG_SINK_H
#define VORLA_VT_PLOT_SERIES_TAG_SINK_H

#include "vt/chart/item_tag.h"
#include "vt/graphics/transform3.h"

class VtBrush;
class VtDataElement;

class VtChSeriesTagSink : public VtChTagSink {
 public:
  // The key is the face's brush; the part is the selection its series
  // chose, or stays as it was when no series of the tree owns the brush.
  // Always 0.
  int AcquirePart(intptr_t key, intptr_t *part) override;
  // Depth first from `node`: the node whose series' point brush (-1) is
  // that very brush object, else the first match among its stacked
  // elements in list order; null for none.
  static VtDataElement *FindNode(VtDataElement *node, const VtBrush *brush);

  VtDataElement *root = nullptr;  // the stack tree searched (not counted)
  VtTransform3 transform;         // the driver's model transform at attach
};

#endif
