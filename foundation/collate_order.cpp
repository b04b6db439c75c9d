// Comparing two texts by the current collation table: primary weights
// first, then the first secondary difference (expansions included), then
// the first difference of ignorable characters.
#include "foundation/collate_order.h"

#include "foundation/collate.h"
#include "foundation/collate_table.h"

namespace {

struct Element {
  uint8_t primary;
  uint8_t secondary;
  bool ignorable;
  bool end;
};

// Where one text stands: its next character (1-based), and inside an
// expansion the node-area index of the expansion's next character.
struct TextCursor {
  const LenString *text;
  int pos;
  int expansion;  // 0: not inside one
  uint8_t expansion_kind;
  int sign;  // +1 for the first text, -1 for the second
};

struct Comparison {
  const CollationTable *table;
  int r1;  // first secondary difference
  int r2;  // first ignorable difference
};

Element own_weight(const CollationTable *t, uint8_t c) {
  const uint8_t kind = t->kind[c];
  if (kind == COLLATE_CONTRACTION) {
    const uint8_t *node = t->nodes + t->link[c];
    return {node[NODE_PRIMARY], node[NODE_SECONDARY], false, false};
  }
  if (kind == COLLATE_EXPANDS_AFTER || kind == COLLATE_EXPANDS_BEFORE) return {0, 0, false, false};
  return {kind, t->link[c], false, false};
}

// The longest contraction that starts with `c`, the character before the
// cursor; the cursor moves past its other characters.
Element contraction(const CollationTable *t, TextCursor *cur, uint8_t c) {
  int node = t->link[c];
  Element best = own_weight(t, c);
  for (int p = cur->pos; p <= cur->text[0] && cur->text[p] != 0; p++) {
    node = collate_trie_child(t, node, cur->text[p]);
    if (node == 0) break;
    const uint8_t *n = t->nodes + node;
    if (n[NODE_PRIMARY] != 0 || n[NODE_SECONDARY] != 0) {
      best = {n[NODE_PRIMARY], n[NODE_SECONDARY], false, false};
      cur->pos = p + 1;
    }
  }
  return best;
}

// The next weighted element of the text; elements without weight are
// passed, ignorables too once an ignorable difference is known.
Element next_element(Comparison *cmp, TextCursor *cur) {
  const CollationTable *t = cmp->table;
  for (;;) {
    Element e{};
    if (cur->expansion != 0) {
      const uint8_t c = cur->expansion < COLLATE_NODE_AREA ? t->nodes[cur->expansion] : 0;
      if (c == 0) {
        if (cmp->r1 == 0)
          cmp->r1 = (cur->expansion_kind == COLLATE_EXPANDS_AFTER ? 1 : -1) * cur->sign;
        cur->expansion = 0;
        continue;
      }
      cur->expansion++;
      e = own_weight(t, c);
    } else {
      while (cur->pos <= cur->text[0] && cur->text[cur->pos] == 0) cur->pos++;
      if (cur->pos > cur->text[0]) return {0, 0, false, true};
      const uint8_t c = cur->text[cur->pos++];
      const uint8_t kind = t->kind[c];
      if (kind == COLLATE_EXPANDS_AFTER || kind == COLLATE_EXPANDS_BEFORE) {
        cur->expansion = t->link[c];
        cur->expansion_kind = kind;
        continue;
      }
      e = kind == COLLATE_CONTRACTION ? contraction(t, cur, c) : own_weight(t, c);
    }
    if (e.primary != 0) return e;
    if (e.secondary == 0 || cmp->r2 != 0) continue;
    e.ignorable = true;
    return e;
  }
}

int by_codes(const LenString *a, const LenString *b) {
  const int n = a[0] < b[0] ? a[0] : b[0];
  for (int i = 1; i <= n; i++)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return a[0] == b[0] ? 0 : (a[0] < b[0] ? -1 : 1);
}

int sign_of(int difference) { return difference > 0 ? 1 : -1; }

}  // namespace

int collate_compare(const LenString *a, const LenString *b) {
  static const LenString empty[1] = {0};
  if (a == nullptr) a = empty;
  if (b == nullptr) b = empty;
  Comparison cmp{collate_current_table(), 0, 0};
  if (cmp.table == nullptr) return by_codes(a, b);
  const bool primary_only = collate_get_mode() < 0;
  TextCursor ca{a, 1, 0, 0, 1};
  TextCursor cb{b, 1, 0, 0, -1};
  Element ea = next_element(&cmp, &ca);
  Element eb = next_element(&cmp, &cb);
  for (;;) {
    if (ea.ignorable && eb.ignorable) {
      if (ea.secondary != eb.secondary) cmp.r2 = sign_of(ea.secondary - eb.secondary);
      ea = next_element(&cmp, &ca);
      eb = next_element(&cmp, &cb);
      continue;
    }
    if (ea.ignorable || eb.ignorable) {
      cmp.r2 = ea.ignorable ? 1 : -1;
      if (ea.ignorable)
        ea = next_element(&cmp, &ca);
      else
        eb = next_element(&cmp, &cb);
      continue;
    }
    if (ea.primary != eb.primary) return sign_of(ea.primary - eb.primary);
    if (ea.end && eb.end) return primary_only ? 0 : (cmp.r1 != 0 ? cmp.r1 : cmp.r2);
    if (cmp.r1 == 0 && ea.secondary != eb.secondary) cmp.r1 = sign_of(ea.secondary - eb.secondary);
    // Identical expansions make no difference: both leave them at once.
    if (ca.expansion != 0 && ca.expansion == cb.expansion) ca.expansion = cb.expansion = 0;
    ea = next_element(&cmp, &ca);
    eb = next_element(&cmp, &cb);
  }
}
