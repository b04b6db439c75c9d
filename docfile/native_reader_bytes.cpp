// Bytes of the native reader that size allocations: every length is held
// against what the file still has before anything is allocated.
#include <cstdint>

#include "docfile/native_reader_impl.h"
#include "docfile/serializer.h"
#include "foundation/memory.h"
#include "foundation/name_boundary.h"
#include "foundation/stream.h"
#include "sheet/document.h"

namespace {

// The stream of the file being read: the main document's, also while a
// linked document's records are read into another document.
StreamRecord *reading_stream;

}  // namespace

void native_bytes_begin(StreamRecord *stream) { reading_stream = stream; }

int64_t native_bytes_left() {
  int64_t unread = 0;
  if (rec_io.in_buffer != nullptr && rec_io.in_pos != nullptr) {
    unread = static_cast<int64_t>(rec_io.in_filled) - (rec_io.in_pos - rec_io.in_buffer);
    if (unread < 0) unread = 0;
  }
  StreamRecord *stream = reading_stream;
  if (stream == nullptr && current_document != nullptr) stream = &current_document->stream;
  if (rec_io.in_at_end || stream == nullptr) return unread;
  // Finding the size moves to the end of the file: come back after.
  const int32_t position = stream_tell(stream);
  const int32_t size = stream_size(stream);
  stream_seek(stream, position);
  if (position < 0 || size < position) return unread;
  return unread + (size - position);
}

int native_skip_body(uint32_t length) { return length == 0 || docio_skip_bytes(length); }

int native_read_u16(uint16_t *out) {
  uint8_t bytes[2];
  if (!docio_read_bytes(bytes, 2)) return 0;
  *out = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
  return 1;
}

int read_record_bytes(uint8_t **slot, uint32_t n) {
  if (n == 0 || n > native_bytes_left()) return 0;
  auto *block = static_cast<uint8_t *>(mem_alloc_raw(n));
  if (block == nullptr) return 0;
  if (!docio_read_bytes(block, static_cast<int32_t>(n))) {
    mem_free_and_null(&block);
    return 0;
  }
  *slot = block;
  return 1;
}

bool is_script_word_delimiter(int c) { return is_name_boundary(c) != 0; }
