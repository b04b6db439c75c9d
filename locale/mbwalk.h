// The walk over a code set's character table that every character routine
// shares: where a character ends, its wide value and its class mask. Only
// the character functions of this folder use it.
#ifndef VORLA_LOCALE_MBWALK_H
#define VORLA_LOCALE_MBWALK_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "locale/context.h"
#include "locale/gl_errors.h"
#include "locale/os_services.h"

// One character as the table sees it.
struct MbChar {
  int32_t len;    // bytes of the character
  uint32_t wide;  // its bytes packed most significant first
  uint16_t mask;  // its class mask
};

// Byte-at-a-time state of a walk, for readers that take one byte at a time.
struct MbStep {
  const TrieNode *node;  // node of the next byte; null in single-byte code sets
  int32_t len;           // bytes taken so far
  uint32_t wide;         // their packed value
};

// Reads the character at `text` within `n` bytes (n < 0: no bound; the
// text then ends in a character). Returns its length, or -1 with error 1
// (no character) or 7 (the n bytes end inside it), stored in the context;
// after error 1, out->len is the bytes examined, the failing one included.
// Class mask stored for the character that ends with `byte` in `node`.
inline uint16_t mb_node_mask(const ByteTrie *trie, const TrieNode *node, unsigned char byte) {
  const uint8_t *slot =
      node->values ? node->values + ((size_t)byte << trie->slot_shift) : trie->default_value;
  uint16_t mask = 0;
  if (slot) memcpy(&mask, slot, sizeof mask);
  return mask;
}

// Starts a byte-at-a-time walk.
inline void mb_step_begin(const LocaleContext *context, MbStep *step) {
  step->node = context->single_byte ? nullptr : &context->ctype_trie->root;
  step->len = 0;
  step->wide = 0;
}

// Takes one byte: 1 more bytes follow, 0 the character ended with it (its
// mask in `mask` when not null), -1 no character has these bytes.
inline int mb_step(const LocaleContext *context, MbStep *step, unsigned char byte, uint16_t *mask) {
  step->len++;
  step->wide = (step->wide << 8) | byte;
  const TrieNode *node = step->node;
  if (!node) {
    if (mask) *mask = context->class_table ? context->class_table[byte] : 0;
    return 0;
  }
  uint8_t type = node->types ? node->types[byte] : uint8_t(TRIE_NONE);
  if (type == TRIE_END) {
    if (mask) *mask = mb_node_mask(context->ctype_trie, node, byte);
    return 0;
  }
  if (type != TRIE_MORE || step->len >= TRIE_MAX_KEY || !node->child_index || !node->children)
    return -1;
  step->node = &node->children[node->child_index[byte]];
  return 1;
}

// The hot path of every conversion, inline where it runs: one table step
// per byte; the class mask only when asked for.
template <bool kWithMask>
inline int32_t mb_walk_bytes(LocaleContext *context, const unsigned char *text, int32_t n,
                             MbChar *out) {
  MbStep step;
  mb_step_begin(context, &step);
  uint16_t mask = 0;
  int32_t error = GL_ERR_INCOMPLETE;
  while (n < 0 || step.len < n) {
    int more = mb_step(context, &step, text[step.len], kWithMask ? &mask : nullptr);
    if (more == 0) {
      if (out) *out = MbChar{step.len, step.wide, mask};
      return step.len;
    }
    if (more < 0) {
      error = GL_ERR_ILLEGAL_CHAR;
      break;
    }
  }
  if (out) *out = MbChar{step.len, step.wide, 0};
  gl_set_error(context, error);
  return -1;
}

inline int32_t mb_walk(LocaleContext *context, const unsigned char *text, int32_t n, MbChar *out) {
  return mb_walk_bytes<true>(context, text, n, out);
}

// As mb_walk without the class mask (out->mask is 0), for conversions.
inline int32_t mb_walk_wide(LocaleContext *context, const unsigned char *text, int32_t n,
                            MbChar *out) {
  return mb_walk_bytes<false>(context, text, n, out);
}

// Shortest and longest character of the code set, in bytes.
int32_t mb_min_len(const LocaleContext *context);
int32_t mb_max_len(const LocaleContext *context);
// Bytes the wide character takes as a multibyte character: the shortest
// length, raised to 2 above 255, 3 above 65535 and 4 above 16777215.
int32_t mb_wide_width(const LocaleContext *context, uint32_t wide);
// Class mask of a wide character; false with error 1 when it is none of
// the code set's characters.
bool mb_wide_mask(LocaleContext *context, uint32_t wide, uint16_t *mask);

#endif
