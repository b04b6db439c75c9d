// A chain of 3D sub-paths: the faces the render drivers build before
// shading and projecting them, and the point lists of surface data.
// Later sub-paths are linked directly behind the head, so the chain reads
// head, newest, ..., oldest, and points are appended to the newest.
// Faces of up to four points live in the inline room and allocate nothing.
#ifndef VORLA_VT_GRAPHICS_PATH3F_H
#define VORLA_VT_GRAPHICS_PATH3F_H

#include "vt/base/archive.h"
#include "vt/base/geometry.h"

class VtPath2f;

class VtPath3f {
 public:
  VtPath3f() = default;
  VtPath3f(const VtPath3f &) = delete;
  VtPath3f &operator=(const VtPath3f &) = delete;
  virtual ~VtPath3f() { Clear(true); }

  void Clear(bool freeStorage);
  // Every status is 0 or 1100 (memory ran out, the path as before).
  int Start(VtPoint3f first, int n);
  int AddSubPath(int n);
  int StartSubPath(VtPoint3f first, int n);
  int AddPoint(VtPoint3f p);
  int Reserve(int n);
  void RemoveLastPoint() { --count; }

  int CountSubPaths() const;
  VtPath3f *GetNextSubPath() const { return next; }
  int GetCount() const { return count; }
  int GetCapacity() const { return capacity; }
  // Point i wraps round the sub-path, so a polygon needs no closing
  // point. An empty sub-path has no point: it answers the first slot.
  VtPoint3f &GetPoint(int i) const;

  virtual bool IsPersistent() const { return true; }
  virtual int ReadContents(VtArchive &archive);
  virtual int WriteContents(VtArchive &archive) const;
  virtual int Read(VtArchive &archive);
  virtual int Write(VtArchive &archive) const;

 private:
  VtPath3f *target() { return next != nullptr ? next : this; }

  VtPoint3f inlinePoints[4];
  VtPoint3f *points = inlinePoints;
  int capacity = 4;
  int count = 0;
  VtPath3f *next = nullptr;
};

// The 3D path of a 2D path, each vertex at z = 0, sub-paths in chain order.
// Stops at the first sub-path that cannot be started.
int VtPath3fFrom2f(const VtPath2f &path, VtPath3f &result);

// The depth at (at.x, at.y) of the plane through the first three points of
// the polygon's head: 1 with result set, or 0 for a plane seen edge-on.
int PlaneZAt(const VtPath3f &polygon, VtPoint3f at, VtPoint3f &result);

#endif
