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
// sets status 1105 and leaves the destination unchanged; the stream then
// does nothing more. Strings longer than the 384 bytes of room go in
// pieces, with a hand-over or refill between, in the same bytes.
#ifndef VORLA_VT_BASE_STREAM_H
#define VORLA_VT_BASE_STREAM_H

#include <cstdint>

class VtStream {
 public:
  explicit VtStream(uint8_t *cursor) : cursor(cursor), status(0) {}
  VtStream(const VtStream &) = delete;
  VtStream &operator=(const VtStream &) = delete;
  virtual ~VtStream() = default;

  virtual VtStream &WriteChar(uint8_t value);
  // An int n = length + 1 (at most 32,767, else 1101 and nothing written),
  // then the text's bytes from its NUL back to its first character. A null
  // text is the empty one.
  virtual VtStream &WriteString(const char *text);
  virtual VtStream &WriteInt(int value);
  virtual VtStream &WriteUInt(unsigned value);
  virtual VtStream &WriteShort(int16_t value);
  virtual VtStream &WriteUShort(uint16_t value);
  virtual VtStream &WriteLong(int32_t value);
  virtual VtStream &WriteULong(uint32_t value);
  virtual VtStream &WriteFloat(float value);
  virtual VtStream &WriteDouble(double value);
  virtual VtStream &WriteLongDouble(long double value);
  virtual VtStream &ReadChar(uint8_t *value);
  // A new block of n bytes (the caller frees it with mem_free_and_null),
  // NUL-terminated at n - 1; null when the block cannot be had (the bytes
  // are skipped) or the stream fails.
  virtual VtStream &ReadString(char **text);
  virtual VtStream &ReadInt(int *value);
  virtual VtStream &ReadUInt(unsigned *value);
  virtual VtStream &ReadShort(int16_t *value);
  virtual VtStream &ReadUShort(uint16_t *value);
  virtual VtStream &ReadLong(int32_t *value);
  virtual VtStream &ReadULong(uint32_t *value);
  virtual VtStream &ReadFloat(float *value);
  virtual VtStream &ReadDouble(double *value);
  virtual VtStream &ReadLongDouble(long double *value);

  int GetStatus() const { return status; }
  int Flush() { return status; }
  bool IsGood() const { return status == 0; }
  uint8_t *GetCursor() const { return cursor; }

 private:
  bool CanWrite();
  bool CanRead(uint32_t size);
  void Put(uint64_t bits, int size);
  bool Get(uint64_t *bits, int size);
  bool GetBytes(uint8_t *destination, int n);
  void Skip(int n);
  void Fail(int code) {
    if (status == 0) status = code;
  }

  uint8_t *cursor;
  int status;
};

#endif
