// Outlines extruded along the model z axis: side faces sorted back to
// front, then the two caps.
#include "vt/base/status.h"
#include "vt/graphics/brush.h"
#include "vt/graphics/path3f.h"
#include "vt/graphics/pen.h"
#include "vt/graphics/pick_target.h"
#include "vt/graphics/render_driver.h"
#include "vt/graphics/ribbon_faces.h"

// Draws a 2D chain extruded from z = 0 to the given depth. DrawRibbonCap is first asked, without
// drawing, which ends face the viewer, since the sides need that answer before they are emitted.
// The face store then builds, sorts and emits the sides, and the same cap method paints the
// visible ends over them. Sorting is left out while picking. A failed build or cap gives
// VT_NO_MEMORY and a result of 0, and the pick target is cleared on success and failure alike.
int VtRenderDriver::DrawRibbons(const VtPath2f &chain, float depth, const VtBrush &fill,
                                const VtPen &pen, int caps) {
  RibbonFaceStore store;
  // A visible cap outlines itself: the sides draw the edges on a cap
  // plane only where that cap is hidden.
  int edgesAtZero = -1;
  int edgesAtDepth = -1;
  if (caps != 0) {
    edgesAtZero = DrawRibbonCap(chain, 0, fill, pen, -1) == 0 ? 1 : 0;
    edgesAtDepth = DrawRibbonCap(chain, depth, fill, pen, -1) == 0 ? 1 : 0;
  }
  int ok = store.BuildFaces(*this, chain, depth);
  if (ok != 0 && GetPickMode() == 0) store.OrderFaces();
  if (ok != 0)
    store.EmitFaces(*this, *device, fill, pen, edgesAtZero, edgesAtDepth,
                    light.GetEdgeShadeFixed());
  if (ok != 0 && caps != 0)
    ok = DrawRibbonCap(chain, 0, fill, pen, 0) != 0 && DrawRibbonCap(chain, depth, fill, pen, 0);
  if (ok == 0) SetStatus(VT_NO_MEMORY);
  ClearPickTarget();
  return ok != 0 ? 1 : 0;
}

int VtRenderDriver::DrawRibbonCap(const VtPath2f &chain, float z, const VtBrush &fill,
                                  const VtPen &pen, int testOnly) {
  // The corner order is reversed between the two planes, so the caps look in opposite directions
  // along z.
  const int i = z == 0 ? ShadeTriangle({1, 0, 0}, {0, 0, 0}, {0, 1, 0}, testOnly, 0)
                       : ShadeTriangle({0, 1, z}, {0, 0, z}, {1, 0, z}, testOnly, 0);
  if (testOnly != 0) return i != -1 ? 1 : 0;
  // A hidden cap counts as a success with nothing to draw; 0 would make DrawRibbons report a
  // failure.
  if (i == -1) return 1;
  const bool picking = GetPickMode() != 0;
  for (const VtPath2f *sub = &chain; sub != nullptr; sub = sub->GetNextSubPath()) {
    const uint32_t n = sub->GetCount();
    if (n == 0) continue;
    VtPath3f polygon;
    int status = polygon.Start(VtPoint3f(sub->GetVertex(0).x, sub->GetVertex(0).y, z), n);
    for (uint32_t k = 1; status == 0 && k < n; k++)
      status = polygon.AddPoint(VtPoint3f(sub->GetVertex(k).x, sub->GetVertex(k).y, z));
    if (status != 0) return 0;
    const VtBrush *subFill = sub->GetFill(&fill);
    if (picking && sub->GetUserData() != nullptr)
      SetPickTargetPart(static_cast<VtPickTarget *>(sub->GetUserData()),
                        reinterpret_cast<intptr_t>(subFill));
    VtPath2i scratch;
    if (FillProjected(polygon, *subFill, *sub->GetPen(&pen), i, scratch) == 0) return 0;
  }
  return 1;
}
