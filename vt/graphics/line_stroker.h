// The wide-line stroker: turns a path and a pen into filled polygon
// pieces (one per segment, per corner join, per round end or dot) and
// either fills each piece at once through a drawing driver or merges all
// of them into one outline the caller keeps. Devices stroke only thin
// solid lines well; every wide, dashed or dotted line, and every outline
// for extrusion or hit testing, goes through here. One stroker per stroke,
// on the caller's stack.
#ifndef VORLA_VT_GRAPHICS_LINE_STROKER_H
#define VORLA_VT_GRAPHICS_LINE_STROKER_H

#include "vt/base/geometry.h"

class VtDrawDriver;
class VtPath2f;
class VtPathVertex;
class VtPen;

// One long side of a wide segment: parallel to it at half the width.
struct VtStrokeSide {
  VtPoint2f first;
  VtPoint2f second;
};

class VtLineStroker {
 public:
  explicit VtLineStroker(VtDrawDriver *driver) : driver(driver) {}

  // Every sub-path of the chain with two vertices or more; closed treats
  // each as a ring. drawNow fills every piece through the driver (outPath
  // is scratch and ends empty); else outPath, empty on entry, takes the
  // merged outline. -1 when the pen is empty or every sub-path was
  // stroked; 0 at the first sub-path that failed.
  int Stroke(const VtPath2f &path, const VtPen &pen, int closed, VtPath2f &outPath, int drawNow);
  // One sub-path, solid or dashed; a failure posts 1100 on the driver.
  // Styles outside 1 to 9 have no line and stroke nothing (-1); a width
  // below 0 or not finite fails.
  int StrokeSubPath(const VtPath2f &subPath, const VtPen &pen, int closed, VtPath2f &outPath,
                    int drawNow);
  // The solid wide line of one sub-path (every dash too). A closed ring
  // whose last vertex repeats the first strokes without the repetition.
  int StrokeSolid(const VtPath2f &subPath, const VtPen &pen, int closed, int drawNow,
                  VtPath2f &outPath);

 private:
  int StrokeDashed(const VtPath2f &subPath, const VtPen &pen, int closed, VtPath2f &outPath,
                   int drawNow);
  int AddDot(const VtPen &pen, VtPoint2f centre, VtPath2f &outPath, int drawNow);
  int StrokeDash(const VtPath2f &dash, const VtPen &pen, VtPath2f &outPath, int drawNow);
  void JoinSides(const VtPen &pen, const VtPathVertex &vertex, VtStrokeSide &prevA,
                 VtStrokeSide &prevB, VtStrokeSide &nextA, VtStrokeSide &nextB);
  int AddSidePiece(const VtStrokeSide &a, const VtStrokeSide &b, VtPoint2f startVertex,
                   VtPoint2f endVertex, VtPath2f &outPath);
  int AddJoinPiece(const VtPen &pen, VtPoint2f vertex, VtPath2f &outPath);
  void SquareEnds(const VtPen &pen, int isStart, VtStrokeSide &a, VtStrokeSide &b);
  int AddRoundEnd(const VtPen &pen, VtPoint2f centre, VtPoint2f p, VtPoint2f q, VtPath2f &outPath);
  int FlushPieces(const VtPen &pen, int drawNow, int corner, VtPath2f &outPath);

  VtDrawDriver *driver;
  int startCentre = 0;
  int endCentre = 0;
  int startCorner = 0;
  int endCorner = 0;
  int join = 0;
  VtPoint2f joinStart;
  VtPoint2f joinEnd;
};

// The sides parallel to a to b at half the pen width: a is the one on
// the left going from a to b, b the one on the right.
void vt_offset_sides(const VtPen &pen, VtPoint2f a, VtPoint2f b, VtStrokeSide *sideA,
                     VtStrokeSide *sideB);
// Appends the arc of radius width / 2 round centre clockwise from `start`
// down to `end` degrees in 12-degree steps, ends not included; start 360
// and end 0 open a new ring at angle 0 (a full circle of 30 vertices).
// 0 or 1100.
int vt_add_arc_points(float width, VtPoint2f centre, float start, float end, VtPath2f &path);
// A new ring from p round the arc about centre to q, ends with the
// corner clear. 0 or 1100.
int vt_add_round_piece(float width, VtPoint2f centre, VtPoint2f p, VtPoint2f q, VtPath2f &path);

#endif
