/*
 * Keeps a resizable row of owned object pointers and maintains two separate figures for it: the
 * size, which includes empty slots, and the inherited count of filled ones. Growth passes through
 * SetSize or GrowTo, which call Reserve when the block is too small; the positional calls turn
 * slot addresses into indices with IndexOf. Since a position is an address inside the block, any
 * Reserve or a SetSize to 0 makes earlier positions stale. Storing writes the size first, and
 * loading sizes the row from it before filling the slots in the same order.
 */
#include "vt/base/array.h"

#include <cstdio>
#include <cstring>

#include "foundation/memory.h"
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"

VT_CONCRETE(VtArray)

namespace {

// How many slots ahead storing asks for an element.
constexpr int kFetchAhead = 4;

}  // namespace

VtArray::~VtArray() { RemoveAll(); }

int VtArray::SetSize(int n) {
  if (n < 0) return VT_OUT_OF_RANGE;
  if (n == size) return VT_OK;
  // Runs only when shrinking. Each filled slot gives up its reference and its share of the count,
  // and is nulled so that the room past the size stays empty for later growth.
  for (int i = n; i < size; i++) {
    if (slots[i] == nullptr) continue;
    count--;
    slots[i]->Release();
    slots[i] = nullptr;
  }
  if (n == 0) {
    mem_free_and_null(&slots);
    capacity = 0;
  } else if (n > capacity) {
    const int status = Reserve(n);
    if (status != VT_OK) return status;
  }
  size = n;
  return VT_OK;
}

// Room for `n` slots; those past the size stay empty.
int VtArray::Reserve(int n) {
  auto **fresh =
      static_cast<VtObject **>(mem_alloc_zero(sizeof(VtObject *) * static_cast<size_t>(n)));
  if (fresh == nullptr) return VT_NO_MEMORY;
  if (size > 0) std::memcpy(fresh, slots, sizeof(VtObject *) * static_cast<size_t>(size));
  mem_free_and_null(&slots);
  slots = fresh;
  capacity = n;
  return VT_OK;
}

// Growing one slot at a time doubles the room, so filling an array by
// appending costs linear time.
int VtArray::GrowTo(int n) {
  if (n > capacity) {
    // With capacity 4, GrowTo(5) reserves 8 slots and sets the size to 5; with capacity 0 the
    // doubled value is 0, so `n` itself is used. The bound keeps the doubling within an int.
    const int doubled = capacity < (1 << 29) ? capacity * 2 : n;
    const int status = Reserve(n > doubled ? n : doubled);
    if (status != VT_OK) return status;
  }
  return SetSize(n);
}

int VtArray::SetAt(int index, VtObject *object) {
  if (index < 0) return VT_OUT_OF_RANGE;
  if (index >= size) {
    const int status = GrowTo(index + 1);
    if (status != VT_OK) return status;
  }
  VtObject *old = slots[index];
  // The count moves by +1, 0 or -1: filling an empty slot adds one, replacing an element leaves
  // it, and storing null over an element takes one off.
  count += (object != nullptr) - (old != nullptr);
  // The new reference is taken before the old one is released, so that putting an object back in
  // its own slot cannot destroy it.
  if (object != nullptr) object->AddRef();
  slots[index] = object;
  if (old != nullptr) old->Release();
  return VT_OK;
}

int VtArray::InsertAt(int index, VtObject *object, VtPosition *position) {
  if (index < 0) return VT_OUT_OF_RANGE;
  const int old = size;
  // With size 3, index 1 grows the row to 4 and shifts two pointers up; index 5 grows it to 6,
  // leaving slots 3 and 4 empty and nothing to shift.
  const int status = GrowTo(index < size ? size + 1 : index + 1);
  if (status != VT_OK) return status;
  if (index < old) {
    std::memmove(slots + index + 1, slots + index,
                 sizeof(VtObject *) * static_cast<size_t>(old - index));
    // The shift leaves a second copy of the pointer here. It must go, or inserting null would
    // leave two slots sharing one reference.
    slots[index] = nullptr;
  }
  if (object != nullptr) {
    slots[index] = object->AddRef();
    count++;
  }
  *position = &slots[index];
  return VT_OK;
}

