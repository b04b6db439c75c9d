// Paths: polygons and polylines of float points, built for many short
// outlines. Each sub-path keeps room for four elements inside itself and
// takes a heap block only beyond that, growing by 32 elements at a time
// (capacities 4, 36, 68, ...). A path is its head sub-path plus the
// sub-paths chained behind it, which the head owns. A new sub-path is
// always linked directly behind the head, and appends go to the head's
// next sub-path when there is one, else to the head: so rings started A,
// B, C lie in the chain as A, C, B.
//
// VtPath2i holds bare points; VtPath2f holds vertices with flags and
// keeps per sub-path its bounds and the fill, pen and user data that
// drivers paint it with (never owned). Elements are addressed modulo the
// count, as the ring is closed.
//
// Stored form: short version 1, the uint number of sub-paths, then per
// sub-path in chain order its uint count and its elements. Bounds,
// capacity, fill, pen and data are not stored; reading goes through
// StartSubPath and the ordinary append, so the sub-paths after the first
// come back in reverse order, and a VtPath2f merges consecutive duplicate
// vertices and rebuilds its bounds.
#ifndef VORLA_VT_LIB_PATH_H
#define VORLA_VT_LIB_PATH_H

#include <cstdint>
#include <type_traits>

#include "vt/base/geometry.h"
#include "vt/base/status.h"

class VtBrush;
class VtPen;

// A point with flags: bit 0 corner (a true corner of the outline or a
// data point), bit 1 missing (a missing data value); other bits are kept
// and stored but mean nothing here. Stored as short flags, x, y.
class VtPathVertex : public VtPoint2f {
 public:
  static constexpr uint16_t kCorner = 1;
  static constexpr uint16_t kMissing = 2;

  constexpr VtPathVertex() : flags(kCorner) {}
  constexpr explicit VtPathVertex(VtPoint2f p) : VtPoint2f(p), flags(kCorner) {}
  constexpr VtPathVertex(VtPoint2f p, int corner)
      : VtPoint2f(p), flags(corner != 0 ? kCorner : 0) {}

  int ReadContents(VtArchive &archive);
  int WriteContents(VtArchive &archive) const;
  int Read(VtArchive &archive) { return ReadContents(archive); }
  int Write(VtArchive &archive) const { return WriteContents(archive); }

  void SetFlag0() { flags |= kCorner; }
  void ClearFlag0() { flags &= ~kCorner; }
  void SetFlag0To(int value) { value != 0 ? SetFlag0() : ClearFlag0(); }
  int TestFlag0() const { return (flags & kCorner) != 0 ? -1 : 0; }
  void SetFlag1() { flags |= kMissing; }
  void ClearFlag1() { flags &= ~kMissing; }
  void SetFlag1To(int value) { value != 0 ? SetFlag1() : ClearFlag1(); }
  int TestFlag1() const { return (flags & kMissing) != 0 ? -1 : 0; }

  uint16_t flags;
};

// Elements move with block copies.
static_assert(std::is_trivially_copyable_v<VtPathVertex> && sizeof(VtPathVertex) == 12);

constexpr VtPathVertex VtPathVertexFromPoint(VtPoint2f p) { return VtPathVertex(p); }
constexpr VtPathVertex VtPathVertexWithFlag(VtPoint2f p, int corner) {
  return VtPathVertex(p, corner);
}

// The storage and chain shared by both path types: Self is the path type,
// E its element. Self supplies AddElement (its ordinary append) and Clear.
template <typename Self, typename E>
class VtPathOf {
 public:
  VtPathOf() : elements(room), capacity(kRoom), count(0), next(nullptr) {}
  VtPathOf(const VtPathOf &) = delete;
  VtPathOf &operator=(const VtPathOf &) = delete;
  ~VtPathOf();

  bool IsPersistent() const { return true; }
  int ReadContents(VtArchive &archive, int version);
  int WriteContents(VtArchive &archive) const;
  // VT_NEWER_SCHEMA for a version above 1, nothing more read.
  int Read(VtArchive &archive);
  int Write(VtArchive &archive) const;

  // Sets this sub-path's capacity to max(n, 4); asking for fewer than are
  // in use drops the surplus from the end. 0, or VT_NO_MEMORY with nothing changed.
  int Reserve(uint32_t n);
  // Clears the path, reserves n and adds `first`. The status of Reserve.
  int Start(const E &first, uint32_t n);
  // Starts a ring: the head itself while it has no elements, else a new
  // sub-path linked behind the head; reserves n there and adds `first`.
  int StartSubPath(const E &first, uint32_t n);
  // Copies the elements of other's head sub-path, forwards or backwards,
  // as a new ring or onto this path's target. Only the opening step's
  // failure is reported.
  int AppendElements(const Self &other, int asNewSubPath, int forward);

