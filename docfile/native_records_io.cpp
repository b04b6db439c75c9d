// The byte helpers of the records laid out by hand, and the bindings more
// than one record uses.
#include <cstring>

#include "docfile/native_records.h"
#include "foundation/chartables.h"
#include "foundation/memory.h"
#include "sheet/document.h"

// Bindings

namespace {

struct Pair16 {
  int16_t first;
  int16_t second;
};
constexpr RecSlot pair16_slots[] = {REC_FIELD(Pair16, first), REC_FIELD(Pair16, second)};

struct OneText {
  LenString *text;
};
constexpr RecSlot one_text_slots[] = {REC_FIELD(OneText, text)};

constexpr RecSlot size_run_slots[] = {REC_FIELD(SizeRun, last), REC_FIELD(SizeRun, size)};
constexpr RecSlot break_run_slots[] = {REC_FIELD(BreakRun, last), REC_FIELD(BreakRun, per_page)};

}  // namespace

// The pairs are also read over int16_t arrays (the sort keys) and
// ManualBreak: the stride and offsets are those of two int16.
static_assert(sizeof(Pair16) == 4 && sizeof(ManualBreak) == 4 && sizeof(BreakRun) == 4);
// In each of these four bindings the third value equals the length of its slot array, so a slot
// added to an array must be counted here too.
const RecBinding pair16_binding = {"pair16", pair16_slots, 2, sizeof(Pair16)};
const RecBinding one_text_binding = {"one-text", one_text_slots, 1, sizeof(OneText)};
const RecBinding size_run_binding = {"short-long", size_run_slots, 2, sizeof(SizeRun)};
const RecBinding break_run_binding = {"pair16", break_run_slots, 2, sizeof(BreakRun)};

// Reading

int body_get(BodyIn *in, void *destination, uint32_t n) {
  // The length is checked before anything moves, so a request past the end of the body leaves the
  // cursor and the destination as they were. A read that fails later has already been taken off
  // `left`.
  if (n > in->left) return 0;
  in->left -= n;
  const uint32_t unread =
      rec_io.in_filled - static_cast<uint32_t>(rec_io.in_pos - rec_io.in_buffer);
  if (n <= unread) {
    std::memcpy(destination, rec_io.in_pos, n);
    rec_io.in_pos += n;
    return 1;
  }
  // A request larger than the unread buffer goes to the callback whole; no buffered part is copied
  // here first. Its length is a signed 32-bit value, hence the pieces: 0x50000000 bytes go as
  // 0x40000000, then 0x10000000.
  auto *out = static_cast<uint8_t *>(destination);
  while (n > 0) {
    const int32_t piece = n > 0x40000000u ? 0x40000000 : static_cast<int32_t>(n);
    if (!rec_io.read_callback(out, piece)) return 0;
    out += piece;
    n -= static_cast<uint32_t>(piece);
  }
  return 1;
}

int body_get_u8(BodyIn *in, uint8_t *v) { return body_get(in, v, 1); }

// Low byte first, whatever the machine's order: 34 12 (hex) reads as 0x1234. On failure `*v` keeps
// its old value.
int body_get_i16(BodyIn *in, int16_t *v) {
  uint8_t b[2];
  if (!body_get(in, b, 2)) return 0;
  *v = static_cast<int16_t>(b[0] | b[1] << 8);
  return 1;
}

int body_get_i32(BodyIn *in, int32_t *v) {
  uint8_t b[4];
  if (!body_get(in, b, 4)) return 0;
  *v = static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
  return 1;
}

int body_get_f64(BodyIn *in, double *v) {
  uint8_t b[8];
  if (!body_get(in, b, 8)) return 0;
  uint64_t bits = 0;
  // Starting at b[7] leaves the first byte of the file in the lowest eight bits.
  for (int i = 7; i >= 0; i--) bits = bits << 8 | b[i];
  std::memcpy(v, &bits, sizeof bits);
  return 1;
}

// The destination needs room for the length byte, the characters and the added zero: 257 bytes for
// a length of 255.
int body_get_pstr(BodyIn *in, LenString *text) {
  if (!body_get(in, text, 1) || !body_get(in, text + 1, text[0])) return 0;
  text[text[0] + 1] = 0;
  return 1;
}

// Memory grows only as bytes arrive, so a large stated length costs nothing until the data backs
// it. On success the caller owns the block; on failure, or for a length of 0, `*out` is left
// alone.
int body_get_block(BodyIn *in, uint32_t n, uint8_t **out) {
  constexpr uint32_t FIRST_PIECE = 65536;
  if (n == 0 || n > in->left) return 0;
  uint32_t room = n < FIRST_PIECE ? n : FIRST_PIECE;
  auto *block = static_cast<uint8_t *>(mem_alloc_raw(room));
  uint32_t have = 0;
  while (block != nullptr && have < n) {
    if (have == room) {
      // For n = 200000 the room goes 65536, 131072, 200000. Comparing n - room with room keeps 2 *
      // room from exceeding n, and so from overflowing.
      const uint32_t grown = n - room < room ? n : 2 * room;
      if (!mem_resize(&block, room, grown)) break;
      room = grown;
    }
    if (!body_get(in, block + have, room - have)) break;
    have = room;
  }
  if (block == nullptr || have < n) {
    mem_free_and_null(&block);
    return 0;
  }
  *out = block;
  return 1;
}

