// The object archive: a graph of chart objects as bytes and back, through
// a VtStream. Objects go depth first, each once: the first reference is
// the long object index, the class header and the contents; later ones
// the index alone; null is the long -1. A class header is the long class
// index, and the first time also the class name as a string and its
// schema version as an int. Each class writes its own fields and its
// base's part inline (its class header and contents, no object index).
//
// One archive serves one store or one load. Its maps key objects by a
// mark in each (or their full address) and class records by their serial
// when storing, and both by the stored index when reading, where a new
// index other than the next one is a damaged stream (VT_STREAM_BAD).
//
// A reading archive gives the count of each object it makes to the
// holder that receives it, yet a later back-reference may name the object
// after that holder let it go: while the archive keeps the marks, an
// object it made outlives its last holder in the archive's care (it marks
// them as a storing archive does, and VtObject's Destroy asks it first),
// so that a large graph is not walked once more to drop the archive's
// counts. While another archive keeps the marks it holds a count on each
// object until its maps clear. It holds a caller's target either way.
// The status keeps the first failure (vt/base/status.h) and stops the
// stream with it; a failed ReadObject releases the partly read graph and
// empties both maps.
#ifndef VORLA_VT_BASE_ARCHIVE_H
#define VORLA_VT_BASE_ARCHIVE_H

#include <concepts>
#include <cstdint>

#include "vt/base/class_table.h"
#include "vt/base/hash_table.h"
#include "vt/base/index_table.h"
#include "vt/base/mark_table.h"
#include "vt/base/object.h"
#include "vt/base/status.h"
#include "vt/base/stream.h"

// A read object's entry: its address, whose low bits (objects lie at
// addresses of whole words) tell whether the archive made it (else it is
// a caller's target) and whether the archive holds a count on it. One
// word: a large graph's table is large.
struct VtReadEntry {
  static constexpr uintptr_t kMade = 1;
  static constexpr uintptr_t kHeld = 2;

  uintptr_t word;

  VtObject *Address() const { return reinterpret_cast<VtObject *>(word & ~(kMade | kHeld)); }
  bool Has(uintptr_t flag) const { return (word & flag) != 0; }
};
static_assert(alignof(VtObject) > (VtReadEntry::kMade | VtReadEntry::kHeld));

class VtArchive {
 public:
  // Borrows `stream` for its life; `storing` chooses writing or reading.
  VtArchive(VtStream *stream, bool storing);
  VtArchive(const VtArchive &) = delete;
  VtArchive &operator=(const VtArchive &) = delete;
  virtual ~VtArchive();

  // Stores an object reference (null too); the object stays the caller's.
  // The outcome is in the status: VT_WRONG_DIRECTION on a reading
  // archive, VT_NO_MEMORY, VT_OUT_OF_RANGE for an unregistered class, or
  // the class's own WriteContents status.
  void WriteObject(VtObject *object);
  VtArchive &operator<<(VtObject *object) {
    WriteObject(object);
    return *this;
  }
  // Reads an object reference: without a target a new reference (the
  // caller owns one count) to an object of the expected class or one
  // derived from it, or null; with a target the stored object's state
  // goes into it. Null with the status set on failure: VT_WRONG_DIRECTION
  // on a storing archive, VT_STREAM_BAD for a damaged stream, VT_NO_MEMORY,
  // or the class's ReadContents status; the partly read graph is released.
  VtObject *ReadObject(VtObject *target, const VtClassInfo *expected);
  // ReadObject between two clearings of the maps.
  VtObject *RestoreObject(VtObject *target, const VtClassInfo *expected);
  // The class's index, and at its first time its name and schema. VT_OK,
  // VT_OUT_OF_RANGE for a null or unregistered record, VT_NO_MEMORY.
  int WriteClassHeader(const VtClassInfo *record) {
    if (record == nullptr || !record->registered) return VT_OUT_OF_RANGE;
    int32_t index = 0;
    bool added = false;
    const int found = classIndices.FindOrAdd(record, &index, &added);
    if (found != VT_OK) return found;
    WriteLong(index);
    if (added) WriteString(record->name).WriteInt(record->schemaVersion);
    return VT_OK;
  }
  // A class header: true when the archive is good after it. `record`
  // holds the expected class on entry and the stored one on return;
  // `exact` demands the expected class itself. Inline for the common case,
  // a class met before with a schema this build reads; a failed read leaves
  // the index at -1, which the slow path answers.
  bool ReadClassHeader(VtClassInfo **record, int *schema, bool exact) {
    int32_t index = -1;
    ReadLong(&index);
    // Most headers name a class met before: the expected one, or any
    // where any will do.
    if (static_cast<uint32_t>(index) < static_cast<uint32_t>(classesRead.Count())) {
      const VtClassEntry &known = classesRead.At(index);
      const bool fits = known.record == *record || (!exact && *record == &VtObject::classInfo);
      if (fits && known.readable) {
        *record = known.record;
        *schema = known.schema;
        return true;
      }
    }
    return ReadClassHeaderAt(index, record, schema, exact);
  }

