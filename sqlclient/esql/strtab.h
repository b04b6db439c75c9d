// Tables of records keyed by name, as the named descriptors are kept: a
// fixed number of buckets, each a list with the newest entry first. The
// records belong to the caller.
#ifndef VORLA_SQLCLIENT_ESQL_STRTAB_H
#define VORLA_SQLCLIENT_ESQL_STRTAB_H

struct StringRecord {
  const char *name;
  void *value;
};

struct StringEntry {
  StringEntry *next;
  StringRecord *record;
};

struct StringTable {
  int bucket_count;
  StringEntry **buckets;
};

// A table of `buckets` buckets; null when the count is not positive or
// memory fails.
StringTable *strtab_new(int buckets);
// 1, or 0 without a table or memory.
int strtab_add(StringTable *table, StringRecord *record);
StringRecord *strtab_find(const StringTable *table, const char *name);
// Unlinks the first record of that name and gives it back.
StringRecord *strtab_remove(StringTable *table, const char *name);
// Frees the entries and the table, not the records.
void strtab_free(StringTable *table);

#endif
