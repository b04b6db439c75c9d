// Walks of the class trie, one table step per byte, as every character
// routine of the library does them.
#include "locale/mbwalk.h"

#include <cstring>

#include "locale/gl_errors.h"
#include "locale/os_services.h"

namespace {

// Class mask stored for the character that ends with `byte` in `node`.
uint16_t node_mask(const ByteTrie *trie, const TrieNode *node, unsigned char byte) {
  // Each byte value owns a slot of 1 << slot_shift bytes: with a shift of 1, byte 0x41 is found at
  // offset 130. A node without values falls back to the trie's default.
  const uint8_t *slot =
      node->values ? node->values + ((size_t)byte << trie->slot_shift) : trie->default_value;
  uint16_t mask = 0;
  // Copied bytewise because the slot pointer carries no alignment promise for a 16-bit read.
  if (slot) memcpy(&mask, slot, sizeof mask);
  return mask;
}

}  // namespace

void mb_step_begin(const LocaleContext *context, MbStep *step) {
  step->node = context->single_byte ? nullptr : &context->ctype_trie->root;
  step->len = 0;
  step->wide = 0;
}

int mb_step(const LocaleContext *context, MbStep *step, unsigned char byte, uint16_t *mask) {
  step->len++;
  // Earlier bytes move up, so 0x81 followed by 0x40 gives 0x8140.
  step->wide = (step->wide << 8) | byte;
  if (context->single_byte) {
    if (mask) *mask = context->class_table ? context->class_table[byte] : 0;
    return 0;
  }
  const TrieNode *node = step->node;
  uint8_t type = node && node->types ? node->types[byte] : 0;
  // `len` already includes this byte, so a fourth byte must end the character; this keeps the
  // packed value within 32 bits.
  if (type == TRIE_MORE && node->child_index && node->children && step->len < 4) {
    step->node = &node->children[node->child_index[byte]];
    return 1;
  }
  if (type != TRIE_END) return -1;
  if (mask) *mask = node_mask(context->ctype_trie, node, byte);
  return 0;
}

int32_t mb_walk(LocaleContext *context, const unsigned char *text, int32_t n, MbChar *out) {
  MbStep step;
  mb_step_begin(context, &step);
  uint16_t mask = 0;
  for (;;) {
    // Tested before each read, so no byte at or past `n` is touched; n = 0 fails at once.
    if (n >= 0 && step.len >= n) {
      gl_set_error(context, GL_ERR_INCOMPLETE);
      return -1;
    }
    int more = mb_step(context, &step, text[step.len], &mask);
    if (more < 0) {
      if (out) *out = MbChar{step.len, step.wide, 0};
      gl_set_error(context, GL_ERR_ILLEGAL_CHAR);
      return -1;
    }
    if (more == 0) break;
  }
  if (out) *out = MbChar{step.len, step.wide, mask};
  return step.len;
}

int32_t mb_min_len(const LocaleContext *context) {
  if (context->single_byte) return 1;
  int32_t len = context->ctype_trie->min_key_len;
  // A table length outside 1 to 4 is replaced by 1, which keeps the widths below within four-byte
  // buffers.
  return len >= 1 && len <= 4 ? len : 1;
}

int32_t mb_max_len(const LocaleContext *context) {
  if (context->single_byte) return 1;
  int32_t len = context->ctype_trie->max_key_len;
  return len >= 1 && len <= 4 ? len : 1;
}

int32_t mb_wide_width(const LocaleContext *context, uint32_t wide) {
  int32_t width = mb_min_len(context);
  // With a shortest length of 1, 0x8140 takes 2 bytes; with a shortest length of 2, 0x41 also
  // takes 2, written as 00 41.
  int32_t needed = wide > 0xFFFFFF ? 4 : wide > 0xFFFF ? 3 : wide > 0xFF ? 2 : 1;
  return needed > width ? needed : width;
}

bool mb_wide_mask(LocaleContext *context, uint32_t wide, uint16_t *mask) {
  if (context->single_byte) {
    // The value indexes the class table directly, so it must fit a byte first.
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
  // A walk that ends early also fails: 0x4142 is no character if byte 0x41 is one by itself.
  if (mb_walk(context, bytes, width, &ch) < 0 || ch.len != width) {
    gl_set_error(context, GL_ERR_ILLEGAL_CHAR);
    return false;
  }
  *mask = ch.mask;
  return true;
}
