// Setting up a context after its LC_CTYPE section is read: the single-byte
// lookup tables, the multibyte-to-wide routines and the collation routines.
#include <cstring>

#include "locale/collate_install.h"
#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/lco.h"
#include "locale/mbwide.h"
#include "locale/os_services.h"

namespace {

enum { BYTE_VALUES = 256 };

// A table of `bytes` bytes, the context's own when it has one already.
void *table_for(void *existing, size_t bytes) { return existing ? existing : gl_mem_alloc(bytes); }

// The one-byte character's 16-bit value in `trie`, or `fallback` when the
// byte is no character. Lookups here must not touch the context's error.
uint16_t byte_value(const ByteTrie *trie, int byte, uint16_t fallback) {
  int32_t scratch = 0;
  const void *value = gl_trie_lookup_wc(&scratch, uint32_t(byte), trie);
  if (!value) return fallback;
  uint16_t number;
  memcpy(&number, value, sizeof number);
  return number;
}

// The case partner of `byte` from the case table, or the byte itself.
uint8_t case_partner(const LocaleContext *ctx, int byte, bool upper) {
  uint16_t index = byte_value(ctx->case_trie, byte, 0);
  if (index == 0 || index > ctx->case_pair_count || !ctx->case_pairs) return uint8_t(byte);
  GlWchar partner = upper ? ctx->case_pairs[index].upper : ctx->case_pairs[index].lower;
  return partner != 0 && partner < BYTE_VALUES ? uint8_t(partner) : uint8_t(byte);
}

int build_single_byte_tables(LocaleContext *ctx) {
  ctx->upper_table = static_cast<uint8_t *>(table_for(ctx->upper_table, BYTE_VALUES));
  ctx->lower_table = static_cast<uint8_t *>(table_for(ctx->lower_table, BYTE_VALUES));
  ctx->class_table =
      static_cast<uint16_t *>(table_for(ctx->class_table, BYTE_VALUES * sizeof(uint16_t)));
  if (!ctx->upper_table || !ctx->lower_table || !ctx->class_table) return -1;
  uint16_t default_mask;
  memcpy(&default_mask, ctx->ctype_trie->default_value, sizeof default_mask);
  for (int byte = 0; byte < BYTE_VALUES; byte++) {
    ctx->upper_table[byte] = case_partner(ctx, byte, true);
    ctx->lower_table[byte] = case_partner(ctx, byte, false);
    ctx->class_table[byte] = byte_value(ctx->ctype_trie, byte, default_mask);
  }
  return 0;
}

}  // namespace

int gl_setup_ctype_tables(LocaleContext *ctx) {
  if (ctx->single_byte) {
    if (build_single_byte_tables(ctx) != 0) {
      gl_set_error(ctx, GL_ERR_NO_MEMORY);
      return -1;
    }
    ctx->mbstowcs_op = gl_sb_mbstowcs;
    ctx->mbstowcs_len_op = gl_sb_mbstowcs_n;
  } else {
    ctx->mbstowcs_op = gl_mbstowcs_nul;
    ctx->mbstowcs_len_op = gl_mbstowcs_n;
  }
  gl_install_collation(ctx);
  return 1;
}
