/*
 * Keeps counted objects in a doubly linked chain of heap nodes and walks, searches, compares and
 * stores them in chain order. Every insertion runs through Link, which takes a reference on the
 * object, and every removal through Unlink, which frees the node but leaves that reference to its
 * caller. The remove calls pass it on through `removed`, while RemoveAll releases it. These two
 * helpers also keep head, tail and count in step. A position is dead once its node is unlinked.
 */
#include "vt/lib/list.h"

#include "foundation/memory.h"
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"

VT_CONCRETE(VtList)

VtList::~VtList() { RemoveAll(); }

// The neighbours must be adjacent nodes of this list, null standing for an end: a null `before`
// makes the new node the head, a null `after` the tail, and on an empty list both happen.
VtListNode *VtList::Link(VtObject *object, VtListNode *before, VtListNode *after) {
  auto *node = static_cast<VtListNode *>(mem_alloc_zero(sizeof(VtListNode)));
  // Nothing is linked or referenced yet, so a failed allocation leaves list and object as they
  // were.
  if (node == nullptr) return nullptr;
  node->object = object->AddRef();
  node->prev = before;
  node->next = after;
  (before != nullptr ? before->next : head) = node;
  (after != nullptr ? after->prev : tail) = node;
  count++;
  return node;
}

// The object's reference is not released here: the caller must fetch node->object beforehand and
// either pass it on or release it.
void VtList::Unlink(VtListNode *node) {
  (node->prev != nullptr ? node->prev->next : head) = node->next;
  (node->next != nullptr ? node->next->prev : tail) = node->prev;
  count--;
  mem_free_and_null(&node);
}

int VtList::Add(VtObject *object, VtPosition *position) { return AddTail(object, position); }

int VtList::AddHead(VtObject *object, VtPosition *position) {
  VtListNode *node = Link(object, nullptr, head);
  if (node == nullptr) return VT_NO_MEMORY;
  *position = node;
  return VT_OK;
}

int VtList::AddTail(VtObject *object, VtPosition *position) {
  VtListNode *node = Link(object, tail, nullptr);
  if (node == nullptr) return VT_NO_MEMORY;
  *position = node;
  return VT_OK;
}

int VtList::InsertAfter(VtPosition position, VtObject *object, VtPosition *made) {
  auto *at = static_cast<VtListNode *>(position);
  if (head == nullptr || at == nullptr) return VT_NOT_FOUND;
  VtListNode *node = Link(object, at, at->next);
  if (node == nullptr) return VT_NO_MEMORY;
  *made = node;
  return VT_OK;
}

int VtList::InsertBefore(VtPosition position, VtObject *object, VtPosition *made) {
  auto *at = static_cast<VtListNode *>(position);
  if (head == nullptr || at == nullptr) return VT_NOT_FOUND;
  VtListNode *node = Link(object, at->prev, at);
  if (node == nullptr) return VT_NO_MEMORY;
  *made = node;
  return VT_OK;
}

// An index needs an existing node, so an empty list gives VT_NOT_FOUND even for 0. A negative
// index finds the head: -1 puts the object second.
int VtList::InsertAfterIndex(int index, VtObject *object) {
  VtPosition made = nullptr;
  return InsertAfter(NodeAt(index), object, &made);
}

int VtList::InsertBeforeIndex(int index, VtObject *object) {
  VtPosition made = nullptr;
  return InsertBefore(NodeAt(index), object, &made);
}

// Adds the other's elements at the tail in order, or at the head from its
// last to its first, so that they keep their order in front.
int VtList::AddContentsAtEnd(VtCollection *other, bool atHead) {
  VtIterator walk(other);
  int status = VT_OK;
  // Prepending A, B to a list of C adds B first, giving B C, then A, giving A B C.
  for (VtObject *e = atHead ? walk.Prev(0) : walk.Next(0); e != nullptr && status == VT_OK;
       e = atHead ? walk.Prev(0) : walk.Next(0)) {
    VtPosition made = nullptr;
    status = atHead ? AddHead(e, &made) : AddTail(e, &made);
  }
  return status;
}

int VtList::AppendContents(VtCollection *other) { return AddContentsAtEnd(other, false); }

int VtList::PrependContents(VtCollection *other) { return AddContentsAtEnd(other, true); }

VtObject *VtList::GetAt(VtPosition position) const {
  if (head == nullptr || position == nullptr) return nullptr;
  return static_cast<VtListNode *>(position)->object;
}

VtObject *VtList::GetFirst(VtPosition *position) const {
  if (head == nullptr) return nullptr;
  *position = head;
  return head->object;
}

VtObject *VtList::GetLast(VtPosition *position) const {
  if (tail == nullptr) return nullptr;
  *position = tail;
  return tail->object;
}

