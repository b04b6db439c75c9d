// The collation trie's characters in order, and code values turned back
// into the bytes of their characters.
#include "locale/collate_trie_walk.h"

#include <cstring>

#include "locale/trie_impl.h"

namespace {

// Reads the trie in two ways: collate_trie_each recurses through its branches and hands each
// complete character to a callback, while collate_code_bytes follows the one path a code value
// spells. The recursion builds keys in a single Visit buffer that later siblings overwrite, so a
// callback must copy bytes it wants to keep.
struct Visit {
  const ByteTrie *trie;
  CollateCharVisit visit;
  void *state;
  uint8_t bytes[TRIE_MAX_KEY];
};

bool each_below(Visit &v, const TrieNode *node, int32_t depth) {
  if (!node->types || depth >= TRIE_MAX_KEY) return true;
  for (int b = 0; b < TRIE_TABLE_ENTRIES; b++) {
    v.bytes[depth] = static_cast<uint8_t>(b);
    if (node->types[b] == TRIE_END) {
      uint16_t value;
      memcpy(&value, trie_node_value(v.trie, node, b), sizeof value);
      if (!v.visit(v.state, v.bytes, depth + 1, value)) return false;
    } else if (node->types[b] == TRIE_MORE &&
               !each_below(v, &node->children[node->child_index[b]], depth + 1)) {
      return false;
    }
  }
  return true;
}

int32_t bytes_needed(uint32_t code) {
  int32_t n = 1;
  while (n < TRIE_MAX_KEY && (code >> (8 * n)) != 0) n++;
  return n;
}

}  // namespace

bool collate_trie_each(const ByteTrie *trie, CollateCharVisit visit, void *state) {
  Visit v{trie, visit, state, {}};
  return each_below(v, &trie->root, 0);
}

int32_t collate_code_bytes(const ByteTrie *trie, uint32_t code, uint8_t *bytes) {
  int32_t n = bytes_needed(code);
  // Short values gain leading zero bytes: code 0xA1 in a trie whose shortest key is 2 becomes 00
  // A1.
  if (trie->min_key_len > n) n = trie->min_key_len;
  if (n > TRIE_MAX_KEY) return 0;
  const TrieNode *node = &trie->root;
  for (int32_t i = 0; i < n; i++) {
    uint8_t b = static_cast<uint8_t>(code >> (8 * (n - 1 - i)));
    bytes[i] = b;
    int type = node->types ? int{node->types[b]} : int{TRIE_NONE};
    // The last byte must complete a key; a mere prefix gives 0, with `bytes` already partly
    // written.
    if (i == n - 1) return type == TRIE_END ? n : 0;
    if (type != TRIE_MORE) return 0;
    node = &node->children[node->child_index[b]];
  }
  return 0;
}
