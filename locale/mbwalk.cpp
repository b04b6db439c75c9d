// Walks of the class trie, one table step per byte, as every character
// routine of the library does them.
#include "locale/mbwalk.h"

#include <cstring>

#include "locale/gl_errors.h"
#include "locale/os_services.h"

int32_t mb_min_len(const LocaleContext *context) {
  if (context->single_byte) return 1;
  int32_t len = context->ctype_trie->min_key_len;
  return len >= 1 && len <= 4 ? len : 1;
}

int32_t mb_max_len(const LocaleContext *context) {
  if (context->single_byte) return 1;
  int32_t len = context->ctype_trie->max_key_len;
  return len >= 1 && len <= 4 ? len : 1;
}

int32_t mb_wide_width(const LocaleContext *context, uint32_t wide) {
  int32_t width = mb_min_len(context);
  int32_t needed = wide > 0xFFFFFF ? 4 : wide > 0xFFFF ? 3 : wide > 0xFF ? 2 : 1;
  return needed > width ? needed : width;
}

bool mb_wide_mask(LocaleContext *context, uint32_t wide, uint16_t *mask) {
  if (context->single_byte) {
    if (wide > 255) {
      gl_set_error(context, GL_ERR_ILLEGAL_CHAR);
      return false;
    }
    *mask = context->class_table ? context->class_table[wide] : 0;
    return true;
  }
  unsigned char bytes[4];
  int32_t width = mb_wide_width(context, wide);
  for (int32_t i = 0; i < width; i++) bytes[i] = (unsigned char)(wide >> (8 * (width - 1 - i)));
  MbChar ch;
  if (mb_walk(context, bytes, width, &ch) < 0 || ch.len != width) {
    gl_set_error(context, GL_ERR_ILLEGAL_CHAR);
    return false;
  }
  *mask = ch.mask;
  return true;
}