// A null position stands before the head. Stepping past the tail stores null again, so a walk must
// stop at the null result or the next call starts over from the head.
VtObject *VtList::GetNext(VtPosition *position) const {
  if (*position == nullptr) return GetFirst(position);
  if (head == nullptr) return nullptr;
  VtListNode *next = static_cast<VtListNode *>(*position)->next;
  *position = next;
  return next != nullptr ? next->object : nullptr;
}

// Unlike in GetNext, a null position does not start a walk here; begin with GetLast.
VtObject *VtList::GetPrev(VtPosition *position) const {
  if (head == nullptr || *position == nullptr) return nullptr;
  VtListNode *prev = static_cast<VtListNode *>(*position)->prev;
  *position = prev;
  return prev != nullptr ? prev->object : nullptr;
}

VtListNode *VtList::NodeAt(int index) const {
  if (head == nullptr || index >= count) return nullptr;
  VtListNode *node = head;
  for (int i = 0; i < index; i++) node = node->next;
  return node;
}

VtObject *VtList::GetAtIndex(int index) const {
  VtListNode *node = NodeAt(index);
  return node != nullptr ? node->object : nullptr;
}

// The search includes `start` itself. To look for a further match pass the found node's next, but
// not when that is null, since null starts again at the head.
VtListNode *VtList::FindNode(const VtObject *object, VtListNode *start) const {
  if (object == nullptr) return nullptr;
  for (VtListNode *n = start != nullptr ? start : head; n != nullptr; n = n->next) {
    if (n->object == object) return n;
  }
  return nullptr;
}

VtListNode *VtList::FindEqualNode(const VtObject *object, VtListNode *start) const {
  if (object == nullptr) return nullptr;
  for (VtListNode *n = start != nullptr ? start : head; n != nullptr; n = n->next) {
    if (object->IsEqual(n->object)) return n;
  }
  return nullptr;
}

// Takes out the first occurrence only; the list's reference passes to the caller with `*removed`.
int VtList::Remove(VtObject *object, VtObject **removed) {
  VtListNode *node = FindNode(object, nullptr);
  if (node == nullptr) return VT_NOT_FOUND;
  *removed = node->object;
  Unlink(node);
  return VT_OK;
}

int VtList::RemoveAt(VtPosition position, VtObject **removed) {
  *removed = nullptr;
  if (head == nullptr || position == nullptr) return VT_NOT_FOUND;
  auto *node = static_cast<VtListNode *>(position);
  *removed = node->object;
  Unlink(node);
  return VT_OK;
}

int VtList::RemoveAll() {
  while (head != nullptr) {
    // The object is fetched before its node is freed, and released only once the list is
    // consistent again.
    VtObject *object = head->object;
    Unlink(head);
    object->Release();
  }
  return VT_OK;
}

int VtList::CopyContents(const VtList *other) {
  for (VtListNode *n = other->head; n != nullptr; n = n->next) {
    const int status = AddObject(n->object);
    if (status != VT_OK) return status;
  }
  return VT_OK;
}

int VtList::CopyFrom(const VtObject *source) {
  if (!source->IsKindOf(GetClassInfo())) return VT_INCOMPATIBLE;
  return CopyContents(static_cast<const VtList *>(source));
}

bool VtList::IsEqual(const VtObject *other) const {
  if (VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo()) != 0) return false;
  auto *them = static_cast<const VtList *>(other);
  // With equal counts both chains end together, so the loop leaves no elements unchecked.
  if (them->count != count) return false;
  for (VtListNode *a = head, *b = them->head; a != nullptr && b != nullptr;
       a = a->next, b = b->next) {
    if (!a->object->IsEqual(b->object)) return false;
  }
  return true;
}

int VtList::Compare(const VtObject *other) const {
  const int byClass = VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo());
  return byClass != 0 ? byClass : CompareContents(static_cast<const VtList *>(other));
}

// The first unequal pair decides. A list that runs out first sorts in front: A B against A B C
// gives -1, the reverse 1.
int VtList::CompareContents(const VtList *other) const {
  VtListNode *a = head, *b = other->head;
  for (; a != nullptr && b != nullptr; a = a->next, b = b->next) {
    const int order = a->object->Compare(b->object);
    if (order != 0) return order;
  }
  if (a == nullptr && b == nullptr) return 0;
  return a == nullptr ? -1 : 1;
}

// Stored form: the VtCollection part, then the elements head to tail.
int VtList::WriteContents(VtArchive &archive) {
  VtCollection::Write(archive);
  for (VtListNode *n = head; n != nullptr && archive.IsGood(); n = n->next)
    archive.WriteObject(n->object);
  return archive.GetStatus();
}

int VtList::ReadContents(VtArchive &archive, int) {
  return ReadElements(archive, &VtObject::classInfo);
}
