// The wide copies and element marks of the general collation routines.
#include "locale/collate_wide.h"

#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/mbwide.h"
#include "locale/os_services.h"
#include "locale/trie_impl.h"

namespace {

// Converts texts to wide form in buffers kept on the context, so repeated comparisons reuse
// memory. collate_widen fills a slot's wide buffer, then collate_mark adds element marks for the
// same text. Both results point into the scratch, so they last only until the slot is used again
// or collate_scratch_free runs; texts needed together take different slots.
enum { ZERO_END = 4 };

enum { FIRST_ROOM = 64 };

bool refuse(LocaleContext *ctx, int32_t error) {
  gl_set_error(ctx, error);
  return false;
}

CollateScratch *scratch_of(LocaleContext *ctx) {
  // Zeroed memory gives every slot a null block and room 0, so the first reserve allocates.
  if (!ctx->collate_scratch)
    ctx->collate_scratch = static_cast<CollateScratch *>(trie_zeroed(sizeof(CollateScratch)));
  return ctx->collate_scratch;
}

// Grows `*block` to `need` units of `unit` bytes; old contents are not
// kept.
bool reserve(void **block, int32_t *room, int32_t need, size_t unit) {
  if (need <= *room) return true;
  // Doubles when that is enough, otherwise takes the exact need: from room 64, a need of 100 gives
  // 128 and a need of 200 gives 200.
  int32_t grown = *room > need / 2 ? *room * 2 : need;
  if (grown < FIRST_ROOM) grown = FIRST_ROOM;
  void *bigger = gl_mem_alloc(unit * size_t(grown));
  // The old block is freed only after this test, so a failure leaves block and room matching.
  if (!bigger) return false;
  gl_free(*block);
  *block = bigger;
  *room = grown;
  return true;
}

}  // namespace

bool collate_widen(LocaleContext *ctx, const char *text, int32_t length, int32_t slot,
                   CollateText *out) {
  *out = {};
  int32_t count = length < 0 ? gl_mbslen(ctx, text) : gl_mbslen_n(ctx, text, length);
  if (count < 0) return refuse(ctx, GL_ERR_ILLEGAL_CHAR);
  CollateScratch *scratch = scratch_of(ctx);
  if (!scratch || !reserve(reinterpret_cast<void **>(&scratch->wide[slot]),
                           &scratch->wide_room[slot], count + 1, sizeof(GlWchar)))
    return refuse(ctx, GL_ERR_NO_MEMORY);
  GlWchar *wide = scratch->wide[slot];
  // The extra unit reserved above holds this terminator, which an empty text needs too because its
  // conversion is skipped.
  wide[count] = 0;
  if (count > 0 && ctx->mbstowcs_len_op(ctx, wide, text, length, count) < 0)
    return refuse(ctx, GL_ERR_ILLEGAL_CHAR);
  out->wide = wide;
  out->count = count;
  return true;
}

bool collate_mark(LocaleContext *ctx, CollateText *text, int32_t slot) {
  text->marks = nullptr;
  if (ctx->element_count == 0 || text->count == 0) return true;
  CollateScratch *scratch = scratch_of(ctx);
  if (!scratch || !reserve(reinterpret_cast<void **>(&scratch->marks[slot]),
                           &scratch->mark_room[slot], text->count, sizeof(CollateMark)))
    return refuse(ctx, GL_ERR_NO_MEMORY);
  text->marks = scratch->marks[slot];
  collate_mark_elements(ctx, text->wide, text->count, text->marks);
  return true;
}

void collate_scratch_free(LocaleContext *ctx) {
  CollateScratch *scratch = ctx->collate_scratch;
  if (!scratch) return;
  for (int32_t slot = 0; slot < COLLATE_SLOTS; slot++) {
    gl_free(scratch->wide[slot]);
    gl_free(scratch->marks[slot]);
  }
  gl_free(scratch);
  ctx->collate_scratch = nullptr;
}

char *collate_narrow(LocaleContext *ctx, const GlWchar *wide, int32_t count) {
  // Allows TRIE_MAX_KEY bytes per wide character plus four zero bytes at the end. The caller owns
  // the result and releases it with gl_free.
  size_t size = size_t(count) * TRIE_MAX_KEY + ZERO_END;
  char *out = static_cast<char *>(trie_zeroed(size));
  if (!out) {
    refuse(ctx, GL_ERR_NO_MEMORY);
    return nullptr;
  }
  if (gl_wcstombs_n(ctx, out, wide, count, static_cast<int32_t>(size)) < 0) {
    gl_free(out);
    return nullptr;
  }
  return out;
}
