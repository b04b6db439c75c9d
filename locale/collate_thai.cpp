// The fixed Thai order, on TIS-620 bytes whatever the locale's code set.
// A text's sort key is its main part (a leading vowel taken after the
// consonant that follows it, bytes remapped to their sort bytes) followed
// by its tone marks, each with its position. The comparison compares the
// two keys, so comparing and sorting by keys give one order.
#include <cstring>

#include "locale/collate.h"
#include "locale/gl_errors.h"
#include "locale/os_services.h"

namespace {

enum { TEXT_MAX = 255, KEY_ROOM = 3 * TEXT_MAX + 2, SPACE = 0x20 };
// A text that is one leading vowel alone sorts before the texts that
// start otherwise, the larger vowel first: its key is this byte and the
// vowel's complement.
enum { LONE_VOWEL_KEY = 0x01 };

bool leading_vowel(uint8_t b) { return b >= 0xE0 && b <= 0xE4; }
bool mark(uint8_t b) { return b >= 0xE7 && b <= 0xEE; }

uint8_t sort_byte(uint8_t b) {
  if (b == 0xD1) return 0x80;
  if (b >= 0xD3 && b <= 0xDA) return static_cast<uint8_t>(0x81 + (b - 0xD3));
  if (b == 0xD2) return 0xD1;
  if (mark(b)) return static_cast<uint8_t>(0x8E + (b - 0xE7));
  return b;
}

int32_t text_length(const char *text, int32_t length) {
  if (length < 0) length = static_cast<int32_t>(strlen(text));
  return length > TEXT_MAX ? TEXT_MAX : length;
}

// The key of `length` bytes into `key` (KEY_ROOM bytes); its length.
// Trailing spaces do not count.
int32_t thai_key(const uint8_t *text, int32_t length, uint8_t *key) {
  while (length > 0 && text[length - 1] == SPACE) length--;
  if (length == 1 && leading_vowel(text[0])) {
    key[0] = LONE_VOWEL_KEY;
    key[1] = static_cast<uint8_t>(0xFF - text[0]);
    return 2;
  }
  uint8_t marks[2 * TEXT_MAX];
  int32_t main_length = 0, mark_length = 0, position = 1, held = -1;
  for (int32_t i = 0; i < length; i++) {
    uint8_t b = text[i];
    if (mark(b)) {
      marks[mark_length++] = static_cast<uint8_t>(position);
      marks[mark_length++] = sort_byte(b);
    } else if (leading_vowel(b) && held < 0) {
      held = sort_byte(b);
      position++;
    } else {
      key[main_length++] = leading_vowel(b) ? b : sort_byte(b);
      if (held >= 0) key[main_length++] = static_cast<uint8_t>(held);
      held = -1;
      position++;
    }
  }
  if (held >= 0) key[main_length++] = static_cast<uint8_t>(held);
  memcpy(key + main_length, marks, size_t(mark_length));
  return main_length + mark_length;
}

}  // namespace

int32_t gl_xfrm_thai(LocaleContext *, char *dest, const char *text, int32_t size) {
  uint8_t key[KEY_ROOM];
  int32_t length = thai_key(reinterpret_cast<const uint8_t *>(text), text_length(text, -1), key);
  int32_t copied = size < length ? (size > 0 ? size : 0) : length;
  if (copied > 0) memcpy(dest, key, size_t(copied));
  if (length < size) dest[length] = '\0';
  return length;
}

int gl_coll_thai_n(LocaleContext *ctx, const char *a, int32_t a_len, const char *b, int32_t b_len) {
  if ((a_len == -1) != (b_len == -1)) {
    gl_set_error(ctx, GL_ERR_ONE_LENGTH);
    return 0;
  }
  uint8_t ka[KEY_ROOM], kb[KEY_ROOM];
  int32_t la = thai_key(reinterpret_cast<const uint8_t *>(a), text_length(a, a_len), ka);
  int32_t lb = thai_key(reinterpret_cast<const uint8_t *>(b), text_length(b, b_len), kb);
  int order = memcmp(ka, kb, size_t(la < lb ? la : lb));
  if (order == 0) order = la - lb;
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int gl_coll_thai(LocaleContext *ctx, const char *a, const char *b) {
  return gl_coll_thai_n(ctx, a, -1, b, -1);
}
