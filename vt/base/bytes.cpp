/*
 * Keeps a byte string in one owned buffer and shows it to the value interface as hexadecimal text.
 * Methods that add bytes get room from Reserve first, then move the bytes and set the length. A
 * capacity above 0 is what marks the buffer as owned, since an empty string's data may be null or
 * point at a static byte shared by such strings. An archive carries the length but not the bytes,
 * so a string read back holds that many zeros.
 */
#include "vt/base/bytes.h"

#include <cstring>

#include "foundation/memory.h"
#include "vt/base/status.h"
#include "vt/base/string_value.h"
#include "vt/base/vt_memory.h"

VT_CONCRETE(VtBytes)

namespace {

uint8_t shared_empty_byte = 0;

}  // namespace

VtBytes::VtBytes() : length(0), capacity(0), data(nullptr) {}

VtBytes::~VtBytes() { FreeStorage(); }

void VtBytes::FreeStorage() {
  // With capacity 0 the pointer is null or the shared byte, neither of which may go to the
  // allocator.
  if (capacity > 0) mem_free_and_null(&data);
  data = &shared_empty_byte;
  length = 0;
  capacity = 0;
}

// Only ever grows. The old buffer is freed after the new one is filled, so a failed allocation
// leaves the contents intact. With keep false the length drops to 0, but only when a new buffer is
// made; if the room suffices, nothing changes.
int VtBytes::Reserve(int size, bool keep) {
  if (size <= 0 || capacity >= size) return VT_OK;
  // Zero-filled: bytes read back from an archive are not stored.
  auto *fresh = static_cast<uint8_t *>(mem_alloc_zero(static_cast<size_t>(size)));
  if (fresh == nullptr) return VT_NO_MEMORY;
  if (keep && length > 0) {
    std::memcpy(fresh, data, static_cast<size_t>(length));
  } else {
    length = 0;
  }
  if (capacity > 0) mem_free_and_null(&data);
  data = fresh;
  capacity = size;
  return VT_OK;
}

// Shrinks the buffer to exactly the length; an empty string gives up its buffer altogether.
int VtBytes::Pack() {
  if (length >= capacity) return VT_OK;
  if (length == 0) {
    FreeStorage();
    return VT_OK;
  }
  auto *fresh = static_cast<uint8_t *>(mem_alloc_zero(static_cast<size_t>(length)));
  if (fresh == nullptr) return VT_NO_MEMORY;
  std::memcpy(fresh, data, static_cast<size_t>(length));
  mem_free_and_null(&data);
  data = fresh;
  capacity = length;
  return VT_OK;
}

// Moves only the end, within the capacity. Raising the length exposes what the buffer holds there:
// zeros from its allocation or bytes left by earlier contents.
int VtBytes::SetLength(int n) {
  if (n < 0 || n > capacity) return VT_OUT_OF_RANGE;
  length = n;
  return VT_OK;
}

int VtBytes::SetBytes(const void *source, int n) {
  const int status = Reserve(n, false);
  if (status != VT_OK) return status;
  if (capacity > 0 && n >= 0) {
    // The source may lie in this string's own buffer: n then fits the capacity, so Reserve has not
    // replaced the buffer, and memmove allows the overlap.
    std::memmove(data, source, static_cast<size_t>(n));
    length = n;
  }
  return VT_OK;
}

int VtBytes::Append(const void *source, int n) {
  if (n <= 0) return VT_OK;
  // Growth is exact, so appending byte by byte allocates and copies each time unless the caller
  // reserved room beforehand.
  const int status = Reserve(length + n, true);
  if (status != VT_OK) return status;
  std::memmove(data + length, source, static_cast<size_t>(n));
  length += n;
  return VT_OK;
}

int VtBytes::InsertByte(uint8_t b, int position) {
  // A position equal to the length is refused too, so an empty string gets its first byte through
  // Append.
  if (position < 0 || position >= length) return VT_OUT_OF_RANGE;
  const int status = Reserve(length + 1, true);
  if (status != VT_OK) return status;
  std::memmove(data + position + 1, data + position, static_cast<size_t>(length - position));
  data[position] = b;
  length++;
  return VT_OK;
}

VtBytes &VtBytes::Delete(int position, int n) {
  if (position < 0 || position >= length || n <= 0) return *this;
  // Cuts the run at the end: with length 10, position 7 and n 5, n becomes 3, nothing is moved and
  // 7 bytes remain.
  if (n > length - position) n = length - position;
  std::memmove(data + position, data + position + n, static_cast<size_t>(length - position - n));
  length -= n;
  return *this;
}

