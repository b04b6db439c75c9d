// The lists the SQL client reads beside the collation routines: the texts
// ignored at every level, and pairs of texts that collate exactly alike,
// each mapped to one representative of its class.
#include <algorithm>
#include <cstring>

#include "locale/collate.h"
#include "locale/collate_trie_walk.h"
#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/os_services.h"
#include "locale/trie_impl.h"

namespace {

enum { ZERO_END = 4, UNIT_BYTES = 15 * TRIE_MAX_KEY };
enum IndexKind : uint8_t { PLAIN, IGNORED, CODE_TIE };

// A text attached to an index: to the ignorables (group -1) or a group.
struct Attached {
  int32_t group;
  char *text;
};

struct Lists {
  LocaleContext *ctx;
  int32_t entries;  // E + 1
  uint8_t *kind;    // IndexKind per index
  int32_t *group;   // group number per index, or -1
  int32_t *order;   // scratch: indexes sorted by weights
  int32_t groups;
  int32_t ignorable_count;
  Attached *attached;
  int32_t attached_count;
  int32_t attached_room;
  int32_t failure;  // 0, or the error that stops the build
};

uint16_t weight(const LocaleContext *ctx, int32_t level, int32_t k) {
  return ctx->level_weights[level][k];
}

IndexKind classify(const LocaleContext *ctx, int32_t k) {
  bool ignored = true;
  for (int32_t level = 0; level < ctx->collate_levels; level++) {
    uint16_t w = weight(ctx, level, k);
    if (w != GL_WEIGHT_IGNORE) ignored = false;
    if (w != GL_WEIGHT_IGNORE && (w & GL_WEIGHT_CODE_TIE)) return CODE_TIE;
  }
  return ignored ? IGNORED : PLAIN;
}

// Every weight has bit 14, none bit 15, all the same value: the index
// stands for its sequence alone.
bool pure_expansion(const LocaleContext *ctx, int32_t k) {
  uint16_t first = weight(ctx, 0, k);
  if ((first & (GL_WEIGHT_EXPANDS | GL_WEIGHT_CODE_TIE)) != GL_WEIGHT_EXPANDS) return false;
  for (int32_t level = 1; level < ctx->collate_levels; level++)
    if (weight(ctx, level, k) != first) return false;
  return true;
}

int weights_order(const LocaleContext *ctx, int32_t a, int32_t b) {
  for (int32_t level = 0; level < ctx->collate_levels; level++) {
    uint16_t wa = weight(ctx, level, a), wb = weight(ctx, level, b);
    if (wa != wb) return wa < wb ? -1 : 1;
  }
  return 0;
}

// Groups: indexes whose weights equal a smaller index's at every level
// join the group of the smallest; a pure expansion is a group even alone.
// Groups are numbered in the order their first joining index comes.
void make_groups(Lists &l) {
  const LocaleContext *ctx = l.ctx;
  int32_t sorted = 0;
  for (int32_t k = 0; k < l.entries; k++) {
    l.kind[k] = classify(ctx, k);
    l.group[k] = -1;
    if (l.kind[k] == PLAIN) l.order[sorted++] = k;
    if (l.kind[k] == IGNORED) l.ignorable_count++;
  }
  std::sort(l.order, l.order + sorted, [ctx](int32_t a, int32_t b) {
    int by_weight = weights_order(ctx, a, b);
    return by_weight != 0 ? by_weight < 0 : a < b;
  });
  // l.group holds each index's leader first, then its group number.
  for (int32_t i = 0; i < sorted; i++) {
    int32_t k = l.order[i];
    if (i > 0 && weights_order(ctx, l.order[i - 1], k) == 0) {
      l.group[k] = l.group[l.order[i - 1]];
    } else if (pure_expansion(ctx, k) ||
               (i + 1 < sorted && weights_order(ctx, k, l.order[i + 1]) == 0)) {
      l.group[k] = k;
    }
  }
  for (int32_t k = 0; k < l.entries; k++) l.order[k] = -1;  // group number per leader
  for (int32_t k = 0; k < l.entries; k++) {
    int32_t leader = l.group[k];
    if (leader < 0) continue;
    if (l.order[leader] < 0 && (k != leader || pure_expansion(ctx, k)))
      l.order[leader] = l.groups++;
  }
  for (int32_t k = 0; k < l.entries; k++)
    if (l.group[k] >= 0) l.group[k] = l.order[l.group[k]];
}

bool grow_attached(Lists &l) {
  if (l.attached_count < l.attached_room) return true;
  int32_t room = l.attached_room ? l.attached_room * 2 : 64;
  Attached *bigger = static_cast<Attached *>(gl_mem_alloc(sizeof(Attached) * size_t(room)));
  if (!bigger) return false;
  if (l.attached_count) memcpy(bigger, l.attached, sizeof(Attached) * size_t(l.attached_count));
  gl_free(l.attached);
  l.attached = bigger;
  l.attached_room = room;
  return true;
}

// A copy of the bytes under index k, with four zero bytes after it.
bool attach(Lists &l, int32_t k, const uint8_t *bytes, int32_t length) {
  int32_t group = l.kind[k] == IGNORED ? -1 : l.group[k];
  if (l.kind[k] != IGNORED && group < 0) return true;
  if (!grow_attached(l)) return false;
  char *copy = static_cast<char *>(trie_zeroed(size_t(length) + ZERO_END));
  if (!copy) return false;
  memcpy(copy, bytes, size_t(length));
  l.attached[l.attached_count++] = {group, copy};
  return true;
}

bool fail(Lists &l, int32_t error) {
  l.failure = error;
  return false;
}

// The bytes of a run of code values through the collation trie.
bool attach_codes(Lists &l, int32_t k, const GlWchar *codes, int32_t count) {
  uint8_t bytes[UNIT_BYTES];
  int32_t length = 0;
  for (int32_t i = 0; i < count; i++) {
    int32_t n = collate_code_bytes(l.ctx->collate_trie, codes[i], bytes + length);
    if (n == 0) return fail(l, GL_ERR_ILLEGAL_CHAR);
    length += n;
  }
  return attach(l, k, bytes, length) || fail(l, GL_ERR_NO_MEMORY);
}

bool attach_char(void *state, const uint8_t *bytes, int32_t length, uint16_t value) {
  Lists &l = *static_cast<Lists *>(state);
  return attach(l, value, bytes, length) || fail(l, GL_ERR_NO_MEMORY);
}

bool attach_all(Lists &l) {
  const LocaleContext *ctx = l.ctx;
  for (int32_t i = 0; i < ctx->element_count; i++) {
    const CollatingElement &e = ctx->elements[i];
    if (!attach_codes(l, e.weight_index, e.codes, e.count)) return false;
  }
  // Each sequence once, under the first pure expansion that names it.
  for (int32_t k = 0; k < l.entries; k++) {
    if (l.kind[k] != PLAIN || !pure_expansion(ctx, k)) continue;
    int32_t sequence = weight(ctx, 0, k) & GL_WEIGHT_VALUE;
    bool first = true;
    for (int32_t j = 0; j < k && first; j++)
      first = !(l.kind[j] == PLAIN && pure_expansion(ctx, j) &&
                (weight(ctx, 0, j) & GL_WEIGHT_VALUE) == sequence);
    const WeightSequence &s = ctx->expansions[sequence];
    if (first && !attach_codes(l, k, s.codes, s.count)) return false;
  }
  return collate_trie_each(ctx->collate_trie, attach_char, &l);
}

bool publish_ignorables(Lists &l) {
  if (l.ignorable_count == 0) return true;
  int32_t count = 0;
  for (int32_t i = 0; i < l.attached_count; i++) count += l.attached[i].group < 0;
  char **list = static_cast<char **>(trie_zeroed(sizeof(char *) * (size_t(count) + 1)));
  if (!list) return false;
  count = 0;
  for (int32_t i = 0; i < l.attached_count; i++) {
    if (l.attached[i].group >= 0) continue;
    list[count++] = l.attached[i].text;
    l.attached[i].text = nullptr;
  }
  l.ctx->ignorables = list;
  return true;
}

// Group by group, every text but the last paired with the last.
bool publish_equivalents(Lists &l) {
  int32_t *last = l.order;  // per group: its last attached entry, or -1
  int32_t pairs = 0;
  for (int32_t g = 0; g < l.groups; g++) last[g] = -1;
  for (int32_t i = 0; i < l.attached_count; i++) {
    int32_t g = l.attached[i].group;
    if (g < 0) continue;
    pairs += last[g] >= 0;
    last[g] = i;
  }
  if (pairs == 0) return true;
  EquivalentPair *list =
      static_cast<EquivalentPair *>(trie_zeroed(sizeof(EquivalentPair) * (size_t(pairs) + 1)));
  if (!list) return false;
  int32_t n = 0;
  for (int32_t g = 0; g < l.groups; g++) {
    if (last[g] < 0) continue;
    for (int32_t i = 0; i < last[g]; i++) {
      if (l.attached[i].group != g) continue;
      list[n++] = {l.attached[i].text, l.attached[last[g]].text};
      l.attached[i].text = nullptr;
    }
    if (n > 0 && list[n - 1].representative == l.attached[last[g]].text)
      l.attached[last[g]].text = nullptr;
  }
  l.ctx->equivalents = list;
  return true;
}

void free_lists(Lists &l) {
  for (int32_t i = 0; i < l.attached_count; i++) gl_free(l.attached[i].text);
  gl_free(l.attached);
  gl_free(l.kind);
  gl_free(l.group);
  gl_free(l.order);
}

}  // namespace

int gl_build_collate_lists(LocaleContext *ctx) {
  Lists l{};
  l.ctx = ctx;
  l.entries = ctx->max_weight_index + 1;
  if (ctx->collate_levels == 0) return 0;
  l.kind = static_cast<uint8_t *>(gl_mem_alloc(size_t(l.entries)));
  l.group = static_cast<int32_t *>(gl_mem_alloc(sizeof(int32_t) * size_t(l.entries)));
  l.order = static_cast<int32_t *>(gl_mem_alloc(sizeof(int32_t) * size_t(l.entries)));
  bool ok = l.kind && l.group && l.order;
  if (ok) make_groups(l);
  if (ok && (l.ignorable_count > 0 || l.groups > 0)) {
    ok = attach_all(l) && (publish_ignorables(l) || fail(l, GL_ERR_NO_MEMORY)) &&
         (publish_equivalents(l) || fail(l, GL_ERR_NO_MEMORY));
  }
  if (!ok) gl_set_error(ctx, l.failure ? l.failure : GL_ERR_NO_MEMORY);
  free_lists(l);
  return ok ? 0 : -1;
}
