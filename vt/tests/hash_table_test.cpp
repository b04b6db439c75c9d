// The archive's maps: the storing side's tables from objects (by their
// marks or addresses) to indices and the reading side's table by index.
#include "vt/base/hash_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "vt/base/class_table.h"
#include "vt/base/index_table.h"
#include "vt/base/mark_table.h"
#include "vt/base/object.h"
#include "vt/base/status.h"

namespace {

// Addresses as a graph gives them: runs of neighbours, far regions, and
// keys alike in all their low 36 bits, apart only above them.
std::vector<uint64_t> addresses() {
  std::vector<uint64_t> keys;
  for (uint64_t i = 0; i < 3000; i++) keys.push_back(0x55550000000ULL + 48 * i);
  for (uint64_t i = 0; i < 1000; i++) keys.push_back(0x7f0000000000ULL + (i << 24) + 16 * (i % 7));
  for (uint64_t i = 1; i <= 1000; i++) keys.push_back((i << 36) | 0x12340);
  return keys;
}

TEST(VtHashTableTest, EachAddressKeepsTheIndexOfItsFirstAppearance) {
  VtHashTable table;
  const std::vector<uint64_t> keys = addresses();
  for (size_t i = 0; i < keys.size(); i++) {
    int32_t index = -1;
    bool added = false;
    ASSERT_EQ(table.FindOrAdd(keys[i], &index, &added), VT_OK);
    EXPECT_TRUE(added) << i;
    EXPECT_EQ(index, static_cast<int32_t>(i));
  }
  EXPECT_EQ(table.Count(), static_cast<int>(keys.size()));
  // Found again, in another order, after every growth.
  for (size_t i = keys.size(); i-- > 0;) {
    int32_t index = -1;
    bool added = true;
    ASSERT_EQ(table.FindOrAdd(keys[i], &index, &added), VT_OK);
    EXPECT_FALSE(added) << i;
    EXPECT_EQ(index, static_cast<int32_t>(i));
  }
  table.Clear();
  int32_t index = -1;
  bool added = false;
  EXPECT_EQ(table.FindOrAdd(keys[7], &index, &added), VT_OK);
  EXPECT_TRUE(added);
  EXPECT_EQ(index, 0);
}

// A value and a word beside it.
struct IndexEntry {
  void *value;
  int32_t extra;
};

// Over several of the blocks of a table of blocks, and several doublings
// of a table in one array.
template <typename Table>
void expect_only_added_found(Table &table) {
  std::vector<int> values(3000);
  for (int i = 0; i < 3000; i++) ASSERT_EQ(table.Add(IndexEntry{&values[i], i % 3}), VT_OK);
  for (int32_t at : {-1, 3000, INT32_MAX, INT32_MIN}) EXPECT_EQ(table.Find(at), nullptr) << at;
  for (int32_t at : {0, 15, 16, 1023, 1024, 2999}) {
    ASSERT_NE(table.Find(at), nullptr) << at;
    EXPECT_EQ(table.Find(at)->value, &values[at]);
    EXPECT_EQ(table.Find(at)->extra, at % 3);
  }
  table.Clear();
  EXPECT_EQ(table.Find(0), nullptr);
}

TEST(VtIndexTableTest, OnlyIndicesAlreadyAddedAreFound) {
  VtIndexTable<IndexEntry> blocks;
  expect_only_added_found(blocks);
  VtIndexArray<IndexEntry> array;
  expect_only_added_found(array);
}

// Objects by their marks, with a mark span of 4 so that indices past it
// share marks: each object keeps the index of its first appearance, also
// when it is met again after objects whose marks alias its own.
TEST(VtMarkTableTest, EachObjectKeepsTheIndexOfItsFirstAppearance) {
  VtObject objects[11];
  VtMarkTable table(4);
  for (int round = 0; round < 2; round++) {
    for (int i = 0; i < 11; i++) {
      int32_t index = -1;
      bool added = round != 0;
      ASSERT_EQ(table.FindOrAdd(&objects[i], &index, &added), VT_OK);
      EXPECT_EQ(added, round == 0) << i;
      EXPECT_EQ(index, i);
    }
  }
  EXPECT_EQ(table.Count(), 11);
}

// Marks a cleared table or another table left: the mark is past the count,
// names another object's key, or names its own old index. None is trusted.
TEST(VtMarkTableTest, MarksLeftByAnEarlierTableMakeNoFalseMatch) {
  VtObject objects[10];
  for (const uint32_t span : {4u, VtMarkTable::kMarkSpan}) {
    VtMarkTable earlier(span);
    int32_t index = -1;
    bool added = false;
    for (VtObject &object : objects) ASSERT_EQ(earlier.FindOrAdd(&object, &index, &added), VT_OK);
    // Backwards: the first ones' marks are past the count, the last ones'
    // name keys of objects added since.
    VtMarkTable table(span);
    for (int i = 9; i >= 0; i--) {
      ASSERT_EQ(table.FindOrAdd(&objects[i], &index, &added), VT_OK);
      EXPECT_TRUE(added) << span << " " << i;
      EXPECT_EQ(index, 9 - i);
    }
    for (int i = 0; i < 10; i++) {
      ASSERT_EQ(table.FindOrAdd(&objects[i], &index, &added), VT_OK);
      EXPECT_FALSE(added) << span << " " << i;
      EXPECT_EQ(index, 9 - i);
    }
    // Cleared: the last object's mark names its old index 0, now another's.
    table.Clear();
    ASSERT_EQ(table.FindOrAdd(&objects[0], &index, &added), VT_OK);
    ASSERT_EQ(table.FindOrAdd(&objects[9], &index, &added), VT_OK);
    EXPECT_TRUE(added) << span;
    EXPECT_EQ(index, 1);
  }
}

// A table takes the blocks an earlier one let go, with that table's keys
// still in them: past the count none is read, so each object is new in
// the later table, and a third table past the kept blocks grows anew.
TEST(VtMarkTableTest, BlocksKeptFromAnEarlierTableHoldNoKeys) {
  constexpr int kObjects = 5000;  // past one block of keys
  std::vector<VtObject> objects(kObjects);
  int32_t index = -1;
  bool added = false;
  {
    VtMarkTable earlier;
    for (VtObject &object : objects) ASSERT_EQ(earlier.FindOrAdd(&object, &index, &added), VT_OK);
  }
  for (const int n : {kObjects, 2 * kObjects}) {
    std::vector<VtObject> more(static_cast<size_t>(n - kObjects));
    VtMarkTable table;
    // Backwards: the marks name old indices whose kept keys are other objects'.
    for (int i = n - 1; i >= 0; i--) {
      VtObject *object = i < kObjects ? &objects[i] : &more[i - kObjects];
      ASSERT_EQ(table.FindOrAdd(object, &index, &added), VT_OK);
      ASSERT_TRUE(added) << n << " " << i;
      ASSERT_EQ(index, n - 1 - i);
    }
    for (int i = 0; i < kObjects; i++) {
      ASSERT_EQ(table.FindOrAdd(&objects[i], &index, &added), VT_OK);
      ASSERT_FALSE(added) << n << " " << i;
      ASSERT_EQ(index, n - 1 - i);
    }
    EXPECT_EQ(table.Count(), n);
  }
}

// Class records by serial: serials far apart grow the table past its
// first size, and every record keeps the index of its first appearance.
TEST(VtClassTableTest, EachClassKeepsTheIndexOfItsFirstAppearance) {
  VtClassInfo records[4]{};
  const int serials[] = {5, 0, 300, 64};
  for (int i = 0; i < 4; i++) records[i].serial = serials[i];
  VtClassTable table;
  for (int round = 0; round < 2; round++) {
    for (int i = 0; i < 4; i++) {
      int32_t index = -1;
      bool added = round != 0;
      ASSERT_EQ(table.FindOrAdd(&records[i], &index, &added), VT_OK);
      EXPECT_EQ(added, round == 0) << i;
      EXPECT_EQ(index, i);
    }
  }
  table.Clear();
  int32_t index = -1;
  bool added = false;
  ASSERT_EQ(table.FindOrAdd(&records[2], &index, &added), VT_OK);
  EXPECT_TRUE(added);
  EXPECT_EQ(index, 0);
}

}  // namespace
