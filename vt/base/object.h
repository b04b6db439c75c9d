// The root of the chart library's classes: an intrusively counted object
// with seventeen virtual operations (storing and restoring through the
// object archive, equality and order, cloning, its class record), the
// registry of class records through which the archive names classes and
// creates objects by name, and the counted reference VtObjectRef.
//
// Counts: a new object starts at 0 and belongs to whoever created it;
// every further holder adds one; Release at 0 destroys it (-1 marks a
// destroyed object), unless a load under way keeps it for a later
// back-reference (vt/base/archive.h). Statuses are the library's codes (vt/base/status.h).
#ifndef VORLA_VT_BASE_OBJECT_H
#define VORLA_VT_BASE_OBJECT_H

#include <cstdint>

class VtArchive;
class VtObject;

typedef VtObject *(*VtFactory)();

// One registered class. Records are linked at the head of one global list
// and never unlinked; a record's position is its distance from the head.
struct VtClassInfo {
  VtClassInfo *next;
  const char *name;
  int schemaVersion;
  VtClassInfo *const *parents;  // null-terminated; null for VtObject
  VtFactory factory;            // null for abstract classes
  bool registered;
  // Its place counted from the end of the list: each registered class has
  // its own, and all lie below the number registered.
  int serial;

  // Position on the list, or null past the end.
  static VtClassInfo *GetByIndex(int position);
  // Position of the record of that name (exact case), or -1.
  static int IndexOfName(const char *name);
  // Position of the record, or -1 when it is not on the list.
  static int IndexOf(const VtClassInfo *record);
  // 0 for the same record, else the byte order of the two names. Inline
  // for the common case, two elements of one class in order.
  static int Compare(const VtClassInfo *a, const VtClassInfo *b) {
    return a == b ? 0 : CompareNames(a, b);
  }
  static int CompareNames(const VtClassInfo *a, const VtClassInfo *b);
};

// Fills the record and links it at the head of the list. 0.
int RegisterClassInfo(VtClassInfo *record, const char *name, int schemaVersion,
                      VtClassInfo *const *parents, VtFactory factory);
// The record of that name (exact case), or null.
VtClassInfo *FindClassInfo(const char *name);
// The record is the base, or a parent of it is or derives from it.
bool IsDerivedFrom(const VtClassInfo *record, const VtClassInfo *base);

class VtObject {
 public:
  static VtClassInfo classInfo;
  static VtObject *Factory() { return nullptr; }

  VtObject() : blockClass(0), archiveMark(0), refCount(0) {}
  VtObject(const VtObject &) : blockClass(0), archiveMark(0), refCount(0) {}
  VtObject &operator=(const VtObject &) { return *this; }

  // Slot 1 onwards.
  virtual ~VtObject();
  // Inline (vt/base/archive.h): every stored object ends in this part,
  // which is its class header alone.
  inline virtual int ReadContents(VtArchive &archive, int schema);
  inline virtual int WriteContents(VtArchive &archive);
  inline virtual int Read(VtArchive &archive);
  inline virtual int Write(VtArchive &archive);
  virtual bool IsEqual(const VtObject *other) const;
  virtual int Compare(const VtObject *other) const;
  virtual VtObject *Clone() const;
  virtual int CopyFrom(const VtObject *source);
  virtual VtObject *DeepClone() const;
  virtual int CloneElements();
  virtual bool IsPersistent() const;
  virtual int Restore(VtArchive &archive);
  virtual VtObject *NewInstance() const;
  virtual VtClassInfo *GetKindClassInfo() const;
  virtual VtClassInfo *GetClassInfo() const;
  virtual int Validate();
  // Starts fetching what storing the object reads first past its own
  // block (a tree's first leaf, a pair's key): a container storing its
  // elements asks it of those to come, so that in a graph larger than the
  // caches their misses overlap the storing of another.
  virtual void PrefetchForStore() const;

  VtObject *AddRef() {
    refCount++;
    return this;
  }
  // Inline for the common case, a holder letting go of a shared object.
  void Release() {
    if (refCount != 0) {
      refCount--;
    } else {
      Destroy();
    }
  }
  int GetRefCount() const { return refCount; }
  bool IsA(const VtClassInfo *record) const { return GetKindClassInfo() == record; }
  bool IsKindOf(const VtClassInfo *record) const;
  const char *GetClassName() const { return GetClassInfo()->name; }
  // A static order on two object pointers: null first.
  static int CompareObjects(const VtObject *a, const VtObject *b) {
    if (a == b) return 0;
    if (a == nullptr) return -1;
    if (b == nullptr) return 1;
    return a->Compare(b);
  }
  bool operator!=(const VtObject &other) const { return !IsEqual(&other); }

  // The size class of the pool block vt_new built the object in, 0 for a
  // block of its own or none (vt/base/vt_memory.h); a copy keeps its own.
  uint32_t blockClass : 8;
  // The low bits of the index a storing archive gave the object, which it
  // checks before it trusts (vt/base/mark_table.h): in the word beside the
  // size class, so that objects grow by nothing.
  uint32_t archiveMark : 24;

 private:
  // The last reference is gone: the object is destroyed (-1 marks it).
  void Destroy();

  int32_t refCount;
};

// `object` when it is of the class or derives from it, else null.
VtObject *vt_cast_check(VtObject *object, const VtClassInfo *record);

// One counted reference, or null.
class VtObjectRef {
 public:
  VtObjectRef() : object(nullptr) {}
  VtObjectRef(const VtObjectRef &) = delete;
  VtObjectRef &operator=(const VtObjectRef &) = delete;
  ~VtObjectRef() { Reset(); }

  // Counts the new object first, then releases the held one.
  void Assign(VtObject *next);
  // Inline for the common null holder (every reference a load reads).
  void Reset() {
    if (object != nullptr) ReleaseHeld();
  }
  // Holds an object whose count its creator already gave (a factory,
  // Clone, ReadObject), without adding one.
  void Adopt(VtObject *created) {
    Reset();
    object = created;
  }
  // Gives the held reference away and holds null.
  VtObject *Detach() {
    VtObject *held = object;
    object = nullptr;
    return held;
  }
  VtObject *Get() const { return object; }
  operator VtObject *() const { return object; }
  VtObject *operator->() const { return object; }

 private:
  void ReleaseHeld();

  VtObject *object;
};

// A VtObjectRef that reads as its class.
template <typename T>
class VtRef : public VtObjectRef {
 public:
  T *Get() const { return static_cast<T *>(VtObjectRef::Get()); }
  T *operator->() const { return Get(); }
};

#endif
