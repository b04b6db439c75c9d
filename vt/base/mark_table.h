// The storing archive's map of objects, kept in the objects themselves:
// each object it meets gets the next index, its key goes at that index in
// blocks of a fixed size that never move, and the object keeps the index's
// low bits as its mark (VtObject::archiveMark). An object met again is
// found from its mark with one compare against the key there, which is
// recent and near; no table is probed, grown or cleared, and the blocks
// of one table serve the next.
//
// A mark is a hint the table checks, never trusts: one left by an earlier
// table (or an index past the mark's bits) names a key of another object
// or none, and then the object is new. Two tables marking the same objects
// at once would overwrite each other's marks, so only one archive at a time
// keeps one (vt/base/archive.cpp).
#ifndef VORLA_VT_BASE_MARK_TABLE_H
#define VORLA_VT_BASE_MARK_TABLE_H

#include <cstdint>

#include "vt/base/object.h"
#include "vt/base/status.h"

class VtMarkTable {
 public:
  // `markSpan` is one more than the largest mark: a power of two, at most
  // the span of VtObject::archiveMark.
  explicit VtMarkTable(uint32_t markSpan = kMarkSpan)
      : keyBlocks(nullptr), keyBlockCount(0), count(0), markMask(markSpan - 1) {}
  VtMarkTable(const VtMarkTable &) = delete;
  VtMarkTable &operator=(const VtMarkTable &) = delete;
  ~VtMarkTable() { Clear(); }

  // The object's index when it was met (`added` false); else it takes the
  // next index, the count before it (`added` true). 0, or VT_NO_MEMORY when the
  // table cannot grow.
  int FindOrAdd(VtObject *object, int32_t *index, bool *added) {
    // Past the mark's span an index shares its mark with later ones.
    for (uint32_t at = object->archiveMark; at < count; at += markMask + 1) {
      if (Key(at) == object) {
        *index = static_cast<int32_t>(at);
        *added = false;
        return VT_OK;
      }
    }
    if ((count & (kKeyBlockSize - 1)) == 0 && !AddKeyBlock()) return VT_NO_MEMORY;
    keyBlocks[count >> kKeyBlockBits][count & (kKeyBlockSize - 1)] = object;
    object->archiveMark = count & markMask;
    *index = static_cast<int32_t>(count++);
    *added = true;
    return VT_OK;
  }
  // Lets the blocks go (the largest list let go is kept for the next
  // table); the table is empty, and every mark it left is stale.
  void Clear();
  int Count() const { return static_cast<int>(count); }

  static constexpr uint32_t kMarkSpan = 1u << 24;

 private:
  const VtObject *Key(uint32_t index) const {
    return keyBlocks[index >> kKeyBlockBits][index & (kKeyBlockSize - 1)];
  }
  bool AddKeyBlock();

  static constexpr int kKeyBlockBits = 12;
  static constexpr uint32_t kKeyBlockSize = 1u << kKeyBlockBits;

  VtObject ***keyBlocks;  // the objects by index
  int keyBlockCount;
  uint32_t count;
  uint32_t markMask;
};

#endif
