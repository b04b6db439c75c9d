/*
 * Collects wide characters in a bounded output and converts text between its multibyte and wide
 * forms. Fills and texts go through one put function, which keeps a place free for the ending 0
 * and stops them at the first refusal. That 0 is written only by the separate end call, which must
 * follow the last put.
 */
#include "locale/wide_out.h"

#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/mbwide.h"
#include "locale/os_services.h"

bool wide_out_put(GlWideOut *out, GlWchar c) {
  // A size of 4 takes 3 characters. The limit holds even when text is null and characters are only
  // counted.
  if (out->count + 1 >= out->size) {
    gl_set_error(out->ctx, GL_ERR_TOO_SMALL);
    return false;
  }
  if (out->text) out->text[out->count] = c;
  out->count++;
  return true;
}

bool wide_out_fill(GlWideOut *out, GlWchar c, int32_t n) {
  for (int32_t i = 0; i < n; i++)
    if (!wide_out_put(out, c)) return false;
  return true;
}

bool wide_out_text(GlWideOut *out, const GlWchar *s, int32_t n) {
  for (int32_t i = 0; s && s[i] && (n < 0 || i < n); i++)
    if (!wide_out_put(out, s[i])) return false;
  return true;
}

void wide_out_end(GlWideOut *out) {
  if (out->text && out->count < out->size) out->text[out->count] = 0;
}

int32_t wide_out_to_mb(LocaleContext *ctx, char *bytes, const GlWchar *wide, int32_t size) {
  return ctx->single_byte ? gl_sb_wcstombs(ctx, bytes, wide, size)
                          : gl_wcstombs(ctx, bytes, wide, size);
}

GlWchar *wide_out_widen(LocaleContext *ctx, const char *text) {
  const int32_t chars = gl_mbslen(ctx, text);
  if (chars < 0) return nullptr;
  GlWchar *wide = static_cast<GlWchar *>(gl_mem_alloc((chars + 1) * sizeof(GlWchar)));
  if (!wide) {
    gl_set_error(ctx, GL_ERR_NO_MEMORY);
    return nullptr;
  }
  wide[chars] = 0;
  const GlMbstowcsOp widen = ctx->mbstowcs_op   ? ctx->mbstowcs_op
                             : ctx->single_byte ? gl_sb_mbstowcs
                                                : gl_mbstowcs_nul;
  // An empty text skips the conversion and keeps the 0 set above.
  if (chars > 0 && widen(ctx, wide, text, chars + 1) < 0) {
    gl_free(wide);
    return nullptr;
  }
  wide[chars] = 0;
  return wide;
}
