#include "vt/base/stream.h"

#include <algorithm>
#include <cstring>

#include "docfile/serializer.h"
#include "foundation/memory.h"
#include "vt/base/status.h"

namespace {

// The longest string: its count n = length + 1 is stored in 16 bits.
constexpr int kMaxStringCount = 32767;

int64_t unread(const uint8_t *cursor) {
  return static_cast<int64_t>(rec_io.in_filled) - (cursor - rec_io.in_buffer);
}

}  // namespace

bool VtStream::CanWrite() {
  if (status != 0) return false;
  if (cursor - rec_io.out_buffer <= rec_io.out_threshold) return true;
  const auto n = static_cast<int32_t>(cursor - rec_io.out_pos);
  if (!rec_io.write_callback(rec_io.out_pos, n)) {
    Fail(VT_STREAM_BAD);
    return false;
  }
  cursor = rec_io.out_pos;
  return true;
}

bool VtStream::CanRead(uint32_t size) {
  // No primitive reads past the look-ahead: one check passes most.
  if (status == 0 && unread(cursor) >= REC_MARGIN) return true;
  if (status != 0) return false;
  if (!rec_io.in_at_end) {
    rec_io.in_pos = cursor;
    const int refilled = rec_io.read_callback(nullptr, 65535);
    cursor = rec_io.in_pos;
    if (!refilled) {
      Fail(VT_STREAM_BAD);
      return false;
    }
  }
  if (unread(cursor) < size) {
    Fail(VT_STREAM_BAD);
    return false;
  }
  return true;
}

// Both go through a local pointer: a store through the cursor could
// otherwise change the cursor itself, and each byte would reload it.
void VtStream::Put(uint64_t bits, int size) {
  if (!CanWrite()) return;
  uint8_t *at = cursor;
  for (int i = 0; i < size; i++) at[i] = static_cast<uint8_t>(bits >> (8 * i));
  cursor = at + size;
}

bool VtStream::Get(uint64_t *bits, int size) {
  if (!CanRead(static_cast<uint32_t>(size))) return false;
  const uint8_t *at = cursor;
  uint64_t v = 0;
  for (int i = 0; i < size; i++) v |= static_cast<uint64_t>(at[i]) << (8 * i);
  cursor += size;
  *bits = v;
  return true;
}

VtStream &VtStream::WriteChar(uint8_t value) {
  Put(value, 1);
  return *this;
}

VtStream &VtStream::WriteString(const char *text) {
  if (text == nullptr) text = "";
  const size_t length = std::strlen(text);
  if (length >= static_cast<size_t>(kMaxStringCount)) {
    Fail(VT_OUT_OF_RANGE);
    return *this;
  }
  const int n = static_cast<int>(length) + 1;
  WriteInt(n);
  // From the NUL back to the first character, in pieces of the room.
  int left = n;
  while (left > 0 && CanWrite()) {
    const int piece = std::min(left, static_cast<int>(REC_MARGIN));
    for (int i = 0; i < piece; i++) cursor[i] = static_cast<uint8_t>(text[left - 1 - i]);
    cursor += piece;
    left -= piece;
  }
  return *this;
}

VtStream &VtStream::WriteInt(int value) {
  Put(static_cast<uint16_t>(value), 2);
  return *this;
}

VtStream &VtStream::WriteUInt(unsigned value) {
  Put(static_cast<uint16_t>(value), 2);
  return *this;
}

VtStream &VtStream::WriteShort(int16_t value) {
  Put(static_cast<uint16_t>(value), 2);
  return *this;
}

VtStream &VtStream::WriteUShort(uint16_t value) {
  Put(value, 2);
  return *this;
}

VtStream &VtStream::WriteLong(int32_t value) {
  Put(static_cast<uint32_t>(value), 4);
  return *this;
}

VtStream &VtStream::WriteULong(uint32_t value) {
  Put(value, 4);
  return *this;
}

VtStream &VtStream::WriteFloat(float value) { return WriteDouble(static_cast<double>(value)); }

VtStream &VtStream::WriteDouble(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  Put(bits, 8);
  return *this;
}

VtStream &VtStream::WriteLongDouble(long double value) {
  return WriteDouble(static_cast<double>(value));
}

VtStream &VtStream::ReadChar(uint8_t *value) {
  uint64_t bits;
  if (Get(&bits, 1)) *value = static_cast<uint8_t>(bits);
  return *this;
}

VtStream &VtStream::ReadString(char **text) {
  int n = 0;
  ReadInt(&n);
  if (status != 0) return *this;
  *text = nullptr;
  if (n < 1 || (rec_io.in_at_end && unread(cursor) < n)) {
    Fail(VT_STREAM_BAD);
    return *this;
  }
  auto *block = static_cast<char *>(mem_alloc_raw(static_cast<size_t>(n)));
  if (block == nullptr) {
    Skip(n);
    return *this;
  }
  if (!GetBytes(reinterpret_cast<uint8_t *>(block), n)) {
    mem_free_and_null(&block);
    return *this;
  }
  std::reverse(block, block + n);
  block[n - 1] = '\0';
  *text = block;
  return *this;
}

bool VtStream::GetBytes(uint8_t *destination, int n) {
  if (n <= REC_MARGIN) {
    if (!CanRead(static_cast<uint32_t>(n))) return false;
    std::memcpy(destination, cursor, static_cast<size_t>(n));
    cursor += n;
    return true;
  }
  // Longer than the look-ahead: the reader copies, refilling as it goes.
  rec_io.in_pos = cursor;
  const int ok = rec_io.read_callback(destination, n);
  cursor = rec_io.in_pos;
  if (!ok) Fail(VT_STREAM_BAD);
  return ok != 0;
}

void VtStream::Skip(int n) {
  while (n > 0) {
    const int piece = std::min(n, static_cast<int>(REC_MARGIN));
    if (!CanRead(static_cast<uint32_t>(piece))) return;
    cursor += piece;
    n -= piece;
  }
}

VtStream &VtStream::ReadInt(int *value) {
  uint64_t bits;
  if (Get(&bits, 2)) *value = static_cast<int16_t>(bits);
  return *this;
}

VtStream &VtStream::ReadUInt(unsigned *value) {
  uint64_t bits;
  if (Get(&bits, 2)) *value = static_cast<uint16_t>(bits);
  return *this;
}

VtStream &VtStream::ReadShort(int16_t *value) {
  uint64_t bits;
  if (Get(&bits, 2)) *value = static_cast<int16_t>(bits);
  return *this;
}

VtStream &VtStream::ReadUShort(uint16_t *value) {
  uint64_t bits;
  if (Get(&bits, 2)) *value = static_cast<uint16_t>(bits);
  return *this;
}

VtStream &VtStream::ReadLong(int32_t *value) {
  uint64_t bits;
  if (Get(&bits, 4)) *value = static_cast<int32_t>(bits);
  return *this;
}

VtStream &VtStream::ReadULong(uint32_t *value) {
  uint64_t bits;
  if (Get(&bits, 4)) *value = static_cast<uint32_t>(bits);
  return *this;
}

VtStream &VtStream::ReadFloat(float *value) {
  double wide;
  if (status == 0 && ReadDouble(&wide).IsGood()) *value = static_cast<float>(wide);
  return *this;
}

VtStream &VtStream::ReadDouble(double *value) {
  uint64_t bits;
  if (Get(&bits, 8)) std::memcpy(value, &bits, sizeof bits);
  return *this;
}

VtStream &VtStream::ReadLongDouble(long double *value) {
  double wide;
  if (status == 0 && ReadDouble(&wide).IsGood()) *value = wide;
  return *this;
}
