// The doubly linked list of counted objects, with a built-in cursor for
// the usual walks. Positions are node addresses; elements are never null.
// The cursor is a plain node pointer no removal updates: a caller that
// removes restarts its walk with ResetCursor or FirstItem.
// The collection calls keep the contracts of collection.h: Add adds at the
// tail, a position is trusted to be one of this list's nodes, RemoveAt
// of a null position is VT_NOT_FOUND, and GetFirst and GetLast of an empty
// list leave the position as it was.
#ifndef VORLA_VT_LIB_LIST_H
#define VORLA_VT_LIB_LIST_H

#include "vt/base/collection.h"

struct VtListNode {
  VtListNode *next;
  VtListNode *prev;
  VtObject *object;  // one reference
};

class VtList : public VtCollection {
  VT_CLASS(VtList)

 public:
  VtList() : head(nullptr), tail(nullptr), cursor(nullptr) {}
  ~VtList() override;
  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  bool IsEqual(const VtObject *other) const override;
  int Compare(const VtObject *other) const override;
  int CopyFrom(const VtObject *source) override;
  bool IsPersistent() const override { return true; }

  int Add(VtObject *object, VtPosition *position) override;
  VtObject *GetAt(VtPosition position) const override;
  VtObject *GetFirst(VtPosition *position) const override;
  VtObject *GetLast(VtPosition *position) const override;
  VtObject *GetNext(VtPosition *position) const override;
  VtObject *GetPrev(VtPosition *position) const override;
  int Remove(VtObject *object, VtObject **removed) override;
  int RemoveAll() override;
  int RemoveAt(VtPosition position, VtObject **removed) override;

  // Element by element, a shorter list first: <0, 0 or >0.
  virtual int CompareContents(const VtList *other) const;
  // Add `object` (not null) at the head or tail, taking a reference;
  // `*position` is its node. VT_OK, or VT_NO_MEMORY with nothing added.
  virtual int AddHead(VtObject *object, VtPosition *position);
  virtual int AddTail(VtObject *object, VtPosition *position);
  // Add the other's elements (up to its first empty place) in their order
  // in front of or after this list's. VT_OK, or VT_NO_MEMORY with those
  // added before it kept.
  virtual int PrependContents(VtCollection *other);
  virtual int AppendContents(VtCollection *other);
  // Add `object` after (before) the node at `index` (as NodeAt finds it)
  // or `position`; `*made` is the new node. VT_OK, VT_NOT_FOUND for an
  // index from the count on, a null position or an empty list,
  // VT_NO_MEMORY with nothing added.
  virtual int InsertAfterIndex(int index, VtObject *object);
  virtual int InsertAfter(VtPosition position, VtObject *object, VtPosition *made);
  virtual int InsertBeforeIndex(int index, VtObject *object);
  virtual int InsertBefore(VtPosition position, VtObject *object, VtPosition *made);

  // Appends the other's elements, one more reference each. VT_OK, or
  // VT_NO_MEMORY with those appended before it kept.
  int CopyContents(const VtList *other);
  // The node (element) at `index`, borrowed; null from the count on, the
  // head for a negative index. A walk from the head: linear in `index`.
  VtListNode *NodeAt(int index) const;
  VtObject *GetAtIndex(int index) const;
  // The first node from `start` (null: the head) holding this very object
  // (one IsEqual to it); null when none or for a null object.
  VtListNode *FindNode(const VtObject *object, VtListNode *start) const;
  VtListNode *FindEqualNode(const VtObject *object, VtListNode *start) const;
  // The tail's element, and the cursor's walk: borrowed, null at the end.
  VtObject *LastItem() const { return tail != nullptr ? tail->object : nullptr; }
  VtObject *FirstItem() { return GetFirst(reinterpret_cast<VtPosition *>(&cursor)); }
  VtObject *NextItem() { return GetNext(reinterpret_cast<VtPosition *>(&cursor)); }
  void ResetCursor() { cursor = nullptr; }

 private:
  int AddContentsAtEnd(VtCollection *other, bool atHead);
  // Links a new node between `before` and `after` (either null at an end).
  VtListNode *Link(VtObject *object, VtListNode *before, VtListNode *after);
  void Unlink(VtListNode *node);

  VtListNode *head;
  VtListNode *tail;
  VtListNode *cursor;
};

#endif
