// Comparisons for single-byte code sets: one indexed load per byte, never
// a wide copy or a walk below the collation trie's root. Three cursors:
// plain bytes (either direction), bytes that expand into sequences, and
// bytes that start collating elements (forward levels only).
#include <cstring>

#include "locale/collate.h"
#include "locale/gl_errors.h"
#include "locale/os_services.h"
#include "locale/trie_impl.h"

namespace {

// Orders two byte texts level by level, stopping at the first difference. compare_bytes settles
// the lengths and sets up one cursor per text; compare_level rewinds both for each level and pulls
// weights in step through next_unit, which skips ignored bytes. The mode, fixed by the public
// entry, decides whether a byte may open a sequence, start an element or only stand for itself.
// The sequence mode reads byte_expansions without a test, so that table must be built first.
enum ByteMode { PLAIN_BYTES, SEQUENCE_BYTES, ELEMENT_BYTES };

// One text's reading place on one level. The context, text and end stay fixed for the whole
// comparison, while start_level resets the rest; sequence_at counts only while sequence is set.
struct ByteCursor {
  const LocaleContext *ctx;
  const uint8_t *text;
  int32_t position;
  int32_t end;
  int32_t level;
  bool backward;
  const WeightSequence *sequence;  // being read, or null
  int32_t sequence_at;
};

// The trie's root entry for the byte holds an index shared by all levels, and the level's own
// weight array is read at that index. The memcpy reads it without relying on alignment.
uint16_t byte_weight(const LocaleContext *ctx, int32_t level, uint8_t b) {
  uint16_t index;
  memcpy(&index, trie_node_value(ctx->collate_trie, &ctx->collate_trie->root, b), sizeof index);
  return ctx->level_weights[level][index];
}

bool expands(uint16_t w) { return w != GL_WEIGHT_IGNORE && (w & GL_WEIGHT_EXPANDS); }

// The first element (table order) that starts at the cursor and fits.
const CollatingElement *element_at(const ByteCursor *c) {
  const LocaleContext *ctx = c->ctx;
  // The per-byte table spares the search for bytes that start no element; without the table no
  // element is recognised.
  if (!ctx->element_starts || !ctx->element_starts[c->text[c->position]]) return nullptr;
  int32_t rest = c->end - c->position;
  // The first match wins, not the longest: with c listed before ch, the text ch would match c
  // alone.
  for (int32_t i = 0; i < ctx->element_count; i++) {
    const CollatingElement &e = ctx->elements[i];
    if (e.count > rest) continue;
    int32_t n = 0;
    while (n < e.count && e.codes[n] == c->text[c->position + n]) n++;
    if (n == e.count) return &e;
  }
  return nullptr;
}

// The next unit's weight and the byte that breaks ties; false at the end.
bool next_unit(ByteCursor *c, ByteMode mode, uint16_t *weight, uint8_t *tie) {
  for (;;) {
    if (c->sequence) {
      uint8_t b = static_cast<uint8_t>(c->sequence->codes[c->sequence_at]);
      // Cleared on the last code, so the next round goes back to the text, whose position is
      // already past the expanding byte.
      if (++c->sequence_at == c->sequence->count) c->sequence = nullptr;
      *weight = byte_weight(c->ctx, c->level, b);
      *tie = b;
      // A code that itself expands is skipped like an ignored one, so sequences do not nest.
      if (*weight != GL_WEIGHT_IGNORE && !expands(*weight)) return true;
      continue;
    }
    if (c->position < 0 || c->position >= c->end) return false;
    uint8_t b = c->text[c->position];
    const CollatingElement *e = mode == ELEMENT_BYTES ? element_at(c) : nullptr;
    if (e) {
      *weight = c->ctx->level_weights[c->level][e->weight_index];
      // A whole element counts as one unit, and its first byte serves as the tie byte.
      c->position += e->count;
    } else {
      *weight = byte_weight(c->ctx, c->level, b);
      c->position += c->backward ? -1 : 1;
    }
    *tie = b;
    // Looked up before the ignore test, so the weights of the sequence replace the byte's own,
    // even an ignored one.
    if (mode == SEQUENCE_BYTES && c->ctx->byte_expansions[c->level][b]) {
      c->sequence = c->ctx->byte_expansions[c->level][b];
      c->sequence_at = 0;
      continue;
    }
    if (*weight != GL_WEIGHT_IGNORE) return true;
  }
}

void start_level(ByteCursor *c, int32_t level, ByteMode mode) {
  c->level = level;
  // Only the plain mode runs backward. An empty text then starts at -1, which next_unit takes as
  // the end.
  c->backward = mode == PLAIN_BYTES && c->ctx->level_order[level] != 1;
  c->position = c->backward ? c->end - 1 : 0;
  c->sequence = nullptr;
}

int compare_level(ByteCursor *a, ByteCursor *b, int32_t level, ByteMode mode) {
  start_level(a, level, mode);
  start_level(b, level, mode);
  for (;;) {
    uint16_t wa, wb;
    uint8_t ta, tb;
    bool more_a = next_unit(a, mode, &wa, &ta);
    bool more_b = next_unit(b, mode, &wb, &tb);
    // The text that runs out of units first sorts first. The weights are set only when both calls
    // returned true, so they are not read before this test.
    if (!more_a || !more_b) return more_a == more_b ? 0 : (more_a ? 1 : -1);
    uint16_t va = wa & GL_WEIGHT_VALUE, vb = wb & GL_WEIGHT_VALUE;
    if (va != vb) return va < vb ? -1 : 1;
    // With weight 0x8005 on both sides the values are both 5, so bytes 0x41 and 0x61 decide and
    // the result is -1.
    if ((wa & GL_WEIGHT_CODE_TIE) && ta != tb) return ta < tb ? -1 : 1;
  }
}

int compare_bytes(LocaleContext *ctx, const char *a, int32_t a_len, const char *b, int32_t b_len,
                  ByteMode mode) {
  // The 0 returned here is also the result for equal texts, so only the error number tells the two
  // apart.
  if ((a_len == -1) != (b_len == -1)) {
    gl_set_error(ctx, GL_ERR_ONE_LENGTH);
    return 0;
  }
  if (a_len == -1) {
    a_len = static_cast<int32_t>(strlen(a));
    b_len = static_cast<int32_t>(strlen(b));
  }
  ByteCursor ca{ctx, reinterpret_cast<const uint8_t *>(a), 0, a_len, 0, false, nullptr, 0};
  ByteCursor cb{ctx, reinterpret_cast<const uint8_t *>(b), 0, b_len, 0, false, nullptr, 0};
  // A later level counts only when all earlier ones were equal; with no levels every pair is
  // equal.
  for (int32_t level = 0; level < ctx->collate_levels; level++)
    if (int order = compare_level(&ca, &cb, level, mode)) return order;
  return 0;
}

}  // namespace

