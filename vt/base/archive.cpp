#include "vt/base/archive.h"

#include "foundation/memory.h"
#include "vt/base/status.h"

namespace {

// Deeper nesting than this is a damaged or hostile stream.
constexpr int kMaxDepth = 1000;
constexpr int32_t kNullIndex = -1;
constexpr int32_t kFailedIndex = -2;
constexpr uintptr_t kMade = VtReadEntry::kMade;
constexpr uintptr_t kHeld = VtReadEntry::kHeld;

uint64_t address_key(const void *p) {
  return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
}

// Every class derives from VtObject, which most references expect.
bool derives(const VtClassInfo *record, const VtClassInfo *base) {
  return base == &VtObject::classInfo || IsDerivedFrom(record, base);
}

// The same for an object read before: its record is asked for (a virtual
// call) only when a reference expects more than VtObject.
bool object_derives(const VtObject *object, const VtClassInfo *base) {
  return base == &VtObject::classInfo || IsDerivedFrom(object->GetClassInfo(), base);
}

// The archive that marks the objects, if any: a second one alive at the
// same time keys them by address (storing) or holds their counts
// (reading). The chart library runs on the program's one thread.
VtArchive *marking_archive = nullptr;

}  // namespace

VtArchive::VtArchive(VtStream *stream, bool storing)
    : stream(stream),
      storing(storing),
      status(0),
      marking(marking_archive == nullptr),
      held(0),
      keeping(!storing && marking),
      readFrom(0),
      depth(0) {
  if (marking) marking_archive = this;
}

VtArchive::~VtArchive() {
  ClearMaps();
  if (marking) marking_archive = nullptr;
}

int VtArchive::Flush() {
  if (storing) stream->Flush();
  return GetStatus();
}

void VtArchive::ClearMaps() {
  // What is let go now goes. The last read go first: an object read into
  // a member of another is released before the object that holds it can.
  keeping = false;
  if (held > 0) {
    objectsRead.EachFromLast([](const VtReadEntry &entry) {
      if (entry.Has(kHeld)) entry.Address()->Release();
    });
  }
  held = 0;
  keeping = !storing && marking;
  objectsRead.Clear();
  classesRead.Clear();
  objectMarks.Clear();
  objectIndices.Clear();
  classIndices.Clear();
}

// The objects the failed read made may refer to one another: their links
// break while the map holds them all, then the map lets them go.
void VtArchive::ReleasePartialGraph() {
  for (int i = readFrom; i < objectsRead.Count(); i++) {
    VtReadEntry &entry = objectsRead.At(i);
    if (entry.Has(kMade) && !entry.Has(kHeld)) {
      entry.Address()->AddRef();
      Hold(&entry);
    }
  }
  for (int i = readFrom; i < objectsRead.Count(); i++) {
    const VtReadEntry &entry = objectsRead.At(i);
    if (entry.Has(kMade)) vt_drop_references(entry.Address());
  }
  ClearMaps();
}

void VtArchive::Hold(VtReadEntry *entry) {
  entry->word |= kHeld;
  held++;
}

// The object's entry, found from its mark: the count its last holder
// gave back becomes the archive's.
bool VtArchive::Keep(VtObject *object) {
  for (int64_t at = object->archiveMark; at < objectsRead.Count(); at += VtMarkTable::kMarkSpan) {
    VtReadEntry &entry = objectsRead.At(static_cast<int32_t>(at));
    if (entry.Address() != object) continue;
    if (!entry.Has(kMade) || entry.Has(kHeld)) return false;
    Hold(&entry);
    return true;
  }
  return false;
}

bool VtArchive::KeepsAlive(VtObject *object) {
  return marking_archive != nullptr && marking_archive->keeping && marking_archive->Keep(object);
}

void VtArchive::WriteObject(VtObject *object) {
  if (!IsGood()) return;
  if (!storing) {
    SetStatus(VT_WRONG_DIRECTION);
    return;
  }
  if (object == nullptr) {
    WriteLong(kNullIndex);
    return;
  }
  int32_t index = 0;
  bool added = false;
  const int found = marking ? objectMarks.FindOrAdd(object, &index, &added)
                            : objectIndices.FindOrAdd(address_key(object), &index, &added);
  if (found != VT_OK) {
    SetStatus(found);
    return;
  }
  WriteLong(index);
  if (!added) return;
  SetStatus(WriteClassHeader(object->GetClassInfo()));
  if (IsGood()) SetStatus(object->WriteContents(*this));
}

