// The storing archive's map of class records: the index stored for each
// class met, kept by the record's serial, so that a class header met
// before costs one load rather than a probe. Serials are small and dense
// (one a registered class), so the table is an array as long as the
// highest serial met. Indices are handed out in order of first appearance.
#ifndef VORLA_VT_BASE_CLASS_TABLE_H
#define VORLA_VT_BASE_CLASS_TABLE_H

#include <cstdint>

#include "vt/base/object.h"
#include "vt/base/status.h"

class VtClassTable {
 public:
  VtClassTable() : slots(nullptr), capacity(0), count(0) {}
  VtClassTable(const VtClassTable &) = delete;
  VtClassTable &operator=(const VtClassTable &) = delete;
  ~VtClassTable() { Clear(); }

  // The record's index when it was met (`added` false); else the record
  // takes the next index, the count before it (`added` true). 0, or VT_NO_MEMORY
  // when the table cannot grow.
  int FindOrAdd(const VtClassInfo *record, int32_t *index, bool *added) {
    const int serial = record->serial;
    if (serial < capacity && slots[serial] != 0) {
      *index = slots[serial] - 1;
      *added = false;
      return VT_OK;
    }
    if (serial >= capacity && !Grow(serial)) return VT_NO_MEMORY;
    slots[serial] = ++count;
    *index = count - 1;
    *added = true;
    return VT_OK;
  }
  // Frees the slots; the table is empty.
  void Clear();

 private:
  bool Grow(int serial);

  int32_t *slots;  // by serial: the index + 1, or 0 when not met
  int capacity;
  int count;
};

#endif
