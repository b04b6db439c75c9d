/*
 * Holds 3D points in a linked chain of sub-paths, with inline room for four points each and heap
 * storage beyond that. Starting a sub-path links it directly behind the head, and AddPoint then
 * appends to that one, or to the head while it is alone. Clear deletes the links behind the head,
 * so the head owns the whole chain. Reading and the 2D conversion both rebuild the chain through
 * StartSubPath and AddPoint.
 */
#include "vt/graphics/path3f.h"

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/graphics/vector3f.h"
#include "vt/lib/path.h"

void VtPath3f::Clear(bool freeStorage) {
  count = 0;
  // freeStorage concerns only the head's own points; the sub-paths behind it are deleted either
  // way.
  if (freeStorage && points != inlinePoints) {
    mem_free_and_null(&points);
    points = inlinePoints;
    capacity = 4;
  }
  while (next != nullptr) {
    VtPath3f *gone = next;
    next = gone->next;
    // Unlinked before deletion, because the destructor calls Clear, which would otherwise delete
    // the rest of the chain by recursion.
    gone->next = nullptr;
    vt_delete(gone);
  }
}

int VtPath3f::Reserve(int n) {
  // The capacity becomes exactly n, but at least 4, so this can shrink as well as grow. With 10
  // points in a capacity of 40, Reserve(6) keeps the first 6. An equal capacity returns early and
  // leaves the count alone.
  unsigned wanted = static_cast<unsigned>(n) > 4u ? static_cast<unsigned>(n) : 4u;
  if (wanted == static_cast<unsigned>(capacity)) return 0;
  VtPoint3f *storage = inlinePoints;
  if (wanted > 4) {
    storage = static_cast<VtPoint3f *>(mem_alloc_raw(wanted * sizeof(VtPoint3f)));
    if (storage == nullptr) return VT_NO_MEMORY;
  }
  unsigned kept = static_cast<unsigned>(n) < static_cast<unsigned>(count) ? n : count;
  // Moving back into the inline room copies onto itself only when the
  // storage already was the inline room, which the capacity test excludes.
  for (unsigned i = 0; i < kept; ++i) storage[i] = points[i];
  if (points != inlinePoints) mem_free_and_null(&points);
  points = storage;
  capacity = static_cast<int>(wanted);
  count = static_cast<int>(kept);
  return 0;
}

int VtPath3f::Start(VtPoint3f first, int n) {
  Clear(true);
  int status = Reserve(n);
  // Reserve has left room for at least four points, so this cannot fail.
  if (status == 0) AddPoint(first);
  return status;
}

int VtPath3f::AddSubPath(int n) {
  // An empty head with nothing behind it is itself the new sub-path.
  if (count == 0 && next == nullptr) return Reserve(n);
  VtPath3f *fresh = vt_new<VtPath3f>();
  if (fresh == nullptr) return VT_NO_MEMORY;
  fresh->next = next;
  next = fresh;
  return fresh->Reserve(n);
}

int VtPath3f::StartSubPath(VtPoint3f first, int n) {
  int status = AddSubPath(n);
  return status != 0 ? status : AddPoint(first);
}

int VtPath3f::AddPoint(VtPoint3f p) {
  VtPath3f *sub = target();
  if (sub->count == sub->capacity) {
    // Grows in steps of 32, from the inline 4 to 36 and then 68.
    int status = sub->Reserve(sub->capacity + 32);
    if (status != 0) return status;
  }
  sub->points[sub->count] = VtPoint3f(p.x, p.y, p.z);
  ++sub->count;
  return 0;
}

int VtPath3f::CountSubPaths() const {
  int n = 1;
  for (const VtPath3f *sub = next; sub != nullptr; sub = sub->next) ++n;
  return n;
}

VtPoint3f &VtPath3f::GetPoint(int i) const {
  // Avoids a modulo by zero. Otherwise, with 3 points, index 3 answers point 0 and index 4 point
  // 1.
  if (count == 0) return points[0];
  return points[static_cast<unsigned>(i) % static_cast<unsigned>(count)];
}

int VtPath3f::WriteContents(VtArchive &archive) const {
  archive.WriteUInt(static_cast<unsigned>(CountSubPaths()));
  for (const VtPath3f *sub = this; sub != nullptr; sub = sub->next) {
    archive.WriteUInt(static_cast<unsigned>(sub->count));
    for (int i = 0; i < sub->count; ++i) sub->points[i].Write(archive);
  }
  return archive.GetStatus();
}

int VtPath3f::ReadContents(VtArchive &archive) {
  unsigned subPaths = 0;
  archive.ReadUInt(&subPaths);
  Clear(true);
  int failure = 0;
  for (unsigned s = 0; s < subPaths && archive.IsGood(); ++s) {
    unsigned n = 0;
    archive.ReadUInt(&n);
    for (unsigned i = 0; i < n && archive.IsGood(); ++i) {
      VtPoint3f p;
      p.Read(archive);
      // After a memory failure the remaining points are still read and dropped, which leaves the
      // archive at the end of this path.
      if (failure != 0) continue;
      // The sub-path starts only with its first point, so a stored sub-path of 0 points is not
      // recreated.
      failure = i == 0 ? StartSubPath(p, static_cast<int>(n)) : AddPoint(p);
    }
  }
  return failure != 0 ? failure : archive.GetStatus();
}

int VtPath3f::Read(VtArchive &archive) {
  int16_t version = 0;
  archive.ReadShort(&version);
  if (!archive.IsGood()) return archive.GetStatus();
  if (version > 1) {
    archive.SetStatus(VT_NEWER_SCHEMA);
    return archive.GetStatus();
  }
  return ReadContents(archive);
}

int VtPath3f::Write(VtArchive &archive) const {
  archive.WriteShort(1);
  return WriteContents(archive);
}

int VtPath3fFrom2f(const VtPath2f &path, VtPath3f &result) {
  result.Clear(true);
  for (const VtPath2f *sub = &path; sub != nullptr; sub = sub->GetNextSubPath()) {
    uint32_t n = sub->GetCount();
    // StartSubPath needs a first point, so empty sub-paths are left out.
    if (n == 0) continue;
    const VtPathVertex &v0 = sub->GetVertex(0);
    int status = result.StartSubPath(VtPoint3f(v0.x, v0.y, 0), static_cast<int>(n));
    if (status != 0) return status;
    for (uint32_t i = 1; i < n; ++i) {
      const VtPathVertex &v = sub->GetVertex(i);
      status = result.AddPoint(VtPoint3f(v.x, v.y, 0));
      if (status != 0) return status;
    }
  }
  return 0;
}

int PlaneZAt(const VtPath3f &polygon, VtPoint3f at, VtPoint3f &result) {
  if (polygon.GetCount() < 3) return 0;
  VtPoint3f p0 = polygon.GetPoint(0), p1 = polygon.GetPoint(1), p2 = polygon.GetPoint(2);
  VtVector3f n;
  // The plane equation is solved for z at p1. With p0 = (10, 0, 5), p1 = (0, 0, 0) and p2 = (0,
  // 10, 0), n is (50, 0, -100), and at (4, 3) z = (0 - 4 * 50 - 0) / -100 = 2. Dividing by n.z
  // makes the polygon's winding irrelevant.
  Cross(VtVector3fFrom3f(p2 - p1), VtVector3fFrom3f(p0 - p1), n);
  if (n.z == 0) return 0;
  float z = (n.z * p1.z - (at.x - p1.x) * n.x - (at.y - p1.y) * n.y) / n.z;
  result = VtPoint3f(at.x, at.y, z);
  return 1;
}
