#include "vt/base/archive.h"

#include "foundation/memory.h"
#include "vt/base/status.h"

namespace {

// Deeper nesting than this is a damaged or hostile stream.
constexpr int kMaxDepth = 1000;
constexpr int32_t kNullIndex = -1;

uint64_t address_key(const void *p) {
  return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
}
uint64_t index_key(int32_t index) { return static_cast<uint64_t>(static_cast<int64_t>(index)); }

}  // namespace

VtArchive::VtArchive(VtStream *stream, bool storing)
    : stream(stream),
      storing(storing),
      status(0),
      made(nullptr),
      madeCount(0),
      madeCapacity(0),
      depth(0) {}

VtArchive::~VtArchive() {
  ClearMaps();
  ReleaseMadeObjects(false);
}

bool VtArchive::SetStatus(int code) {
  const bool wasGood = status == 0;
  if (wasGood) status = code;
  return wasGood;
}

int VtArchive::GetStatus() {
  if (status == 0) status = stream->GetStatus();
  return status;
}

int VtArchive::Flush() {
  if (storing) stream->Flush();
  return GetStatus();
}

void VtArchive::ClearMaps() {
  if (!storing) {
    // The reading side holds one reference per object.
    const VtHashEntry *slots = objects.Slots();
    for (int i = 0; i < objects.Capacity(); i++) {
      if (slots[i].used) reinterpret_cast<VtObject *>(slots[i].value)->Release();
    }
  }
  objects.Clear();
  classes.Clear();
}

void VtArchive::ReleaseMadeObjects(bool failed) {
  if (failed) {
    for (int i = 0; i < madeCount; i++) vt_drop_references(made[i]);
  }
  for (int i = 0; i < madeCount; i++) made[i]->Release();
  mem_free_and_null(&made);
  madeCount = 0;
  madeCapacity = 0;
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
  const VtHashEntry *known = objects.Find(address_key(object));
  if (known != nullptr) {
    WriteLong(static_cast<int32_t>(known->value));
    return;
  }
  const int32_t index = objects.Count();
  const int inserted = objects.Insert(address_key(object), static_cast<uintptr_t>(index), 0);
  if (inserted != VT_OK) {
    SetStatus(inserted);
    return;
  }
  WriteLong(index);
  SetStatus(WriteClassHeader(object->GetClassInfo()));
  if (IsGood()) SetStatus(object->WriteContents(*this));
}

int VtArchive::WriteClassHeader(const VtClassInfo *record) {
  if (record == nullptr || !record->registered) return VT_OUT_OF_RANGE;
  const VtHashEntry *known = classes.Find(address_key(record));
  if (known != nullptr) {
    WriteLong(static_cast<int32_t>(known->value));
    return VT_OK;
  }
  const int32_t index = classes.Count();
  const int inserted = classes.Insert(address_key(record), static_cast<uintptr_t>(index), 0);
  if (inserted != VT_OK) return inserted;
  WriteLong(index);
  WriteString(record->name);
  WriteInt(record->schemaVersion);
  return VT_OK;
}

VtObject *VtArchive::ReadObject(VtObject *target, const VtClassInfo *expected) {
  if (!IsGood()) return nullptr;
  if (storing) {
    SetStatus(VT_WRONG_DIRECTION);
    return nullptr;
  }
  VtObject *object = ReadReference(target, expected);
  if (depth == 0) {
    // The outermost read is over: a failure lets the partial graph go.
    const bool failed = !IsGood();
    if (failed) ClearMaps();
    ReleaseMadeObjects(failed);
  }
  return object;
}

VtObject *VtArchive::ReadReference(VtObject *target, const VtClassInfo *expected) {
  int32_t index = 0;
  ReadLong(&index);
  if (!IsGood()) return nullptr;
  if (index == kNullIndex) {
    if (target != nullptr) SetStatus(VT_NO_TARGET);
    return nullptr;
  }
  const VtHashEntry *known = objects.Find(index_key(index));
  if (known != nullptr) {
    auto *object = reinterpret_cast<VtObject *>(known->value);
    if (target != nullptr) {
      SetStatus(VT_NO_TARGET);
    } else if (object->IsKindOf(expected)) {
      return object->AddRef();
    } else {
      SetStatus(VT_WRONG_CLASS);
    }
    return nullptr;
  }
  if (depth >= kMaxDepth) {
    SetStatus(VT_STREAM_BAD);
    return nullptr;
  }
  depth++;
  VtObject *object = ReadNewObject(target, expected, index);
  depth--;
  return object;
}

