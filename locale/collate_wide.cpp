// The wide copies and element marks of the general collation routines.
#include "locale/collate_wide.h"

#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/mbwide.h"
#include "locale/os_services.h"
#include "locale/trie_impl.h"

namespace {

enum { ZERO_END = 4 };

bool refuse(LocaleContext *ctx, int32_t error) {
  gl_set_error(ctx, error);
  return false;
}

}  // namespace

bool collate_widen(LocaleContext *ctx, const char *text, int32_t length, CollateText *out) {
  *out = {};
  int32_t count = length < 0 ? gl_mbslen(ctx, text) : gl_mbslen_n(ctx, text, length);
  if (count < 0) return refuse(ctx, GL_ERR_ILLEGAL_CHAR);
  out->owned = static_cast<GlWchar *>(gl_mem_alloc(sizeof(GlWchar) * (size_t(count) + 1)));
  if (!out->owned) return refuse(ctx, GL_ERR_NO_MEMORY);
  out->owned[count] = 0;
  if (count > 0 && ctx->mbstowcs_len_op(ctx, out->owned, text, length, count) < 0)
    return refuse(ctx, GL_ERR_ILLEGAL_CHAR);
  out->wide = out->owned;
  out->count = count;
  return true;
}

bool collate_mark(LocaleContext *ctx, CollateText *text) {
  if (ctx->element_count == 0 || text->count == 0) return true;
  text->marks = static_cast<CollateMark *>(gl_mem_alloc(sizeof(CollateMark) * size_t(text->count)));
  if (!text->marks) return refuse(ctx, GL_ERR_NO_MEMORY);
  collate_mark_elements(ctx, text->wide, text->count, text->marks);
  return true;
}

void collate_text_free(CollateText *text) {
  gl_free(text->owned);
  gl_free(text->marks);
  *text = {};
}

char *collate_narrow(LocaleContext *ctx, const GlWchar *wide, int32_t count) {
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
