// The GIF87a encoder: one image with a global colour table, LZW codes
// found through an open-addressing hash table, output streamed in large
// buffers so that images of any size pass through fixed memory.
#include "foundation/gif_encode.h"

#include <cstring>

#include "foundation/memory.h"

namespace {

enum : int32_t {
  HASH_SIZE = 5021,    // a prime above the 4096 codes
  OUT_BYTES = 31746,   // the output buffer
  FLUSH_MARGIN = 513,  // less room than this after a sub-block: flush
  BLOCK_BYTES = 254,   // data bytes per sub-block
  LONGEST_CODE = 12,   // bits
  LARGEST_SIDE = 0xffff,
  MOST_COLOURS = 256,
};

struct HashEntry {
  int16_t code;  // -1: empty
  uint16_t prefix;
  uint8_t suffix;
};

struct GifEncoder {
  void *object;
  GifOutputFn output;
  int32_t used;         // bytes of `out` in use
  int32_t block_at;     // the current sub-block's length byte
  int32_t block_count;  // its data bytes so far
  uint32_t bits;        // bits of a code not yet in a byte
  int bit_count;
  int code_width;
  HashEntry hash[HASH_SIZE];
  uint8_t out[OUT_BYTES];
};

void gif_put_u16(GifEncoder *encoder, int32_t value) {
  encoder->out[encoder->used++] = static_cast<uint8_t>(value);
  encoder->out[encoder->used++] = static_cast<uint8_t>(value >> 8);
}

// Appends one data byte. A full sub-block gets its length and a new one
// is begun; when the buffer is then nearly full, everything before the
// new sub-block goes to the output callback. 1 when that failed.
int gif_put_byte(GifEncoder *encoder, uint8_t byte) {
  encoder->out[encoder->used++] = byte;
  if (++encoder->block_count < BLOCK_BYTES) return 0;
  encoder->out[encoder->block_at] = BLOCK_BYTES;
  encoder->block_at = encoder->used++;
  encoder->block_count = 0;
  if (OUT_BYTES - encoder->used >= FLUSH_MARGIN) return 0;
  if (!encoder->output(encoder->object, encoder->out, encoder->block_at)) return 1;
  encoder->block_at = 0;
  encoder->used = 1;
  return 0;
}

// Appends `code` at the current code width, least significant bit first.
// 1 when a buffer flush failed, else 0.
int gif_put_code(GifEncoder *encoder, int32_t code) {
  encoder->bits |= static_cast<uint32_t>(code) << encoder->bit_count;
  encoder->bit_count += encoder->code_width;
  for (; encoder->bit_count >= 8; encoder->bit_count -= 8, encoder->bits >>= 8) {
    if (gif_put_byte(encoder, static_cast<uint8_t>(encoder->bits))) return 1;
  }
  return 0;
}

void gif_hash_clear(GifEncoder *encoder) {
  for (HashEntry &entry : encoder->hash) entry.code = -1;
}

// The slot of string (prefix, suffix): its entry or the empty one where
// it would go.
HashEntry *gif_hash_find(GifEncoder *encoder, int32_t prefix, uint8_t suffix) {
  int32_t at = prefix ^ (int32_t{suffix} << 4);
  const int32_t step = at == 0 ? 1 : HASH_SIZE - at;
  for (;;) {
    HashEntry *entry = &encoder->hash[at];
    if (entry->code < 0 || (entry->prefix == prefix && entry->suffix == suffix)) return entry;
    at -= step;
    if (at < 0) at += HASH_SIZE;
  }
}

// Header, colour table and image descriptor, up to the first sub-block's
// length byte. 0 when the palette slot refused.
int gif_put_header(GifEncoder *encoder, const GifEncodeOps *ops, int32_t width, int32_t height,
                   int32_t colours, int table_bits, int min_size) {
  uint8_t palette[MOST_COLOURS * 4] = {};
  const int32_t table_size = 1 << table_bits;
  if (!ops->palette(encoder->object, palette)) return 0;
  std::memcpy(encoder->out, "GIF87a", 6);
  encoder->used = 6;
  gif_put_u16(encoder, width);
  gif_put_u16(encoder, height);
  uint8_t *out = encoder->out;
  out[encoder->used++] = static_cast<uint8_t>(0x90 + table_bits - 1);
  out[encoder->used++] = 0;  // background
  out[encoder->used++] = 0;  // aspect
  for (int32_t c = 0; c < table_size; c++) {
    for (int i = 0; i < 3; i++) out[encoder->used++] = c < colours ? palette[4 * c + i] : 0;
  }
  out[encoder->used++] = ',';
  gif_put_u16(encoder, 0);
  gif_put_u16(encoder, 0);
  gif_put_u16(encoder, width);
  gif_put_u16(encoder, height);
  out[encoder->used++] = static_cast<uint8_t>(table_bits - 1);
  out[encoder->used++] = static_cast<uint8_t>(min_size);
  encoder->block_at = encoder->used++;
  encoder->block_count = 0;
  return 1;
}

// The LZW codes of every row. 0 when a row slot refused or a flush failed.
int gif_put_pixels(GifEncoder *encoder, const GifEncodeOps *ops, uint8_t *row, int32_t width,
                   int32_t height, int table_bits, int min_size) {
  const int32_t clear = 1 << min_size;
  const uint8_t mask = static_cast<uint8_t>((1 << table_bits) - 1);
  encoder->code_width = min_size + 1;
  int32_t next_free = clear + 2;
  gif_hash_clear(encoder);
  if (gif_put_code(encoder, clear)) return 0;
  if (!ops->row(encoder->object, 0, row)) return 0;
  int32_t string = row[0] & mask;
  for (int32_t y = 0, x = 1; y < height; y++, x = 0) {
    if (y > 0 && !ops->row(encoder->object, y, row)) return 0;
    for (; x < width; x++) {
      const uint8_t pixel = row[x] & mask;
      HashEntry *entry = gif_hash_find(encoder, string, pixel);
      if (entry->code >= 0) {
        string = entry->code;
        continue;
      }
      *entry = HashEntry{static_cast<int16_t>(next_free++), static_cast<uint16_t>(string), pixel};
      if (gif_put_code(encoder, string)) return 0;
      if (next_free > 1 << encoder->code_width) {
        if (encoder->code_width == LONGEST_CODE) {
          if (gif_put_code(encoder, clear)) return 0;
          encoder->code_width = min_size + 1;
          next_free = clear + 2;
          gif_hash_clear(encoder);
        } else {
          encoder->code_width++;
        }
      }
      string = pixel;
    }
  }
  return !gif_put_code(encoder, string) && !gif_put_code(encoder, clear + 1);
}

// Completes the last byte and sub-block, adds the terminator and trailer
// and hands the rest of the buffer over: the callback's result.
int gif_finish(GifEncoder *encoder) {
  if (encoder->bit_count > 0 && gif_put_byte(encoder, static_cast<uint8_t>(encoder->bits))) {
    return 0;
  }
  // An empty last sub-block's length byte is the terminator itself.
  encoder->out[encoder->block_at] = static_cast<uint8_t>(encoder->block_count);
  if (encoder->block_count > 0) encoder->out[encoder->used++] = 0;
  encoder->out[encoder->used++] = ';';
  return encoder->output(encoder->object, encoder->out, encoder->used);
}

// The smallest b of at least 1 with 2 to the power b not below `colours`.
int gif_table_bits(int32_t colours) {
  int bits = 1;
  while (1 << bits < colours) bits++;
  return bits;
}

}  // namespace

int write_gif(void *object, const GifEncodeOps *ops, GifOutputFn output) {
  int32_t width = 0, height = 0, colours = 0;
  if (!ops->image_info(object, &width, &height, &colours)) return 0;
  if (width < 1 || width > LARGEST_SIDE || height < 1 || height > LARGEST_SIDE || colours < 1 ||
      colours > MOST_COLOURS) {
    return 0;
  }
  const int table_bits = gif_table_bits(colours);
  const int min_size = table_bits < 2 ? 2 : table_bits;
  auto *encoder = static_cast<GifEncoder *>(mem_alloc_zero(sizeof(GifEncoder)));
  auto *row = static_cast<uint8_t *>(mem_alloc_raw(static_cast<size_t>(width)));
  int result = 0;
  if (encoder != nullptr && row != nullptr) {
    encoder->object = object;
    encoder->output = output;
    if (gif_put_header(encoder, ops, width, height, colours, table_bits, min_size) &&
        gif_put_pixels(encoder, ops, row, width, height, table_bits, min_size)) {
      result = gif_finish(encoder);
    }
  }
  mem_free_and_null(&row);
  mem_free_and_null(&encoder);
  return result;
}
