// Building tries and writing them in the text form that gl_trie_read
// takes: the locale object generator's side of the tries.
#ifndef VORLA_LOCALE_TRIE_WRITE_H
#define VORLA_LOCALE_TRIE_WRITE_H

#include <cstdint>
#include <cstdio>

#include "locale/trie.h"

// Writes one value of `value_size` bytes in a section's text form; returns
// 0, or -1 on a write failure.
typedef int (*TrieValueWriter)(FILE *stream, const void *value, uint32_t value_size);

// Maps the character `key` (1 to 4 bytes) to `value` (value_size bytes),
// making nodes as needed and updating the key lengths. A key that is a
// prefix of another character, or that another character prefixes, is
// refused. Returns 0, -1 when refused or out of memory. Tree form only.
int gl_trie_insert(ByteTrie *trie, const uint8_t *key, int32_t length, const void *value);

// Writes the trie's text form. `shared` selects the shared form, where
// identical type tables and value blocks are written once. A single-byte
// trie is first normalised so that every byte is a character. Returns 0,
// or -1 when the stream fails or memory runs out.
int gl_trie_write(FILE *stream, ByteTrie *trie, int shared, TrieValueWriter writer);
// Writes a 16-bit value as four hexadecimal digits.
int gl_trie_write_hex4(FILE *stream, const void *value, uint32_t value_size);

#endif
