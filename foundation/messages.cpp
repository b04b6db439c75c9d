#include "foundation/messages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/byteorder.h"
#include "foundation/chartables.h"
#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "foundation/stream.h"

CoreMessageTable core_messages;
MessageFile message_file;

namespace {

// The empty LenString (with its NUL) that lookups give for missing texts.
const LenString empty_text[2] = {0, 0};

// Blocks of a core table the foundation loaded itself (not the commands
// file's arrays).
uint16_t *owned_hundreds;
uint16_t *owned_offsets;
uint8_t *owned_pool;

// Bytes of the fixed header of the core sections file: three little-endian
// words, the element counts of the hundreds and the offsets and the pool's size.
constexpr size_t CORE_FILE_HEADER = 6;

// Bytes of the message file's header: character-set id and range count.
constexpr size_t MSGFILE_HEADER = 6;

// Sets `s` up on `name` and opens it for reading: the name itself, then
// "$HOME/name", then an entry of that name in the open runtime bundles.
// 1 with the stream open; 0 otherwise (the caller disposes of the record).
int open_data_file(StreamRecord *s, const LenString *name) {
  if (stream_init(s, name, 0, STREAM_MODE_READ) == IO_OK && stream_open_path(s, 0) == IO_OK)
    return 1;
  const char *home = std::getenv("HOME");
  if (home) {
    size_t home_len = std::strlen(home);
    if (home_len + 1 + name[0] <= PSTR_MAX_LEN) {
      LenString path[PSTR_MAX_LEN + 2];
      path[0] = static_cast<LenString>(home_len + 1 + name[0]);
      std::memcpy(path + 1, home, home_len);
      path[1 + home_len] = '/';
      std::memcpy(path + 2 + home_len, name + 1, name[0]);
      stream_dispose(s);
      if (stream_init(s, path, 0, STREAM_MODE_READ) == IO_OK && stream_open_path(s, 0) == IO_OK)
        return 1;
    }
  }
  stream_dispose(s);
  if (stream_init(s, name, 0, STREAM_MODE_READ) != IO_OK) return 0;
  int bundle = foundation_hooks.find_bundle_holding(BUNDLE_ALL, name, 0);
  return bundle != 0 && foundation_hooks.open_bundle_entry(bundle, s, 0);
}

// Reads the data file `name` whole into a new block (quietly allocated).
// A short read that ends with "end of data" is accepted; `*length` is the
// number of bytes actually read. 1 on success, the caller owning `*data`.
int read_data_file(const LenString *name, uint8_t **data, size_t *length) {
  StreamRecord s;
  std::memset(&s, 0, sizeof s);
  s.descriptor = -1;
  int ok = 0;
  uint8_t *block = nullptr;
  if (open_data_file(&s, name)) {
    int32_t size = stream_size(&s);
    if (size > 0) block = static_cast<uint8_t *>(mem_alloc_zero_quiet(static_cast<size_t>(size)));
    if (block && stream_seek(&s, 0) == IO_OK) {
      int status = stream_read(&s, block, size);
      if (status == IO_OK || status == IO_END) {
        *length = stream_byte_count;
        ok = 1;
      }
    }
  }
  stream_dispose(&s);
  if (!ok) {
    mem_free_and_null(&block);
    return 0;
  }
  *data = block;
  return 1;
}

void release_owned_core_table() {
  mem_free_and_null(&owned_hundreds);
  mem_free_and_null(&owned_offsets);
  mem_free_and_null(&owned_pool);
}

void free_message_ranges(MessageFile *file) {
  if (file->ranges) {
    for (int r = 0; r < file->range_count; r++) {
      MessageRange &range = file->ranges[r];
      if (!range.texts) continue;
      int count = range.last - range.first + 1;
      for (int k = 0; k < count; k++) mem_free_and_null(&range.texts[k]);
      mem_free_and_null(&range.texts);
    }
  }
  mem_free_and_null(&file->ranges);
  file->range_count = 0;
}

// Parses one range's texts from [*cursor, end) into a new array of heap
// texts. 1 on success with the cursor after the texts; 0 when a text runs
// past `end` or memory runs out, nothing left allocated.
int parse_range_texts(const uint8_t **cursor, const uint8_t *end, MessageRange *range) {
  int count = range->last - range->first + 1;
  range->texts = static_cast<LenString **>(
      mem_alloc_zero_quiet(static_cast<size_t>(count) * sizeof(LenString *)));
  if (!range->texts) return 0;
  const uint8_t *p = *cursor;
  for (int k = 0; k < count; k++) {
    if (p >= end || static_cast<size_t>(end - p) < 1u + p[0]) return 0;
    LenString *text = static_cast<LenString *>(mem_alloc_zero_quiet(p[0] + 2u));
    if (!text) return 0;
    std::memcpy(text, p, p[0] + 1u);  // the block's last byte stays the NUL
    range->texts[k] = text;
    p += 1 + p[0];
  }
  *cursor = p;
  return 1;
}

// Frees what a failed parse built; gives 0.
int refuse_message_file(MessageFile *file) {
  free_message_ranges(file);
  return 0;
}

// Parses a message file image into `file`. 1 on success; 0 for a damaged
// image (a count or text that runs past the data) or lack of memory, with
// `file` left empty.
int parse_message_file(const uint8_t *data, size_t length, MessageFile *file) {
  if (length < MSGFILE_HEADER) return 0;
  uint32_t id;
  uint16_t range_count;
  const uint8_t *p = be_read_u32_array(data, &id, 1);
  p = be_read_u16_array(p, &range_count, 1);
  if (id != charset_id)
    std::fprintf(stderr, "WARNING: Invalid Charset in message file: %ld != %ld\n",
                 static_cast<long>(charset_id), static_cast<long>(id));
  if (range_count > INT16_MAX) return 0;
  file->ranges =
      static_cast<MessageRange *>(mem_alloc_zero_quiet((range_count + 1u) * sizeof(MessageRange)));
  if (!file->ranges) return 0;
  const uint8_t *end = data + length;
  for (int r = 0; r < range_count; r++) {
    if (end - p < 4) return refuse_message_file(file);
    uint16_t bounds[2];
    p = be_read_u16_array(p, bounds, 2);
    MessageRange &range = file->ranges[r];
    range.first = static_cast<int16_t>(bounds[0]);
    range.last = static_cast<int16_t>(bounds[1]);
    if (range.last < range.first) return refuse_message_file(file);
    file->range_count = static_cast<int16_t>(r + 1);  // so a refusal frees this range too
    if (!parse_range_texts(&p, end, &range)) return refuse_message_file(file);
  }
  return 1;
}

}  // namespace

