// A small table of entries keyed by name, without regard to case: 256
// buckets made on the first insertion, each a list with the newest entry
// first. The registry of named sounds and the named pictures keep their entries
// in one.
#ifndef VORLA_FOUNDATION_NAME_HASH_H
#define VORLA_FOUNDATION_NAME_HASH_H

#include <cstdint>

#include "foundation/pstring.h"

// The fields the table reads of an entry; the owner keeps its own data in
// `payload` and `second` and owns the key.
struct NameHashEntry {
  void *payload;
  LenString *key;
  void *second;
  NameHashEntry *next;  // the next entry of the same bucket
};

struct NameHashTable {
  NameHashEntry **buckets;  // owned; null until the first insertion
  uint16_t bucket_count;    // 256 once the buckets exist
  uint32_t entry_count;
};

// Puts `entry` at the head of its key's bucket (equal keys are not
// checked). 1, or 0 for a null table or when the buckets cannot be made
// (error 21).
int hash_table_insert(NameHashTable *table, NameHashEntry *entry);
// The newest entry whose key equals `key` without regard to case, or null.
NameHashEntry *hash_table_find(const NameHashTable *table, const LenString *key);
// Unlinks and answers the entry hash_table_find would give; the caller
// frees it. Null when there is none.
NameHashEntry *hash_table_remove(NameHashTable *table, const LenString *key);
// A new array (the caller frees it) of every entry's key, bucket by bucket,
// with a null after the last; *out_count gets the number of keys. A null
// table gives an empty array; when the array cannot be made (error 21) the
// result is null and *out_count -1.
const LenString **hash_table_values(const NameHashTable *table, int32_t *out_count);

#endif
