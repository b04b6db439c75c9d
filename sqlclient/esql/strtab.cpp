/*
 * Keeps records by name in a chained hash table that owns its buckets and entries but not the
 * records: removing hands the record back, and freeing the table leaves the records alone. Finding
 * and removing share one search, which yields the link that points at the entry, so it can be
 * unhooked without its predecessor. New entries go to the head of their chain, so of two records
 * with equal names the later is found first, and removing it uncovers the earlier. Names are read
 * from the records on each search and must stay unchanged while entered.
 */
#include "sqlclient/esql/strtab.h"

#include <cstdint>

#include "foundation/memory.h"
#include "sqlclient/assoc/oslib_string.h"

namespace {

// A 16-bit hash that folds each high nibble back into the low bits.
unsigned bucket_of(const StringTable *table, const char *name) {
  uint16_t h = 0;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(name); *p != 0; ++p) {
    // "ABC" runs through 0x41 and 0x452 to 0x4563, whose high nibble is then folded in to give
    // 0x523.
    h = static_cast<uint16_t>((h << 4) + *p);
    const uint16_t g = h & 0xF000;
    if (g != 0) h = static_cast<uint16_t>(h ^ (g >> 8) ^ g);
  }
  return h % static_cast<unsigned>(table->bucket_count);
}

// The link that points at the first entry of that name, or null.
StringEntry **find_link(const StringTable *table, const char *name) {
  StringEntry **link = &table->buckets[bucket_of(table, name)];
  for (; *link != nullptr; link = &(*link)->next)
    if (cli_strcmp((*link)->record->name, name) == 0) return link;
  return nullptr;
}

}  // namespace

StringTable *strtab_new(int buckets) {
  // bucket_of divides by the count, so 0 is refused.
  if (buckets <= 0) return nullptr;
  auto *table = static_cast<StringTable *>(mem_alloc_zero_quiet(sizeof(StringTable)));
  if (table == nullptr) return nullptr;
  table->buckets = static_cast<StringEntry **>(
      mem_alloc_zero_quiet(sizeof(StringEntry *) * static_cast<size_t>(buckets)));
  if (table->buckets == nullptr) {
    mem_free_and_null(&table);
    return nullptr;
  }
  table->bucket_count = buckets;
  return table;
}

int strtab_add(StringTable *table, StringRecord *record) {
  if (table == nullptr || record == nullptr || record->name == nullptr) return 0;
  auto *entry = static_cast<StringEntry *>(mem_alloc_zero_quiet(sizeof(StringEntry)));
  if (entry == nullptr) return 0;
  StringEntry **head = &table->buckets[bucket_of(table, record->name)];
  entry->record = record;
  entry->next = *head;
  *head = entry;
  return 1;
}

StringRecord *strtab_find(const StringTable *table, const char *name) {
  if (table == nullptr || name == nullptr) return nullptr;
  StringEntry **link = find_link(table, name);
  return link != nullptr ? (*link)->record : nullptr;
}

StringRecord *strtab_remove(StringTable *table, const char *name) {
  if (table == nullptr || name == nullptr) return nullptr;
  StringEntry **link = find_link(table, name);
  if (link == nullptr) return nullptr;
  StringEntry *entry = *link;
  StringRecord *record = entry->record;
  *link = entry->next;
  mem_free_and_null(&entry);
  return record;
}

void strtab_free(StringTable *table) {
  if (table == nullptr) return;
  for (int i = 0; i < table->bucket_count; ++i) {
    StringEntry *entry = table->buckets[i];
    while (entry != nullptr) {
      // Read before the entry that holds it is freed.
      StringEntry *next = entry->next;
      mem_free_and_null(&entry);
      entry = next;
    }
  }
  mem_free_and_null(&table->buckets);
  mem_free_and_null(&table);
}
