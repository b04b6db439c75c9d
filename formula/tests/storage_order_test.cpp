// The first sweep after a rebuild evaluates in the order the cells are
// stored, row by row or column by column, when every formula reads only
// formula cells before it in that order: no class walk from the roots.
// Any other sheet is walked as before. Either way every value is what the
// formulas give, and the next full recalculation replays the order.
#include "formula/storage_order.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "formula/tests/recalc_fixture.h"

namespace {

struct StorageCase {
  const char *what;
  std::vector<std::pair<const char *, const char *>> cells;  // entered in this order
  bool stored_order;                                         // the sweep takes the stored order
  std::vector<std::pair<const char *, double>> values;
};

const StorageCase kCases[] = {
    {"rows",
     {{"A1", "1"}, {"B1", "=A1+1"}, {"A2", "=B1*2"}, {"B2", "=A2+B1"}},
     true,
     {{"B1", 2}, {"A2", 4}, {"B2", 6}}},
    // A chain down one column and on to the next, as a sheet filled by columns.
    {"columns",
     {{"A1", "1"}, {"A2", "=A1+1"}, {"A3", "=A2+1"}, {"B1", "=A3*10"}, {"B2", "=B1+1"}},
     true,
     {{"A3", 3}, {"B1", 30}, {"B2", 31}}},
    // Entered from its end, reading a cell after it both ways.
    {"neither", {{"A1", "=B2+1"}, {"B2", "=B1+1"}, {"B1", "1"}}, false, {{"A1", 3}, {"B2", 2}}},
    {"range over later formulas",
     {{"A1", "=sum(B1..B3)"}, {"B1", "=2"}, {"B2", "=B1+1"}, {"B3", "=B2+1"}},
     false,
     {{"A1", 9}, {"B3", 4}}},
    {"range over later values",
     {{"A1", "=sum(B1..B3)"}, {"B1", "1"}, {"B2", "2"}, {"B3", "3"}, {"C1", "=A1*2"}},
     true,
     {{"A1", 6}, {"C1", 12}}},
    {"lookup table after it",
     {{"A1", "=vlookup(2,$C$1..$D$3,1)"},
      {"C1", "1"},
      {"C2", "2"},
      {"C3", "3"},
      {"D1", "10"},
      {"D2", "20"},
      {"D3", "30"}},
     true,
     {{"A1", 20}}},
    {"evaluated every pass",
     {{"A1", "1"}, {"B1", "=A1+rand()*0"}, {"C1", "=B1+1"}},
     false,
     {{"B1", 1}, {"C1", 2}}},
    {"itself", {{"A1", "1"}, {"B1", "=B1+A1"}}, false, {}},
    // Formula cells down a column broken by a value, beside a column of them:
    // each column's runs in turn.
    {"columns in runs",
     {{"A1", "1"},
      {"A2", "=A1+1"},
      {"A3", "5"},
      {"A4", "=A2+A3"},
      {"A5", "=A4+1"},
      {"B1", "=A5*2"},
      {"B2", "=B1+A2"},
      {"C2", "=B2+A4"}},
     true,
     {{"A4", 7}, {"A5", 8}, {"B1", 16}, {"B2", 18}, {"C2", 25}}},
};

class StorageOrderTest : public RecalcTest, public ::testing::WithParamInterface<StorageCase> {
 protected:
  // Items the walk handled in a full recalculation of the document: none
  // when it takes the stored order or replays the order it took.
  uint64_t walked_by_full() {
    const uint64_t before = walk_items_visited;
    EXPECT_EQ(recalc_everything(doc_), 1);
    return walk_items_visited - before;
  }
};

using StorageOrderEditTest = RecalcTest;

TEST_P(StorageOrderTest, TheFirstSweepAfterARebuildTakesTheStoredOrderWhereItHolds) {
  const StorageCase &c = GetParam();
  recalc_switches.keep_orders = 1;
  for (const auto &[cell, typed] : c.cells) ASSERT_EQ(enter(cell, typed), 1) << cell;
  run();
  for (int round = 0; round < 2; round++) {
    SCOPED_TRACE(round);
    doc_deps_state(doc_) = DEPS_REBUILD;
    const uint64_t sweeps = storage_order_sweeps;
    const uint64_t first = walked_by_full();
    EXPECT_EQ(storage_order_sweeps - sweeps, c.stored_order ? 1u : 0u);
    if (c.stored_order) {
      EXPECT_EQ(first, 0u);
    }
    for (const auto &[cell, value] : c.values) EXPECT_EQ(number(cell), value) << cell;
    // The order taken serves the next full recalculation, with the same values.
    if (c.stored_order) {
      EXPECT_EQ(walked_by_full(), 0u);
      for (const auto &[cell, value] : c.values) EXPECT_EQ(number(cell), value) << cell;
    }
  }
}

// What the sweep leaves serves the edits after it: a changed input is
// evaluated with everything that depends on it, and a formula entered
// that closes a cycle is found.
TEST_F(StorageOrderEditTest, EditsAfterTheStoredOrderReachTheirDependents) {
  recalc_switches.keep_orders = 1;
  for (const auto &[cell, typed] : kCases[1].cells) ASSERT_EQ(enter(cell, typed), 1) << cell;
  doc_deps_state(doc_) = DEPS_REBUILD;
  const uint64_t walked = walk_items_visited;
  run();
  EXPECT_EQ(walk_items_visited, walked);
  ASSERT_EQ(enter("A1", "5"), 1);
  run();
  EXPECT_EQ(number("A3"), 7);
  EXPECT_EQ(number("B1"), 70);
  EXPECT_EQ(number("B2"), 71);
  ASSERT_EQ(enter("A2", "=B2+1"), 1);
  run();
  EXPECT_EQ(recalc_circular, 1);
}

// A rebuild that cannot take the stored order walks from the roots it
// made once every formula was counted: each formula is reached, and the
// edits after it, and a formula entered later, reach their dependents.
TEST_F(StorageOrderEditTest, RootsMadeByARebuildCarryEditsToTheirDependents) {
  for (const auto &[cell, typed] : kCases[2].cells) ASSERT_EQ(enter(cell, typed), 1) << cell;
  ASSERT_EQ(enter("C1", "=A1*2"), 1);
  ASSERT_EQ(enter("C2", "=B1*3"), 1);
  doc_deps_state(doc_) = DEPS_REBUILD;
  const uint64_t sweeps = storage_order_sweeps;
  run();
  EXPECT_EQ(storage_order_sweeps, sweeps);
  EXPECT_EQ(number("C1"), 6);
  EXPECT_EQ(number("C2"), 3);
  ASSERT_EQ(enter("B1", "5"), 1);
  run();
  EXPECT_EQ(number("B2"), 6);
  EXPECT_EQ(number("A1"), 7);
  EXPECT_EQ(number("C1"), 14);
  EXPECT_EQ(number("C2"), 15);
  ASSERT_EQ(enter("D1", "=C1+C2"), 1);
  ASSERT_EQ(enter("B1", "1"), 1);
  run();
  EXPECT_EQ(number("C1"), 6);
  EXPECT_EQ(number("D1"), 9);
}

INSTANTIATE_TEST_SUITE_P(Sheets, StorageOrderTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StorageCase> &info) {
                           std::string name;
                           for (const char *p = info.param.what; *p != '\0'; p++)
                             if (*p != ' ') name += *p;
                           return name;
                         });

}  // namespace
