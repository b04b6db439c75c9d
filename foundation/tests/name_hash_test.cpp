// The case-blind table of named entries: newest first among equal keys,
// nothing allocated before the first insertion, and the counts.
#include "foundation/name_hash.h"

#include <gtest/gtest.h>

#include "foundation/mem_fault.h"
#include "foundation/memory.h"
#include "foundation/tests/pstr_util.h"

namespace {

TEST(NameHashTable, EqualKeysIgnoringCaseFindAndRemoveTheNewestFirst) {
  NameHashTable table{};
  EXPECT_EQ(hash_table_find(&table, pstr_temp("x")), nullptr);
  EXPECT_EQ(table.buckets, nullptr);  // a find allocates nothing
  EXPECT_EQ(hash_table_insert(nullptr, nullptr), 0);
  LenString keys[3][8];
  // The table links these stack entries themselves instead of copying them, so results can be
  // compared by address.
  NameHashEntry older{nullptr, to_pstr("bell", keys[0]), nullptr, nullptr};
  NameHashEntry newer{nullptr, to_pstr("BELL", keys[1]), nullptr, nullptr};
  NameHashEntry other{nullptr, to_pstr("gong", keys[2]), nullptr, nullptr};
  // The gong goes in between the two equal keys, so their order does not rest on being inserted
  // back to back.
  for (NameHashEntry *e : {&older, &other, &newer}) ASSERT_EQ(hash_table_insert(&table, e), 1);
  EXPECT_EQ(table.bucket_count, 256);
  EXPECT_EQ(table.entry_count, 3);
  EXPECT_EQ(hash_table_find(&table, pstr_temp("Bell")), &newer);
  EXPECT_EQ(hash_table_remove(&table, pstr_temp("bELL")), &newer);
  // The older entry was hidden behind the newer one, not replaced by it.
  EXPECT_EQ(hash_table_find(&table, pstr_temp("BELL")), &older);
  EXPECT_EQ(hash_table_remove(&table, pstr_temp("bell")), &older);
  EXPECT_EQ(hash_table_remove(&table, pstr_temp("bell")), nullptr);
  EXPECT_EQ(hash_table_find(&table, pstr_temp("GONG")), &other);
  EXPECT_EQ(hash_table_remove(&table, pstr_temp("gong")), &other);
  EXPECT_EQ(table.entry_count, 0);
  // An entry count of 0 alone would miss a link left behind in a bucket.
  for (int b = 0; b < table.bucket_count; b++) EXPECT_EQ(table.buckets[b], nullptr) << b;
  mem_free_and_null(&table.buckets);
}

TEST(NameHashTable, ValuesListEveryKeyOnceWithANullAfterTheLast) {
  int32_t count = 7;
  const LenString **keys = hash_table_values(nullptr, &count);
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(count, 0);
  // Without a table the result is still an allocated array, holding just the null, and the caller
  // must free it.
  EXPECT_EQ(keys[0], nullptr);
  mem_free_and_null(&keys);

  NameHashTable table{};
  LenString names[3][8];
  NameHashEntry entries[3] = {{nullptr, to_pstr("bell", names[0]), nullptr, nullptr},
                              {nullptr, to_pstr("BELL", names[1]), nullptr, nullptr},
                              {nullptr, to_pstr("gong", names[2]), nullptr, nullptr}};
  for (NameHashEntry &e : entries) ASSERT_EQ(hash_table_insert(&table, &e), 1);
  keys = hash_table_values(&table, &count);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(keys[3], nullptr);
  // Equal keys share a bucket: the newer first.
  int bell = -1;
  // Searches by address, because the table treats the two bells as the same key.
  for (int i = 0; i < count; i++) {
    if (keys[i] == entries[1].key) bell = i;
  }
  ASSERT_GE(bell, 0);
  EXPECT_EQ(keys[bell + 1], entries[0].key);
  // Either bucket may come first, but as the bells are neighbours the gong must be at one end.
  EXPECT_TRUE(keys[0] == entries[2].key || keys[2] == entries[2].key);
  mem_free_and_null(&keys);

  mem_fault_arm(1, false);
  EXPECT_EQ(hash_table_values(&table, &count), nullptr);
  mem_fault_disarm();
  // The -1 tells a failed allocation from the 0 of a missing table.
  EXPECT_EQ(count, -1);
  mem_free_and_null(&table.buckets);
}

}  // namespace
