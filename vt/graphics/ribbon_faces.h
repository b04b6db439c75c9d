// The side faces of extruded outlines (ribbons), sorted back to front by a
// painter's rule: every pair of faces that overlap on the screen is
// compared in the viewing frame, the answers link faces that must be drawn
// before others, and faces are drawn in an order that respects the links.
// Faces and links come from blocks that live for one drawing and are
// freed all at once.
#ifndef VORLA_VT_GRAPHICS_RIBBON_FACES_H
#define VORLA_VT_GRAPHICS_RIBBON_FACES_H

#include "vt/base/geometry.h"
#include "vt/graphics/path3f.h"

class VtBrush;
class VtDrawDriver;
class VtPath2f;
class VtPen;
class VtRenderDriver;
struct RibbonFace;

struct RibbonLink {
  RibbonFace *face;
  RibbonLink *next;
};

// One side face. Corners for the outline edge v[j] to v[j+1]: 0 (v[j+1],
// 0), 1 (v[j], 0), 2 (v[j], depth), 3 (v[j+1], depth), in the viewing
// frame (larger z farther).
struct RibbonFace {
  VtPath3f polygon;
  VtBox3f bounds;
  int intensity = 0;
  int ridgeFirst = 0;   // an edge runs along the depth at v[j]
  int ridgeSecond = 0;  // and at v[j+1]
  int id = 0;           // neighbours along one outline differ by 1
  const VtPath2f *source = nullptr;
  RibbonLink *drawnBefore = nullptr;  // faces to draw before this one
  RibbonLink *drawnAfter = nullptr;   // faces to draw after it
  RibbonFace *next = nullptr;
};

class RibbonFaceStore {
 public:
  RibbonFaceStore() = default;
  RibbonFaceStore(const RibbonFaceStore &) = delete;
  RibbonFaceStore &operator=(const RibbonFaceStore &) = delete;
  ~RibbonFaceStore();

  // The visible side faces of every outline of the chain with two
  // vertices or more. 1, or 0 when memory ran out.
  int BuildFaces(VtRenderDriver &driver, const VtPath2f &chain, float depth);
  // Links every pair of faces the comparison orders; out of memory the
  // faces keep the order found so far. 1.
  int OrderFaces();
  // Draws the faces free of earlier ones, pass after pass, newest first
  // among free faces; faces left on a cycle are not drawn, and a failed
  // drawing ends the emission. Edges on a cap plane are drawn where the
  // flags ask. 1.
  int EmitFaces(VtRenderDriver &driver, VtDrawDriver &device, const VtBrush &fill, const VtPen &pen,
                int edgesAtZero, int edgesAtDepth, int edgeShade);
  // A new face at the front of the face list, or null.
  RibbonFace *NewFace();
  // A new node for `face` at the front of `list`. 0 or 1100.
  int AddLink(RibbonLink *&list, RibbonFace *face);
  // Takes the first node for `face` out of `list`.
  static void RemoveLink(RibbonLink *&list, const RibbonFace *face);
  RibbonFace *GetFaces() const { return faces; }

 private:
  struct FaceBlock;
  struct LinkBlock;
  FaceBlock *faceBlocks = nullptr;
  int facesUsed = 0;
  LinkBlock *linkBlocks = nullptr;
  int linksUsed = 0;
  RibbonFace *faces = nullptr;
};

// 0 no order, 1 a before b, 2 b before a.
int CompareFaces(const RibbonFace &a, const RibbonFace &b);
// Nonzero when a corner of q inside p's outline on the screen decides
// which of the two is nearer: order 2 when p is, else 1.
int PointBehindTest(const RibbonFace &p, const RibbonFace &q, int &order);

#endif