int VtArray::RemoveAtIndex(int index, VtObject **removed) {
  *removed = nullptr;
  if (index < 0 || index >= size) return VT_OUT_OF_RANGE;
  *removed = slots[index];
  if (slots[index] != nullptr) count--;
  std::memmove(slots + index, slots + index + 1,
               sizeof(VtObject *) * static_cast<size_t>(size - index - 1));
  // The shift duplicated the last pointer; clearing it keeps one reference per filled slot. With
  // size 5 and index 1, three pointers move and slot 4 becomes empty.
  slots[size - 1] = nullptr;
  return VT_OK;
}

int VtArray::CopyContents(const VtArray *other) {
  int status = SetSize(other->size);
  for (int i = 0; i < other->size && status == VT_OK; i++) status = SetAt(i, other->slots[i]);
  return status;
}

int VtArray::IndexOf(VtPosition position) const {
  auto *slot = static_cast<VtObject **>(position);
  if (size == 0 || slot < slots || slot >= slots + size) return -1;
  return static_cast<int>(slot - slots);
}

VtObject *VtArray::GetAtIndex(int index, VtPosition *position) const {
  if (index < 0 || index >= size) {
    *position = nullptr;
    return nullptr;
  }
  *position = &slots[index];
  return slots[index];
}

int VtArray::Add(VtObject *object, VtPosition *position) {
  // A count below the size means there is a gap to fill. A null object takes the first gap's
  // position without changing the count.
  if (size > 0 && count < size) {
    for (int i = 0; i < size; i++) {
      if (slots[i] != nullptr) continue;
      if (object != nullptr) {
        slots[i] = object->AddRef();
        count++;
      }
      *position = &slots[i];
      return VT_OK;
    }
    std::fputs("array count incorrect", stdout);
  }
  return InsertAt(size, object, position);
}

int VtArray::Pack() {
  int kept = 0;
  for (int i = 0; i < size; i++) {
    if (slots[i] != nullptr) slots[kept++] = slots[i];
  }
  // The tail still holds pointers already moved down, so it is cleared before SetSize could
  // release them. For A, empty, B the row becomes A, B, B, then A, B, empty, and is cut to size 2.
  for (int i = kept; i < size; i++) slots[i] = nullptr;
  return SetSize(kept);
}

int VtArray::ComparePositions(VtPosition a, VtPosition b) const {
  // No position stands before the first slot.
  if (a == nullptr || b == nullptr) return VtCollection::ComparePositions(a, b);
  return static_cast<int>(static_cast<VtObject **>(a) - static_cast<VtObject **>(b));
}

VtObject *VtArray::GetAt(VtPosition position) const {
  const int index = IndexOf(position);
  return index < 0 ? nullptr : slots[index];
}

VtObject *VtArray::GetFirst(VtPosition *position) const { return GetAtIndex(0, position); }

VtObject *VtArray::GetLast(VtPosition *position) const { return GetAtIndex(size - 1, position); }

// An empty slot also returns null, so a walk ends when the position is null, not when the element
// is.
VtObject *VtArray::GetNext(VtPosition *position) const {
  // A null position stands before slot 0.
  const int index = *position == nullptr ? -1 : IndexOf(*position);
  if (*position != nullptr && index < 0) {
    *position = nullptr;
    return nullptr;
  }
  return GetAtIndex(index + 1, position);
}

// Slot 0, a null position and a foreign one all end the walk; null does not start it from the last
// slot.
VtObject *VtArray::GetPrev(VtPosition *position) const {
  const int index = IndexOf(*position);
  return GetAtIndex(index <= 0 ? -1 : index - 1, position);
}

// Matches by address, not by IsEqual, and takes only the first match. The slot stays as a gap,
// whereas RemoveAt shifts later slots down. The reference passes to the caller.
int VtArray::Remove(VtObject *object, VtObject **removed) {
  *removed = nullptr;
  for (int i = 0; i < size; i++) {
    if (slots[i] == object && object != nullptr) {
      *removed = object;
      slots[i] = nullptr;
      count--;
      return VT_OK;
    }
  }
  return VT_NOT_FOUND;
}

