// Vertices and the operations only the flagged path has: bounds, paint,
// editing inside a sub-path, and moving sub-paths between paths.
#include <algorithm>
#include <cstring>

#include "foundation/precondition.h"
#include "vt/lib/path.h"

// The flags change only after a good read, so a failing archive leaves the old bits in place. The
// point follows, in the order WriteContents stored it.
int VtPathVertex::ReadContents(VtArchive &archive) {
  int16_t stored = 0;
  archive.ReadShort(&stored);
  if (archive.IsGood()) flags = static_cast<uint16_t>(stored);
  return VtPoint2f::ReadContents(archive);
}

int VtPathVertex::WriteContents(VtArchive &archive) const {
  archive.WriteShort(static_cast<int16_t>(flags));
  return VtPoint2f::WriteContents(archive);
}

// The old bounds stay behind; Extend replaces them once the first new vertex brings the count to
// 1.
void VtPath2f::Clear() {
  ReleaseStorage();
  DestroyChain();
  SetPaint(nullptr, nullptr, nullptr);
}

void VtPath2f::SetPaint(const VtBrush *newFill, const VtPen *newPen, void *data) {
  fill = newFill;
  pen = newPen;
  userData = data;
}

// The first vertex replaces the bounds; later ones extend them.
void VtPath2f::Extend(VtPoint2f point) {
  // The count has already been raised for the new vertex, so 1 means it stands alone and bounds
  // left from earlier contents are discarded.
  if (count == 1) {
    bounds = VtRect2f(point, point);
    return;
  }
  if (point.x < bounds.min.x) {
    bounds.min.x = point.x;
  } else if (point.x > bounds.max.x) {
    bounds.max.x = point.x;
  }
  if (point.y < bounds.min.y) {
    bounds.min.y = point.y;
  } else if (point.y > bounds.max.y) {
    bounds.max.y = point.y;
  }
}

int VtPath2f::AppendVertex(const VtPathVertex &vertex) {
  VtPath2f *target = Push(vertex);
  if (target == nullptr) return VT_NO_MEMORY;
  target->Extend(vertex);
  return VT_OK;
}

// Only the target's last vertex is compared, and exactly: after (0,0), (1,0), another (1,0) leaves
// the count at 2, while a closing (0,0) is stored as a third vertex. VT_OK therefore does not
// prove that the count grew.
int VtPath2f::AddVertex(const VtPathVertex &vertex) {
  VtPath2f *target = Target();
  if (target->count != 0) {
    VtPathVertex &last = target->elements[target->count - 1];
    if (last.x == vertex.x && last.y == vertex.y) {
      if (vertex.TestFlag0()) last.SetFlag0();
      return VT_OK;
    }
  }
  return AppendVertex(vertex);
}

int VtPath2f::AppendPath(const VtPath2f &other, int asNewSubPath, int forward,
                         const VtBrush *newFill, const VtPen *newPen, void *data) {
  const int status = AppendElements(other, asNewSubPath, forward);
  if (status != VT_OK) return status;
  // A ring opened behind a filled head is the head's next; without a next link the vertices went
  // into the head itself.
  VtPath2f *painted = asNewSubPath != 0 && next != nullptr ? next : this;
  painted->SetPaint(newFill, newPen, data);
  return VT_OK;
}

VtPath2f *VtPath2f::SetNextSubPath(VtPath2f *subPath) {
  VtPath2f *old = next;
  next = subPath;
  return old;
}

void VtPath2f::Swap(VtPath2f &other, int withChains) {
  SwapStorage(other);
  std::swap(bounds, other.bounds);
  if (withChains != 0) std::swap(next, other.next);
}

int VtPath2f::TakeSubPaths(VtPath2f &other) {
  VtPath2f *last = this;
  while (last->next != nullptr) last = last->next;
  // An empty last sub-path receives other's head directly, otherwise an empty one is added for it.
  // This allocation comes before any exchange, so a failure leaves both paths as they were.
  if (last->count != 0) {
    VtPath2f *added = vt_new<VtPath2f>();
    if (added == nullptr) return VT_NO_MEMORY;
    last->next = added;
    last = added;
  }
  // `last` ends the chain, so its next link is free for other's rings.
  last->Swap(other, 0);
  last->next = other.next;
  // Without this cut both heads would own the same rings and destroy them twice.
  other.next = nullptr;
  return VT_OK;
}

VtPath2f *VtPath2f::ClearSubPath() {
  ReleaseStorage();
  SetPaint(nullptr, nullptr, nullptr);
  return next;
}

int VtPath2f::FindVertex(VtPoint2f point) const {
  for (uint32_t i = 0; i < count; i++) {
    if (elements[i].x == point.x && elements[i].y == point.y) return static_cast<int>(i);
  }
  return -1;
}

int VtPath2f::InsertVertex(const VtPathVertex &vertex, uint32_t index) {
  PRECONDITION(index >= 1 && index <= count, VT_OUT_OF_RANGE);
  // At wraps around, so inserting at the end also checks the first vertex: with 4 vertices, index
  // 4 looks at 3 and 0.
  for (uint32_t neighbour : {index - 1, index}) {
    VtPathVertex &there = At(neighbour);
    if (there.x == vertex.x && there.y == vertex.y) {
      // The neighbour's corner bit may be cleared here as well as set, whereas AddVertex only sets
      // it.
      there.SetFlag0To(vertex.TestFlag0());
      return VT_OK;
    }
  }
  // Growth may move the storage, so positions are taken from `elements` only afterwards.
  if (count == capacity && Reserve(capacity + 32) != VT_OK) return VT_NO_MEMORY;
  std::memmove(static_cast<void *>(elements + index + 1), elements + index,
               (count - index) * sizeof(VtPathVertex));
  elements[index] = vertex;
  count++;
  Extend(vertex);
  return VT_OK;
}

void VtPath2f::RemoveVertex(uint32_t index) {
  PRECONDITION(index < count);
  std::memmove(static_cast<void *>(elements + index), elements + index + 1,
               (count - index - 1) * sizeof(VtPathVertex));
  count--;
}

void VtPath2f::RotateVertices(uint32_t n, int up) {
  if (count == 0) return;
  // Reduced by the count, which must not be 0 here. With A, B, C, D and n = 5 the step is 1: up
  // gives D, A, B, C and down gives B, C, D, A.
  const uint32_t steps = n % count;
  VtPathVertex *const end = elements + count;
  std::rotate(elements, up != 0 ? end - steps : elements + steps, end);
}

namespace {

// Each source ring with elements opens a ring of the target; the others
// of its elements follow with the target's ordinary append.
template <typename From, typename To, typename Make>
int convert_chain(const From &source, To *target, Make make) {
  target->Clear();
  for (const From *ring = &source; ring != nullptr; ring = ring->GetNextSubPath()) {
    const uint32_t n = ring->GetCount();
    if (n == 0) continue;
    const int status = target->StartSubPath(make(ring->At(0)), n);
    if (status != VT_OK) return status;
    // The opened ring is now the target and already has room for n elements, so these appends need
    // no memory and their status can be ignored.
    for (uint32_t i = 1; i < n; i++) target->AddElement(make(ring->At(i)));
  }
  return VT_OK;
}

}  // namespace

int VtPath2iFromPath2f(const VtPath2f &source, VtPath2i *target) {
  return convert_chain(source, target, [](const VtPathVertex &v) { return VtPoint2f(v.x, v.y); });
}

int VtPath2fFromPath2i(const VtPath2i &source, VtPath2f *target) {
  return convert_chain(source, target, [](VtPoint2f p) { return VtPathVertex(p); });
}
