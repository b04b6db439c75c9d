// Memory streams: the in-memory write buffer through which a compound
// document is written (one at a time), and readable memory streams that
// hold a compound-document stream in their own buffer: a small one whole,
// a large one a window at a time, so that a workbook's cells never sit in
// memory beside the whole file they came from.
#include <cerrno>
#include <climits>
#include <cstring>

#include "foundation/filesys.h"
#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "foundation/stream.h"
#include "foundation/stream_impl.h"

namespace {

constexpr uint32_t WRITE_BUFFER_STEP = 5120;
constexpr int32_t READ_WINDOW = 64 * 1024;

// The compound document being written: its bytes, and the buffered
// stream of the file they go to when the stream is closed.
struct WriteBuffer {
  uint8_t *data;
  uint32_t used;
  uint32_t capacity;
  FILE *file;
};
WriteBuffer write_buffer;

bool is_writer(const StreamRecord *s) {
  return write_buffer.data != nullptr && s->file != nullptr && s->file == write_buffer.file;
}

// Makes room for `n` more bytes, doubling the capacity (in whole steps of
// 5120) until used + n lies below it, so that long exports copy their
// bytes a bounded number of times. False (buffer unchanged) when that
// cannot be had.
bool write_buffer_reserve(uint32_t n) {
  const uint64_t need = static_cast<uint64_t>(write_buffer.used) + n;
  if (need < write_buffer.capacity) return true;
  uint64_t capacity = uint64_t{write_buffer.capacity} * 2;
  if (capacity <= need) capacity = (need / WRITE_BUFFER_STEP + 1) * WRITE_BUFFER_STEP;
  if (capacity > INT32_MAX || !mem_resize(&write_buffer.data, write_buffer.capacity, capacity))
    return false;
  write_buffer.capacity = static_cast<uint32_t>(capacity);
  return true;
}

int memory_write(StreamRecord *s, const void *data, int32_t n) {
  if (!is_writer(s)) return io_set_status(IO_ERROR);
  if (!write_buffer_reserve(static_cast<uint32_t>(n))) return io_set_status(IO_NO_MEMORY);
  memcpy(write_buffer.data + write_buffer.used, data, static_cast<size_t>(n));
  write_buffer.used += static_cast<uint32_t>(n);
  s->position = static_cast<int32_t>(write_buffer.used);
  stream_byte_count = static_cast<uint32_t>(n);
  return io_set_status(IO_OK);
}

int memory_seek(StreamRecord *s, int32_t pos) {
  if (pos < 0) {
    errno = EINVAL;
    return io_set_status(IO_ERROR);
  }
  s->position = pos;
  return io_set_status(IO_OK);
}

int32_t memory_tell(StreamRecord *s) {
  io_set_status(IO_OK);
  return s->position;
}

int32_t memory_size(StreamRecord *s) {
  io_set_status(IO_OK);
  return s->size;
}

void release_part(StreamRecord *s) {
  if (s->part != nullptr) foundation_hooks.compound_close_part(s->part);
  s->part = nullptr;
  s->window_start = -1;
}

// Moves the window of a part's stream to hold the byte at the position.
int fill_window(StreamRecord *s) {
  const int32_t start = s->position / READ_WINDOW * READ_WINDOW;
  const int32_t n = s->size - start < READ_WINDOW ? s->size - start : READ_WINDOW;
  s->window_start = -1;
  if (!foundation_hooks.compound_read_part(s->part, start, s->buffer, n))
    return io_set_status(IO_ERROR);
  s->window_start = start;
  return IO_OK;
}

int read_windows(StreamRecord *s, void *buf, int32_t n) {
  auto *to = static_cast<uint8_t *>(buf);
  int32_t got = 0;
  while (got < n && s->position < s->size) {
    if ((s->window_start < 0 || s->position < s->window_start ||
         s->position - s->window_start >= READ_WINDOW) &&
        fill_window(s) != IO_OK) {
      stream_byte_count = static_cast<uint32_t>(got);
      return stream_status;
    }
    const int32_t end =
        s->size - s->window_start < READ_WINDOW ? s->size : s->window_start + READ_WINDOW;
    const int32_t take = n - got < end - s->position ? n - got : end - s->position;
    memcpy(to + got, s->buffer + (s->position - s->window_start), static_cast<size_t>(take));
    s->position += take;
    got += take;
  }
  stream_byte_count = static_cast<uint32_t>(got);
  if (got < n) {
    s->flags |= STREAM_FLAG_AT_END;
    return io_set_status(IO_END);
  }
  return io_set_status(IO_OK);
}

// A stream read whole, or the window over a large one.
int open_read_buffer(StreamRecord *s, void *document, const char *name) {
  int32_t size = 0;
  void *part = foundation_hooks.compound_open_part(name, document, &size);
  uint8_t *data = nullptr;
  if (part != nullptr) {
    data = static_cast<uint8_t *>(mem_alloc_raw(size < READ_WINDOW ? size : READ_WINDOW));
    if (data == nullptr) foundation_hooks.compound_close_part(part);
  } else {
    data = foundation_hooks.compound_read_stream(name, document, &size);
    foundation_hooks.compound_release(document);
  }
  if (data == nullptr || size < 0) {
    mem_free_and_null(&data);
    return io_set_status(IO_ERROR);
  }
  release_part(s);
  mem_free_and_null(&s->buffer);
  s->buffer = data;
  s->part = part;
  s->size = size;
  return IO_OK;
}

// A written compound document goes to its file first; then the file and
// the stream's own buffer are released.
int memory_close(StreamRecord *s) {
  if (!(s->flags & STREAM_FLAG_OPEN)) return io_set_status(IO_OK);
  int status = IO_OK;
  if (is_writer(s)) {
    if (!foundation_hooks.compound_write(s->file, write_buffer.data,
                                         static_cast<int32_t>(write_buffer.used)))
      status = IO_ERROR;
    mem_free_and_null(&write_buffer.data);
    write_buffer = WriteBuffer{};
  }
  const int released = stream_release_descriptor(s);
  if (status == IO_OK) status = released;
  release_part(s);
  mem_free_and_null(&s->buffer);
  return io_set_status(status);
}

}  // namespace

