// The sorted collection: a B+ tree of counted objects ordered by their own
// Compare, no two elements comparing equal. Leaves hold up to 10 elements
// and are chained in order; inner nodes hold up to 10 separators and 11
// children with the number of elements under each, so that ordinal access
// is logarithmic. Insertion splits full nodes and removal merges thin ones
// on the way down. A position is the address of a leaf entry.
#ifndef VORLA_VT_LIB_BTREE_H
#define VORLA_VT_LIB_BTREE_H

#include "vt/base/collection.h"

constexpr int VT_BTREE_CAPACITY = 10;

struct VtBtreeLeafNode;

struct VtBtreeEntry {
  VtObject *object;       // one reference, null when unused
  VtBtreeLeafNode *leaf;  // the leaf that holds the entry, fixed
};

// Level 0 is a leaf; an inner node's level is its height above the leaves.
struct VtBtreeNode {
  int count;  // elements (leaf) or separators (inner node)
  int level;
};

// The links come first, beside the count, so that a walk along the leaves
// finds them in the line it reads anyway. A tree's only leaf starts with
// room for few entries and grows to a full one; its block holds `capacity`
// entries, the rest of the array lies outside it. Every other leaf has
// room for VT_BTREE_CAPACITY.
struct VtBtreeLeafNode : VtBtreeNode {
  int capacity;
  VtBtreeLeafNode *next;
  VtBtreeLeafNode *prev;
  VtBtreeEntry entries[VT_BTREE_CAPACITY];
};

struct VtBtreeInnerNode : VtBtreeNode {
  VtObject *keys[VT_BTREE_CAPACITY];  // one reference each
  VtBtreeNode *children[VT_BTREE_CAPACITY + 1];
  int childCounts[VT_BTREE_CAPACITY + 1];
};

class VtBtree : public VtCollection {
  VT_CLASS(VtBtree)

 public:
  VtBtree() : root(nullptr), elementClass(&VtObject::classInfo), appending(false) {}
  ~VtBtree() override;
  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  bool IsEqual(const VtObject *other) const override;
  int Compare(const VtObject *other) const override;
  int CopyFrom(const VtObject *source) override;
  bool IsPersistent() const override { return true; }
  int Validate() override;
  void PrefetchForStore() const override;

  using VtCollection::GetAt;
  int Add(VtObject *object, VtPosition *position) override;
  VtPosition FindEqual(const VtObject *object) const override;
  VtObject *GetAt(VtPosition position) const override;
  VtObject *GetFirst(VtPosition *position) const override;
  VtObject *GetLast(VtPosition *position) const override;
  VtObject *GetNext(VtPosition *position) const override;
  VtObject *GetPrev(VtPosition *position) const override;
  int Remove(VtObject *object, VtObject **removed) override;
  int RemoveAll() override;
  int RemoveAt(VtPosition position, VtObject **removed) override;
  int RemoveEqual(const VtObject *object, VtObject **removed) override;

  virtual int CompareContents(const VtBtree *other) const;
  virtual int GetRootLevel() const { return root != nullptr ? root->level : 0; }
  virtual int CompareElements(const VtObject *a, const VtObject *b) const { return a->Compare(b); }

  // The element at ordinal `index` in ascending order, or null.
  VtObject *GetAt(int index) const;

 protected:
  int ExpectElements(int stored) override;
  // The class every stored element must be of.
  void SetElementClass(const VtClassInfo *record) { elementClass = record; }

 private:
  int RemoveMatching(const VtObject *object, bool identity, VtObject **removed);
  int SplitChild(VtBtreeNode *node, VtBtreeInnerNode **parent);
  void Rebalance(VtBtreeNode **node, VtBtreeInnerNode **parent, int *index, const VtObject *key);
  void MergePair(VtBtreeInnerNode **parent, int rightIndex);
  void UndoPath(const VtObject *key, int delta, const VtBtreeNode *stop);
  int ValidateNode(const VtBtreeNode *node, const VtObject *low, const VtObject *high,
                   int expected) const;
  int FindChild(const VtBtreeInnerNode *node, const VtObject *key) const;
  int LeafFind(const VtBtreeLeafNode *leaf, const VtObject *key, bool *found) const;
  int AddDown(VtObject *object, bool atEnd, VtPosition *position);
  int GrowRoot();
  VtBtreeEntry *PutInLeaf(VtBtreeLeafNode *leaf, int at, VtObject *object);
  // The greatest element; the tree holds one at least.
  VtObject *LastElement() const;

  VtBtreeNode *root;
  const VtClassInfo *elementClass;
  // The last insertion went to the end.
  bool appending;
};

#endif
