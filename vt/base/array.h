// The indexed container of counted object references: a growable row of
// slots, each empty or holding one reference. Positions are slot
// addresses; the collection count is the number of non-empty slots.
// The collection calls keep the contracts of collection.h; Add fills the
// first empty slot before it grows the row, and Pack closes the gaps.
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
  // Slot by slot, an empty slot after a full one, a shorter array first:
  // <0, 0 or >0.
  virtual int CompareContents(const VtArray *other) const;

  // The slots, empty ones included.
  int GetSize() const { return size; }
  // The element of slot `index`, borrowed; null for an empty slot or an
  // index outside 0 .. size - 1.
  VtObject *GetAt(int index) const { return index >= 0 && index < size ? slots[index] : nullptr; }
  // GetAt(index) with `*position` set to the slot; out of range both null.
  VtObject *GetAtIndex(int index, VtPosition *position) const;
  // Puts `object` (null empties the slot) in slot `index`, taking a
  // reference and releasing the old element; an index past the end grows
  // the row. VT_OK, VT_OUT_OF_RANGE for a negative index, VT_NO_MEMORY
  // with nothing changed.
  int SetAt(int index, VtObject *object);
  // Moves slots `index` on up one and puts `object` (null: an empty slot)
  // at `index`, growing past the end as SetAt does; `*position` is the new
  // slot. VT_OK, VT_OUT_OF_RANGE for a negative index (`*position` as it
  // was), VT_NO_MEMORY with nothing changed.
  int InsertAt(int index, VtObject *object, VtPosition *position);
  // Takes slot `index` out and moves the later ones down; the size stays,
  // the last slot empty. The element's reference goes to the caller in
  // `*removed` (null for an empty slot). VT_OK, or VT_OUT_OF_RANGE outside
  // 0 .. size - 1 with `*removed` null.
  int RemoveAtIndex(int index, VtObject **removed);
  // `n` slots: the ones cut off release their elements, new ones are
  // empty. VT_OK, VT_OUT_OF_RANGE for a negative `n`, VT_NO_MEMORY with
  // the size as it was.
  int SetSize(int n);
  // This array becomes a copy of `other`, sharing its elements (one more
  // reference each). VT_OK or VT_NO_MEMORY, part copied.
  int CopyContents(const VtArray *other);
  // The index of a slot position this array handed out, -1 for any other.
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
