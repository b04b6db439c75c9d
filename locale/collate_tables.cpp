// The single-byte routines' tables, and the release of the collation
// category.
#include <cstring>

#include "locale/collate.h"
#include "locale/collate_wide.h"
#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/os_services.h"
#include "locale/trie_impl.h"

namespace {

// Precomputes, for each of the 256 byte values, the sequence its weight names at each level and
// whether a collating element starts with it, and later releases the whole category.
// gl_build_byte_tables needs the trie, weights, expansions and elements in place first, because
// its entries point straight into ctx->expansions. Tables stored before a failure stay in the
// context, where gl_free_collation finds them.
enum { BYTE_VALUES = 256 };

// The sequence that byte b's weight at `level` names, or null. A byte the
// trie lacks names none (the lookup stores 1 on the way).
WeightSequence *byte_sequence(LocaleContext *ctx, int32_t level, int b) {
  const void *found = gl_trie_lookup_wc(ctx, static_cast<uint32_t>(b), ctx->collate_trie);
  if (!found) return nullptr;
  uint16_t index;
  memcpy(&index, found, sizeof index);
  uint16_t w = ctx->level_weights[level][index];
  // GL_WEIGHT_IGNORE is ruled out before the flag test, so it is never read as a sequence number.
  // GL_WEIGHT_EXPANDS combined with 3 gives &ctx->expansions[3].
  if (w == GL_WEIGHT_IGNORE || !(w & GL_WEIGHT_EXPANDS)) return nullptr;
  return &ctx->expansions[w & GL_WEIGHT_VALUE];
}

int build_element_starts(LocaleContext *ctx) {
  ctx->element_starts = static_cast<int32_t *>(trie_zeroed(sizeof(int32_t) * BYTE_VALUES));
  if (!ctx->element_starts) return -1;
  for (int32_t i = 0; i < ctx->element_count; i++) {
    GlWchar first = ctx->elements[i].codes[0];
    if (first < BYTE_VALUES) ctx->element_starts[first] = 1;
  }
  return 0;
}

}  // namespace

int gl_build_byte_tables(LocaleContext *ctx) {
  for (int32_t level = 0; level < ctx->collate_levels; level++) {
    ctx->byte_expansions[level] =
        static_cast<WeightSequence **>(trie_zeroed(sizeof(WeightSequence *) * BYTE_VALUES));
    if (!ctx->byte_expansions[level]) {
      gl_set_error(ctx, GL_ERR_NO_MEMORY);
      return -1;
    }
    for (int b = 0; b < BYTE_VALUES; b++)
      ctx->byte_expansions[level][b] = byte_sequence(ctx, level, b);
  }
  // A byte missing from the trie is normal here, so the error its lookup left is cleared. This
  // must come before the element step, whose own error has to survive.
  gl_set_error(ctx, 0);
  if (ctx->element_count > 0 && build_element_starts(ctx) != 0) {
    gl_set_error(ctx, GL_ERR_NO_MEMORY);
    return -1;
  }
  return 0;
}

void gl_free_collation(LocaleContext *ctx) {
  gl_trie_free(ctx->collate_trie);
  ctx->collate_trie = nullptr;
  for (int32_t level = 0; level < GL_MAX_LEVELS; level++) {
    gl_free(ctx->level_weights[level]);
    gl_free(ctx->byte_expansions[level]);
    ctx->level_weights[level] = nullptr;
    ctx->byte_expansions[level] = nullptr;
    ctx->level_order[level] = 0;
  }
  // The counts bound these loops, so they are reset only further down, and the inner code arrays
  // go before the arrays that point to them.
  for (int32_t i = 0; ctx->elements && i < ctx->element_count; i++) gl_free(ctx->elements[i].codes);
  for (int32_t i = 0; ctx->expansions && i < ctx->expansion_count; i++)
    gl_free(ctx->expansions[i].codes);
  gl_free(ctx->elements);
  gl_free(ctx->expansions);
  gl_free(ctx->element_starts);
  for (int32_t i = 0; ctx->ignorables && ctx->ignorables[i]; i++) gl_free(ctx->ignorables[i]);
  gl_free(ctx->ignorables);
  // The list ends in a zeroed entry, which the look-ahead relies on: for {a,c}, {b,c},
  // {null,null}, c is kept at the first pair and freed at the second.
  for (int32_t i = 0; ctx->equivalents && ctx->equivalents[i].text; i++) {
    gl_free(ctx->equivalents[i].text);
    // several pairs share one representative: free it after its last pair
    if (ctx->equivalents[i + 1].representative != ctx->equivalents[i].representative)
      gl_free(ctx->equivalents[i].representative);
  }
  gl_free(ctx->equivalents);
  ctx->elements = nullptr;
  ctx->expansions = nullptr;
  ctx->element_starts = nullptr;
  ctx->ignorables = nullptr;
  ctx->equivalents = nullptr;
  ctx->collate_levels = 0;
  ctx->max_weight_index = 0;
  ctx->element_count = 0;
  ctx->expansion_count = 0;
  ctx->max_weight = 0;
  ctx->code_value_collation = 0;
  ctx->collate_kind = 0;
  collate_scratch_free(ctx);
}
