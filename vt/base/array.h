// The indexed container of counted object references: a growable row of
// slots, each empty or holding one reference. Positions are slot
// addresses; the collection count is the number of non-empty slots.
#ifndef VORLA_VT_BASE_ARRAY_H
#define VORLA_VT_BASE_ARRAY_H

#include "vt/base/collection.h"

class VtArray : public VtCollection {
  VT_CLASS(VtArray)

 public:
  VtArray() : slots(nullptr), size(0), capacity(0) {}
  ~VtArray() override;
  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  bool IsEqual(const VtObject *other) const override;
  int Compare(const VtObject *other) const override;
  int CopyFrom(const VtObject *source) override;
  int CloneElements() override;
  bool IsPersistent() const override { return true; }

  using VtCollection::GetAt;
  int Add(VtObject *object, VtPosition *position) override;
  int Pack() override;
  int ComparePositions(VtPosition a, VtPosition b) const override;
  VtObject *GetAt(VtPosition position) const override;
  VtObject *GetFirst(VtPosition *position) const override;
  VtObject *GetLast(VtPosition *position) const override;
  VtObject *GetNext(VtPosition *position) const override;
  VtObject *GetPrev(VtPosition *position) const override;
  int Remove(VtObject *object, VtObject **removed) override;
  int RemoveAll() override;
  int RemoveAt(VtPosition position, VtObject **removed) override;
  virtual int CompareContents(const VtArray *other) const;

  int GetSize() const { return size; }
  VtObject *GetAt(int index) const { return index >= 0 && index < size ? slots[index] : nullptr; }
  VtObject *GetAtIndex(int index, VtPosition *position) const;
  int SetAt(int index, VtObject *object);
  int InsertAt(int index, VtObject *object, VtPosition *position);
  int RemoveAtIndex(int index, VtObject **removed);
  int SetSize(int n);
  int CopyContents(const VtArray *other);
  int IndexOf(VtPosition position) const;

 private:
  int Reserve(int n);
  int GrowTo(int n);

  // Slots past the size are always empty, so growing within the
  // capacity only moves the size.
  VtObject **slots;
  int size;
  int capacity;
};

#endif
