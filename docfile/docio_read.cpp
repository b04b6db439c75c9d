// The reader's byte source: a window over the document's stream, refilled
// by moving the unread bytes to its start and reading the rest of a
// chunk, unscrambled as it comes in; and the record headers read from it.
#include <algorithm>
#include <cstring>

#include "data/messages.h"
#include "docfile/docio.h"
#include "docfile/docio_impl.h"
#include "docfile/docio_poll.h"
#include "foundation/byteorder.h"
#include "foundation/errors.h"
#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "sheet/doc_scramble.h"

namespace {

DocReadState read_state;
PollGate interrupt_gate;

uint32_t unread() {
  return rec_io.in_filled - static_cast<uint32_t>(rec_io.in_pos - rec_io.in_buffer);
}

// Polls the interrupt keys (at most every 10 ms). 0 after an interrupt,
// which posts error 1272 and leaves the stream status 5.
int not_interrupted() {
  if (!poll_gate_open(&interrupt_gate) || !foundation_hooks.poll_interrupt()) return 1;
  report_error(ERR_INTERRUPTED);
  stream_status = IO_ERROR;
  return 0;
}

// Fills the window up to its size when fewer bytes are unread and the
// stream has more. 0 on a stream failure or an interrupt.
int refill() {
  uint32_t left = unread();
  if (left >= read_state.size || rec_io.in_at_end) return 1;
  std::memmove(read_state.buffer, rec_io.in_pos, left);
  rec_io.in_buffer = read_state.buffer;
  rec_io.in_pos = read_state.buffer;
  rec_io.in_filled = left;
  if (!not_interrupted()) return 0;
  int status = stream_read(read_state.stream, read_state.buffer + left,
                           static_cast<int32_t>(read_state.size - left));
  if (status == IO_END) {
    rec_io.in_at_end = 1;
  } else if (status != IO_OK) {
    report_io_error();
    return 0;
  }
  uint32_t got = std::min(stream_byte_count, read_state.size - left);
  doc_scramble(read_state.buffer + left, got);
  rec_io.in_filled = left + got;
  return 1;
}

}  // namespace

void docio_read_begin(StreamRecord *stream, DocReadState *saved, uint8_t *fallback) {
  *saved = read_state;
  saved->in_buffer = rec_io.in_buffer;
  saved->in_pos = rec_io.in_pos;
  saved->in_filled = rec_io.in_filled;
  saved->in_at_end = rec_io.in_at_end;
  saved->read_callback = rec_io.read_callback;
  saved->scramble_mode = doc_scramble_mode;
  saved->scramble_count = doc_scramble_count;

  read_state = DocReadState{};
  read_state.stream = stream;
  read_state.buffer = static_cast<uint8_t *>(mem_alloc_zero_quiet(DOCREAD_BUFFER_SIZE));
  read_state.owned = read_state.buffer != nullptr;
  read_state.size = read_state.owned ? DOCREAD_BUFFER_SIZE : DOCREAD_FALLBACK_SIZE;
  if (!read_state.owned) read_state.buffer = fallback;
  if (read_state.buffer == nullptr) read_state.size = 0;
  rec_io.in_buffer = read_state.buffer;
  rec_io.in_pos = read_state.buffer;
  rec_io.in_filled = 0;
  rec_io.in_at_end = read_state.size == 0;
  rec_io.read_callback = docio_read_bytes;
  doc_scramble_mode = 0;
  doc_scramble_count = 0;
  poll_gate_reset(&interrupt_gate);
}

void docio_read_end(const DocReadState *saved) {
  if (read_state.owned) mem_free_and_null(&read_state.buffer);
  read_state = *saved;
  rec_io.in_buffer = saved->in_buffer;
  rec_io.in_pos = saved->in_pos;
  rec_io.in_filled = saved->in_filled;
  rec_io.in_at_end = saved->in_at_end;
  rec_io.read_callback = saved->read_callback;
  doc_scramble_mode = saved->scramble_mode;
  doc_scramble_count = saved->scramble_count;
}

int docio_read_bytes(uint8_t *destination, int32_t count) {
  if (destination == nullptr) return refill() && not_interrupted();
  uint32_t left = static_cast<uint32_t>(std::max(count, 0));
  if (rec_io.in_at_end && unread() < left) return 0;
  while (left > 0) {
    uint32_t take = std::min(left, unread());
    if (take == 0 && rec_io.in_at_end) return 0;
    std::memcpy(destination, rec_io.in_pos, take);
    rec_io.in_pos += take;
    destination += take;
    left -= take;
    if (left > 0 && !refill()) return 0;
  }
  return not_interrupted();
}

void docio_set_protection(uint8_t protection) {
  doc_scramble_mode = protection;
  doc_scramble_count = 0;
  // The window was filled past the head before the protection was known.
  if (read_state.stream != nullptr && !docsave_in_progress()) doc_scramble(rec_io.in_pos, unread());
}

int docio_read_back(uint32_t count) {
  if (rec_io.in_pos - rec_io.in_buffer < count) return 0;
  rec_io.in_pos -= count;
  return 1;
}

int docio_skip_bytes(uint32_t count) {
  while (count > 0) {
    uint32_t take = std::min(count, unread());
    if (take == 0 && rec_io.in_at_end) return 0;
    rec_io.in_pos += take;
    count -= take;
    if (count > 0 && !refill()) return 0;
  }
  return 1;
}

int32_t docio_read_offset() {
  return stream_tell(read_state.stream) - static_cast<int32_t>(unread());
}

int docio_read_record_header(RecordHeader *out) {
  *out = RecordHeader{};
  if (unread() <= 7 && !refill()) return 0;
  if (!not_interrupted()) return 0;
  // Each part needs its bytes; the stream may end inside the header.
  auto take = [](uint32_t n, uint32_t *value) {
    if (unread() < n) {
      rec_io.in_pos += unread();
      return false;
    }
    *value = n == 2 ? le_get_u16(rec_io.in_pos) : le_get_u32(rec_io.in_pos);
    rec_io.in_pos += n;
    return true;
  };
  uint32_t word, length, index = 0;
  if (!take(2, &word)) return 0;
  if (!take(word & NREC_LONG ? 4 : 2, &length)) return 0;
  if ((word & NREC_HAS_INDEX) && !take(2, &index)) return 0;
  out->word = static_cast<uint16_t>(word);
  out->type = static_cast<uint16_t>(word & NREC_TYPE_MASK);
  out->length = length;
  out->index = static_cast<uint16_t>(index);
  return 1;
}
