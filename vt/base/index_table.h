// The reading archive's maps: what each stored index stands for, in one
// memory block indexed by it. A writer hands indices out in order of
// first appearance, so the next new one is always the count; anything
// else is a damaged stream, which the archive refuses.
#ifndef VORLA_VT_BASE_INDEX_TABLE_H
#define VORLA_VT_BASE_INDEX_TABLE_H

#include <cstdint>

struct VtIndexEntry {
  void *value;
  int32_t extra;
};

class VtIndexTable {
 public:
  VtIndexTable() : entries(nullptr), capacity(0), count(0) {}
  VtIndexTable(const VtIndexTable &) = delete;
  VtIndexTable &operator=(const VtIndexTable &) = delete;
  ~VtIndexTable() { Clear(); }

  // The entry of a stored index, or null when it was not met yet.
  const VtIndexEntry *Find(int32_t index) const {
    return index >= 0 && index < count ? &entries[index] : nullptr;
  }
  // Adds the entry of the next index (the count). 0, or 1100.
  int Add(void *value, int32_t extra);
  // Frees the block; the table is empty.
  void Clear();
  int Count() const { return count; }
  const VtIndexEntry *Entries() const { return entries; }

 private:
  VtIndexEntry *entries;
  int capacity;
  int count;
};

#endif
