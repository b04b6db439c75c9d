// The abstract container of counted object references that every object
// container of the library implements, the iterator that walks any of
// them through that interface, and the stateless cursor class.
//
// Positions are opaque words a collection hands out for its elements; null
// is no position and, for the walks, before the first element. The
// defaults' walks start at GetFirst and go on with GetNext while the
// element is not null: they end at the first empty place.
#ifndef VORLA_VT_BASE_COLLECTION_H
#define VORLA_VT_BASE_COLLECTION_H

#include "vt/base/archive.h"
#include "vt/base/object.h"

typedef void *VtPosition;

class VtCollection : public VtObject {
  VT_CLASS(VtCollection)

 public:
  VtCollection() : count(0) {}
  // The count the concrete class then reads its elements by, and the
  // VtObject part: inline, as writing is.
  int ReadContents(VtArchive &archive, int) override {
    archive.ReadInt(&count);
    VtObject::Read(archive);
    return archive.GetStatus();
  }
  // Stored form: the count as an int, then the VtObject part. Inline: each
  // stored collection is one call the shorter.
  int WriteContents(VtArchive &archive) override {
    archive.WriteInt(count);
    VtObject::Write(archive);
    return archive.GetStatus();
  }

  // The collection takes a reference of its own; `*position` is where the
  // element went. VT_OK, VT_NO_MEMORY, or the class's refusal (a full
  // matrix: VT_CONVERSION or VT_INCONSISTENT) with nothing added.
  virtual int Add(VtObject *object, VtPosition *position) = 0;
  // Adds each element of `other` up to its first empty place; the first
  // failing Add's status ends it, the elements added before stay.
  virtual int AddContents(VtCollection *other);
  // Closes up empty places where the class has them. VT_OK.
  virtual int Pack();
  // <0, 0 or >0 as `a` stands before, at or after `b`.
  virtual int ComparePositions(VtPosition a, VtPosition b) const;
  // The position of this very object (FindEqual: of one IsEqual to it),
  // null when absent.
  virtual VtPosition Find(const VtObject *object) const;
  virtual VtPosition FindEqual(const VtObject *object) const;
  // The element at a position the collection handed out, null for a null
  // position or an empty place; borrowed, the collection keeps its
  // reference.
  virtual VtObject *GetAt(VtPosition position) const = 0;
  // The walks: the element (borrowed) with `*position` moved to it, or null
  // with `*position` null past either end. GetNext from a null position
  // gives the first element; GetPrev from one gives null.
  virtual VtObject *GetFirst(VtPosition *position) const = 0;
  virtual VtObject *GetLast(VtPosition *position) const = 0;
  virtual VtObject *GetNext(VtPosition *position) const = 0;
  virtual VtObject *GetPrev(VtPosition *position) const = 0;
  virtual bool Contains(const VtObject *object) const;
  // How many places hold this very object.
  virtual int Occurrences(const VtObject *object) const;
  // The removals hand the collection's reference to the caller in
  // `*removed` (null when nothing was removed), who releases it. VT_OK,
  // or VT_NOT_FOUND with nothing changed (a VtMatrix answers VT_OK with
  // `*removed` null).
  virtual int Remove(VtObject *object, VtObject **removed) = 0;
  // Releases every element. VT_OK.
  virtual int RemoveAll() = 0;
  virtual int RemoveAt(VtPosition position, VtObject **removed) = 0;
  // Removes each element of `other` (up to its first empty place) once.
  virtual int RemoveContents(VtCollection *other);
  virtual int RemoveEqual(const VtObject *object, VtObject **removed);

  int GetCount() const { return count; }
  bool IsEmpty() const { return count == 0; }
  // Add with the position dropped.
  int AddObject(VtObject *object) {
    VtPosition position = nullptr;
    return Add(object, &position);
  }

 protected:
  // Reads the VtCollection part and then as many element references (of
  // `elementClass`) as it counts, adding each: how lists and trees read
  // their elements. The count stays the elements'; a null element is
  // damage (VT_STREAM_BAD). The archive's status.
  int ReadElements(VtArchive &archive, const VtClassInfo *elementClass);
  // Makes room, where it helps, for the `stored` elements ReadElements is
  // about to add, a count from the stream (not trusted). A status.
  virtual int ExpectElements(int /*stored*/) { return VT_OK; }

  int count;
};

class VtIterator : public VtObject {
  VT_CLASS(VtIterator)

 public:
  VtIterator() : position(nullptr), current(nullptr) {}
  explicit VtIterator(VtCollection *walked) : position(nullptr), current(nullptr) {
    collection.Assign(walked);
  }
  VtIterator(const VtIterator &other);
  VtIterator &operator=(const VtIterator &) = delete;

  bool IsEqual(const VtObject *other) const override;
  int Compare(const VtObject *other) const override;
  int CopyFrom(const VtObject *source) override;
  virtual int ComparePosition(const VtIterator *other) const;

  // Steps forward `steps` times (once for 0) and answers the element.
  VtObject *Next(int steps);
  VtObject *Prev(int steps);
  // Refreshes the current element and answers where it is kept.
  VtObject **Current();
  void Reset() {
    position = nullptr;
    current = nullptr;
  }
  void SetCollection(VtCollection *walked) {
    collection.Assign(walked);
    current = nullptr;
  }
  VtPosition GetPosition() const { return position; }

 private:
  VtCollection *Walked() const { return static_cast<VtCollection *>(collection.Get()); }

  VtObjectRef collection;
  VtPosition position;
  VtObject *current;
};

class VtCursor : public VtObject {
  VT_CLASS(VtCursor)
};

#endif
