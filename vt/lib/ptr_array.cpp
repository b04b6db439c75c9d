/*
 * Implements the generic collection operations as walks over the virtual GetFirst and GetNext,
 * then a slot array that supplies those two. In the array, size counts slots and count only the
 * non-null ones, so gaps may lie between entries. Remove leaves a gap that a later Add fills,
 * RemoveAt closes the gap by shifting, and Pack squeezes all gaps out. Every change of length
 * passes through SetSize, and code that empties a slot lowers firstFree through Emptied.
 */
#include "vt/lib/ptr_array.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "foundation/memory.h"
#include "vt/base/status.h"

// Stops at the first Add that fails and returns its status; the pointers added before it stay.
int VtPtrCollection::AddContents(VtPtrCollection *other) {
  VtPosition at = nullptr;
  int status = VT_OK;
  for (void *e = other->GetFirst(&at); e != nullptr && status == VT_OK; e = other->GetNext(&at)) {
    VtPosition made = nullptr;
    status = Add(e, &made);
  }
  return status;
}

// A null position sorts before any other. Otherwise the one the walk meets first is the smaller,
// and 0 also comes back when it meets neither.
int VtPtrCollection::ComparePositions(VtPosition a, VtPosition b) const {
  if (a == b) return 0;
  if (a == nullptr) return -1;
  if (b == nullptr) return 1;
  VtPosition at = nullptr;
  for (void *e = GetFirst(&at); e != nullptr; e = GetNext(&at)) {
    if (at == a) return -1;
    if (at == b) return 1;
  }
  return 0;
}

long VtPtrCollection::CompareItems(void *x, void *y) const {
  return static_cast<long>(static_cast<char *>(x) - static_cast<char *>(y));
}

VtPosition VtPtrCollection::Find(void *pointer) const {
  VtPosition at = nullptr;
  for (void *e = GetFirst(&at); e != nullptr; e = GetNext(&at)) {
    if (e == pointer) return at;
  }
  return nullptr;
}

// Equality is whatever the virtual CompareItems answers 0 for; the base version compares
// addresses.
VtPosition VtPtrCollection::FindEqual(void *pointer) const {
  VtPosition at = nullptr;
  for (void *e = GetFirst(&at); e != nullptr; e = GetNext(&at)) {
    if (CompareItems(e, pointer) == 0) return at;
  }
  return nullptr;
}

int VtPtrCollection::Occurrences(void *pointer) const {
  int n = 0;
  VtPosition at = nullptr;
  for (void *e = GetFirst(&at); e != nullptr; e = GetNext(&at)) n += e == pointer;
  return n;
}

// Each entry met in other takes out at most one occurrence here; pointers not held are passed
// over.
int VtPtrCollection::RemoveContents(VtPtrCollection *other) {
  VtPosition at = nullptr;
  for (void *e = other->GetFirst(&at); e != nullptr; e = other->GetNext(&at)) Remove(e);
  return VT_OK;
}

int VtPtrCollection::RemoveEqual(void *pointer, void **removed) {
  *removed = nullptr;
  VtPosition at = FindEqual(pointer);
  return at == nullptr ? VT_NOT_FOUND : RemoveAt(at, removed);
}

// Growing takes the larger of n and twice the capacity: from capacity 4, n = 5 gives 8 and n = 20
// gives 20. Shrinking keeps the storage unless n is 0, which gives it up.
int VtPtrArray::SetSize(int n) {
  if (n < 0) return VT_OUT_OF_RANGE;
  if (n == 0 || n > capacity) {
    // Doubling is skipped for large capacities because it would overflow int.
    const int grown = n == 0 ? 0 : std::max(n, capacity < INT_MAX / 2 ? capacity * 2 : n);
    if (!mem_resize(&slots, sizeof(void *) * static_cast<size_t>(capacity),
                    sizeof(void *) * static_cast<size_t>(grown))) {
      return VT_NO_MEMORY;
    }
    capacity = grown;
  }
  if (n < size) {
    // Slots given up are emptied, so that growing again shows them empty.
    for (int i = n; i < size && slots != nullptr; i++) slots[i] = nullptr;
    count = 0;
    for (int i = 0; i < n; i++) count += slots[i] != nullptr;
  }
  // Must run before size changes: when growing from 3 to 5, the old size 3 is the first new empty
  // slot.
  Emptied(std::min(n, size));
  size = n;
  return VT_OK;
}

int VtPtrArray::SetAt(int index, void *pointer) {
  if (index < 0) return VT_OUT_OF_RANGE;
  if (index >= size) {
    const int status = SetSize(index + 1);
    if (status != VT_OK) return status;
  }
  // Replacing null by a pointer adds 1, the reverse subtracts 1, and like for like changes
  // nothing.
  count += (pointer != nullptr) - (slots[index] != nullptr);
  slots[index] = pointer;
  if (pointer == nullptr) Emptied(index);
  return VT_OK;
}

