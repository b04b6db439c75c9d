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

void VtStream::Fail(int code) {
  if (status == 0) status = code;
  writeLimit = 0;
  readLimit = 0;
}

bool VtStream::CanWrite() {
  if (status != 0) return false;
  if (cursor - rec_io.out_buffer > rec_io.out_threshold) {
    const auto n = static_cast<int32_t>(cursor - rec_io.out_pos);
    if (!rec_io.write_callback(rec_io.out_pos, n)) {
      Fail(VT_STREAM_BAD);
      return false;
    }
    cursor = rec_io.out_pos;
  }
  writeLimit = Address(rec_io.out_buffer) + static_cast<uintptr_t>(rec_io.out_threshold);
  return true;
}

bool VtStream::CanRead(uint32_t size) {
  if (status != 0) return false;
  if (unread(cursor) < REC_MARGIN && !rec_io.in_at_end) {
    rec_io.in_pos = cursor;
    const int refilled = rec_io.read_callback(nullptr, 65535);
    cursor = rec_io.in_pos;
    if (!refilled) {
      Fail(VT_STREAM_BAD);
      return false;
    }
  }
  const int64_t left = unread(cursor);
  if (left < size) {
    Fail(VT_STREAM_BAD);
    return false;
  }
  // No primitive reads past the look-ahead: up to its start no check is
  // due. Within it, at the end of the input, every read is checked.
  readLimit = left >= REC_MARGIN ? Address(cursor) + static_cast<uintptr_t>(left - REC_MARGIN) : 0;
  return true;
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
  // Longer than the look-ahead: the reader copies, refilling as it goes,
  // which moves the window: the next read sets the limit anew.
  rec_io.in_pos = cursor;
  const int ok = rec_io.read_callback(destination, n);
  cursor = rec_io.in_pos;
  readLimit = 0;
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
