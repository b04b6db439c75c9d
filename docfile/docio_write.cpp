// The writer's byte sink: a buffer that takes the serializer's bytes in
// place (or copies others in), scrambles them as they are taken, and goes
// to the document's stream whenever more than size - 384 bytes wait.
#include <algorithm>
#include <cstring>

#include "docfile/docio.h"
#include "docfile/docio_impl.h"
#include "foundation/memory.h"
#include "sheet/doc_scramble.h"

namespace {

struct DocSaveState {
  StreamRecord *stream;
  uint8_t *buffer;
  uint32_t size;
  int owned;
};
DocSaveState save_state;
// Kept for the whole run: a save goes on when memory is short.
uint8_t fallback_buffer[DOCSAVE_FALLBACK_SIZE];

uint32_t pending() { return static_cast<uint32_t>(rec_io.out_pos - save_state.buffer); }

int flush() {
  uint32_t n = pending();
  rec_io.out_pos = save_state.buffer;
  if (n == 0) return 1;
  if (stream_write(save_state.stream, save_state.buffer, static_cast<int32_t>(n)) != IO_OK) {
    report_io_error();
    return 0;
  }
  return 1;
}

}  // namespace

void docsave_begin(StreamRecord *stream) {
  save_state.stream = stream;
  save_state.buffer = static_cast<uint8_t *>(mem_alloc_zero_quiet(DOCSAVE_BUFFER_SIZE));
  save_state.owned = save_state.buffer != nullptr;
  save_state.size = save_state.owned ? DOCSAVE_BUFFER_SIZE : DOCSAVE_FALLBACK_SIZE;
  if (!save_state.owned) save_state.buffer = fallback_buffer;
  rec_io.out_buffer = save_state.buffer;
  rec_io.out_pos = save_state.buffer;
  rec_io.out_threshold = static_cast<int16_t>(save_state.size - REC_MARGIN);
  rec_io.write_callback = docsave_write_bytes;
  doc_scramble_mode = 0;
  doc_scramble_count = 0;
}

int docsave_end(int failed) {
  int ok = failed ? 0 : flush();
  if (save_state.owned) mem_free_and_null(&save_state.buffer);
  save_state = DocSaveState{};
  rec_io.out_buffer = nullptr;
  rec_io.out_pos = nullptr;
  rec_io.out_threshold = 0;
  return ok;
}

int docsave_write_bytes(const uint8_t *source, int32_t count) {
  while (count > 0) {
    // Bytes the serializer placed at the fill position are only taken.
    uint32_t take = std::min(static_cast<uint32_t>(count), save_state.size - pending());
    if (source != rec_io.out_pos) std::memmove(rec_io.out_pos, source, take);
    doc_scramble(rec_io.out_pos, take);
    rec_io.out_pos += take;
    source += take;
    count -= static_cast<int32_t>(take);
    if (pending() > static_cast<uint32_t>(rec_io.out_threshold) && !flush()) return 0;
  }
  return 1;
}

bool docsave_in_progress() { return save_state.buffer != nullptr; }
