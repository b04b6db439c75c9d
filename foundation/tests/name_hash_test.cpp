// The case-blind table of named entries: newest first among equal keys,
// nothing allocated before the first insertion, and the counts.
#include "foundation/name_hash.h"

#include <gtest/gtest.h>

#include "foundation/memory.h"
#include "foundation/tests/pstr_util.h"

namespace {

TEST(NameHashTable, EqualKeysIgnoringCaseFindAndRemoveTheNewestFirst) {
  NameHashTable table{};
  EXPECT_EQ(hash_table_find(&table, pstr_temp("x")), nullptr);
  EXPECT_EQ(table.buckets, nullptr);  // a find allocates nothing
  EXPECT_EQ(hash_table_insert(nullptr, nullptr), 0);
  LenString keys[3][8];
  NameHashEntry older{nullptr, to_pstr("bell", keys[0]), nullptr, nullptr};
  NameHashEntry newer{nullptr, to_pstr("BELL", keys[1]), nullptr, nullptr};
  NameHashEntry other{nullptr, to_pstr("gong", keys[2]), nullptr, nullptr};
  for (NameHashEntry *e : {&older, &other, &newer}) ASSERT_EQ(hash_table_insert(&table, e), 1);
  EXPECT_EQ(table.bucket_count, 256);
  EXPECT_EQ(table.entry_count, 3);
  EXPECT_EQ(hash_table_find(&table, pstr_temp("Bell")), &newer);
  EXPECT_EQ(hash_table_remove(&table, pstr_temp("bELL")), &newer);
  EXPECT_EQ(hash_table_find(&table, pstr_temp("BELL")), &older);
  EXPECT_EQ(hash_table_remove(&table, pstr_temp("bell")), &older);
  EXPECT_EQ(hash_table_remove(&table, pstr_temp("bell")), nullptr);
  EXPECT_EQ(hash_table_find(&table, pstr_temp("GONG")), &other);
  EXPECT_EQ(hash_table_remove(&table, pstr_temp("gong")), &other);
  EXPECT_EQ(table.entry_count, 0);
  for (int b = 0; b < table.bucket_count; b++) EXPECT_EQ(table.buckets[b], nullptr) << b;
  mem_free_and_null(&table.buckets);
}

}  // namespace
