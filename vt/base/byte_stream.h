// General byte streams with a status in the library's codes: the abstract
// VtByteStream, an adapter over a stream the caller owns, and a file
// stream that owns its stream. The platform's streams are the foundation's
// (foundation/stream.h); nothing in the library opens one itself.
#ifndef VORLA_VT_BASE_BYTE_STREAM_H
#define VORLA_VT_BASE_BYTE_STREAM_H

#include <cstdint>

#include "foundation/stream.h"

class VtByteStream {
 public:
  VtByteStream() : status(0) {}
  VtByteStream(const VtByteStream &) = delete;
  VtByteStream &operator=(const VtByteStream &) = delete;
  virtual ~VtByteStream() = default;
  virtual int GetStatus() { return status; }
  virtual int Flush() = 0;
  virtual int Read(void *buffer, int32_t length) = 0;
  // Origin 1 seeks from the current position, 2 from the end, any other
  // from the start.
  virtual int Seek(int32_t offset, int origin) {
    (void)offset;
    (void)origin;
    return GetStatus();
  }
  virtual int Write(const void *buffer, int32_t length) = 0;

 protected:
  int status;
};

class VtIOStreamAdapter : public VtByteStream {
 public:
  explicit VtIOStreamAdapter(StreamRecord *stream) : stream(stream), good(stream != nullptr) {}
  // VT_STREAM_BAD once the stream has failed.
  int GetStatus() override;
  int Flush() override { return GetStatus(); }
  // A failed read leaves zero bytes in the buffer.
  int Read(void *buffer, int32_t length) override;
  int Seek(int32_t offset, int origin) override;
  int Write(const void *buffer, int32_t length) override;

 protected:
  void Use(StreamRecord *owned) {
    stream = owned;
    good = true;
  }
  StreamRecord *stream;  // not owned
  bool good;
};

class VtFileStream : public VtIOStreamAdapter {
 public:
  // Opens `name` in a StreamMode; VT_OPEN_FAILED when it cannot be opened. The
  // protection is the file's: a new file takes the stream layer's own.
  VtFileStream(const char *name, int mode, int protection);
  ~VtFileStream() override;
  // The file's size; the position is kept.
  int32_t GetSize();

 private:
  StreamRecord file;
};

#endif
