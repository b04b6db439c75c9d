// Choosing a locale's collation routines: the Thai order for "thai_smo";
// otherwise the general transform and, for single-byte code sets, the
// fastest byte comparison the locale's features allow.
#include "locale/collate_install.h"

#include "locale/collate.h"

namespace {

struct CollationPair {
  GlStrcollOp coll;
  GlStrncollOp ncoll;
};

constexpr CollationPair kGeneral{gl_coll_general, gl_coll_general_n};
constexpr CollationPair kPlainBytes{gl_coll_bytes, gl_coll_bytes_n};
constexpr CollationPair kSequenceBytes{gl_coll_bytes_seq, gl_coll_bytes_seq_n};
constexpr CollationPair kElementBytes{gl_coll_bytes_elem, gl_coll_bytes_elem_n};

bool has_backward_level(const LocaleContext *ctx) {
  for (int32_t level = 0; level < ctx->collate_levels; level++)
    if (ctx->level_order[level] == 2) return true;
  return false;
}

// Sequences (E), elements (M), a backward level (B): one feature at most
// keeps a byte comparison; B alone needs only the plain one.
CollationPair choose_pair(const LocaleContext *ctx) {
  if (!ctx->single_byte) return kGeneral;
  bool sequences = ctx->expansion_count > 0;
  bool elements = ctx->element_count > 0;
  bool backward = has_backward_level(ctx);
  if (int{sequences} + int{elements} + int{backward} > 1) return kGeneral;
  if (sequences) return kSequenceBytes;
  if (elements) return kElementBytes;
  return kPlainBytes;
}

}  // namespace

void gl_install_collation(LocaleContext *ctx) {
  if (ctx->collate_kind == GL_COLLATE_THAI) {
    ctx->strcoll_op = gl_coll_thai;
    ctx->strncoll_op = gl_coll_thai_n;
    ctx->strxfrm_op = gl_xfrm_thai;
    return;
  }
  CollationPair pair = choose_pair(ctx);
  ctx->strcoll_op = pair.coll;
  ctx->strncoll_op = pair.ncoll;
  ctx->strxfrm_op = gl_xfrm_general;
}
