// The archive's typed stream: primitives written and read in place in the
// native document's I/O buffer (docfile/serializer.h's rec_io) at a cursor
// the caller hands in and takes back, little-endian, floats of every width
// as 8-byte doubles.
//
// Writing: before each primitive, when the cursor is more than the
// buffer's threshold past its start, the bytes up to it are handed to the
// writer (rec_io.write_callback), which may write the buffer out and move
// the cursor back to the start; the 384 bytes past the threshold are the
// room one primitive may fill. Reading: before each primitive, when fewer
// than 384 bytes remain and the input has not ended, the window is
// refilled (rec_io.read_callback with no destination), which moves the
// unread bytes to the buffer's start.
//
// Each read checks that its bytes remain: a cut input, a failed refill or
// hand-over, or a string length that cannot be (below 1, past the input)
// sets status VT_STREAM_BAD and leaves the destination unchanged; the stream then
// does nothing more. Strings longer than the 384 bytes of room go in
// pieces, with a hand-over or refill between, in the same bytes.
#ifndef VORLA_VT_BASE_STREAM_H
#define VORLA_VT_BASE_STREAM_H

#include <bit>
#include <cstdint>
#include <cstring>

class VtStream {
 public:
  explicit VtStream(uint8_t *cursor) : cursor(cursor), writeLimit(0), readLimit(0), status(0) {}
  VtStream(const VtStream &) = delete;
  VtStream &operator=(const VtStream &) = delete;
  virtual ~VtStream() = default;

  VtStream &WriteChar(uint8_t value) { return Put<1>(value); }
  // An int n = length + 1 (at most 32,767, else VT_OUT_OF_RANGE and nothing written),
  // then the text's bytes from its NUL back to its first character. A null
  // text is the empty one.
  VtStream &WriteString(const char *text);
  VtStream &WriteInt(int value) { return Put<2>(static_cast<uint16_t>(value)); }
  VtStream &WriteUInt(unsigned value) { return Put<2>(static_cast<uint16_t>(value)); }
  VtStream &WriteShort(int16_t value) { return Put<2>(static_cast<uint16_t>(value)); }
  VtStream &WriteUShort(uint16_t value) { return Put<2>(value); }
  VtStream &WriteLong(int32_t value) { return Put<4>(static_cast<uint32_t>(value)); }
  VtStream &WriteULong(uint32_t value) { return Put<4>(value); }
  VtStream &WriteFloat(float value) { return WriteDouble(static_cast<double>(value)); }
  VtStream &WriteDouble(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return Put<8>(bits);
  }
  VtStream &WriteLongDouble(long double value) { return WriteDouble(static_cast<double>(value)); }
  VtStream &ReadChar(uint8_t *value) {
    uint64_t bits;
    if (Get<1>(&bits)) *value = static_cast<uint8_t>(bits);
    return *this;
  }
  // A new block of n bytes (the caller frees it with mem_free_and_null),
  // NUL-terminated at n - 1; null when the block cannot be had (the bytes
  // are skipped) or the stream fails.
  VtStream &ReadString(char **text);
  VtStream &ReadInt(int *value) { return ReadAs<int16_t, 2>(value); }
  VtStream &ReadUInt(unsigned *value) { return ReadAs<uint16_t, 2>(value); }
  VtStream &ReadShort(int16_t *value) { return ReadAs<int16_t, 2>(value); }
  VtStream &ReadUShort(uint16_t *value) { return ReadAs<uint16_t, 2>(value); }
  VtStream &ReadLong(int32_t *value) { return ReadAs<int32_t, 4>(value); }
  VtStream &ReadULong(uint32_t *value) { return ReadAs<uint32_t, 4>(value); }
  VtStream &ReadFloat(float *value) {
    double wide;
    if (status == 0 && ReadDouble(&wide).IsGood()) *value = static_cast<float>(wide);
    return *this;
  }
  VtStream &ReadDouble(double *value) {
    uint64_t bits;
    if (Get<8>(&bits)) std::memcpy(value, &bits, sizeof bits);
    return *this;
  }
  VtStream &ReadLongDouble(long double *value) {
    double wide;
    if (status == 0 && ReadDouble(&wide).IsGood()) *value = wide;
    return *this;
  }

  int GetStatus() const { return status; }
  // Stops the stream with the code, or keeps the first: its archive's own
  // failures stop it too, so that each primitive checks one status.
  void Fail(int code);
  int Flush() { return status; }
  bool IsGood() const { return status == 0; }
  uint8_t *GetCursor() const { return cursor; }

 private:
  // One compare against the limit the last hand-over or refill left; the
  // limits are 0 until the first one and after a failure, so the slow
  // paths see every first use and every failed stream.
  static uintptr_t Address(const uint8_t *at) { return reinterpret_cast<uintptr_t>(at); }
  template <int size>
  VtStream &Put(uint64_t bits) {
    if (Address(cursor) > writeLimit && !CanWrite()) return *this;
    // A local pointer: a store through the cursor could otherwise change
    // the cursor itself, and each byte would reload it.
    uint8_t *at = cursor;
    if constexpr (std::endian::native == std::endian::little) {
      // The host's order is the stored one: the low bytes as they lie.
      std::memcpy(at, &bits, size);
    } else {
      for (int i = 0; i < size; i++) at[i] = static_cast<uint8_t>(bits >> (8 * i));
    }
    cursor = at + size;
    return *this;
  }
  template <int size>
  bool Get(uint64_t *bits) {
    if (Address(cursor) > readLimit && !CanRead(size)) return false;
    const uint8_t *at = cursor;
    uint64_t v = 0;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&v, at, size);
    } else {
      for (int i = 0; i < size; i++) v |= static_cast<uint64_t>(at[i]) << (8 * i);
    }
    cursor += size;
    *bits = v;
    return true;
  }
  template <typename Stored, int size, typename T>
  VtStream &ReadAs(T *value) {
    uint64_t bits;
    if (Get<size>(&bits)) *value = static_cast<Stored>(bits);
    return *this;
  }
  // The slow paths: a hand-over or refill when one is due; each sets the
  // limit for the fast path anew.
  bool CanWrite();
  bool CanRead(uint32_t size);
  bool GetBytes(uint8_t *destination, int n);
  void Skip(int n);

  uint8_t *cursor;
  // The cursor may write one primitive while at or before writeLimit, and
  // read any primitive while at or before readLimit.
  uintptr_t writeLimit;
  uintptr_t readLimit;
  int status;
};

#endif
