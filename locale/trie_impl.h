// What the trie modules share: node tables and the trie's life.
#ifndef VORLA_LOCALE_TRIE_IMPL_H
#define VORLA_LOCALE_TRIE_IMPL_H

#include <cstdint>

#include "locale/trie.h"

enum { TRIE_TABLE_ENTRIES = 256 };

// A zeroed block of `size` bytes, or null.
void *trie_zeroed(size_t size);
// A new value block: 256 slots, each holding the default value.
uint8_t *trie_new_value_block(const ByteTrie *trie);
// Bytes of a value block: 256 slots of 1 << slot_shift bytes.
size_t trie_value_block_bytes(const ByteTrie *trie);
// The slot of byte `b` in `node`, or the default value.
const uint8_t *trie_node_value(const ByteTrie *trie, const TrieNode *node, int b);
// Frees what a node owns below it (the node record itself is its parent's).
void trie_free_node(const ByteTrie *trie, TrieNode *node);

#endif
