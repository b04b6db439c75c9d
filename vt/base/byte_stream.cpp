/*
 * Turns the results of the foundation's stream calls into the library's status codes. Once a call
 * fails, good stays false, so later reads, writes and seeks skip the stream and answer the stored
 * status. The file stream opens its own record first and only then hands it to the adapter through
 * Use.
 */
#include "vt/base/byte_stream.h"

#include <cstring>

#include "foundation/pstring.h"
#include "vt/base/status.h"

int VtIOStreamAdapter::GetStatus() {
  // A status already set, such as VT_OPEN_FAILED, is kept; the general code only replaces a zero.
  if (status == 0 && !good) status = VT_STREAM_BAD;
  return status;
}

int VtIOStreamAdapter::Read(void *buffer, int32_t length) {
  if (good) good = stream_read(stream, buffer, length) == IO_OK;
  const int result = GetStatus();
  if (result != 0 && length > 0) std::memset(buffer, 0, static_cast<size_t>(length));
  return result;
}

int VtIOStreamAdapter::Write(const void *buffer, int32_t length) {
  if (good) good = stream_write(stream, buffer, length) == IO_OK;
  return GetStatus();
}

int VtIOStreamAdapter::Seek(int32_t offset, int origin) {
  if (good) {
    int32_t base = 0;
    if (origin == 1) base = stream_tell(stream);
    if (origin == 2) base = stream_size(stream);
    good = stream_seek(stream, base + offset) == IO_OK;
  }
  return GetStatus();
}

// The base starts with a null stream because the member file is constructed after it; good is
// false until Use.
VtFileStream::VtFileStream(const char *name, int mode, int) : VtIOStreamAdapter(nullptr), file{} {
  LenString path[PSTR_MAX_LEN + 2] = {0};
  c_to_pstr_buf(name, path);
  const bool create = mode != STREAM_MODE_READ;
  if (stream_init(&file, path, 0, mode) == IO_OK && stream_open_path(&file, create) == IO_OK) {
    Use(&file);
  } else {
    status = VT_OPEN_FAILED;
  }
}

VtFileStream::~VtFileStream() { stream_dispose(&file); }

int32_t VtFileStream::GetSize() {
  if (!good) return 0;
  const int32_t at = stream_tell(&file);
  const int32_t size = stream_size(&file);
  stream_seek(&file, at);
  return size;
}
