// Sort keys: the weights and tie-break codes of every level, as the
// general comparison compares them, written as fixed-width numbers whose
// bytes never hold 0 or 1, so that memcmp of two keys orders their texts.
#include <cstring>

#include "locale/collate.h"
#include "locale/collate_walk.h"
#include "locale/collate_wide.h"
#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/mbchar.h"
#include "locale/mbwide.h"
#include "locale/os_services.h"

namespace {

enum { DIGIT_BASE = 254, DIGIT_OFFSET = 2, LEVEL_SEPARATOR = 1, MAX_DIGITS = 5 };

struct KeyWriter {
  char *dest;
  int32_t size;
  int32_t produced;  // every byte, written or not
};

void put_byte(KeyWriter *k, uint8_t byte) {
  if (k->produced < k->size) k->dest[k->produced] = static_cast<char>(byte);
  k->produced++;
}

// Base-254 digits for numbers up to `maximum`: 1 digit to 253, 2 to
// 64515, 3 to 16387063, 4 to 4162314255, else 5.
int32_t digit_count(uint64_t maximum) {
  int32_t digits = 1;
  uint64_t reach = DIGIT_BASE - 1;
  while (digits < MAX_DIGITS && maximum > reach) {
    reach = (reach + 1) * DIGIT_BASE - 1;
    digits++;
  }
  return digits;
}

// v - 2 in that many digits, each plus 2. Values below 2 (the element
// tie-break code 1) write as 0, the smallest number: they sort first as
// in the comparison. A weight above the locale's declared largest one
// writes as the largest number the digits hold.
void put_number(KeyWriter *k, uint64_t v, int32_t digits) {
  uint64_t n = v < DIGIT_OFFSET ? 0 : v - DIGIT_OFFSET;
  uint64_t room = 1;
  for (int32_t i = 0; i < digits; i++) room *= DIGIT_BASE;
  if (n >= room) n = room - 1;
  uint8_t out[MAX_DIGITS];
  for (int32_t i = digits - 1; i >= 0; i--) {
    out[i] = static_cast<uint8_t>(n % DIGIT_BASE + DIGIT_OFFSET);
    n /= DIGIT_BASE;
  }
  for (int32_t i = 0; i < digits; i++) put_byte(k, out[i]);
}

// The largest code of the code set's characters: 255, 65535, ...
uint64_t code_maximum(const LocaleContext *ctx) {
  int32_t bytes = gl_max_char_bytes(ctx);
  if (bytes < 1) bytes = 1;
  if (bytes > 4) bytes = 4;
  return (uint64_t{1} << (8 * bytes)) - 1;
}

void put_levels(LocaleContext *ctx, KeyWriter *k, const CollateText &text) {
  int32_t weight_digits = digit_count(ctx->max_weight);
  int32_t code_digits = digit_count(code_maximum(ctx));
  CollateWalk walk{ctx, text.wide, text.count, text.marks, 0, false, 0, nullptr, 0, 0, false};
  for (int32_t level = 0; level < ctx->collate_levels; level++) {
    if (level > 0) put_byte(k, LEVEL_SEPARATOR);
    collate_walk_start(&walk, level);
    uint16_t weight;
    uint32_t code;
    while (collate_walk_next(&walk, &weight, &code)) {
      put_number(k, weight & GL_WEIGHT_VALUE, weight_digits);
      if (weight & GL_WEIGHT_CODE_TIE) put_number(k, code, code_digits);
    }
  }
}

int32_t finish(KeyWriter *k) {
  if (k->produced < k->size) k->dest[k->produced] = '\0';
  return k->produced;
}

// Code order: the text itself, back in multibyte form.
int32_t code_order_key(LocaleContext *ctx, char *dest, const GlWchar *text, int32_t size) {
  int32_t total = 0;
  for (const GlWchar *c = text; *c; c++) total += gl_wc_bytes(ctx, *c);
  if (size > 0) gl_wcstombs(ctx, dest, text, size);
  return total;
}

int32_t thai_key(LocaleContext *ctx, char *dest, const GlWchar *text, int32_t size) {
  char *narrow = collate_narrow(ctx, text, gl_wcslen(text));
  if (!narrow) return -1;
  int32_t length = gl_xfrm_thai(ctx, dest, narrow, size);
  gl_free(narrow);
  return length;
}

}  // namespace

int32_t gl_wxfrm_core(LocaleContext *ctx, char *dest, const GlWchar *text, int32_t size) {
  if (size < 0) size = 0;
  if (ctx->code_order) return code_order_key(ctx, dest, text, size);
  if (ctx->collate_kind == GL_COLLATE_THAI) return thai_key(ctx, dest, text, size);
  CollateText t{text, gl_wcslen(text), nullptr};
  if (!collate_mark(ctx, &t, 0)) return -1;
  KeyWriter k{dest, size, 0};
  put_levels(ctx, &k, t);
  return finish(&k);
}

int32_t gl_xfrm_general(LocaleContext *ctx, char *dest, const char *text, int32_t size) {
  CollateText wide;
  if (!collate_widen(ctx, text, -1, 0, &wide)) return -1;
  return gl_wxfrm_core(ctx, dest, wide.wide, size);
}