// Core message table

void msg_set_core_sections(const uint16_t *hundreds, size_t hundred_count, const uint16_t *offsets,
                           size_t text_count, const uint8_t *pool, size_t pool_size) {
  release_owned_core_table();
  core_messages = CoreMessageTable{hundreds, hundred_count, offsets, text_count, pool, pool_size};
}

int msg_load_core_file(const LenString *name) {
  uint8_t *data = nullptr;
  size_t length = 0;
  if (!read_data_file(name, &data, &length)) return 0;
  int ok = 0;
  uint16_t *hundreds = nullptr;
  uint16_t *offsets = nullptr;
  uint8_t *pool = nullptr;
  if (length >= CORE_FILE_HEADER) {
    size_t hundred_count = le_get_u16(data);
    size_t text_count = le_get_u16(data + 2);
    size_t pool_size = le_get_u16(data + 4);
    if (length == CORE_FILE_HEADER + 2 * hundred_count + 2 * text_count + pool_size) {
      hundreds = static_cast<uint16_t *>(mem_alloc_zero_quiet(2 * hundred_count));
      offsets = static_cast<uint16_t *>(mem_alloc_zero_quiet(2 * text_count));
      pool = static_cast<uint8_t *>(mem_alloc_zero_quiet(pool_size));
      if (hundreds && offsets && pool) {
        const uint8_t *p = data + CORE_FILE_HEADER;
        for (size_t k = 0; k < hundred_count; k++, p += 2) hundreds[k] = le_get_u16(p);
        for (size_t k = 0; k < text_count; k++, p += 2) offsets[k] = le_get_u16(p);
        std::memcpy(pool, p, pool_size);
        msg_set_core_sections(hundreds, hundred_count, offsets, text_count, pool, pool_size);
        owned_hundreds = hundreds;
        owned_offsets = offsets;
        owned_pool = pool;
        ok = 1;
      }
    }
  }
  if (!ok) {
    mem_free_and_null(&hundreds);
    mem_free_and_null(&offsets);
    mem_free_and_null(&pool);
  }
  mem_free_and_null(&data);
  return ok;
}