// An index past the end leaves empty slots in between. The slot address is taken after SetSize,
// since resizing may move the storage.
int VtPtrArray::InsertAt(int index, void *pointer, VtPosition *position) {
  if (index < 0) return VT_OUT_OF_RANGE;
  const int old = size;
  const int status = SetSize(index < size ? size + 1 : index + 1);
  if (status != VT_OK) return status;
  if (index < old)
    std::memmove(slots + index + 1, slots + index,
                 sizeof(void *) * static_cast<size_t>(old - index));
  slots[index] = pointer;
  // The entry that stood here has moved up and is still counted, so only the new one matters.
  count += pointer != nullptr;
  if (pointer == nullptr) Emptied(index);
  *position = &slots[index];
  return VT_OK;
}

// Later entries move down one slot and size stays: removing index 1 from a, b, c leaves a, c,
// null.
int VtPtrArray::RemoveAtIndex(int index, void **removed) {
  *removed = nullptr;
  if (index < 0 || index >= size) return VT_OUT_OF_RANGE;
  *removed = slots[index];
  count -= slots[index] != nullptr;
  std::memmove(slots + index, slots + index + 1,
               sizeof(void *) * static_cast<size_t>(size - index - 1));
  slots[size - 1] = nullptr;
  Emptied(index);
  return VT_OK;
}

int VtPtrArray::IndexOf(VtPosition position) const {
  auto *slot = static_cast<void **>(position);
  if (size == 0 || slot < slots || slot >= slots + size) return -1;
  return static_cast<int>(slot - slots);
}

// A null result with a position set means an empty slot; out of range, both are null.
void *VtPtrArray::GetAtIndex(int index, VtPosition *position) const {
  if (index < 0 || index >= size) {
    *position = nullptr;
    return nullptr;
  }
  *position = &slots[index];
  return slots[index];
}

int VtPtrArray::Add(void *pointer, VtPosition *position) {
  // Fewer entries than slots means a gap exists; a full array goes straight to the append below.
  if (size > 0 && count < size) {
    for (int i = firstFree; i < size; i++) {
      if (slots[i] != nullptr) continue;
      slots[i] = pointer;
      count += pointer != nullptr;
      // The scan has passed only filled slots, so the search can resume behind this one, or at it
      // if null was stored.
      firstFree = i + (pointer != nullptr);
      *position = &slots[i];
      return VT_OK;
    }
    std::fputs("array count incorrect", stdout);
  }
  return InsertAt(size, pointer, position);
}

int VtPtrArray::Pack() {
  int kept = 0;
  for (int i = 0; i < size; i++) {
    if (slots[i] != nullptr) slots[kept++] = slots[i];
  }
  for (int i = kept; i < size; i++) slots[i] = nullptr;
  // Set directly, because Emptied can only lower it.
  firstFree = kept;
  return SetSize(kept);
}

int VtPtrArray::ComparePositions(VtPosition a, VtPosition b) const {
  if (a == nullptr || b == nullptr) return VtPtrCollection::ComparePositions(a, b);
  return static_cast<int>(static_cast<void **>(a) - static_cast<void **>(b));
}

void *VtPtrArray::GetAt(VtPosition position) const {
  const int index = IndexOf(position);
  return index < 0 ? nullptr : slots[index];
}

void *VtPtrArray::GetFirst(VtPosition *position) const { return GetAtIndex(0, position); }
void *VtPtrArray::GetLast(VtPosition *position) const { return GetAtIndex(size - 1, position); }

// A null position starts at slot 0; one outside the array ends the walk.
void *VtPtrArray::GetNext(VtPosition *position) const {
  const int index = *position == nullptr ? -1 : IndexOf(*position);
  if (*position != nullptr && index < 0) {
    *position = nullptr;
    return nullptr;
  }
  return GetAtIndex(index + 1, position);
}

// Index -1 makes GetAtIndex clear the position, so stepping back from slot 0 or from null ends the
// walk.
void *VtPtrArray::GetPrev(VtPosition *position) const {
  const int index = IndexOf(*position);
  return GetAtIndex(index <= 0 ? -1 : index - 1, position);
}

// Empties the first match without shifting, so positions of other entries stay valid. Null is
// never found.
int VtPtrArray::Remove(void *pointer) {
  for (int i = 0; i < size; i++) {
    if (slots[i] == pointer && pointer != nullptr) {
      slots[i] = nullptr;
      count--;
      Emptied(i);
      return VT_OK;
    }
  }
  return VT_NOT_FOUND;
}

// A position outside a non-empty array becomes index -1, which RemoveAtIndex rejects as
// VT_OUT_OF_RANGE.
int VtPtrArray::RemoveAt(VtPosition position, void **removed) {
  *removed = nullptr;
  if (size == 0) return VT_NOT_FOUND;
  return RemoveAtIndex(IndexOf(position), removed);
}
