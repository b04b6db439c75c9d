// The general comparison on wide characters, for any code set: the texts'
// collating elements are marked, then each level is walked on both texts
// in parallel until one differs.
#include "locale/collate.h"
#include "locale/collate_walk.h"
#include "locale/collate_wide.h"
#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/mbwide.h"
#include "locale/os_services.h"
#include "locale/wcscmp.h"

namespace {

// Compares two texts as wide characters, level by level, with weights supplied by the collation
// walk. Multibyte texts are widened first, then either compared by character code or passed to
// gl_wcoll_core, where wide texts enter directly. That function diverts the Thai kind to its byte
// routine and otherwise marks the elements and runs compare_levels. A failure on the way returns
// 0, the same as for equal texts.
int compare_level(CollateWalk *a, CollateWalk *b, int32_t level) {
  collate_walk_start(a, level);
  collate_walk_start(b, level);
  for (;;) {
    uint16_t wa, wb;
    uint32_t ca, cb;
    bool more_a = collate_walk_next(a, &wa, &ca);
    bool more_b = collate_walk_next(b, &wb, &cb);
    // The text that runs out of units first sorts first, and the weights are used only once both
    // walks have delivered one.
    if (!more_a || !more_b) return more_a == more_b ? 0 : (more_a ? 1 : -1);
    // The flag bits are masked off before the values are compared: 0x8007 against 0x8009 is 7
    // against 9, so -1.
    uint16_t va = wa & GL_WEIGHT_VALUE, vb = wb & GL_WEIGHT_VALUE;
    if (va != vb) return va < vb ? -1 : 1;
    if ((wa & GL_WEIGHT_CODE_TIE) && ca != cb) return ca < cb ? -1 : 1;
  }
}

int compare_levels(LocaleContext *ctx, const CollateText &a, const CollateText &b) {
  // One walk per text serves all levels: compare_level restarts it each time, while the marks are
  // made once and reused.
  CollateWalk wa{ctx, a.wide, a.count, a.marks, 0, false, 0, nullptr, 0, 0, false};
  CollateWalk wb{ctx, b.wide, b.count, b.marks, 0, false, 0, nullptr, 0, 0, false};
  for (int32_t level = 0; level < ctx->collate_levels; level++)
    if (int order = compare_level(&wa, &wb, level)) return order;
  return 0;
}

// Thai collates bytes: both texts go back to multibyte first.
int compare_as_thai(LocaleContext *ctx, const GlWchar *a, int32_t a_count, const GlWchar *b,
                    int32_t b_count) {
  // Both narrow copies belong to this function and are freed below on every path. The second is
  // made only when the first succeeded.
  char *ma = collate_narrow(ctx, a, a_count);
  char *mb = ma ? collate_narrow(ctx, b, b_count) : nullptr;
  int order = mb ? gl_coll_thai(ctx, ma, mb) : 0;
  gl_free(ma);
  gl_free(mb);
  return order;
}

}  // namespace

int gl_wcoll_core(LocaleContext *ctx, const GlWchar *a, int32_t a_count, const GlWchar *b,
                  int32_t b_count) {
  if (!ctx || !a || !b) {
    gl_set_error(ctx, GL_ERR_NULL_ARG);
    return 0;
  }
  // Any negative count, not just -1, means a NUL-terminated text here.
  if (a_count < 0) a_count = gl_wcslen(a);
  if (b_count < 0) b_count = gl_wcslen(b);
  if (ctx->collate_kind == GL_COLLATE_THAI) return compare_as_thai(ctx, a, a_count, b, b_count);
  CollateText ta{a, a_count, nullptr}, tb{b, b_count, nullptr};
  if (!collate_mark(ctx, &ta, 0) || !collate_mark(ctx, &tb, 1)) return 0;
  return compare_levels(ctx, ta, tb);
}

int gl_wcscoll(LocaleContext *ctx, const GlWchar *a, const GlWchar *b) {
  return gl_wcoll_core(ctx, a, -1, b, -1);
}

int gl_coll_general_n(LocaleContext *ctx, const char *a, int32_t a_len, const char *b,
                      int32_t b_len) {
  // Tested before the pointers, so a single -1 reports this error even when a text is null.
  if ((a_len == -1) != (b_len == -1)) {
    gl_set_error(ctx, GL_ERR_ONE_LENGTH);
    return 0;
  }
  if (!ctx || !a || !b) {
    gl_set_error(ctx, GL_ERR_NULL_ARG);
    return 0;
  }
  CollateText ta, tb;
  if (!collate_widen(ctx, a, a_len, 0, &ta) || !collate_widen(ctx, b, b_len, 1, &tb)) return 0;
  // Code order needs neither marks nor weights, so it is settled here, ahead of the Thai test in
  // gl_wcoll_core.
  if (ctx->code_order) return gl_wcscmp_counted(ta.wide, ta.count, tb.wide, tb.count);
  // Under the Thai kind the texts just widened are narrowed again from here.
  return gl_wcoll_core(ctx, ta.wide, ta.count, tb.wide, tb.count);
}

int gl_coll_general(LocaleContext *ctx, const char *a, const char *b) {
  return gl_coll_general_n(ctx, a, -1, b, -1);
}
