// The dictionary: a tree of key/value pairs ordered by key, a key at most
// once and never silently replaced; and the pair itself, ordered and
// compared by its key alone.
#ifndef VORLA_VT_LIB_MAP_H
#define VORLA_VT_LIB_MAP_H

#include "vt/lib/btree.h"

class VtAssociation : public VtObject {
  VT_CLASS(VtAssociation)

 public:
  VtAssociation() = default;
  VtAssociation(VtObject *key, VtObject *value);
  ~VtAssociation() override;
  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  bool IsEqual(const VtObject *other) const override;
  int Compare(const VtObject *other) const override;
  int CopyFrom(const VtObject *source) override;
  bool IsPersistent() const override { return true; }
  void PrefetchForStore() const override;
  virtual int CompareKeys(const VtAssociation *other) const;

  VtObject *GetKey() const { return key.Get(); }
  VtObject *GetValue() const { return value.Get(); }
  void SetKey(VtObject *object) { key.Assign(object); }
  void SetValue(VtObject *object) { value.Assign(object); }

 private:
  VtObjectRef key;
  VtObjectRef value;
};

class VtMap : public VtBtree {
  VT_CLASS(VtMap)

 public:
  VtMap() { SetElementClass(&VtAssociation::classInfo); }
  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  bool IsEqual(const VtObject *other) const override;
  int Compare(const VtObject *other) const override;
  int CopyFrom(const VtObject *source) override;
  virtual int CompareMap(const VtMap *other) const { return CompareContents(other); }

  // VT_DUPLICATE_KEY when the key is present: a map never replaces a value.
  int AddPair(VtObject *key, VtObject *value, VtPosition *position);
  VtPosition FindKey(VtObject *key) const;
  VtObject *Lookup(VtObject *key) const;
  // The removed pair, with the tree's reference, goes to `removed`.
  int RemoveKey(VtObject *key, VtObject **removed);
};

#endif
