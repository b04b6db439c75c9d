// Creating and freeing byte tries, and their plain queries.
#include <cstring>

#include "locale/frame.h"
#include "locale/trie_impl.h"

namespace {

// Slots are powers of two so that a byte's slot is found by shifting. Sizes 1, 2, 3 and 5 give
// shifts 0, 1, 2 and 3. The size must be within the range gl_trie_create checks.
int32_t slot_shift_for(uint32_t value_size) {
  int32_t shift = 0;
  while ((1u << shift) < value_size) shift++;
  return shift;
}

void free_shared_tables(ByteTrie *trie) {
  if (trie->shared_type_tables) {
    for (int32_t i = 0; i < trie->type_table_count; i++) gl_free(trie->shared_type_tables[i]);
  }
  if (trie->shared_value_blocks) {
    for (int32_t i = 0; i < trie->value_block_count; i++) gl_free(trie->shared_value_blocks[i]);
  }
  gl_free(trie->shared_type_tables);
  gl_free(trie->shared_value_blocks);
  gl_free(trie->shared_child_counts);
}

}  // namespace

void *trie_zeroed(size_t size) {
  void *block = gl_mem_alloc(size);
  if (block) memset(block, 0, size);
  return block;
}

// Two-byte values take 512 bytes; three-byte values take 1024, since their slots are rounded up to
// four.
size_t trie_value_block_bytes(const ByteTrie *trie) {
  return size_t{TRIE_TABLE_ENTRIES} << trie->slot_shift;
}

// Every slot starts as the default because characters stored while the node had no block relied on
// it, and they must keep that value once the block exists.
uint8_t *trie_new_value_block(const ByteTrie *trie) {
  uint8_t *block = static_cast<uint8_t *>(trie_zeroed(trie_value_block_bytes(trie)));
  if (!block) return nullptr;
  for (int b = 0; b < TRIE_TABLE_ENTRIES; b++) {
    memcpy(block + (size_t(b) << trie->slot_shift), trie->default_value, trie->value_size);
  }
  return block;
}

const uint8_t *trie_node_value(const ByteTrie *trie, const TrieNode *node, int b) {
  if (!node->values) return trie->default_value;
  return node->values + (size_t(b) << trie->slot_shift);
}

// Children are emptied before the array holding their records is freed. The cleared fields leave
// an empty node in which no character goes on.
void trie_free_node(const ByteTrie *trie, TrieNode *node) {
  if (node->children) {
    for (int32_t i = 0; i < node->child_count; i++) trie_free_node(trie, &node->children[i]);
  }
  gl_free(node->children);
  gl_free(node->child_index);
  // In the shared form the tables belong to the trie's shared arrays.
  if (!(trie->flags & TRIE_SHARED)) {
    gl_free(node->types);
    gl_free(node->values);
  }
  node->children = nullptr;
  node->child_index = nullptr;
  node->types = nullptr;
  node->values = nullptr;
  node->child_count = 0;
}

ByteTrie *gl_trie_create(uint32_t value_size, int32_t flags, const void *default_value) {
  if (value_size < 1 || value_size > TRIE_MAX_VALUE_SIZE) return nullptr;
  ByteTrie *trie = static_cast<ByteTrie *>(trie_zeroed(sizeof(ByteTrie)));
  if (!trie) return nullptr;
  trie->value_size = value_size;
  trie->max_key_len = 0;
  // The shortest length starts at the maximum, and the longest at 0, so the first inserted key
  // sets both.
  trie->min_key_len = TRIE_MAX_KEY;
  // A trie is built in the tree form; only a reader makes it shared.
  trie->flags = flags & ~TRIE_SHARED;
  trie->slot_shift = slot_shift_for(value_size);
  trie->root.type_index = -1;
  trie->root.value_index = -1;
  trie->default_value = static_cast<uint8_t *>(trie_zeroed(value_size));
  trie->root.types = static_cast<uint8_t *>(trie_zeroed(TRIE_TABLE_ENTRIES));
  // Both blocks are requested before this one check, so a single path cleans up whichever
  // succeeded.
  if (!trie->default_value || !trie->root.types) {
    gl_free(trie->default_value);
    gl_free(trie->root.types);
    gl_free(trie);
    return nullptr;
  }
  if (default_value) memcpy(trie->default_value, default_value, value_size);
  // The root's own type table is the first one counted.
  trie->type_table_count = 1;
  return trie;
}

// Nodes go first, while the flags still tell whether they own their tables; the shared tables are
// then freed once.
void gl_trie_free(ByteTrie *trie) {
  if (!trie) return;
  trie_free_node(trie, &trie->root);
  if (trie->flags & TRIE_SHARED) free_shared_tables(trie);
  gl_free(trie->default_value);
  gl_free(trie);
}

int32_t gl_trie_max_len(const ByteTrie *trie) { return trie->max_key_len; }
int32_t gl_trie_min_len(const ByteTrie *trie) { return trie->min_key_len; }
int32_t gl_trie_error(const ByteTrie *trie) { return trie->read_error; }
