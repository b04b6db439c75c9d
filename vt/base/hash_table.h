// The storing archive's maps: an open-addressing hash table from a full
// address (an object's or a class record's) to the index stored for it.
// Indices are handed out in order of first appearance, so the keys sit in
// that order, each at its index, in blocks of a fixed size that never
// move (growing copies no key, and blocks of this size come back from the
// allocator's free lists rather than as new pages), and the table's slots
// hold only an index into them: a table of four bytes a slot, of which a
// probe reads few lines. A zero slot is free. Keys are never removed one
// by one; the table is cleared whole.
//
// Addresses met in a row mostly lie near one another (objects made one
// after another), so the home slot keeps their order: a walk over a graph
// touches the slots almost in sequence, and the keys a probe compares are
// the recent ones.
#ifndef VORLA_VT_BASE_HASH_TABLE_H
#define VORLA_VT_BASE_HASH_TABLE_H

#include <cstdint>

#include "vt/base/status.h"

class VtHashTable {
 public:
  VtHashTable() : slots(nullptr), keyBlocks(nullptr), keyBlockCount(0), capacity(0), count(0) {}
  VtHashTable(const VtHashTable &) = delete;
  VtHashTable &operator=(const VtHashTable &) = delete;
  ~VtHashTable() { Clear(); }

  // The key's index when it is present (`added` false); else the key is
  // added with the next index, the count before it (`added` true). 0, or
  // VT_NO_MEMORY when the table cannot grow.
  int FindOrAdd(uint64_t key, int32_t *index, bool *added) {
    if (capacity > 0) {
      const uint32_t at = Probe(key);
      if (slots[at] != 0) {
        *index = slots[at] - 1;
        *added = false;
        return VT_OK;
      }
      // At most a quarter full: objects lie packed in the objects' pool,
      // so the homes of a region's neighbours fill every other slot or
      // more, and two regions overlaid in a half-full table chain long.
      if ((count + 1) * 4 <= capacity) {
        *index = Insert(at, key);
        *added = true;
        return VT_OK;
      }
    }
    return GrowAndAdd(key, index, added);
  }
  // Frees the blocks; the table is empty.
  void Clear();
  int Count() const { return count; }

 private:
  // Blocks are 16-byte aligned: the bits above those give the slot, and
  // the number of the 16 MB region, spread, moves far regions apart.
  static uint32_t Home(uint64_t key, uint32_t mask) {
    return static_cast<uint32_t>((key >> 4) + (key >> 24) * 0x9e3779b97f4a7c15ULL) & mask;
  }
  // The slot holding the key's index, or the free one where it would go.
  uint32_t Probe(uint64_t key) const {
    const auto mask = static_cast<uint32_t>(capacity - 1);
    uint32_t at = Home(key, mask);
    while (slots[at] != 0 && Key(slots[at] - 1) != key) {
      at = (at + 1) & mask;
    }
    return at;
  }
  int32_t Insert(uint32_t at, uint64_t key) {
    keyBlocks[count >> kKeyBlockBits][count & (kKeyBlockSize - 1)] = key;
    slots[at] = count + 1;
    return count++;
  }
  uint64_t Key(int32_t index) const {
    return keyBlocks[index >> kKeyBlockBits][index & (kKeyBlockSize - 1)];
  }
  int GrowAndAdd(uint64_t key, int32_t *index, bool *added);
  int Grow();
  bool AddKeyBlocks(int keysWanted);

  static constexpr int kKeyBlockBits = 10;
  static constexpr int kKeyBlockSize = 1 << kKeyBlockBits;

  int32_t *slots;        // the index + 1 of a key, or 0 when free
  uint64_t **keyBlocks;  // the keys by index
  int keyBlockCount;
  int capacity;  // slots: a power of two, or 0
  int count;
};

#endif
