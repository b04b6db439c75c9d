/*
 * Supplies the default algorithms of the collections, written on the virtual walks, Add and the
 * removals that a concrete class implements, and the iterator that steps through a collection by
 * the same calls. Searches are linear walks whose resulting position can be passed on, as
 * RemoveEqual passes one to RemoveAt. The iterator remembers a collection, an opaque position and
 * the element last reached; that element is a borrowed pointer.
 */
#include "vt/base/collection.h"

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"

VT_ABSTRACT(VtCollection)
VT_CONCRETE(VtIterator)
VT_CONCRETE(VtCursor)

int VtCollection::ReadElements(VtArchive &archive, const VtClassInfo *elementClass) {
  // Reading the base part overwrites the count with the stored number. The old count is put back
  // before the elements are added, as the count must match the elements really held.
  const int had = count;
  VtCollection::Read(archive);
  const int stored = count;
  count = had;
  const int room = ExpectElements(stored);
  if (room != VT_OK) {
    archive.SetStatus(room);
    return archive.GetStatus();
  }
  for (int i = 0; i < stored; i++) {
    VtObject *element = archive.ReadObject(nullptr, elementClass);
    // A failed read gives null; the writers never store a null element.
    if (element == nullptr) return archive.IsGood() ? VT_STREAM_BAD : archive.GetStatus();
    const int added = AddObject(element);
    // Add takes a reference of its own, so the one from reading is released here whether or not
    // the element was added.
    element->Release();
    if (added != VT_OK) {
      archive.SetStatus(added);
      break;
    }
  }
  return archive.GetStatus();
}

int VtCollection::AddContents(VtCollection *other) {
  VtIterator walk(other);
  int status = VT_OK;
  for (VtObject *e = walk.Next(0); e != nullptr && status == VT_OK; e = walk.Next(0)) {
    status = AddObject(e);
  }
  return status;
}

int VtCollection::Pack() { return VT_OK; }

// Null stands before every other position. Otherwise the walk decides by which of the two it meets
// first: with places p1, p2, p3, comparing p3 to p2 meets p2 and gives 1.
int VtCollection::ComparePositions(VtPosition a, VtPosition b) const {
  if (a == b) return 0;
  if (a == nullptr) return -1;
  if (b == nullptr) return 1;
  VtPosition at = nullptr;
  for (VtObject *e = GetFirst(&at); e != nullptr; e = GetNext(&at)) {
    if (at == a) return -1;
    if (at == b) return 1;
  }
  // The walk ended without meeting either position, which gives the same answer as equal
  // positions.
  return 0;
}

VtPosition VtCollection::Find(const VtObject *object) const {
  VtPosition at = nullptr;
  for (VtObject *e = GetFirst(&at); e != nullptr; e = GetNext(&at)) {
    if (e == object) return at;
  }
  return nullptr;
}

VtPosition VtCollection::FindEqual(const VtObject *object) const {
  VtPosition at = nullptr;
  for (VtObject *e = GetFirst(&at); e != nullptr; e = GetNext(&at)) {
    // The element's own IsEqual is asked, so its class decides what counts as equal.
    if (e->IsEqual(object)) return at;
  }
  return nullptr;
}

bool VtCollection::Contains(const VtObject *object) const { return Find(object) != nullptr; }

int VtCollection::Occurrences(const VtObject *object) const {
  int n = 0;
  VtPosition at = nullptr;
  for (VtObject *e = GetFirst(&at); e != nullptr; e = GetNext(&at)) {
    if (e == object) n++;
  }
  return n;
}

int VtCollection::RemoveContents(VtCollection *other) {
  VtIterator walk(other);
  for (VtObject *e = walk.Next(0); e != nullptr; e = walk.Next(0)) {
    VtObject *removed = nullptr;
    // An element not found here is passed over and the result stays VT_OK. The pointer is tested
    // as well because a class may answer VT_OK with nothing removed.
    if (Remove(e, &removed) == VT_OK && removed != nullptr) removed->Release();
  }
  return VT_OK;
}

int VtCollection::RemoveEqual(const VtObject *object, VtObject **removed) {
  VtPosition at = FindEqual(object);
  if (at == nullptr) {
    *removed = nullptr;
    return VT_NOT_FOUND;
  }
  return RemoveAt(at, removed);
}

// The copy stands at the same place and then steps on its own.
VtIterator::VtIterator(const VtIterator &other)
    : VtObject(other), position(other.position), current(other.current) {
  collection.Assign(other.collection.Get());
}

VtObject *VtIterator::Next(int steps) {
  current = nullptr;
  VtCollection *walked = Walked();
  if (walked == nullptr) return nullptr;
  if (steps < 1) steps = 1;
  for (int i = 0; i < steps; i++) {
    // Stepping past the end leaves the position null, so a further step starts over at the first
    // element: over A, B, C, Next(5) from the start passes A, B, C, null and ends on A.
    current = position == nullptr ? walked->GetFirst(&position) : walked->GetNext(&position);
  }
  return current;
}

VtObject *VtIterator::Prev(int steps) {
  current = nullptr;
  VtCollection *walked = Walked();
  if (walked == nullptr) return nullptr;
  if (steps < 1) steps = 1;
  for (int i = 0; i < steps; i++) {
    // A null position starts from the last element here, whereas the collection's GetPrev gives
    // null for one.
    current = position == nullptr ? walked->GetLast(&position) : walked->GetPrev(&position);
  }
  return current;
}

// Looks the element up again, as the place may have changed since the last step. The answer points
// into the iterator, so the next step overwrites what it shows.
VtObject **VtIterator::Current() {
  VtCollection *walked = Walked();
  current = walked != nullptr ? walked->GetAt(position) : nullptr;
  return &current;
}

bool VtIterator::IsEqual(const VtObject *other) const {
  if (VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo()) != 0) return false;
  auto *it = static_cast<const VtIterator *>(other);
  // The cached element takes no part: only the collection and the position count.
  return it->collection.Get() == collection.Get() && it->position == position;
}

int VtIterator::Compare(const VtObject *other) const {
  const int byClass = VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo());
  if (byClass != 0) return byClass;
  return ComparePosition(static_cast<const VtIterator *>(other));
}

int VtIterator::ComparePosition(const VtIterator *other) const {
  VtCollection *mine = Walked();
  VtCollection *theirs = other->Walked();
  // Positions can be compared only within one collection; iterators over different collections are
  // ordered by the collections themselves, and two without one are equal.
  if (mine == theirs)
    return mine != nullptr ? mine->ComparePositions(position, other->position) : 0;
  return VtObject::CompareObjects(mine, theirs);
}

int VtIterator::CopyFrom(const VtObject *source) {
  if (!source->IsKindOf(&VtIterator::classInfo)) return VT_INCOMPATIBLE;
  auto *it = static_cast<const VtIterator *>(source);
  collection.Assign(it->collection.Get());
  // The position has meaning only for the collection taken with it, so the two are copied
  // together.
  position = it->position;
  current = it->current;
  return VT_OK;
}
