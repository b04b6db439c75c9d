/*
 * Checks that mem_reserve doubles a table's room, holds it to a given limit and changes nothing
 * when it fails. Each test hands the same table pointer and room variable from call to call, as
 * every growth builds on the room reached before.
 */
#include "foundation/table_room.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "foundation/errors.h"
#include "foundation/memory.h"

namespace {

// A table filled one entry at a time keeps its entries, zero-fills its
// new room and moves only when its room doubles.
TEST(TableRoom, FillingOneAtATimeDoublesTheRoom) {
  uint16_t *table = nullptr;
  int room = 0;
  int moves = 0;
  for (int count = 0; count < 1000; count++) {
    const uint16_t *before = table;
    ASSERT_EQ(mem_reserve(&table, count + 1, &room, UINT16_MAX), 1);
    if (table != before) moves++;
    EXPECT_EQ(table[count], 0);
    table[count] = static_cast<uint16_t>(count);
  }
  // An upper bound, because a growth that extends the block in place leaves the pointer unchanged.
  EXPECT_LE(moves, 8);  // rooms 8, 16, ... 1024
  EXPECT_GE(room, 1000);
  for (int i = 0; i < 1000; i++) EXPECT_EQ(table[i], i);
  mem_free_and_null(&table);
}

TEST(TableRoom, RoomStopsAtTheMostAndTakesAWiderNeed) {
  struct Case {
    size_t needed, most, room;
  };
  // Run in order on one table: 8 doubles to 16 but is cut to 10, 10 then suffices, 500 exceeds the
  // doubled 20 and is taken as it is, and 501 doubles 500 to 1000.
  const Case cases[] = {{5, 10, 8}, {9, 10, 10}, {10, 10, 10}, {500, 1000, 500}, {501, 2000, 1000}};
  uint8_t *table = nullptr;
  uint16_t room = 0;
  for (const Case &c : cases) {
    ASSERT_EQ(mem_reserve(&table, c.needed, &room, c.most), 1);
    EXPECT_EQ(room, c.room) << "needed " << c.needed;
  }
  mem_free_and_null(&table);
}

TEST(TableRoom, FailedGrowthKeepsTableAndRoom) {
  // The failure below posts an error in this global; restoring it keeps that from later tests.
  const PendingError saved = pending_error;
  pending_error = PendingError{};
  constexpr size_t kImpossible = size_t{1} << 46;
  uint8_t *table = nullptr;
  size_t room = 0;
  ASSERT_EQ(mem_reserve(&table, 3, &room, kImpossible), 1);
  table[0] = 7;
  uint8_t *before = table;
  EXPECT_EQ(mem_reserve(&table, kImpossible, &room, kImpossible), 0);
  EXPECT_EQ(table, before);
  EXPECT_EQ(room, 8u);
  EXPECT_EQ(table[0], 7);
  EXPECT_EQ(pending_error.pending_code, ERR_OUT_OF_MEMORY);
  mem_free_and_null(&table);
  pending_error = saved;
}

}  // namespace
