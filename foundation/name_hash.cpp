/*
 * Chains the callers' entries into buckets chosen by a hash of the case-folded key. Lookup and
 * removal share one search, which yields the link pointing at the match, so an entry at the head
 * of a bucket is unlinked like any other. The bucket array is made by the first insertion;
 * searches before that find nothing.
 */
#include "foundation/name_hash.h"

#include "foundation/chartables.h"
#include "foundation/memory.h"

namespace {

constexpr uint16_t kBuckets = 256;

// h = (h x 2) XOR upper-case(c) over the key from its last character, so
// keys equal without regard to case share a bucket.
unsigned bucket_of(const NameHashTable *table, const LenString *key) {
  // For the key "ab", h is 66 ('B'), then 132 XOR 65 = 197, so bucket 197.
  unsigned h = 0;
  for (int i = key[0]; i >= 1; i--) h = (h * 2) ^ UpperCaseTable[key[i]];
  // With 256 buckets only the low eight bits of h count, so characters after the eighth do not
  // affect the choice.
  return h % table->bucket_count;
}

// The link that points at the key's entry, or null.
NameHashEntry **link_of(const NameHashTable *table, const LenString *key) {
  // Must precede bucket_of: bucket_count is set only together with the buckets, and the modulo
  // needs it nonzero.
  if (table == nullptr || table->buckets == nullptr || key == nullptr) return nullptr;
  NameHashEntry **link = &table->buckets[bucket_of(table, key)];
  while (*link != nullptr && pstr_compare_nocase((*link)->key, key) != 0) link = &(*link)->next;
  return *link != nullptr ? link : nullptr;
}

}  // namespace

int hash_table_insert(NameHashTable *table, NameHashEntry *entry) {
  if (table == nullptr || entry == nullptr || entry->key == nullptr) return 0;
  if (table->buckets == nullptr) {
    table->buckets =
        static_cast<NameHashEntry **>(mem_alloc_zero(kBuckets * sizeof(NameHashEntry *)));
    if (table->buckets == nullptr) return 0;
    table->bucket_count = kBuckets;
  }
  NameHashEntry **head = &table->buckets[bucket_of(table, entry->key)];
  // An older entry with an equal key stays in the chain, hidden until this one is removed.
  entry->next = *head;
  *head = entry;
  table->entry_count++;
  return 1;
}

NameHashEntry *hash_table_find(const NameHashTable *table, const LenString *key) {
  NameHashEntry **link = link_of(table, key);
  return link != nullptr ? *link : nullptr;
}

NameHashEntry *hash_table_remove(NameHashTable *table, const LenString *key) {
  NameHashEntry **link = link_of(table, key);
  if (link == nullptr) return nullptr;
  NameHashEntry *entry = *link;
  *link = entry->next;
  entry->next = nullptr;
  table->entry_count--;
  return entry;
}

const LenString **hash_table_values(const NameHashTable *table, int32_t *out_count) {
  const uint32_t count = table != nullptr ? table->entry_count : 0;
  // The extra zeroed slot is the closing null, and keeps the request above zero bytes for an empty
  // table.
  auto **keys = static_cast<const LenString **>(mem_alloc_zero((count + 1) * sizeof(LenString *)));
  if (keys == nullptr) {
    *out_count = -1;
    return nullptr;
  }
  uint32_t n = 0;
  // The test of count also keeps a null table from being dereferenced.
  for (unsigned b = 0; count != 0 && b < table->bucket_count; b++) {
    for (const NameHashEntry *e = table->buckets[b]; e != nullptr && n < count; e = e->next) {
      // The pointers are the entries' own keys, not copies, so they last only as long as those
      // keys.
      keys[n++] = e->key;
    }
  }
  *out_count = static_cast<int32_t>(n);
  return keys;
}
