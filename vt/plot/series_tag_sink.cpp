/*
 * Turns the brush a pick hands back into a chart selection. AcquirePart reads the key as a brush
 * address, FindNode looks for its owner below root, and the node found fills a temporary point tag
 * for Resolve. The root and the transform have to be set before the pick.
 */
#include "vt/plot/series_tag_sink.h"

#include "vt/plot/data_element.h"

int VtChSeriesTagSink::AcquirePart(intptr_t key, intptr_t *part) {
  VtDataElement *node = FindNode(root, reinterpret_cast<const VtBrush *>(key));
  if (node == nullptr) return 0;
  VtChPointTag tag;
  tag.tagCode = VT_TAG_DATA_POINT;
  tag.dataSource = node->GetDataSource();
  tag.series = node->GetSeries();
  tag.vertices = node->GetPickVertices();
  tag.transform = transform;
  VtChartItemSelection *selection = nullptr;
  const int status = Resolve(&tag, &selection);
  *part = reinterpret_cast<intptr_t>(selection);
  return status;
}

VtDataElement *VtChSeriesTagSink::FindNode(VtDataElement *node, const VtBrush *brush) {
  if (node == nullptr || brush == nullptr) return nullptr;
  const VtSeries *series = node->GetSeries();
  // Addresses are compared, not colours, so two series that look alike stay apart.
  if (series != nullptr && &series->GetPointBrush(-1) == brush) return node;
  const VtList &below = node->GetStackedElements();
  VtPosition at = nullptr;
  for (VtObject *o = below.GetFirst(&at); o != nullptr; o = below.GetNext(&at)) {
    // Other kinds of object are passed over because the cast below is unchecked.
    if (!o->IsKindOf(&VtDataElement::classInfo)) continue;
    VtDataElement *found = FindNode(static_cast<VtDataElement *>(o), brush);
    if (found != nullptr) return found;
  }
  return nullptr;
}