// Reads the class header and contents of an object met the first time.
// Null when the archive fails (the caller then clears up).
VtObject *VtArchive::ReadNewObject(VtObject *target, const VtClassInfo *expected, int32_t index) {
  VtClassInfo *record = const_cast<VtClassInfo *>(expected);
  int schema = 0;
  SetStatus(ReadClassHeader(&record, &schema, target != nullptr));
  if (!IsGood()) return nullptr;
  VtObject *object = target;
  if (object == nullptr) {
    object = record->factory != nullptr ? record->factory() : nullptr;
    if (object == nullptr) {
      SetStatus(VT_NO_MEMORY);
      return nullptr;
    }
    if (madeCount == madeCapacity) {
      const int bigger = madeCapacity == 0 ? 16 : madeCapacity * 2;
      if (!mem_resize(&made, sizeof(VtObject *) * static_cast<size_t>(madeCapacity),
                      sizeof(VtObject *) * static_cast<size_t>(bigger))) {
        object->Release();
        SetStatus(VT_NO_MEMORY);
        return nullptr;
      }
      madeCapacity = bigger;
    }
    made[madeCount++] = object->AddRef();
  }
  const int inserted = objects.Insert(index_key(index), reinterpret_cast<uintptr_t>(object), 0);
  if (inserted != VT_OK) {
    SetStatus(inserted);
    if (target == nullptr) object->Release();
    return nullptr;
  }
  object->AddRef();
  SetStatus(object->ReadContents(*this, schema));
  if (IsGood()) return object;
  if (target == nullptr) object->Release();
  return nullptr;
}

VtObject *VtArchive::RestoreObject(VtObject *target, const VtClassInfo *expected) {
  ClearMaps();
  VtObject *object = ReadObject(target, expected);
  ClearMaps();
  return object;
}

int VtArchive::ReadClassHeader(VtClassInfo **record, int *schema, bool exact) {
  int32_t index = 0;
  ReadLong(&index);
  if (!IsGood()) return VT_OK;
  VtClassInfo *stored;
  const VtHashEntry *known = classes.Find(index_key(index));
  if (known != nullptr) {
    stored = reinterpret_cast<VtClassInfo *>(known->value);
    *schema = known->extra;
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
    const int inserted =
        classes.Insert(index_key(index), reinterpret_cast<uintptr_t>(stored), version);
    if (inserted != VT_OK) return inserted;
  }
  if (stored != *record && (exact || !IsDerivedFrom(stored, *record))) {
    SetStatus(VT_WRONG_CLASS);
    return VT_OK;
  }
  *record = stored;
  if (stored->schemaVersion < *schema) SetStatus(VT_NEWER_SCHEMA);
  return VT_OK;
}

VtArchive &VtArchive::WriteChar(uint8_t value) {
  stream->WriteChar(value);
  return *this;
}
VtArchive &VtArchive::WriteString(const char *text) {
  stream->WriteString(text);
  return *this;
}
VtArchive &VtArchive::WriteInt(int value) {
  stream->WriteInt(value);
  return *this;
}
VtArchive &VtArchive::WriteUInt(unsigned value) {
  stream->WriteUInt(value);
  return *this;
}
VtArchive &VtArchive::WriteShort(int16_t value) {
  stream->WriteShort(value);
  return *this;
}
VtArchive &VtArchive::WriteUShort(uint16_t value) {
  stream->WriteUShort(value);
  return *this;
}
VtArchive &VtArchive::WriteLong(int32_t value) {
  stream->WriteLong(value);
  return *this;
}
VtArchive &VtArchive::WriteULong(uint32_t value) {
  stream->WriteULong(value);
  return *this;
}
VtArchive &VtArchive::WriteFloat(float value) {
  stream->WriteFloat(value);
  return *this;
}
VtArchive &VtArchive::WriteDouble(double value) {
  stream->WriteDouble(value);
  return *this;
}
VtArchive &VtArchive::WriteLongDouble(long double value) {
  stream->WriteLongDouble(value);
  return *this;
}

VtArchive &VtArchive::ReadChar(uint8_t *value) {
  if (IsGood()) stream->ReadChar(value);
  return *this;
}
VtArchive &VtArchive::ReadString(char **text) {
  if (IsGood()) stream->ReadString(text);
  return *this;
}
VtArchive &VtArchive::ReadInt(int *value) {
  if (IsGood()) stream->ReadInt(value);
  return *this;
}
VtArchive &VtArchive::ReadUInt(unsigned *value) {
  if (IsGood()) stream->ReadUInt(value);
  return *this;
}
VtArchive &VtArchive::ReadShort(int16_t *value) {
  if (IsGood()) stream->ReadShort(value);
  return *this;
}
VtArchive &VtArchive::ReadUShort(uint16_t *value) {
  if (IsGood()) stream->ReadUShort(value);
  return *this;
}
VtArchive &VtArchive::ReadLong(int32_t *value) {
  if (IsGood()) stream->ReadLong(value);
  return *this;
}
VtArchive &VtArchive::ReadULong(uint32_t *value) {
  if (IsGood()) stream->ReadULong(value);
  return *this;
}
VtArchive &VtArchive::ReadFloat(float *value) {
  if (IsGood()) stream->ReadFloat(value);
  return *this;
}
VtArchive &VtArchive::ReadDouble(double *value) {
  if (IsGood()) stream->ReadDouble(value);
  return *this;
}
VtArchive &VtArchive::ReadLongDouble(long double *value) {
  if (IsGood()) stream->ReadLongDouble(value);
  return *this;
}
