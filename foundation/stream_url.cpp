// URL streams: the document is fetched whole on the first read or size
// request and then read from memory. Writing is not possible.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "foundation/stream.h"
#include "foundation/stream_impl.h"
#include "foundation/url.h"

int32_t url_document_limit = 64 << 20;

namespace {

// The document's buffer grows by doubling, from this size.
constexpr int64_t URL_BUFFER_FIRST = 8192;

// Fetches the document unless it is in memory already. A failed fetch
// leaves no part of a document behind.
int url_fetch_once(StreamRecord *s) {
  if (s->buffer != nullptr) return IO_OK;
  if (!(s->flags & STREAM_FLAG_OPEN) || s->descriptor < 0) return io_set_status(IO_NOT_CONNECTED);
  s->size = 0;
  s->position = 0;
  const int status = url_fetch(s);
  if (s->descriptor >= 0) close(s->descriptor);
  s->descriptor = -1;
  if (status != IO_OK) {
    mem_free_and_null(&s->buffer);
    s->size = 0;
  } else if (s->buffer == nullptr) {
    // An empty document is held as an empty block, so it is not fetched
    // again.
    s->buffer = static_cast<uint8_t *>(mem_alloc_zero_quiet(1));
    if (s->buffer == nullptr) return io_set_status(IO_NO_MEMORY);
  }
  return io_set_status(status);
}

int url_read(StreamRecord *s, void *buf, int32_t n) {
  if (url_fetch_once(s) != IO_OK) return stream_status;
  return memory_read_own(s, buf, n);
}

int url_write(StreamRecord *, const void *, int32_t) { return io_set_status(IO_UNSUPPORTED); }

int url_seek(StreamRecord *s, int32_t pos) {
  if (pos < 0) {
    errno = EINVAL;
    return io_set_status(IO_ERROR);
  }
  s->position = pos;
  return io_set_status(IO_OK);
}

int32_t url_tell(StreamRecord *s) {
  io_set_status(IO_OK);
  return s->position;
}

int32_t url_size(StreamRecord *s) {
  if (url_fetch_once(s) != IO_OK) return 0;
  return s->size;
}

int url_close(StreamRecord *s) {
  if (s->descriptor >= 0) close(s->descriptor);
  s->descriptor = -1;
  s->flags = static_cast<uint16_t>(s->flags & ~STREAM_FLAG_OPEN);
  mem_free_and_null(&s->buffer);
  s->size = 0;
  s->position = 0;
  return io_set_status(IO_OK);
}

// The capacity of a buffer holding `size` bytes: doubled from the first
// size, so appends cost amortised constant time.
int64_t url_capacity(int64_t size) {
  int64_t capacity = size > 0 ? URL_BUFFER_FIRST : 0;
  while (capacity < size) capacity *= 2;
  return capacity;
}

}  // namespace

const StreamKindOps url_stream_ops = {
    .read = url_read,
    .write = url_write,
    .seek = url_seek,
    .tell = url_tell,
    .size = url_size,
    .close = url_close,
};

int stream_take_url_document(StreamRecord *to, StreamRecord *from) {
  if (!stream_is_url_kind(from->kind)) return io_set_status(IO_OK);
  if (url_fetch_once(from) != IO_OK) return stream_status;
  mem_free_and_null(&to->buffer);
  to->buffer = from->buffer;
  to->size = from->size;
  to->position = 0;
  to->kind = STREAM_KIND_MEMORY;
  to->mode = STREAM_MODE_READ;
  to->flags = static_cast<uint16_t>((to->flags | STREAM_FLAG_OPEN) & ~STREAM_FLAG_AT_END);
  from->buffer = nullptr;
  from->size = 0;
  from->position = 0;
  return io_set_status(IO_OK);
}

int url_buffer_append(StreamRecord *s, const void *data, int32_t n) {
  if (n <= 0) return io_set_status(IO_OK);
  const int64_t size = s->buffer != nullptr ? s->size : 0;
  const int64_t need = size + n;
  if (need > url_document_limit) return io_set_status(IO_NO_MEMORY);
  const int64_t capacity = url_capacity(size);
  if (need > capacity) {
    int64_t grown = url_capacity(need);
    if (grown > url_document_limit) grown = url_document_limit;
    if (!mem_resize(&s->buffer, static_cast<size_t>(capacity), static_cast<size_t>(grown)))
      return io_set_status(IO_NO_MEMORY);
  }
  memcpy(s->buffer + size, data, static_cast<size_t>(n));
  s->size = static_cast<int32_t>(need);
  return io_set_status(IO_OK);
}
