#include "locale/wide_out.h"

#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/mbchar.h"
#include "locale/mbwide.h"
#include "locale/os_services.h"

bool wide_out_put(GlWideOut *out, GlWchar c) {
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
  for (int32_t i = 0; s && (n < 0 || i < n) && s[i]; i++)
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

GlWchar *wide_out_widen_in(LocaleContext *ctx, const char *text, GlWchar *local, int32_t room) {
  const int32_t chars = gl_mbslen(ctx, text);
  if (chars < 0) return nullptr;
  GlWchar *wide =
      chars < room ? local : static_cast<GlWchar *>(gl_mem_alloc((chars + 1) * sizeof(GlWchar)));
  if (!wide) {
    gl_set_error(ctx, GL_ERR_NO_MEMORY);
    return nullptr;
  }
  wide[chars] = 0;
  if (chars > 0 && wide_out_widener(ctx)(ctx, wide, text, chars + 1) < 0) {
    if (wide != local) gl_free(wide);
    return nullptr;
  }
  wide[chars] = 0;
  return wide;
}

GlWchar *wide_out_widen(LocaleContext *ctx, const char *text) {
  return wide_out_widen_in(ctx, text, nullptr, 0);
}

GlMbstowcsOp wide_out_widener(const LocaleContext *ctx) {
  if (ctx->mbstowcs_op) return ctx->mbstowcs_op;
  return ctx->single_byte ? gl_sb_mbstowcs : gl_mbstowcs_nul;
}

const char *wide_out_advance(LocaleContext *ctx, const char *text, int32_t count) {
  for (int32_t i = 0; i < count && text; i++)
    text = ctx->single_byte ? text + 1 : gl_next_char(ctx, text);
  return text;
}

int32_t wide_out_deliver(LocaleContext *ctx, char *output, int32_t size, const GlWchar *wide) {
  char *bytes = static_cast<char *>(gl_mem_alloc(size + 3));
  if (!bytes) {
    gl_set_error(ctx, GL_ERR_NO_MEMORY);
    return -1;
  }
  int32_t written = wide_out_to_mb(ctx, bytes, wide, size + 2);
  if (written > size) {
    gl_set_error(ctx, GL_ERR_TOO_SMALL);
    written = -1;
  } else if (written >= 0) {
    for (int32_t i = 0; i < written; i++) output[i] = bytes[i];
    output[written] = 0;
  }
  gl_free(bytes);
  return written;
}