  // The plain values, as the stream writes them (vt/base/stream.h); a
  // failure is in the status.
  VtArchive &WriteChar(uint8_t value) {
    stream->WriteChar(value);
    return *this;
  }
  VtArchive &WriteString(const char *value) {
    stream->WriteString(value);
    return *this;
  }
  VtArchive &WriteInt(int value) {
    stream->WriteInt(value);
    return *this;
  }
  VtArchive &WriteUInt(unsigned value) {
    stream->WriteUInt(value);
    return *this;
  }
  VtArchive &WriteShort(int16_t value) {
    stream->WriteShort(value);
    return *this;
  }
  VtArchive &WriteUShort(uint16_t value) {
    stream->WriteUShort(value);
    return *this;
  }
  VtArchive &WriteLong(int32_t value) {
    stream->WriteLong(value);
    return *this;
  }
  VtArchive &WriteULong(uint32_t value) {
    stream->WriteULong(value);
    return *this;
  }
  VtArchive &WriteFloat(float value) {
    stream->WriteFloat(value);
    return *this;
  }
  VtArchive &WriteDouble(double value) {
    stream->WriteDouble(value);
    return *this;
  }
  VtArchive &WriteLongDouble(long double value) {
    stream->WriteLongDouble(value);
    return *this;
  }
  // Each does nothing while the archive is not good: a failed archive has
  // stopped its stream. ReadString's text is a new block the caller frees
  // (null on failure), as the stream's.
  VtArchive &ReadChar(uint8_t *value) {
    stream->ReadChar(value);
    return *this;
  }
  VtArchive &ReadString(char **text) {
    stream->ReadString(text);
    return *this;
  }
  VtArchive &ReadInt(int *value) {
    stream->ReadInt(value);
    return *this;
  }
  VtArchive &ReadUInt(unsigned *value) {
    stream->ReadUInt(value);
    return *this;
  }
  VtArchive &ReadShort(int16_t *value) {
    stream->ReadShort(value);
    return *this;
  }
  VtArchive &ReadUShort(uint16_t *value) {
    stream->ReadUShort(value);
    return *this;
  }
  VtArchive &ReadLong(int32_t *value) {
    stream->ReadLong(value);
    return *this;
  }
  VtArchive &ReadULong(uint32_t *value) {
    stream->ReadULong(value);
    return *this;
  }
  VtArchive &ReadFloat(float *value) {
    stream->ReadFloat(value);
    return *this;
  }
  VtArchive &ReadDouble(double *value) {
    stream->ReadDouble(value);
    return *this;
  }
  VtArchive &ReadLongDouble(long double *value) {
    stream->ReadLongDouble(value);
    return *this;
  }

  // Keeps the code only while good, and stops the stream with it; answers
  // whether it was good.
  bool SetStatus(int code) {
    const bool wasGood = status == 0;
    if (wasGood && code != 0) {
      status = code;
      stream->Fail(code);
    }
    return wasGood;
  }
  // The stream fails with every failure of the archive.
  bool IsGood() const { return stream->IsGood(); }
  // The first failure of the archive or its stream, VT_OK while good.
  int GetStatus() {
    if (status == 0) status = stream->GetStatus();
    return status;
  }
  // Writes out what a storing archive's stream buffers; GetStatus.
  int Flush();
  bool IsStoring() const { return storing; }

  // Whether the reading archive that keeps the marks made the object and
  // now holds it for later back-references, its last holder gone: then
  // the object is not destroyed (VtObject's Destroy).
  static bool KeepsAlive(VtObject *object);