int gl_coll_bytes_n(LocaleContext *ctx, const char *a, int32_t a_len, const char *b,
                    int32_t b_len) {
  return compare_bytes(ctx, a, a_len, b, b_len, PLAIN_BYTES);
}

// Two lengths of -1 make compare_bytes measure both texts up to their terminators.
int gl_coll_bytes(LocaleContext *ctx, const char *a, const char *b) {
  return compare_bytes(ctx, a, -1, b, -1, PLAIN_BYTES);
}

int gl_coll_bytes_seq_n(LocaleContext *ctx, const char *a, int32_t a_len, const char *b,
                        int32_t b_len) {
  return compare_bytes(ctx, a, a_len, b, b_len, SEQUENCE_BYTES);
}

int gl_coll_bytes_seq(LocaleContext *ctx, const char *a, const char *b) {
  return compare_bytes(ctx, a, -1, b, -1, SEQUENCE_BYTES);
}

int gl_coll_bytes_elem_n(LocaleContext *ctx, const char *a, int32_t a_len, const char *b,
                         int32_t b_len) {
  return compare_bytes(ctx, a, a_len, b, b_len, ELEMENT_BYTES);
}

int gl_coll_bytes_elem(LocaleContext *ctx, const char *a, const char *b) {
  return compare_bytes(ctx, a, -1, b, -1, ELEMENT_BYTES);
}