int VtBytes::SetByte(int position, uint8_t b) {
  if (position < 0 || position >= length) return VT_OUT_OF_RANGE;
  data[position] = b;
  return VT_OK;
}

int VtBytes::Overwrite(int offset, const void *source, int n) {
  if (!Spans(offset, n)) return VT_OUT_OF_RANGE;
  if (capacity > 0) std::memmove(data + offset, source, static_cast<size_t>(n));
  return VT_OK;
}

int VtBytes::CopyOut(int offset, void *destination, int n) const {
  if (!Spans(offset, n)) return VT_OUT_OF_RANGE;
  if (n > 0) std::memcpy(destination, data + offset, static_cast<size_t>(n));
  return VT_OK;
}

VtBytes *VtBytes::MakePart(int position, int n) const {
  if (capacity == 0 || n < 0 || position < 0) return nullptr;
  // A start past the end gives an empty part rather than null; null means no storage, a negative
  // argument or no memory.
  if (position > length) position = length;
  if (n > length - position) n = length - position;
  VtBytes *part = vt_new<VtBytes>();
  if (part != nullptr && part->SetBytes(data + position, n) != VT_OK) {
    part->Release();
    return nullptr;
  }
  return part;
}

VtBytes *VtBytes::Left(int n) const { return MakePart(0, n); }
VtBytes *VtBytes::Mid(int position, int n) const { return MakePart(position, n); }
// Right(3) of 10 bytes starts at 7; an n of 10 or more starts at 0 and takes the whole string.
VtBytes *VtBytes::Right(int n) const { return MakePart(n < length ? length - n : 0, n); }

int VtBytes::GetDouble(double *value) const {
  *value = 0.0;
  return VT_OK;
}

int VtBytes::GetText(char *, int *) const { return VT_NO_TEXT_FORM; }

int VtBytes::GetString(VtString *string) const {
  static const char digits[] = "0123456789abcdef";
  if (length == 0) {
    string->FreeBuffer();
    return VT_OK;
  }
  // Two digits a byte, high half first: 0x3f becomes 3, then f.
  const int status = string->Reserve(2 * length, false);
  if (status != VT_OK) return status;
  string->Delete(0, string->GetLength());
  for (int i = 0; i < length; i++) {
    const char pair[2] = {digits[data[i] >> 4], digits[data[i] & 15]};
    string->AppendBytes(pair, 2);
  }
  return VT_OK;
}

int VtBytes::SetDouble(double) {
  length = 0;
  // With the length at 0, Pack frees the storage, so the old bytes are lost although the answer is
  // VT_NOTHING_DONE.
  Pack();
  return VT_NOTHING_DONE;
}

int VtBytes::SetText(const char *) { return SetDouble(0); }

// Orders by the first differing byte, taken as unsigned, then by length: 01 02 stands before 01 02
// 05, and 80 after 7f.
int VtBytes::CompareValue(const VtBytes *other) const {
  const int common = length < other->length ? length : other->length;
  for (int i = 0; i < common; i++) {
    if (data[i] != other->data[i]) return data[i] - other->data[i];
  }
  return length - other->length;
}

bool VtBytes::IsEqual(const VtObject *other) const {
  // The cast below relies on the classes having compared equal.
  if (VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo()) != 0) return false;
  auto *them = static_cast<const VtBytes *>(other);
  return them->length == length &&
         (length == 0 || std::memcmp(data, them->data, static_cast<size_t>(length)) == 0);
}

int VtBytes::Compare(const VtObject *other) const {
  const int byClass = VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo());
  return byClass != 0 ? byClass : CompareValue(static_cast<const VtBytes *>(other));
}

int VtBytes::CopyFrom(const VtObject *source) {
  if (!source->IsKindOf(&VtBytes::classInfo)) return VT_INCOMPATIBLE;
  return Assign(static_cast<const VtBytes *>(source));
}

// Stored form: the length alone (the bytes are not stored), then the
// VtValue part.
int VtBytes::WriteContents(VtArchive &archive) {
  archive.WriteInt(length);
  if (archive.IsGood()) VtValue::Write(archive);
  return archive.GetStatus();
}

int VtBytes::ReadContents(VtArchive &archive, int) {
  int n = 0;
  archive.ReadInt(&n);
  if (!archive.IsGood()) return archive.GetStatus();
  if (n < 0) return VT_STREAM_BAD;
  archive.SetStatus(Reserve(n, false));
  if (!archive.IsGood()) return archive.GetStatus();
  // Reserve may have kept a buffer that was large enough, with old bytes still in it.
  if (n > 0) std::memset(data, 0, static_cast<size_t>(n));
  length = n;
  VtValue::Read(archive);
  return archive.GetStatus();
}
