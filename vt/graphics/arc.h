// Ellipses and elliptic arcs as drivers receive them: a segment is a
// centre and the two radii, an arc adds a start angle and a sweep in
// degrees (counter-clockwise from +x; a negative sweep runs clockwise).
// Both are stored inline by their owners, without a version; the arc's
// Write stands for the segment's where an arc is passed as a segment.
#ifndef VORLA_VT_GRAPHICS_ARC_H
#define VORLA_VT_GRAPHICS_ARC_H

#include "vt/base/geometry.h"
#include "vt/lib/path.h"

class VtSegment2f {
 public:
  VtSegment2f() = default;
  VtSegment2f(VtPoint2f first, VtPoint2f second) : first(first), second(second) {}
  virtual ~VtSegment2f() = default;

  bool IsPersistent() const { return true; }
  virtual int ReadContents(VtArchive &archive);
  virtual int WriteContents(VtArchive &archive) const;
  virtual int Read(VtArchive &archive) { return ReadContents(archive); }
  virtual int Write(VtArchive &archive) const { return WriteContents(archive); }

  // The point of the ellipse at `angle` degrees.
  VtPoint2f PointAt(float angle) const;
  // The whole ellipse as a closed polygon, `step` degrees apart (0: from
  // the size), its last point one step short of the first. 0 or 1100.
  int ToPolygon(VtPath2i *path, int step) const;

  VtPoint2f first;   // the centre
  VtPoint2f second;  // the x and y radii
};

class VtArc2f : public VtSegment2f {
 public:
  VtArc2f() = default;
  VtArc2f(const VtSegment2f &ellipse, float start, float sweep)
      : VtSegment2f(ellipse), start(start), sweep(sweep) {}

  // Start and sweep, then (while the archive is good) the ellipse.
  int ReadContents(VtArchive &archive) override;
  int WriteContents(VtArchive &archive) const override;

  // The arc's points into `path` (cleared first), `step` whole degrees
  // apart (0: from the size) and the last exactly at its end; kind 2
  // closes it through the centre (a pie wedge). A sweep beyond a full
  // turn counts as one turn; a sweep that is not a number gives 1101 and
  // no points. 0, or 1100 with the points so far.
  int ToPolygon(int kind, VtPath2i *path, int step) const;

  float start = 0.0f;
  float sweep = 360.0f;
};

#endif
