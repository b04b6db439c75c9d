// Element storage, chains and stored form shared by both path types.
#include <cstring>

#include "foundation/memory.h"
#include "vt/lib/path.h"

namespace {

// Counts are stored as uint, two bytes.
constexpr uint32_t kMaxStoredCount = 0xFFFF;

}  // namespace

template <typename Self, typename E>
VtPathOf<Self, E>::~VtPathOf() {
  ReleaseStorage();
  DestroyChain();
}

// Having `elements` point at `room` is what marks inline storage, so the block must be freed
// before the pointer is reset. The chain is not touched.
template <typename Self, typename E>
void VtPathOf<Self, E>::ReleaseStorage() {
  if (elements != room) mem_free_and_null(&elements);
  elements = room;
  capacity = kRoom;
  count = 0;
}

template <typename Self, typename E>
void VtPathOf<Self, E>::DestroyChain() {
  // Unlinked one by one, so a long chain does not recurse.
  Self *sub = next;
  // Each sub-path loses its next link before it is deleted, as its own destructor would otherwise
  // destroy the rest of the chain.
  next = nullptr;
  while (sub != nullptr) {
    Self *after = sub->next;
    sub->next = nullptr;
    vt_delete(sub);
    sub = after;
  }
}

// Works on this sub-path alone, not on the append target. The new block is obtained before the
// count or the old storage changes, which keeps a failure free of effects. Pointers into the
// elements are stale after a change of capacity.
template <typename Self, typename E>
int VtPathOf<Self, E>::Reserve(uint32_t n) {
  const uint32_t c = n > kRoom ? n : kRoom;
  if (c == capacity) {
    if (n < count) count = n;
    return VT_OK;
  }
  E *storage = room;
  if (c != kRoom) {
    storage = static_cast<E *>(mem_alloc_raw(static_cast<size_t>(c) * sizeof(E)));
    if (storage == nullptr) return VT_NO_MEMORY;
  }
  // Cut before the copy, so that the elements fit: from capacity 36 with 10 in use, Reserve(2)
  // keeps 2, copies them into the inline room and frees the block.
  if (n < count) count = n;
  // The inline room is never both source and target: c equal to the
  // capacity returned above.
  std::memcpy(static_cast<void *>(storage), elements, count * sizeof(E));
  if (elements != room) mem_free_and_null(&elements);
  elements = storage;
  capacity = c;
  return VT_OK;
}

template <typename Self, typename E>
Self *VtPathOf<Self, E>::Push(const E &element) {
  Self *target = Target();
  if (target->count == target->capacity && target->Reserve(target->capacity + 32) != VT_OK) {
    return nullptr;
  }
  target->elements[target->count++] = element;
  return target;
}

template <typename Self, typename E>
int VtPathOf<Self, E>::Start(const E &first, uint32_t n) {
  // Clear also drops the chain, so the append below lands in the head that was just reserved.
  self().Clear();
  const int status = Reserve(n);
  if (status == VT_OK) self().AddElement(first);
  return status;
}

template <typename Self, typename E>
int VtPathOf<Self, E>::StartSubPath(const E &first, uint32_t n) {
  Self *ring = &self();
  if (count != 0) {
    ring = vt_new<Self>();
    if (ring == nullptr) return VT_NO_MEMORY;
    // The new ring takes over the old chain before the head points to it; the other order would
    // lose the chain. Being the head's next, it is also the target of the append below and of
    // later ones.
    ring->next = next;
    next = ring;
  }
  const int status = ring->Reserve(n);
  if (status == VT_OK) self().AddElement(first);
  return status;
}

template <typename Self, typename E>
int VtPathOf<Self, E>::AppendElements(const Self &other, int asNewSubPath, int forward) {
  // Indexed afresh each time: `other` may be this path, whose storage an
  // append can move.
  const uint32_t n = other.count;
  // n was fixed before the loop, so appending a path to itself ends after its original elements.
  // Backwards, n = 3 takes the indices 2, 1, 0.
  for (uint32_t i = 0; i < n; i++) {
    // Held by value, because the append may free the block it came from.
    const E element = other.elements[forward != 0 ? i : n - 1 - i];
    if (i > 0) {
      self().AddElement(element);
      continue;
    }
    int status = VT_OK;
    if (asNewSubPath != 0) {
      status = StartSubPath(element, n);
    } else {
      status = Reserve(count + n);
      if (status == VT_OK) self().AddElement(element);
    }
    if (status != VT_OK) return status;
  }
  return VT_OK;
}