int VtArray::RemoveAll() { return SetSize(0); }

int VtArray::RemoveAt(VtPosition position, VtObject **removed) {
  *removed = nullptr;
  if (size == 0) return VT_NOT_FOUND;
  return RemoveAtIndex(IndexOf(position), removed);
}

int VtArray::CompareContents(const VtArray *other) const {
  for (int i = 0; i < size; i++) {
    // All earlier slots matched, so the longer array comes after.
    if (i == other->size) return 1;
    VtObject *mine = slots[i];
    VtObject *theirs = other->slots[i];
    if (mine != nullptr) {
      if (theirs == nullptr) return -1;
      const int order = mine->Compare(theirs);
      if (order != 0) return order;
    } else if (theirs != nullptr) {
      return 1;
    }
  }
  return other->size > size ? -1 : 0;
}

bool VtArray::IsEqual(const VtObject *other) const {
  if (VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo()) != 0) return false;
  auto *them = static_cast<const VtArray *>(other);
  if (them->size != size) return false;
  for (int i = 0; i < size; i++) {
    VtObject *a = slots[i];
    VtObject *b = them->slots[i];
    if (a == b) continue;
    if (a == nullptr || b == nullptr || !a->IsEqual(b)) return false;
  }
  return true;
}

int VtArray::Compare(const VtObject *other) const {
  const int byClass = VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo());
  if (byClass != 0) return byClass;
  return CompareContents(static_cast<const VtArray *>(other));
}

int VtArray::CopyFrom(const VtObject *source) {
  if (!source->IsKindOf(&VtArray::classInfo)) return VT_INCOMPATIBLE;
  return CopyContents(static_cast<const VtArray *>(source));
}

// Turns shared elements into private copies, one slot at a time. If a clone fails, earlier slots
// keep their copies and later ones their shared elements, each slot still owning one reference.
int VtArray::CloneElements() {
  for (int i = 0; i < size; i++) {
    if (slots[i] == nullptr) continue;
    VtObject *copy = slots[i]->Clone();
    if (copy == nullptr) return VT_INCOMPATIBLE;
    slots[i]->Release();
    slots[i] = copy;
  }
  return VT_OK;
}

// Stored form: the size, the VtCollection part, then one reference a slot.
int VtArray::WriteContents(VtArchive &archive) {
  archive.WriteInt(size);
  VtCollection::Write(archive);
  // A large graph lies outside the caches: each element is asked for a
  // few slots ahead. (Its own parts are not: a call for each element
  // costs an array of numbers more than it saves an array of trees.)
  for (int i = 0; i < size && archive.IsGood(); i++) {
    if (i + kFetchAhead < size) __builtin_prefetch(slots[i + kFetchAhead]);
    archive.WriteObject(slots[i]);
  }
  return archive.GetStatus();
}

int VtArray::ReadContents(VtArchive &archive, int) {
  int n = 0;
  archive.ReadInt(&n);
  if (!archive.IsGood()) return archive.GetStatus();
  archive.SetStatus(SetSize(n));
  VtCollection::Read(archive);
  count = 0;
  for (int i = 0; i < size && archive.IsGood(); i++) {
    VtObject *element = archive.ReadObject(nullptr, &VtObject::classInfo);
    if (!archive.IsGood()) break;
    // The slot takes the reference ReadObject gave.
    if (i < size) {
      // A target that already had elements keeps those below the new size through SetSize, so the
      // old one is released here.
      if (slots[i] != nullptr) slots[i]->Release();
      slots[i] = element;
    } else if (element != nullptr) {
      element->Release();
    }
  }
  // Recounted from the slots, because the loop stores without counting and may stop early with old
  // elements still in place.
  count = 0;
  for (int i = 0; i < size; i++) count += slots[i] != nullptr;
  return archive.GetStatus();
}
