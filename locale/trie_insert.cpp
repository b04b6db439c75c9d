// Building a byte trie in memory, key by key, for the object generator.
#include <cstring>

#include "locale/frame.h"
#include "locale/trie_impl.h"
#include "locale/trie_write.h"

namespace {

// Adds a child for byte `b` of `node`; returns it, or null.
TrieNode *add_child(ByteTrie *trie, TrieNode *node, int b) {
  // The index table is made with the first child, so nodes whose characters all end here do
  // without one.
  if (!node->child_index) {
    node->child_index = static_cast<uint8_t *>(trie_zeroed(TRIE_TABLE_ENTRIES));
    if (!node->child_index) return nullptr;
    trie->index_table_count++;
  }
  size_t count = size_t(node->child_count);
  // The array grows by one record through a copy, so earlier pointers to this node's children
  // become stale. Both blocks are obtained before the node changes, and a failure keeps its
  // existing children.
  TrieNode *children = static_cast<TrieNode *>(trie_zeroed(sizeof(TrieNode) * (count + 1)));
  uint8_t *types = static_cast<uint8_t *>(trie_zeroed(TRIE_TABLE_ENTRIES));
  if (!children || !types) {
    gl_free(children);
    gl_free(types);
    return nullptr;
  }
  if (count) memcpy(children, node->children, sizeof(TrieNode) * count);
  gl_free(node->children);
  node->children = children;
  TrieNode *child = &children[count];
  child->type_index = -1;
  child->value_index = -1;
  child->types = types;
  trie->type_table_count++;
  node->types[b] = TRIE_MORE;
  // A byte gets at most one child, so the index stays within 0 to 255 and fits.
  node->child_index[b] = static_cast<uint8_t>(count);
  node->child_count++;
  return child;
}

// A default value needs no block while the node has none. Once a block exists, every value is
// written, defaults included.
int set_value(ByteTrie *trie, TrieNode *node, int b, const void *value) {
  if (!node->values) {
    if (memcmp(value, trie->default_value, trie->value_size) == 0) return 0;
    node->values = trie_new_value_block(trie);
    if (!node->values) return -1;
    trie->value_block_count++;
  }
  memcpy(node->values + (size_t(b) << trie->slot_shift), value, trie->value_size);
  return 0;
}

}  // namespace

// For A4 A2, the loop finds or adds the root's child for A4, and A2 is then marked as an end
// there. Inserting the same key again replaces its value.
int gl_trie_insert(ByteTrie *trie, const uint8_t *key, int32_t length, const void *value) {
  if (length < 1 || length > TRIE_MAX_KEY || (trie->flags & TRIE_SHARED)) return -1;
  TrieNode *node = &trie->root;
  for (int32_t i = 0; i + 1 < length; i++) {
    int b = key[i];
    if (node->types[b] == TRIE_END) return -1;
    if (node->types[b] == TRIE_MORE) {
      node = &node->children[node->child_index[b]];
    } else if (!(node = add_child(trie, node, b))) {
      return -1;
    }
  }
  int last = key[length - 1];
  if (node->types[last] == TRIE_MORE) return -1;
  if (set_value(trie, node, last, value) != 0) return -1;
  // The end is marked only after the value is stored, so a failed allocation adds no character.
  node->types[last] = TRIE_END;
  if (length > trie->max_key_len) trie->max_key_len = length;
  if (length < trie->min_key_len) trie->min_key_len = length;
  return 0;
}