  uint32_t CountSubPaths() const;
  uint32_t GetCount() const { return count; }
  uint32_t GetCapacity() const { return capacity; }
  Self *GetNextSubPath() const { return next; }
  // Element i modulo the count; with no elements the start of the storage.
  E &At(uint32_t i) const { return elements[count != 0 ? i % count : 0]; }

 protected:
  static constexpr uint32_t kRoom = 4;

  Self &self() { return static_cast<Self &>(*this); }
  const Self &self() const { return static_cast<const Self &>(*this); }
  // The sub-path that appends go to: the head's next, else the head.
  Self *Target() { return next != nullptr ? next : &self(); }
  // Appends to the target, growing it by 32 when full; the sub-path that
  // took the element, or null without memory (nothing added).
  Self *Push(const E &element);
  // Frees a heap block: no elements, inline room again.
  void ReleaseStorage();
  // Unlinks and destroys every sub-path behind this one.
  void DestroyChain();
  // Exchanges elements, capacity and count with `other`: inline elements
  // are copied across, a heap block changes owner.
  void SwapStorage(VtPathOf &other);

  E room[kRoom];
  E *elements;
  uint32_t capacity;
  uint32_t count;
  Self *next;
};

class VtPath2i : public VtPathOf<VtPath2i, VtPoint2f> {
 public:
  // Count 0 and the inline room again; every chained sub-path destroyed.
  void Clear();
  // Appends to the target sub-path. 0 or VT_NO_MEMORY.
  int AddPoint(VtPoint2f point) { return Push(point) != nullptr ? 0 : VT_NO_MEMORY; }
  int AddElement(VtPoint2f point) { return AddPoint(point); }
  int AppendPath(const VtPath2i &other, int asNewSubPath, int forward) {
    return AppendElements(other, asNewSubPath, forward);
  }
  const VtPoint2f &GetPoint(uint32_t i) const { return At(i); }
};

class VtPath2f : public VtPathOf<VtPath2f, VtPathVertex> {
 public:
  // As VtPath2i's, and fill, pen and data become null; bounds stay.
  void Clear();
  // Appends to the target sub-path and extends its bounds. 0 or VT_NO_MEMORY.
  int AppendVertex(const VtPathVertex &vertex);
  // The ordinary append: a vertex at the point of the target's last one
  // is not added but gives it its corner bit when it has one.
  int AddVertex(const VtPathVertex &vertex);
  int AddElement(const VtPathVertex &vertex) { return AddVertex(vertex); }
  // AppendElements, then (when it succeeded) the new ring, or the head,
  // takes the fill, pen and data.
  int AppendPath(const VtPath2f &other, int asNewSubPath, int forward, const VtBrush *fill,
                 const VtPen *pen, void *data);

  VtPathVertex &GetVertex(uint32_t i) const { return At(i); }
  const VtRect2f &GetBounds() const { return bounds; }
  const VtBrush *GetFill(const VtBrush *otherwise) const { return fill ? fill : otherwise; }
  const VtPen *GetPen(const VtPen *otherwise) const { return pen ? pen : otherwise; }
  void *GetUserData() const { return userData; }
  // Replaces the next link; the caller takes over the old chain.
  VtPath2f *SetNextSubPath(VtPath2f *subPath);

  // Exchanges vertices, capacity, count and bounds (with withChains also
  // the next links); fill, pen and data stay.
  void Swap(VtPath2f &other, int withChains);
  // Moves all of other's sub-paths to the end of this chain, leaving
  // other one empty sub-path. 0 or VT_NO_MEMORY (nothing moved).
  int TakeSubPaths(VtPath2f &other);
  // Clears this sub-path alone; answers the next one.
  VtPath2f *ClearSubPath();
  // Index of the first vertex of this sub-path at the point, or -1.
  int FindVertex(VtPoint2f point) const;
  // Inserts at `index` (1 to count) into this sub-path; a vertex at the
  // point of its neighbour index - 1 or index only sets that one's corner
  // bit. 0 or VT_NO_MEMORY (nothing changed).
  int InsertVertex(const VtPathVertex &vertex, uint32_t index);
  // Removes vertex `index` (below the count); bounds stay.
  void RemoveVertex(uint32_t index);
  // Rotates the vertices n places, up (towards higher indices) or down.
  void RotateVertices(uint32_t n, int up);

 private:
  void Extend(VtPoint2f point);
  void SetPaint(const VtBrush *newFill, const VtPen *newPen, void *data);

  VtRect2f bounds;
  const VtBrush *fill = nullptr;
  const VtPen *pen = nullptr;
  void *userData = nullptr;
};

// Converts a whole chain into `target`, which is cleared first: each
// source sub-path with elements opens a ring (so the rings after the first
// come out in reverse order). Points become corner vertices; flags,
// bounds and paint are dropped. The first failing StartSubPath ends it.
int VtPath2iFromPath2f(const VtPath2f &source, VtPath2i *target);
int VtPath2fFromPath2i(const VtPath2i &source, VtPath2f *target);

#endif