// Reads the class header and contents of an object met the first time.
// Null when the archive fails (the caller then clears up). Inline in
// ReadReference: a new object costs one call, not two.
inline VtObject *VtArchive::ReadNewObject(VtObject *target, const VtClassInfo *expected) {
  VtClassInfo *record = const_cast<VtClassInfo *>(expected);
  int schema = 0;
  if (!ReadClassHeader(&record, &schema, target != nullptr)) return nullptr;
  VtObject *object = target;
  if (object == nullptr) {
    object = record->factory != nullptr ? record->factory() : nullptr;
    if (object == nullptr) {
      SetStatus(VT_NO_MEMORY);
      return nullptr;
    }
  }
  // The archive holds a caller's target, and what it makes unless its
  // marks keep that.
  const bool holds = target != nullptr || !keeping;
  const int32_t index = objectsRead.Count();
  const uintptr_t address = reinterpret_cast<uintptr_t>(object);
  const int inserted = objectsRead.Add(VtReadEntry{target == nullptr ? address | kMade : address});
  if (inserted != VT_OK) {
    SetStatus(inserted);
    if (target == nullptr) object->Release();
    return nullptr;
  }
  if (holds) {
    object->AddRef();
    Hold(&objectsRead.At(index));
  } else {
    object->archiveMark = static_cast<uint32_t>(index) & (VtMarkTable::kMarkSpan - 1);
  }
  SetStatus(object->ReadContents(*this, schema));
  if (IsGood()) return object;
  if (target == nullptr) object->Release();
  return nullptr;
}

// Inline in ReadObject, its one caller: a reference costs one call.
inline VtObject *VtArchive::ReadReference(VtObject *target, const VtClassInfo *expected) {
  // A failed read leaves an index no stream holds, which ends below.
  int32_t index = kFailedIndex;
  ReadLong(&index);
  const VtReadEntry *known = objectsRead.Find(index);
  if (known != nullptr) {
    VtObject *object = known->Address();
    if (target != nullptr) {
      SetStatus(VT_NO_TARGET);
    } else if (object_derives(object, expected)) {
      return object->AddRef();
    } else {
      SetStatus(VT_WRONG_CLASS);
    }
    return nullptr;
  }
  // A new object takes the next index; any other but null is damage.
  if (index == objectsRead.Count() && depth < kMaxDepth) {
    depth++;
    VtObject *object = ReadNewObject(target, expected);
    depth--;
    return object;
  }
  if (!IsGood()) return nullptr;
  if (index == kNullIndex) {
    if (target != nullptr) SetStatus(VT_NO_TARGET);
    return nullptr;
  }
  SetStatus(VT_STREAM_BAD);
  return nullptr;
}

VtObject *VtArchive::ReadObject(VtObject *target, const VtClassInfo *expected) {
  if (!IsGood()) return nullptr;
  if (storing) {
    SetStatus(VT_WRONG_DIRECTION);
    return nullptr;
  }
  if (depth == 0) readFrom = objectsRead.Count();
  VtObject *object = ReadReference(target, expected);
  // The outermost read is over: a failure lets the partial graph go.
  if (depth == 0 && !IsGood()) ReleasePartialGraph();
  return object;
}

VtObject *VtArchive::RestoreObject(VtObject *target, const VtClassInfo *expected) {
  ClearMaps();
  VtObject *object = ReadObject(target, expected);
  ClearMaps();
  return object;
}

// The rest of a class header whose index is read: a new class, or a known
// one other than the expected or of a newer schema.
int VtArchive::ReadClassAt(int32_t index, VtClassInfo **record, int *schema, bool exact) {
  VtClassInfo *stored;
  const VtClassEntry *known = classesRead.Find(index);
  if (known != nullptr) {
    stored = known->record;
    *schema = known->schema;
  } else if (index != classesRead.Count()) {
    return VT_STREAM_BAD;
  } else {
    char *name = nullptr;
    ReadString(&name);
    if (!IsGood()) return VT_OK;
    // A name the stream skipped for want of memory.
    if (name == nullptr) return VT_NO_MEMORY;
    stored = FindClassInfo(name);
    mem_free_and_null(&name);
    if (stored == nullptr) return VT_UNKNOWN_CLASS;
    int version = 0;
    ReadInt(&version);
    if (!IsGood()) return VT_OK;
    *schema = version;
    const bool readable = version <= stored->schemaVersion;
    const int inserted = classesRead.Add(VtClassEntry{stored, version, readable});
    if (inserted != VT_OK) return inserted;
  }
  if (stored != *record && (exact || !derives(stored, *record))) {
    SetStatus(VT_WRONG_CLASS);
    return VT_OK;
  }
  *record = stored;
  if (stored->schemaVersion < *schema) SetStatus(VT_NEWER_SCHEMA);
  return VT_OK;
}

// The rest of a class header, past the common case.
bool VtArchive::ReadClassHeaderAt(int32_t index, VtClassInfo **record, int *schema, bool exact) {
  if (!IsGood()) return false;
  SetStatus(ReadClassAt(index, record, schema, exact));
  return IsGood();
}
