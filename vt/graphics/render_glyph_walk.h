// The walk over a glyph's contours that outline text shares between its
// 3D and its projected form. A contour record is one contour: its first
// point the start, the rest one segment of the record's kind (1 straight
// points; else quadratic control points, two consecutive ones implying an
// on-curve point midway). Contours without a segment are skipped.
#ifndef VORLA_VT_GRAPHICS_RENDER_GLYPH_WALK_H
#define VORLA_VT_GRAPHICS_RENDER_GLYPH_WALK_H

#include "vt/graphics/glyph_cursor.h"

// Sink: Start (p), Line (p) and Quad (control, end), each 0 or a status.
// The first status that is not 0 ends the walk and is answered.
template <typename Sink>
int vt_walk_glyph(VtContourCursor &outline, int size, Sink &sink) {
  for (uint32_t k = 0; k < outline.GetCount(); k++) {
    outline.SelectContour(k);
    VtPointCursor &points = outline.Points();
    const uint32_t n = points.GetCount();
    if (n < 2) continue;
    int status = sink.Start(points.GetPoint(size, 0));
    if (points.GetKind() == 1) {
      for (uint32_t i = 1; status == 0 && i < n; i++) status = sink.Line(points.GetPoint(size, i));
    }
    for (uint32_t i = 1; points.GetKind() != 1 && status == 0 && i < n;) {
      const VtPoint2f p1 = points.GetPoint(size, i);
      VtPoint2f p2 = i + 1 < n ? points.GetPoint(size, i + 1) : p1;
      if (i + 2 < n) {
        p2 = (p1 + p2) / 2;
        i += 1;
      } else {
        i += 2;
      }
      status = sink.Quad(p1, p2);
    }
    if (status != 0) return status;
  }
  return 0;
}

#endif
