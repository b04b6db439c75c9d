// The storing archive's maps: an open-addressing hash table from a full
// address (an object's or a class record's) to the index stored for it.
// Indices are handed out in order of first appearance, so the keys sit in
// one block in that order, each at its index, and the table's slots hold
// an index into it and a tag of the key: a small table whose new pages
// cost little, where a probe passes other keys without reading them. Keys
// are never removed one by one; the table is cleared whole.
//
// Addresses met in a row mostly lie near one another (objects made one
// after another), so the home slot keeps their order: a walk over a graph
// touches the slots almost in sequence, and the keys a probe compares are
// the recent ones.
#ifndef VORLA_VT_BASE_HASH_TABLE_H
#define VORLA_VT_BASE_HASH_TABLE_H

#include <cstdint>

struct VtHashSlot {
  int32_t index;  // into the keys, or -1 when free
  uint32_t tag;   // the key's low bits above the alignment
};

class VtHashTable {
 public:
  VtHashTable() : slots(nullptr), keys(nullptr), capacity(0), count(0), keyCapacity(0) {}
  VtHashTable(const VtHashTable &) = delete;
  VtHashTable &operator=(const VtHashTable &) = delete;
  ~VtHashTable() { Clear(); }

  // The key's index when it is present (`added` false); else the key is
  // added with the next index, the count before it (`added` true). 0, or
  // 1100 when the table cannot grow.
  int FindOrAdd(uint64_t key, int32_t *index, bool *added);
  // Frees the blocks; the table is empty.
  void Clear();
  int Count() const { return count; }

 private:
  uint32_t Probe(uint64_t key) const;
  int Grow();

  VtHashSlot *slots;
  uint64_t *keys;  // by index
  int capacity;    // slots: a power of two, or 0
  int count;
  int keyCapacity;
};

#endif
