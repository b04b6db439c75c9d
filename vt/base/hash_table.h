// The archive's maps: an open-addressing hash table from 64-bit keys (an
// object's or a class record's full address when storing, a stored index
// when reading) to a word and an int, in one memory block. Keys are never
// removed one by one; the table is cleared whole.
#ifndef VORLA_VT_BASE_HASH_TABLE_H
#define VORLA_VT_BASE_HASH_TABLE_H

#include <cstdint>

struct VtHashEntry {
  uint64_t key;
  uintptr_t value;
  int32_t extra;
  bool used;
};

class VtHashTable {
 public:
  VtHashTable() : entries(nullptr), capacity(0), count(0) {}
  VtHashTable(const VtHashTable &) = delete;
  VtHashTable &operator=(const VtHashTable &) = delete;
  ~VtHashTable() { Clear(); }

  // The entry of the key, or null.
  const VtHashEntry *Find(uint64_t key) const;
  // Adds a key that is not present. 0, or 1100 when the table cannot grow.
  int Insert(uint64_t key, uintptr_t value, int32_t extra);
  // Frees the block; the table is empty.
  void Clear();
  int Count() const { return count; }
  // The entries' slots, for a walk over the used ones.
  const VtHashEntry *Slots() const { return entries; }
  int Capacity() const { return capacity; }

 private:
  int Grow();

  VtHashEntry *entries;
  int capacity;  // a power of two, or 0
  int count;
};

#endif
