// The compiled form of a collation definition and its compiler, shared by
// the loading of definitions and the comparison of texts.
#ifndef VORLA_FOUNDATION_COLLATE_TABLE_H
#define VORLA_FOUNDATION_COLLATE_TABLE_H

#include <cstdint>

#include "foundation/pstring.h"

// Values of the kind area below the primary weights.
enum CollationKind : uint8_t {
  COLLATE_IGNORABLE = 0,       // or not yet assigned (link 0)
  COLLATE_EXPANDS_AFTER = 1,   // sorts after its expansion at the secondary level
  COLLATE_EXPANDS_BEFORE = 2,  // sorts before it
  COLLATE_CONTRACTION = 3,     // starts contractions: link is its trie node
  COLLATE_FIRST_PRIMARY = 4,
};

// Byte links address this many bytes of nodes and expansion lists.
constexpr int COLLATE_NODE_AREA = 256;

// Trie node: [primary, secondary, child character, child node, next
// sibling slot]; sibling slot: [character, child node, next slot].
enum { NODE_PRIMARY, NODE_SECONDARY, NODE_CHILD_CHAR, NODE_CHILD, NODE_NEXT_SLOT, NODE_SIZE };
enum { SLOT_CHAR, SLOT_CHILD, SLOT_NEXT, SLOT_SIZE };

// 1024 bytes: the kind and link of every character, then the node area.
struct CollationTable {
  uint8_t kind[256];
  uint8_t link[256];
  uint8_t nodes[512];  // only the first COLLATE_NODE_AREA bytes are addressed
};

// Compiles the definition `lines` (`count` of them; null or empty lines
// are skipped) into *table. 1; 0 with error 906 (line and column) posted.
int collate_compile(LenString *const *lines, int count, CollationTable *table);

// The trie node the child `c` of `node` leads to, 0 when none.
int collate_trie_child(const CollationTable *table, int node, uint8_t c);

#endif
