// The collation trie's characters in order, and code values turned back
// into the bytes of their characters.
#ifndef VORLA_LOCALE_COLLATE_TRIE_WALK_H
#define VORLA_LOCALE_COLLATE_TRIE_WALK_H

#include <cstdint>

#include "locale/trie.h"

// Called with a character's bytes and its 16-bit value; false stops.
typedef bool (*CollateCharVisit)(void *state, const uint8_t *bytes, int32_t length, uint16_t value);

// Visits every character of the trie, depth first in increasing byte
// order. True when every visit returned true.
bool collate_trie_each(const ByteTrie *trie, CollateCharVisit visit, void *state);

// The bytes of code value `code`, most significant first, as many as the
// larger of the trie's shortest character and the bytes the value needs,
// into `bytes` (room for TRIE_MAX_KEY). Their count, or 0 when they are no
// character of the trie.
int32_t collate_code_bytes(const ByteTrie *trie, uint32_t code, uint8_t *bytes);

#endif
