// The doubly linked list of counted objects, with a built-in cursor for
// the usual walks. Positions are node addresses; elements are never null.
// The cursor is a plain node pointer no removal updates: a caller that
// removes restarts its walk with ResetCursor or FirstItem.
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

  virtual int CompareContents(const VtList *other) const;
  virtual int AddHead(VtObject *object, VtPosition *position);
  virtual int AddTail(VtObject *object, VtPosition *position);
  virtual int PrependContents(VtCollection *other);
  virtual int AppendContents(VtCollection *other);
  virtual int InsertAfterIndex(int index, VtObject *object);
  virtual int InsertAfter(VtPosition position, VtObject *object, VtPosition *made);
  virtual int InsertBeforeIndex(int index, VtObject *object);
  virtual int InsertBefore(VtPosition position, VtObject *object, VtPosition *made);

  int CopyContents(const VtList *other);
  VtListNode *NodeAt(int index) const;
  VtObject *GetAtIndex(int index) const;
  VtListNode *FindNode(const VtObject *object, VtListNode *start) const;
  VtListNode *FindEqualNode(const VtObject *object, VtListNode *start) const;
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
