// Code-set byte tries: every character of a code set, as its sequence of
// one to four bytes, mapped to a fixed-size value (class mask, weight
// index, case index, target character). A trie is also the library's model
// of a multibyte code set: where a character ends and whether bytes are
// one at all.
#ifndef VORLA_LOCALE_TRIE_H
#define VORLA_LOCALE_TRIE_H

#include <cstdint>
#include <cstdio>

// Entry types of a node's type table: no character has this prefix, more
// bytes follow, a character ends with this byte. Stored in objects.
enum TrieEntryType : uint8_t {
  TRIE_NONE = 0,
  TRIE_MORE = 1,
  TRIE_END = 4,
};

enum TrieFlags : int32_t {
  TRIE_MARK_ENDS = 1,  // insertion marks each key's final byte as an end
  TRIE_SHARED = 2,     // nodes share their type tables and value blocks
};

enum { TRIE_MAX_KEY = 4, TRIE_MAX_VALUE_SIZE = 8 };

// One node per byte position reachable by a prefix. In the shared form
// `types` and `values` point into the trie's shared arrays (not owned);
// otherwise the node owns them. `child_index` and `children` are owned.
struct TrieNode {
  int32_t reserved;      // always 0
  int32_t child_count;   // entries of `types` equal to TRIE_MORE
  int32_t type_index;    // shared form: index into shared_type_tables, else -1
  int32_t value_index;   // shared form: index into shared_value_blocks, else -1
  uint8_t *types;        // 256 entries, or null (no character goes on here)
  uint8_t *child_index;  // 256 entries: index into `children` per TRIE_MORE byte
  uint8_t *values;       // 256 slots of 1 << slot_shift bytes; null: default
  TrieNode *children;    // child_count nodes
};

struct ByteTrie {
  uint32_t value_size;        // bytes of one value, 1 to TRIE_MAX_VALUE_SIZE
  int32_t max_key_len;        // longest character in bytes (0 when empty)
  int32_t min_key_len;        // shortest character in bytes (4 when empty)
  int32_t flags;              // TrieFlags
  int32_t value_block_count;  // value blocks allocated or shared
  int32_t type_table_count;   // type tables allocated or shared
  int32_t index_table_count;  // child index tables allocated
  int32_t read_error;         // 0, or 21 / 3 after a failed read
  TrieNode root;
  uint8_t *default_value;  // value_size bytes
  int32_t slot_shift;      // smallest s with 2^s >= value_size
  uint8_t **shared_type_tables;
  uint8_t **shared_value_blocks;
  int32_t *shared_child_counts;  // TRIE_MORE entries of each shared type table
};

// Reads one value of `value_size` bytes into `dest` in a section's text
// form; returns 0, or -1 when the text cannot be read.
typedef int (*TrieValueReader)(FILE *stream, void *dest, uint32_t value_size);

// A new empty trie whose root holds an empty type table; `default_value`
// (value_size bytes, copied) may be null for zeros. Null when memory runs
// out or the value size is not 1 to TRIE_MAX_VALUE_SIZE. Free with
// gl_trie_free.
ByteTrie *gl_trie_create(uint32_t value_size, int32_t flags, const void *default_value);
// Frees the trie, its nodes and (shared form) its shared tables once. Null
// is ignored.
void gl_trie_free(ByteTrie *trie);

// Reads the text form into an empty trie made by gl_trie_create. Keys
// longer than `max_key_allowed` give read_error 21; any malformed or
// hostile text gives read_error 3 (refused before any write out of bounds
// or any allocation the file's size cannot justify). Returns 0 or -1.
int gl_trie_read(FILE *stream, ByteTrie *trie, int32_t max_key_allowed, TrieValueReader reader);
// Reads a 16-bit value written as four hexadecimal digits (class masks,
// weight and case indexes).
int gl_trie_read_hex4(FILE *stream, void *dest, uint32_t value_size);

int32_t gl_trie_max_len(const ByteTrie *trie);
int32_t gl_trie_min_len(const ByteTrie *trie);
int32_t gl_trie_error(const ByteTrie *trie);

// Lookups. `record` is the context or conversion on whose behalf the walk
// runs; failures store 1 (no character) or 7 (the count ends inside a
// character, or n <= 0) through gl_errno_ptr. Value addresses stay valid
// while the trie lives.
int32_t gl_trie_char_len(const uint8_t *bytes, const ByteTrie *trie, void *record);
const void *gl_trie_walk(const uint8_t *bytes, const ByteTrie *trie, void *record);
const void *gl_trie_walk_len(const uint8_t *bytes, const ByteTrie *trie, int32_t *length,
                             void *record);
const void *gl_trie_walk_n(const uint8_t *bytes, const ByteTrie *trie, int32_t n, void *record);
const void *gl_trie_walk_n_len(const uint8_t *bytes, const ByteTrie *trie, int32_t n,
                               int32_t *length, void *record);
// The two-byte character whose bytes arrive second byte first; 7 when n < 2.
const void *gl_trie_lookup_swapped2(const uint8_t *bytes, const ByteTrie *trie, int32_t n,
                                    void *record);
// The character whose bytes, most significant first, make `wide`.
const void *gl_trie_lookup_wc(void *record, uint32_t wide, const ByteTrie *trie);

#endif
