// The GIF decoder: header and colour tables, the block loop, LZW and the
// rows of plain and interlaced images.
#include "foundation/gif_decode.h"

#include <cstring>

#include "foundation/errors.h"
#include "foundation/memory.h"

namespace {

enum : int32_t {
  HEADER_BYTES = 13,           // signature, version, logical screen descriptor
  FIRST_BYTES = 26,            // what must be there before anything is read
  DESCRIPTOR_BYTES = 9,        // image descriptor after its ','
  SMALL_WINDOW = 256,          // the local window of short inputs
  LARGEST_WINDOW = 64 * 1024,  // inputs longer than this stream through it
  ROW_DONE = 9999,             // every row of the image was emitted
  LZW_CODES = 4096,
  LZW_LONGEST_CODE = 12,
  // A string of a full table is at most 4094 bytes long.
  STACK_BYTES = LZW_CODES,
  PALETTE_BYTES = 256 * 4,
};

// How the code stream ended.
enum class LzwEnd { END_CODE, BLOCKS_ENDED, NO_INPUT, DAMAGED, STOPPED };

// A colour table: its size and whether rule "black first" inverted it.
struct ColourTable {
  uint8_t entries[PALETTE_BYTES];
  int32_t colours;
  uint8_t invert;
};

struct GifDecoder {
  GifSource source;
  const GifDecodeOps *ops;
  void *object;
  ColourTable global;
  ColourTable local;
  uint8_t background_index;
  // The image being decoded.
  int32_t width;
  int32_t height;
  bool interlaced;
  uint8_t mask;
  uint8_t invert;
  uint8_t background;
  uint8_t *line;
  int32_t line_length;
  int32_t row;
  int pass;
  // The code stream.
  uint32_t bits;
  int bit_count;
  int32_t block_left;
  uint16_t prefix[LZW_CODES];
  uint8_t suffix[LZW_CODES];
  uint8_t stack[STACK_BYTES];
};

// `n` bytes at the cursor, consumed; null when the input has fewer.
const uint8_t *gif_take(GifDecoder *decoder, int32_t n) {
  GifSource *source = &decoder->source;
  if (source->available < n && gif_source_fill(source, n) != 0) return nullptr;
  const uint8_t *bytes = source->cursor;
  source->cursor += n;
  source->available -= n;
  return bytes;
}

int32_t gif_u16(const uint8_t *bytes) { return bytes[0] | bytes[1] << 8; }

// Reads a table of `colours` entries into 4-byte entries. A two-colour
// table with black first is swapped and its image's indexes inverted, so
// that images look the same with black at index 1.
bool gif_read_table(GifDecoder *decoder, int32_t colours, ColourTable *table) {
  std::memset(table->entries, 0, sizeof table->entries);
  table->colours = colours;
  table->invert = 0;
  for (int32_t c = 0; c < colours; c++) {
    const uint8_t *rgb = gif_take(decoder, 3);
    if (rgb == nullptr) return false;
    std::memcpy(table->entries + 4 * c, rgb, 3);
  }
  const uint8_t black[4] = {0, 0, 0, 0};
  if (colours == 2 && std::memcmp(table->entries, black, 4) == 0) {
    std::memcpy(table->entries, table->entries + 4, 4);
    std::memset(table->entries + 4, 0, 4);
    table->invert = 1;
  }
  return true;
}

// The colour count of a packed byte's table-size field.
int32_t gif_table_colours(uint8_t packed) { return 2 << (packed & 7); }

// Moves to the next row: row by row, or by the four passes of an
// interlaced image (0, 8, 16 ...; 4, 12 ...; 2, 6 ...; 1, 3, 5 ...).
void gif_interlace(GifDecoder *decoder) {
  static const int32_t pass_start[4] = {0, 4, 2, 1};
  static const int32_t pass_step[4] = {8, 8, 4, 2};
  if (!decoder->interlaced) {
    if (++decoder->row >= decoder->height) decoder->row = ROW_DONE;
    return;
  }
  decoder->row += pass_step[decoder->pass];
  while (decoder->row >= decoder->height) {
    if (++decoder->pass == 4) {
      decoder->row = ROW_DONE;
      return;
    }
    decoder->row = pass_start[decoder->pass];
  }
}

// Pads the current line with the background colour, hands it to the row
// slot and moves to the next row. The row slot's result.
int gif_emit_row(GifDecoder *decoder) {
  std::memset(decoder->line + decoder->line_length, decoder->background,
              static_cast<size_t>(decoder->width - decoder->line_length));
  const int result = decoder->ops->row(decoder->object, decoder->row, decoder->line);
  decoder->line_length = 0;
  gif_interlace(decoder);
  return result;
}

// Places the decoded bytes as pixels; false when the row slot said stop.
bool gif_put_pixels(GifDecoder *decoder, const uint8_t *bytes, int32_t count) {
  for (int32_t i = 0; i < count; i++) {
    if (decoder->row == ROW_DONE) return true;  // lines past the last row are dropped
    decoder->line[decoder->line_length++] = (bytes[i] & decoder->mask) ^ decoder->invert;
    if (decoder->line_length == decoder->width && !gif_emit_row(decoder)) return false;
  }
  return true;
}

// The next code of `width` bits from the data sub-blocks, least
// significant bit first; -1 at the zero-length sub-block, -2 when the
// input ran out.
int32_t gif_next_code(GifDecoder *decoder, int width) {
  while (decoder->bit_count < width) {
    if (decoder->block_left == 0) {
      const uint8_t *length = gif_take(decoder, 1);
      if (length == nullptr) return -2;
      if (*length == 0) return -1;
      decoder->block_left = *length;
    }
    const uint8_t *byte = gif_take(decoder, 1);
    if (byte == nullptr) return -2;
    decoder->bits |= uint32_t{*byte} << decoder->bit_count;
    decoder->bit_count += 8;
    decoder->block_left--;
  }
  const int32_t code = static_cast<int32_t>(decoder->bits & ((1u << width) - 1));
  decoder->bits >>= width;
  decoder->bit_count -= width;
  return code;
}

// Writes table string `code` (of a table with `clear` literals)
// backwards so that it ends just before `end`; its first byte, or null
// when it would not fit on the stack.
uint8_t *gif_expand(GifDecoder *decoder, int32_t code, int32_t clear, uint8_t *end) {
  uint8_t *at = end;
  for (; code >= clear; code = decoder->prefix[code]) {
    if (at == decoder->stack) return nullptr;
    *--at = decoder->suffix[code];
  }
  if (at == decoder->stack) return nullptr;
  *--at = static_cast<uint8_t>(code);
  return at;
}

// Decodes the LZW code stream of minimum code size `min_size` into rows.
// A code beyond the next free one, or a table code straight after a
// clear, would read outside the tables: the stream is damaged there.
LzwEnd gif_lzw(GifDecoder *decoder, int min_size) {
  const int32_t clear = 1 << min_size;
  const int32_t end = clear + 1;
  int width = min_size + 1;
  int32_t next_free = clear + 2;
  int32_t previous = -1;
  uint8_t previous_first = 0;
  for (;;) {
    const int32_t code = gif_next_code(decoder, width);
    if (code == -1) return LzwEnd::BLOCKS_ENDED;
    if (code == -2) return LzwEnd::NO_INPUT;
    if (code == clear) {
      width = min_size + 1;
      next_free = clear + 2;
      previous = -1;
      continue;
    }
    if (code == end) return LzwEnd::END_CODE;
    if (previous < 0 ? code >= clear : code > next_free) return LzwEnd::DAMAGED;
    uint8_t *stack_end = decoder->stack + STACK_BYTES;
    const uint8_t *string;
    if (previous >= 0 && code == next_free) {
      // Not yet in the table: the previous string and its first byte.
      *--stack_end = previous_first;
      string = gif_expand(decoder, previous, clear, stack_end);
    } else {
      string = gif_expand(decoder, code, clear, stack_end);
    }
    if (string == nullptr) return LzwEnd::DAMAGED;
    if (previous >= 0 && next_free < LZW_CODES) {
      decoder->prefix[next_free] = static_cast<uint16_t>(previous);
      decoder->suffix[next_free] = *string;
      if (++next_free >= 1 << width && width < LZW_LONGEST_CODE) width++;
    }
    previous = code;
    previous_first = *string;
    const int32_t length = static_cast<int32_t>(decoder->stack + STACK_BYTES - string);
    if (!gif_put_pixels(decoder, string, length)) return LzwEnd::STOPPED;
  }
}

// After the end code the image is filled with background lines.
bool gif_fill_rows(GifDecoder *decoder) {
  while (decoder->row != ROW_DONE) {
    if (!gif_emit_row(decoder)) return false;
  }
  return true;
}

// Decodes the image after its descriptor; 1 when it was complete.
int gif_image_complete(GifDecoder *decoder) {
  const uint8_t *min_size = gif_take(decoder, 1);
  if (min_size == nullptr || *min_size < 1 || *min_size >= LZW_LONGEST_CODE) return 0;
  switch (gif_lzw(decoder, *min_size)) {
    case LzwEnd::END_CODE:
      return gif_fill_rows(decoder) && decoder->row == ROW_DONE;
    case LzwEnd::BLOCKS_ENDED:
      return decoder->row == ROW_DONE;
    default:
      return 0;
  }
}

// Reads the image descriptor and its local table, begins the image and
// decodes it. The end-image result, or 0 when no image was begun.
int gif_image(GifDecoder *decoder) {
  const uint8_t *descriptor = gif_take(decoder, DESCRIPTOR_BYTES);
  if (descriptor == nullptr) return 0;
  decoder->width = gif_u16(descriptor + 4);
  decoder->height = gif_u16(descriptor + 6);
  const uint8_t packed = descriptor[8];
  decoder->interlaced = (packed & 0x40) != 0;
  const ColourTable *table = &decoder->global;
  if (packed & 0x80) {
    if (!gif_read_table(decoder, gif_table_colours(packed), &decoder->local)) return 0;
    table = &decoder->local;
  }
  decoder->mask = static_cast<uint8_t>(table->colours - 1);
  decoder->invert = table->invert;
  decoder->background = (decoder->background_index & decoder->mask) ^ decoder->invert;
  decoder->line = static_cast<uint8_t *>(mem_alloc_raw(static_cast<size_t>(decoder->width) + 1));
  if (decoder->line == nullptr) return 0;
  decoder->line_length = 0;
  decoder->pass = 0;
  decoder->row = decoder->width > 0 && decoder->height > 0 ? 0 : ROW_DONE;
  const GifDecodeOps *ops = decoder->ops;
  if (!ops->begin_image(decoder->object, decoder->width, decoder->height, table->colours)) {
    return 0;
  }
  const int complete =
      ops->set_palette(decoder->object, table->entries) && gif_image_complete(decoder);
  return ops->end_image(decoder->object, !complete);
}

// Skips an extension: its label and its sub-blocks.
bool gif_skip_extension(GifDecoder *decoder) {
  if (gif_take(decoder, 1) == nullptr) return false;
  for (;;) {
    const uint8_t *length = gif_take(decoder, 1);
    if (length == nullptr) return false;
    if (*length == 0) return true;
    if (gif_take(decoder, *length) == nullptr) return false;
  }
}

// The header, the global table and the blocks up to the first image.
int gif_read(GifDecoder *decoder) {
  GifSource *source = &decoder->source;
  if (source->window_size < FIRST_BYTES || gif_source_fill(source, FIRST_BYTES) != 0) return 0;
  const uint8_t *header = gif_take(decoder, HEADER_BYTES);
  if (std::memcmp(header, "GIF", 3) != 0) return 0;
  const uint8_t packed = header[10];
  decoder->background_index = header[11];
  if (header[12] != 0) return 0;  // a pixel aspect ratio is not read
  decoder->global.colours = gif_table_colours(packed);
  if ((packed & 0x80) && !gif_read_table(decoder, decoder->global.colours, &decoder->global)) {
    return 0;
  }
  for (;;) {
    const uint8_t *introducer = gif_take(decoder, 1);
    if (introducer == nullptr) return 0;
    if (*introducer == ',') return gif_image(decoder);
    if (*introducer != '!' || !gif_skip_extension(decoder)) return 0;
  }
}

// The window of a source callback: the input's size, halved while that
// cannot be had, or a local buffer for short inputs. Null (error 21
// posted) when none can be had.
uint8_t *gif_window(int32_t size, uint8_t *local, int32_t *window_size) {
  if (size <= SMALL_WINDOW) {
    *window_size = SMALL_WINDOW;
    return local;
  }
  for (int32_t tried = size < LARGEST_WINDOW ? size : LARGEST_WINDOW; tried > SMALL_WINDOW;
       tried /= 2) {
    auto *window = static_cast<uint8_t *>(mem_alloc_zero_quiet(static_cast<size_t>(tried)));
    if (window != nullptr) {
      *window_size = tried;
      return window;
    }
  }
  mem_report_out_of_memory();
  return nullptr;
}

}  // namespace

int gif_decode(GifSourceFn source, const void *user, int32_t size, const GifDecodeOps *ops,
               void *object) {
  auto *decoder = static_cast<GifDecoder *>(mem_alloc_zero(sizeof(GifDecoder)));
  if (decoder == nullptr) return 0;
  decoder->ops = ops;
  decoder->object = object;
  uint8_t local[SMALL_WINDOW];
  uint8_t *window = nullptr;
  int32_t window_size = 0;
  if (source == nullptr) {
    // The data is the whole window: nothing is ever fetched into it.
    window_size = user != nullptr && size > 0 ? size : 0;
    gif_source_init(&decoder->source, gif_no_more_input, nullptr, window_size,
                    static_cast<uint8_t *>(const_cast<void *>(user)), window_size);
    decoder->source.available = window_size;
    decoder->source.remaining = 0;
  } else {
    window = gif_window(size, local, &window_size);
    gif_source_init(&decoder->source, source, const_cast<void *>(user), size, window, window_size);
  }
  const int result = window_size == 0 && source != nullptr ? 0 : gif_read(decoder);
  if (window != local) mem_free_and_null(&window);
  mem_free_and_null(&decoder->line);
  mem_free_and_null(&decoder);
  return result;
}
