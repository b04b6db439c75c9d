// The reading archive's maps: what each stored index stands for, by
// index. A writer hands indices out in order of first appearance, so the
// next new one is always the count; anything else is a damaged stream,
// which the archive refuses. The entries lie in blocks of a fixed size
// that never move: a growing table copies nothing, and its blocks come
// back from the objects' pool (vt/base/vt_memory.h), whose pages the last
// load already touched.
#ifndef VORLA_VT_BASE_INDEX_TABLE_H
#define VORLA_VT_BASE_INDEX_TABLE_H

#include <bit>
#include <cstdint>

#include "vt/base/block_list.h"
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"

template <typename Entry>
class VtIndexTable {
 public:
  VtIndexTable() : blocks(nullptr), blockCount(0), count(0) {}
  VtIndexTable(const VtIndexTable &) = delete;
  VtIndexTable &operator=(const VtIndexTable &) = delete;
  ~VtIndexTable() { Clear(); }

  // The entry of a stored index, or null when it was not met yet.
  const Entry *Find(int32_t index) const {
    return index >= 0 && index < count ? &At(index) : nullptr;
  }
  // The entry of an index below the count.
  const Entry &At(int32_t index) const {
    return blocks[index >> kBlockBits][index & (kBlockSize - 1)];
  }
  Entry &At(int32_t index) { return blocks[index >> kBlockBits][index & (kBlockSize - 1)]; }
  // Adds the entry of the next index (the count). 0, or VT_NO_MEMORY.
  int Add(const Entry &entry) {
    if (count == blockCount * kBlockSize && !AddBlock()) return VT_NO_MEMORY;
    blocks[count >> kBlockBits][count & (kBlockSize - 1)] = entry;
    count++;
    return VT_OK;
  }
  // Calls `visit` on each entry, the last added first, a block at a time.
  // What an entry's Address() points to is fetched a few entries ahead: a
  // large graph's objects lie where the allocator put them, beyond the
  // caches.
  template <typename Visit>
  void EachFromLast(Visit visit) const {
    for (int b = (count - 1) >> kBlockBits; b >= 0; b--) {
      const Entry *block = blocks[b];
      const int inBlock = count - (b << kBlockBits);
      for (int i = (inBlock < kBlockSize ? inBlock : kBlockSize) - 1; i >= 0; i--) {
        if (i >= kAhead) __builtin_prefetch(block[i - kAhead].Address(), 1);
        visit(block[i]);
      }
    }
  }
  // Frees the blocks; the table is empty. The first block goes back last,
  // so that the next table takes it first.
  void Clear() {
    for (int b = blockCount - 1; b >= 0; b--) vt_table_free(&blocks[b]);
    mem_free_and_null(&blocks);
    blockCount = 0;
    count = 0;
  }
  int Count() const { return count; }

 private:
  static constexpr int kBlockSize = static_cast<int>(VT_TABLE_BLOCK / sizeof(Entry));
  static constexpr int kBlockBits = std::countr_zero(static_cast<unsigned>(kBlockSize));
  static_assert(std::has_single_bit(static_cast<unsigned>(kBlockSize)));
  static constexpr int kAhead = 32;

  bool AddBlock() {
    auto *block = static_cast<Entry *>(vt_table_alloc());
    if (block == nullptr) return false;
    if (vt_block_list_append(&blocks, &blockCount, block)) return true;
    vt_table_free(&block);
    return false;
  }

  Entry **blocks;
  int blockCount;
  int count;
};

struct VtClassInfo;

// A class record a load met with its stored schema, and whether this build
// reads that schema: asked once, when the class is first met, so that a
// class header met before needs no load from the record.
struct VtClassEntry {
  VtClassInfo *record;
  int32_t schema;
  bool readable;
};

// The same map for a table of few entries read at every step, a load's
// class records: one array, so that an index finds its entry in one load
// where the blocks take two. It grows by doubling.
template <typename Entry>
class VtIndexArray {
 public:
  VtIndexArray() : entries(nullptr), capacity(0), count(0) {}
  VtIndexArray(const VtIndexArray &) = delete;
  VtIndexArray &operator=(const VtIndexArray &) = delete;
  ~VtIndexArray() { Clear(); }

  const Entry *Find(int32_t index) const {
    return index >= 0 && index < count ? &entries[index] : nullptr;
  }
  const Entry &At(int32_t index) const { return entries[index]; }
  // Adds the entry of the next index (the count). 0, or VT_NO_MEMORY.
  int Add(const Entry &entry) {
    if (count == capacity && !Grow()) return VT_NO_MEMORY;
    entries[count++] = entry;
    return VT_OK;
  }
  void Clear() {
    mem_free_and_null(&entries);
    capacity = 0;
    count = 0;
  }
  int Count() const { return count; }

 private:
  static constexpr int kFirstCapacity = 16;

  bool Grow() {
    const int bigger = capacity > 0 ? capacity * 2 : kFirstCapacity;
    const size_t size = sizeof(Entry);
    if (!mem_resize(&entries, size * static_cast<size_t>(capacity),
                    size * static_cast<size_t>(bigger)))
      return false;
    capacity = bigger;
    return true;
  }

  Entry *entries;
  int capacity;
  int count;
};

#endif