const LenString *msg_lookup(int number) {
  const CoreMessageTable &t = core_messages;
  uint16_t n = static_cast<uint16_t>(number);
  if (n == 0) return empty_text;
  size_t h = n / 100;
  if (h >= t.hundred_count) return empty_text;
  size_t i = n % 100 + size_t{t.hundreds[h]};
  if (i >= t.text_count) return empty_text;
  // Past the texts of its hundred: at or beyond the next hundred's first.
  for (size_t j = h + 1; j < t.hundred_count; j++) {
    if (t.hundreds[j] == 0) continue;
    if (i >= t.hundreds[j]) return empty_text;
    break;
  }
  size_t offset = t.offsets[i];
  if (offset == 0 && n != 1) return empty_text;
  // A text that does not lie inside the pool is treated as missing.
  if (offset >= t.pool_size || offset + 1 + t.pool[offset] > t.pool_size) return empty_text;
  return t.pool + offset;
}

LenString *msg_copy_pstr(int n, LenString *dst) {
  const LenString *text = msg_lookup(n);
  std::memcpy(dst, text, text[0] + 1u);
  dst[text[0] + 1] = 0;
  return dst;
}

LenString *msg_pstr(int n) { return msg_copy_pstr(n, pstr_static_buffer); }

char *msg_copy_cstr(int n, char *dst, size_t size) {
  const LenString *text = msg_lookup(n);
  const size_t length = text[0] < size ? text[0] : size - 1;
  std::memcpy(dst, text + 1, length);
  dst[length] = 0;
  return dst;
}

char *msg_cstr(int n) {
  return msg_copy_cstr(n, reinterpret_cast<char *>(pstr_static_buffer), sizeof pstr_static_buffer);
}

// Message file

int load_message_file(const LenString *name) {
  uint8_t *data = nullptr;
  size_t length = 0;
  if (!read_data_file(name, &data, &length)) return 0;
  MessageFile parsed{};
  int ok = parse_message_file(data, length, &parsed);
  mem_free_and_null(&data);
  if (!ok) return 0;
  free_message_ranges(&message_file);
  message_file = parsed;
  return 1;
}

void msgfile_unload() { free_message_ranges(&message_file); }

const LenString *msgfile_pstr(int number) {
  if (message_file.range_count <= 0) return empty_text;
  int16_t n = static_cast<int16_t>(number);
  for (int r = 0; r < message_file.range_count; r++) {
    const MessageRange &range = message_file.ranges[r];
    if (range.first <= n && n <= range.last) return range.texts[n - range.first];
  }
  return message_file.ranges[0].texts[0];
}

const char *msgfile_cstr(int n) { return reinterpret_cast<const char *>(msgfile_pstr(n) + 1); }

// Big-endian readers

const uint8_t *be_read_u16_array(const uint8_t *cursor, uint16_t *dst, size_t count) {
  for (size_t k = 0; k < count; k++, cursor += 2) dst[k] = be_get_u16(cursor);
  return cursor;
}

const uint8_t *be_read_u32_array(const uint8_t *cursor, uint32_t *dst, size_t count) {
  for (size_t k = 0; k < count; k++, cursor += 4) dst[k] = be_get_u32(cursor);
  return cursor;
}
