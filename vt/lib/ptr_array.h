// Containers of untyped pointers that count nothing and are never stored:
// the plain-pointer counterparts of VtCollection and VtArray, which the
// observer links keep their partners in. Positions are slot addresses;
// the count is the number of non-null entries. The slots grow by doubling
// and an Add looks for an empty slot from the first that may be empty, so
// that filling and emptying many slots costs linear time.
#ifndef VORLA_VT_LIB_PTR_ARRAY_H
#define VORLA_VT_LIB_PTR_ARRAY_H

typedef void *VtPosition;

class VtPtrCollection {
 public:
  VtPtrCollection() : count(0) {}

  virtual int Add(void *pointer, VtPosition *position) = 0;
  virtual int AddContents(VtPtrCollection *other);
  virtual int Pack() { return 0; }
  virtual int ComparePositions(VtPosition a, VtPosition b) const;
  virtual long CompareItems(void *x, void *y) const;
  virtual VtPosition Find(void *pointer) const;
  virtual VtPosition FindEqual(void *pointer) const;
  virtual void *GetAt(VtPosition position) const = 0;
  virtual void *GetFirst(VtPosition *position) const = 0;
  virtual void *GetLast(VtPosition *position) const = 0;
  virtual void *GetNext(VtPosition *position) const = 0;
  virtual void *GetPrev(VtPosition *position) const = 0;
  virtual bool Contains(void *pointer) const { return Find(pointer) != nullptr; }
  virtual int Occurrences(void *pointer) const;
  virtual int Remove(void *pointer) = 0;
  virtual int RemoveAll() = 0;
  virtual int RemoveAt(VtPosition position, void **removed) = 0;
  virtual int RemoveContents(VtPtrCollection *other);
  virtual int RemoveEqual(void *pointer, void **removed);

  int GetCount() const { return count; }
  bool IsEmpty() const { return count == 0; }

 protected:
  ~VtPtrCollection() = default;
  int count;
};

class VtPtrArray : public VtPtrCollection {
 public:
  VtPtrArray() : slots(nullptr), size(0), capacity(0), firstFree(0) {}
  VtPtrArray(const VtPtrArray &) = delete;
  VtPtrArray &operator=(const VtPtrArray &) = delete;
  virtual ~VtPtrArray() { SetSize(0); }

  int Add(void *pointer, VtPosition *position) override;
  int Pack() override;
  int ComparePositions(VtPosition a, VtPosition b) const override;
  void *GetAt(VtPosition position) const override;
  void *GetFirst(VtPosition *position) const override;
  void *GetLast(VtPosition *position) const override;
  void *GetNext(VtPosition *position) const override;
  void *GetPrev(VtPosition *position) const override;
  int Remove(void *pointer) override;
  int RemoveAll() override { return SetSize(0); }
  int RemoveAt(VtPosition position, void **removed) override;

  int InsertAt(int index, void *pointer, VtPosition *position);
  int SetAt(int index, void *pointer);
  int RemoveAtIndex(int index, void **removed);
  int SetSize(int n);
  int GetSize() const { return size; }
  void *GetAt(int index) const { return index >= 0 && index < size ? slots[index] : nullptr; }
  void *GetAtIndex(int index, VtPosition *position) const;
  int IndexOf(VtPosition position) const;

 private:
  void Emptied(int index) {
    if (index < firstFree) firstFree = index;
  }

  void **slots;
  int size;
  int capacity;
  int firstFree;  // no slot before it is empty
};

#endif
