// The serializer's byte helpers: stores into the shared output buffer and
// loads from the shared input window, each checking its room first.
#include <cstring>

#include "docfile/docio.h"
#include "docfile/docio_poll.h"
#include "docfile/serializer_core.h"
#include "foundation/byteorder.h"
#include "foundation/memory.h"
#include "sheet/user_hooks.h"

// Initialised to the native file's buffered writer and reader.
RecIoState rec_io = {nullptr,         nullptr, 0, nullptr, nullptr, 0, 0, docsave_write_bytes,
                     docio_read_bytes};

namespace {

PollGate busy_gate;

// The end of the room the writer may fill: the threshold plus the margin.
uint8_t *out_limit() { return rec_io.out_buffer + rec_io.out_threshold + REC_MARGIN; }

// Makes room for `n` bytes at call->out, committing first when needed.
// Sets call->failed and gives 0 when there is none.
int out_room(RecCall *call, uint32_t n) {
  if (call->out + n <= out_limit()) return 1;
  if (!rec_commit(call) || call->out + n > out_limit()) {
    call->failed = 1;
    return 0;
  }
  return 1;
}

int64_t unread() {
  return static_cast<int64_t>(rec_io.in_filled) - (rec_io.in_pos - rec_io.in_buffer);
}

// Makes `n` bytes readable at rec_io.in_pos, refilling the window when
// fewer are unread. 0 when the input ends first.
int in_room(uint32_t n) {
  if (unread() >= n) return 1;
  if (rec_io.in_at_end) return 0;
  rec_busy();
  if (!rec_io.read_callback(nullptr, 0xffff)) return 0;
  return unread() >= n;
}

}  // namespace

void rec_busy() {
  if (poll_gate_open(&busy_gate)) user_hooks.set_cursor(CURSOR_BUSY);
}

// Writer helpers

int rec_commit(RecCall *call) {
  if (call->out > rec_io.out_pos) {
    int32_t n = static_cast<int32_t>(call->out - rec_io.out_pos);
    if (!rec_io.write_callback(rec_io.out_pos, n)) return 0;
  }
  call->out = rec_io.out_pos;
  return 1;
}

void rec_put_u8(RecCall *call, uint8_t v) {
  if (out_room(call, 1)) *call->out++ = v;
}

void rec_put_i16(RecCall *call, int16_t v) {
  if (!out_room(call, 2)) return;
  le_put_u16(call->out, static_cast<uint16_t>(v));
  call->out += 2;
}

void rec_put_i32(RecCall *call, int32_t v) {
  if (!out_room(call, 4)) return;
  le_put_u32(call->out, static_cast<uint32_t>(v));
  call->out += 4;
}

void rec_put_f64(RecCall *call, double v) {
  if (!out_room(call, 8)) return;
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  le_put_u64(call->out, bits);
  call->out += 8;
}

void rec_put_bytes(RecCall *call, const void *bytes, uint32_t n) {
  if (n > REC_MARGIN) {
    // Longer than the margin: straight through the callback, which copies
    // bytes from outside the buffer in pieces.
    if (!rec_commit(call) ||
        !rec_io.write_callback(static_cast<const uint8_t *>(bytes), static_cast<int32_t>(n))) {
      call->failed = 1;
    }
    call->out = rec_io.out_pos;
    return;
  }
  if (!out_room(call, n)) return;
  if (n > 0) std::memcpy(call->out, bytes, n);
  call->out += n;
}

int rec_put_pstr(RecCall *call, const LenString *text) {
  uint32_t length = text == nullptr ? 0 : text[0];
  rec_put_bytes(call, length == 0 ? reinterpret_cast<const LenString *>("") : text, length + 1);
  return !call->failed;
}

// Reader helpers

int rec_get_u8(RecCall *, uint8_t *v) {
  if (!in_room(1)) return 0;
  *v = *rec_io.in_pos++;
  return 1;
}

int rec_get_i16(RecCall *, int16_t *v) {
  if (!in_room(2)) return 0;
  *v = static_cast<int16_t>(le_get_u16(rec_io.in_pos));
  rec_io.in_pos += 2;
  return 1;
}

int rec_get_i32(RecCall *, int32_t *v) {
  if (!in_room(4)) return 0;
  *v = static_cast<int32_t>(le_get_u32(rec_io.in_pos));
  rec_io.in_pos += 4;
  return 1;
}

int rec_get_f64(RecCall *, double *v) {
  if (!in_room(8)) return 0;
  uint64_t bits = le_get_u64(rec_io.in_pos);
  std::memcpy(v, &bits, sizeof bits);
  rec_io.in_pos += 8;
  return 1;
}

int rec_get_bytes(RecCall *, void *bytes, uint32_t n) {
  if (n > REC_MARGIN) {
    // Longer than the margin: the callback copies, refilling as needed.
    return rec_io.read_callback(static_cast<uint8_t *>(bytes), static_cast<int32_t>(n));
  }
  if (!in_room(n)) return 0;
  if (n > 0) std::memcpy(bytes, rec_io.in_pos, n);
  rec_io.in_pos += n;
  return 1;
}

int rec_get_pstr(RecCall *call, LenString **out) {
  *out = nullptr;
  uint8_t length;
  if (!rec_get_u8(call, &length)) return 0;
  if (length == 0) return 1;
  if (!in_room(length)) return 0;
  // One byte more than the text: mem_alloc_raw ends the block with a NUL.
  auto *text = static_cast<LenString *>(mem_alloc_raw(length + 2u));
  if (text == nullptr) return 0;
  text[0] = length;
  std::memcpy(text + 1, rec_io.in_pos, length);
  rec_io.in_pos += length;
  *out = text;
  return 1;
}

int rec_input_has(RecCall *, uint64_t n) {
  return !rec_io.in_at_end || static_cast<uint64_t>(unread()) >= n;
}