int body_skip_rest(BodyIn *in) {
  uint8_t scratch[256];
  while (in->left > 0) {
    if (!body_get(in, scratch, in->left < sizeof scratch ? in->left : sizeof scratch)) return 0;
  }
  return 1;
}

// Writing

void body_out_begin(BodyOut *out) { out->out = rec_io.out_pos; }

// The fixed-size puts store without testing for room; body_out_check beforehand is what makes it.
void body_put_u8(BodyOut *out, uint8_t v) { *out->out++ = v; }

void body_put_i16(BodyOut *out, int16_t v) {
  const auto u = static_cast<uint16_t>(v);
  out->out[0] = static_cast<uint8_t>(u);
  out->out[1] = static_cast<uint8_t>(u >> 8);
  out->out += 2;
}

void body_put_i32(BodyOut *out, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; i++) out->out[i] = static_cast<uint8_t>(u >> (8 * i));
  out->out += 4;
}

void body_put_f64(BodyOut *out, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 8; i++) out->out[i] = static_cast<uint8_t>(bits >> (8 * i));
  out->out += 8;
}

int body_out_commit(BodyOut *out) {
  const auto pending = static_cast<int32_t>(out->out - rec_io.out_pos);
  const int ok = pending == 0 || rec_io.write_callback(rec_io.out_pos, pending);
  // The position is read back because the callback may move it, as count_bytes does.
  out->out = rec_io.out_pos;
  return ok;
}

int body_out_check(BodyOut *out) {
  return out->out - rec_io.out_buffer <= rec_io.out_threshold || body_out_commit(out);
}

int body_put_bytes(BodyOut *out, const void *bytes, uint32_t n) {
  if (n <= REC_MARGIN / 2) {
    if (!body_out_check(out)) return 0;
    std::memcpy(out->out, bytes, n);
    out->out += n;
    return 1;
  }
  // Pending bytes must leave first, since the loop below hands the caller's memory straight to the
  // callback and would otherwise overtake them.
  if (!body_out_commit(out)) return 0;
  const auto *from = static_cast<const uint8_t *>(bytes);
  while (n > 0) {
    const int32_t piece = n > 0x40000000u ? 0x40000000 : static_cast<int32_t>(n);
    if (!rec_io.write_callback(from, piece)) return 0;
    from += piece;
    n -= static_cast<uint32_t>(piece);
  }
  out->out = rec_io.out_pos;
  return 1;
}

// A null text is written as a zero length, so it reads back as an empty one. The closing zero is
// not written.
int body_put_pstr(BodyOut *out, const LenString *text) {
  if (text == nullptr) {
    body_put_u8(out, 0);
    return 1;
  }
  return body_put_bytes(out, text, static_cast<uint32_t>(text[0]) + 1);
}

// Measuring

namespace {

// Static because the write callback has no context argument; one measurement must end before
// another starts.
int32_t measured_bytes;

// Counts what the serializer commits and starts the scratch buffer over.
int count_bytes(const uint8_t *, int32_t count) {
  measured_bytes += count;
  rec_io.out_pos = rec_io.out_buffer;
  return 1;
}

}  // namespace

// Runs the real serializer with its output diverted to a counter, so the size follows the same
// path as the writing. Returns -1 if the serializer fails.
int32_t rec_measure(const void *data, const RecBinding *binding, uint16_t version) {
  constexpr int SCRATCH_BYTES = 1024;
  uint8_t scratch[SCRATCH_BYTES];
  const RecIoState saved = rec_io;
  rec_io.out_buffer = rec_io.out_pos = scratch;
  rec_io.out_threshold = SCRATCH_BYTES - REC_MARGIN;
  rec_io.write_callback = count_bytes;
  measured_bytes = 0;
  const int ok = rec_write_struct(0, data, binding, 1, 0, version);
  // Restored on failure too, as rec_io still points into the local scratch buffer.
  rec_io = saved;
  return ok ? measured_bytes : -1;
}

// Texts and sheets

void old_text_convert(LenString *text, int kind) {
  // Converts in place and leaves the length byte unchanged.
  if (text != nullptr && text[0] != 0) convert_text_charset(text + 1, text + 1, text[0], kind);
}

bool sheet_absent_at(const WorksheetDocument *document, int position) {
  const int id = document->sheets[position].sheet_id;
  // An id outside the sheet index counts as not absent.
  return id >= 0 && id < document->sheet_index_count && document->sheet_index[id].untouched != 0;
}
