#include "print/ps_compress.h"

#include <cstring>

#include "foundation/memory.h"

namespace {

enum : int32_t {
  CODE_CLEAR = 256,
  CODE_END = 257,
  CODE_FIRST = 258,
  CODE_LAST = 4094,  // a clear is written instead of adding this code
  SLOTS = 5003,      // a prime above the 4096 codes
  LINE_CHARS = 72,
};

// The string table: slot i holds the code of the string key[i] (its
// prefix code shifted left 8 bits, with its last byte), or -1.
struct LzwTable {
  int32_t key[SLOTS];
  int16_t code[SLOTS];
};

struct LzwWriter {
  LzwTable table;
  uint8_t *out;
  int32_t used;
  uint32_t bits;  // pending bits, the oldest highest
  int bit_count;
  int width;
  int32_t next_code;
};

void table_clear(LzwWriter *w) {
  std::memset(w->table.code, 0xff, sizeof w->table.code);
  w->width = 9;
  w->next_code = CODE_FIRST;
}

int32_t slot_of(const LzwTable &t, int32_t key) {
  int32_t at = int32_t(uint32_t(key) * 2654435761u % SLOTS);
  while (t.code[at] >= 0 && t.key[at] != key) at = at + 1 == SLOTS ? 0 : at + 1;
  return at;
}

void put_code(LzwWriter *w, int32_t code) {
  w->bits = (w->bits << w->width) | uint32_t(code);
  w->bit_count += w->width;
  while (w->bit_count >= 8) {
    w->bit_count -= 8;
    w->out[w->used++] = uint8_t(w->bits >> w->bit_count);
  }
  w->bits &= (1u << w->bit_count) - 1;
}

// After a code is written the decoder learns one string: the table grows
// by one code, or is cleared when full; the width grows one code early.
void table_grow(LzwWriter *w, int32_t slot, int32_t key) {
  if (w->next_code == CODE_LAST) {
    put_code(w, CODE_CLEAR);
    table_clear(w);
    return;
  }
  if (slot >= 0) {
    w->table.key[slot] = key;
    w->table.code[slot] = int16_t(w->next_code);
  }
  if (++w->next_code >= 1 << w->width) w->width++;
}

// The LZW codes of the text into w->out, which holds code_room(length).
void lzw_encode(LzwWriter *w, const uint8_t *text, int32_t length) {
  table_clear(w);
  put_code(w, CODE_CLEAR);
  if (length > 0) {
    int32_t string = text[0];
    for (int32_t i = 1; i < length; i++) {
      const int32_t key = string << 8 | text[i];
      const int32_t slot = slot_of(w->table, key);
      if (w->table.code[slot] >= 0) {
        string = w->table.code[slot];
        continue;
      }
      put_code(w, string);
      table_grow(w, slot, key);
      string = text[i];
    }
    put_code(w, string);
    table_grow(w, -1, 0);
  }
  put_code(w, CODE_END);
  if (w->bit_count > 0) w->out[w->used++] = uint8_t(w->bits << (8 - w->bit_count));
}

// Appends one character, starting a new line every LINE_CHARS and setting
// off a line's leading '%' with a space.
void put_char(char *out, int32_t *n, int32_t *column, char c) {
  if (*column == LINE_CHARS) {
    out[(*n)++] = '\n';
    *column = 0;
  }
  if (*column == 0 && c == '%') out[(*n)++] = ' ';
  out[(*n)++] = c;
  ++*column;
}

// The bytes as ASCII85 ending in "~>" and a newline; the length written.
int32_t ascii85(const uint8_t *bytes, int32_t count, char *out) {
  int32_t n = 0, column = 0;
  for (int32_t at = 0; at < count; at += 4) {
    const int32_t group = count - at < 4 ? count - at : 4;
    uint32_t value = 0;
    for (int i = 0; i < 4; i++) value = value << 8 | (i < group ? bytes[at + i] : 0u);
    if (group == 4 && value == 0) {
      put_char(out, &n, &column, 'z');
      continue;
    }
    char digits[5];
    for (int i = 4; i >= 0; i--, value /= 85) digits[i] = char('!' + value % 85);
    for (int i = 0; i <= group; i++) put_char(out, &n, &column, digits[i]);
  }
  std::memcpy(out + n, "~>\n", 4);
  return n + 3;
}

// A code of at most 12 bits for each byte, a clear every 3,836 codes, the
// first and the last codes.
int64_t code_room(int32_t length) { return (int64_t{length} + length / 1024 + 4) * 3 / 2 + 2; }

}  // namespace

char *ps_compress(const char *text, int32_t length, int32_t *out_length) {
  *out_length = 0;
  const int64_t code_bytes = code_room(length);
  // Five characters for four bytes, a newline and a space for each line.
  const int64_t text_bytes = code_bytes / 4 * 5 + 5 + (code_bytes / 4 * 5 / LINE_CHARS + 1) * 2 + 4;
  if (code_bytes + text_bytes > INT32_MAX / 2 || !mem_bulk_fits(uint64_t(code_bytes + text_bytes)))
    return nullptr;
  auto *w = static_cast<LzwWriter *>(mem_alloc_zero_quiet(sizeof(LzwWriter)));
  auto *codes = static_cast<uint8_t *>(mem_alloc_zero_quiet(size_t(code_bytes)));
  auto *encoded = static_cast<char *>(mem_alloc_zero_quiet(size_t(text_bytes)));
  if (w != nullptr && codes != nullptr && encoded != nullptr) {
    w->out = codes;
    lzw_encode(w, reinterpret_cast<const uint8_t *>(text), length);
    *out_length = ascii85(codes, w->used, encoded);
  } else {
    mem_free_and_null(&encoded);
  }
  mem_free_and_null(&codes);
  mem_free_and_null(&w);
  return encoded;
}