 private:
  int ReadClassAt(int32_t index, VtClassInfo **record, int *schema, bool exact);
  bool ReadClassHeaderAt(int32_t index, VtClassInfo **record, int *schema, bool exact);
  VtObject *ReadReference(VtObject *target, const VtClassInfo *expected);
  VtObject *ReadNewObject(VtObject *target, const VtClassInfo *expected);
  void ClearMaps();
  void ReleasePartialGraph();
  bool Keep(VtObject *object);
  void Hold(VtReadEntry *entry);

  VtStream *stream;
  bool storing;
  int status;
  // Storing: the index of each object and class record met; objects in
  // their marks, or by address while another archive keeps the marks.
  bool marking;
  VtMarkTable objectMarks;
  VtHashTable objectIndices;
  VtClassTable classIndices;
  // Reading: the object of each index read, and the class record of each
  // with its stored schema.
  VtIndexTable<VtReadEntry> objectsRead;
  VtIndexArray<VtClassEntry> classesRead;
  int held;      // the entries that hold a count
  bool keeping;  // objects made outlive their holders (see above)
  int readFrom;  // the first object index of the outermost read
  int depth;
};

// The inline part of class X: its class header, then X's own contents.
template <typename X>
int vt_write_part(VtArchive &archive, X *self) {
  archive.SetStatus(archive.WriteClassHeader(&X::classInfo));
  if (archive.IsGood()) archive.SetStatus(self->X::WriteContents(archive));
  return archive.GetStatus();
}

// VtObject's part: its class header, and no contents.
inline int VtObject::WriteContents(VtArchive &) { return VT_OK; }
inline int VtObject::Write(VtArchive &archive) { return vt_write_part(archive, this); }

// Reads the inline part of class X (the stored class must be X itself).
template <typename X>
int vt_read_part(VtArchive &archive, X *self) {
  VtClassInfo *record = &X::classInfo;
  int schema = 0;
  if (archive.ReadClassHeader(&record, &schema, true)) {
    const int status = self->X::ReadContents(archive, schema);
    if (status != VT_OK) archive.SetStatus(status);
  }
  return archive.GetStatus();
}

// VtObject's part read back: its class header, and no contents.
inline int VtObject::ReadContents(VtArchive &, int) { return VT_OK; }
inline int VtObject::Read(VtArchive &archive) { return vt_read_part(archive, this); }

// The two extraction operators of each class: a new reference into a
// holder of the class, and the stored state into an existing object.
template <typename T>
VtArchive &operator>>(VtArchive &archive, VtRef<T> &holder) {
  holder.Reset();
  holder.Adopt(archive.ReadObject(nullptr, &T::classInfo));
  return archive;
}
inline VtArchive &operator>>(VtArchive &archive, VtObjectRef &holder) {
  holder.Reset();
  holder.Adopt(archive.ReadObject(nullptr, &VtObject::classInfo));
  return archive;
}
template <typename T>
requires std::derived_from<T, VtObject> VtArchive &operator>>(VtArchive &archive, T &object) {
  archive.ReadObject(&object, &T::classInfo);
  return archive;
}

// Breaks the counted links an object holds to others (a container's
// elements, a pair's key and value), so that a failed read frees a partly
// read graph whose objects refer to one another.
void vt_drop_references(VtObject *object);

// What each registered class declares in its body, and defines in its
// source with VT_CLASS_PARTS and one of VT_CONCRETE or VT_ABSTRACT.
#define VT_CLASS(X)                                                             \
 public:                                                                        \
  static VtClassInfo classInfo;                                                 \
  static VtObject *Factory();                                                   \
  VtClassInfo *GetClassInfo() const override { return &classInfo; }             \
  VtObject *NewInstance() const override { return X::Factory(); }               \
  int Read(VtArchive &archive) override { return vt_read_part(archive, this); } \
  int Write(VtArchive &archive) override { return vt_write_part(archive, this); }

#define VT_CONCRETE(X)      \
  VtClassInfo X::classInfo; \
  VtObject *X::Factory() { return vt_new<X>(); }
#define VT_ABSTRACT(X)      \
  VtClassInfo X::classInfo; \
  VtObject *X::Factory() { return nullptr; }

#endif