template <typename Self, typename E>
uint32_t VtPathOf<Self, E>::CountSubPaths() const {
  uint32_t n = 1;
  for (const Self *sub = next; sub != nullptr; sub = sub->next) n++;
  return n;
}

template <typename Self, typename E>
void VtPathOf<Self, E>::SwapStorage(VtPathOf &other) {
  // memcpy does not allow overlapping ranges, and with itself both rooms are the same memory.
  if (&other == this) return;
  E held[kRoom];
  std::memcpy(static_cast<void *>(held), room, sizeof room);
  std::memcpy(static_cast<void *>(room), other.room, sizeof room);
  std::memcpy(static_cast<void *>(other.room), held, sizeof room);
  // Null stands for inline storage. Exchanging the raw pointers would leave each path pointing
  // into the other's room, so an inline side is pointed back at its own room, whose contents were
  // swapped above.
  E *const mine = elements == room ? nullptr : elements;
  E *const theirs = other.elements == other.room ? nullptr : other.elements;
  elements = theirs != nullptr ? theirs : room;
  other.elements = mine != nullptr ? mine : other.room;
  const uint32_t c = capacity;
  capacity = other.capacity;
  other.capacity = c;
  const uint32_t n = count;
  count = other.count;
  other.count = n;
}

template <typename Self, typename E>
int VtPathOf<Self, E>::WriteContents(VtArchive &archive) const {
  // A longer path cannot be stored in the uint counts: refused rather
  // than cut, so that what is read back is never a different path.
  uint32_t rings = CountSubPaths();
  // An oversized ring pushes `rings` over the limit too, so the single test below covers both
  // cases before any count is written.
  for (const Self *sub = &self(); sub != nullptr; sub = sub->next) {
    if (sub->count > kMaxStoredCount) rings = kMaxStoredCount + 1;
  }
  if (rings > kMaxStoredCount) {
    archive.SetStatus(VT_OUT_OF_RANGE);
    return archive.GetStatus();
  }
  archive.WriteUInt(rings);
  for (const Self *sub = &self(); sub != nullptr && archive.IsGood(); sub = sub->next) {
    archive.WriteUInt(sub->count);
    for (uint32_t i = 0; i < sub->count && archive.IsGood(); i++) sub->elements[i].Write(archive);
  }
  return archive.GetStatus();
}

template <typename Self, typename E>
int VtPathOf<Self, E>::ReadContents(VtArchive &archive, int) {
  unsigned rings = 0;
  archive.ReadUInt(&rings);
  // The old contents go even when the count could not be read; `rings` is then still 0 unless the
  // read set it.
  self().Clear();
  for (unsigned r = 0; r < rings && archive.IsGood(); r++) {
    unsigned n = 0;
    archive.ReadUInt(&n);
    // A stored empty sub-path opens no ring, so fewer sub-paths may come back than were written.
    if (n == 0) continue;
    E element;
    element.Read(archive);
    // Passing the status to the archive makes a lack of memory end both loops; the elements read
    // until then stay in the path.
    if (archive.IsGood()) archive.SetStatus(StartSubPath(element, n));
    for (unsigned i = 1; i < n && archive.IsGood(); i++) {
      element.Read(archive);
      if (archive.IsGood()) archive.SetStatus(self().AddElement(element));
    }
  }
  return archive.GetStatus();
}

template <typename Self, typename E>
int VtPathOf<Self, E>::Read(VtArchive &archive) {
  int16_t version = 0;
  archive.ReadShort(&version);
  if (!archive.IsGood()) return archive.GetStatus();
  if (version > 1) {
    archive.SetStatus(VT_NEWER_SCHEMA);
    return archive.GetStatus();
  }
  return ReadContents(archive, version);
}

template <typename Self, typename E>
int VtPathOf<Self, E>::Write(VtArchive &archive) const {
  archive.WriteShort(1);
  return WriteContents(archive);
}

// The member templates are defined only in this source file, so each path type needs its
// instantiation here for other users of the header to link.
template class VtPathOf<VtPath2i, VtPoint2f>;
template class VtPathOf<VtPath2f, VtPathVertex>;

void VtPath2i::Clear() {
  ReleaseStorage();
  DestroyChain();
}
