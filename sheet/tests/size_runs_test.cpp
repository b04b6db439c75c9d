/*
 * Checks the repair of size lists, in which each run gives one size to the indexes after the
 * previous run's last, up to its own last. A table of sound and broken lists goes through
 * size_runs_repair, which keeps the runs whose last index rises and closes the list at 0x7fff with
 * a default size where that end is absent. A separate test then looks up indexes in a repaired
 * list as a reader would. The default depends on the global font size, which the table's fixture
 * sets and restores.
 */
#include "sheet/size_runs.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/memory.h"
#include "sheet/document.h"
#include "sheet/sheets.h"

namespace {

struct RepairCase {
  const char *what;
  std::vector<SizeRun> in;
  int columns;
  std::vector<SizeRun> out;  // size -1: the default size
};

class SizeRunsRepair : public ::testing::TestWithParam<RepairCase> {
 protected:
  void SetUp() override {
    saved_points_ = app_default_font_points;
    // Fixed at 10 so that the defaults are known: 14000 / 12 + 80 = 1246 for columns and 10 * 20 +
    // 40 = 240 for rows.
    app_default_font_points = 10;
  }
  void TearDown() override { app_default_font_points = saved_points_; }
  int32_t saved_points_ = 0;
};

TEST_P(SizeRunsRepair, KeepsRisingRunsAndClosesAtTheLastIndex) {
  const RepairCase &c = GetParam();
  // Stays null for an empty case, so the repair also has to create a list where there is none.
  // Otherwise the list comes from the program's allocator, because the repair takes the pointer's
  // address and may replace the block.
  SizeRun *list = nullptr;
  if (!c.in.empty()) {
    list = static_cast<SizeRun *>(mem_alloc_raw(c.in.size() * sizeof(SizeRun)));
    for (size_t i = 0; i < c.in.size(); i++) list[i] = c.in[i];
  }
  auto count = static_cast<int16_t>(c.in.size());
  ASSERT_EQ(size_runs_repair(&list, &count, c.columns), 1) << c.what;
  ASSERT_EQ(count, static_cast<int16_t>(c.out.size())) << c.what;
  const int32_t fallback = c.columns ? 1400 * 10 / 12 + 80 : 10 * 20 + 40;
  for (size_t i = 0; i < c.out.size(); i++) {
    EXPECT_EQ(list[i].last, c.out[i].last) << c.what << " run " << i;
    EXPECT_EQ(list[i].size, c.out[i].size < 0 ? fallback : c.out[i].size) << c.what << " run " << i;
  }
  mem_free_and_null(&list);
}

// In the case of zero runs the first one is kept, as 0 is a valid index, and the other two are
// dropped because they do not rise above it.
INSTANTIATE_TEST_SUITE_P(
    Lists, SizeRunsRepair,
    ::testing::Values(RepairCase{"sound list kept",
                                 {{-1, 300}, {4, 500}, {0x7fff, 1200}},
                                 1,
                                 {{-1, 300}, {4, 500}, {0x7fff, 1200}}},
                      RepairCase{"short list closed with the column default",
                                 {{-1, 300}, {9, 500}},
                                 1,
                                 {{-1, 300}, {9, 500}, {0x7fff, -1}}},
                      RepairCase{"short list closed with the row default",
                                 {{-1, 240}, {2, 400}},
                                 0,
                                 {{-1, 240}, {2, 400}, {0x7fff, -1}}},
                      RepairCase{"run out of order dropped",
                                 {{-1, 300}, {20, 500}, {5, 700}, {0x7fff, 900}},
                                 1,
                                 {{-1, 300}, {20, 500}, {0x7fff, 900}}},
                      RepairCase{"repeated index dropped",
                                 {{-1, 300}, {7, 500}, {7, 700}},
                                 0,
                                 {{-1, 300}, {7, 500}, {0x7fff, -1}}},
                      RepairCase{"index below the heading dropped",
                                 {{-5, 100}, {-1, 300}, {0x7fff, 900}},
                                 1,
                                 {{-1, 300}, {0x7fff, 900}}},
                      RepairCase{"all zero runs of an unread list",
                                 {{0, 0}, {0, 0}, {0, 0}},
                                 0,
                                 {{0, 0}, {0x7fff, -1}}},
                      RepairCase{"empty list gets one run", {}, 1, {{0x7fff, -1}}}),
    [](const ::testing::TestParamInfo<RepairCase> &info) {
      return "case" + std::to_string(info.index);
    });

// An index that no stored run covers gets the default size: a lookup
// that walks the repaired list to 0x7fff stays inside it.
TEST(SizeRunsRepairLookup, EveryIndexFallsInOneRun) {
  // Holds two runs; the repair adds a third that ends at 0x7fff, and the count grows to 3.
  auto *list = static_cast<SizeRun *>(mem_alloc_raw(2 * sizeof(SizeRun)));
  list[0] = SizeRun{-1, 300};
  list[1] = SizeRun{100, 500};
  int16_t count = 2;
  ASSERT_EQ(size_runs_repair(&list, &count, 1), 1);
  for (int index : {-1, 0, 100, 101, 0x7fff}) {
    // Index 101 passes the runs ending at -1 and 100 and lands in run 2, the one added. Without it
    // the walk would leave the list.
    int run = 0;
    while (list[run].last < index) run++;
    EXPECT_LT(run, count) << index;
  }
  EXPECT_EQ(list[count - 1].last, 0x7fff);
  mem_free_and_null(&list);
}

}  // namespace