const StreamKindOps memory_stream_ops = {
    .read = memory_read_own,
    .write = memory_write,
    .seek = memory_seek,
    .tell = memory_tell,
    .size = memory_size,
    .close = memory_close,
};

int memory_read_own(StreamRecord *s, void *buf, int32_t n) {
  if (s->part != nullptr) return read_windows(s, buf, n);
  const int32_t left = s->size > s->position && s->buffer != nullptr ? s->size - s->position : 0;
  const int32_t got = n < left ? n : left;
  if (got > 0) memcpy(buf, s->buffer + s->position, static_cast<size_t>(got));
  s->position += got;
  stream_byte_count = static_cast<uint32_t>(got);
  if (got < n) {
    s->flags |= STREAM_FLAG_AT_END;
    return io_set_status(IO_END);
  }
  return io_set_status(IO_OK);
}

uint32_t memory_write_capacity() { return write_buffer.capacity; }

int memory_write_finish(StreamRecord *s, int keep) {
  if (s->kind != STREAM_KIND_MEMORY || !is_writer(s)) return IO_OK;
  int status = IO_OK;
  if (keep && !foundation_hooks.compound_write(s->file, write_buffer.data,
                                               static_cast<int32_t>(write_buffer.used)))
    status = IO_ERROR;
  mem_free_and_null(&write_buffer.data);
  write_buffer = WriteBuffer{};
  s->kind = STREAM_KIND_COMPOUND;
  return status;
}

int memory_write_begin(StreamRecord *s) {
  void *data = write_buffer.data == nullptr ? mem_alloc_zero_quiet(WRITE_BUFFER_STEP) : nullptr;
  if (data == nullptr) {
    stream_release_descriptor(s);
    return IO_ERROR;
  }
  write_buffer = WriteBuffer{static_cast<uint8_t *>(data), 0, WRITE_BUFFER_STEP, s->file};
  s->kind = STREAM_KIND_MEMORY;
  s->position = 0;
  return IO_OK;
}

int stream_insert(StreamRecord *s, int32_t position, const void *data, int32_t n) {
  if (s->kind != STREAM_KIND_MEMORY || !is_writer(s) || position < 0 || n < 0 ||
      static_cast<uint32_t>(position) > write_buffer.used)
    return io_set_status(IO_ERROR);
  if (!write_buffer_reserve(static_cast<uint32_t>(n))) return io_set_status(IO_NO_MEMORY);
  uint8_t *at = write_buffer.data + position;
  memmove(at + n, at, write_buffer.used - static_cast<uint32_t>(position));
  if (n > 0) memcpy(at, data, static_cast<size_t>(n));  // an empty insert may have no data
  write_buffer.used += static_cast<uint32_t>(n);
  s->position = position + n;
  return io_set_status(IO_OK);
}

int stream_open_compound(StreamRecord *s, const LenString *name) {
  io_set_current_path(s->full_path);
  LenString found[PSTR_MAX_LEN + 2];
  if (s->full_path == nullptr || find_file(s->full_path, found) != 1)
    return io_set_status(IO_ERROR);
  char path[PSTR_MAX_LEN + 1], stream_name[PSTR_MAX_LEN + 1];
  path_to_system(found, path);
  pstr_to_c(name, stream_name);
  void *document = foundation_hooks.compound_open(path);
  if (document == nullptr) return io_set_status(IO_ERROR);
  if (open_read_buffer(s, document, stream_name) != IO_OK) return stream_status;
  s->position = 0;
  s->kind = STREAM_KIND_MEMORY;
  s->mode = STREAM_MODE_READ;
  s->flags = static_cast<uint16_t>((s->flags | STREAM_FLAG_OPEN) & ~STREAM_FLAG_AT_END);
  return io_set_status(IO_OK);
}
