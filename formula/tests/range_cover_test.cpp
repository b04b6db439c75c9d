#include "formula/range_cover.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "formula/range_deps.h"
#include "formula/tests/deps_fixture.h"
#include "foundation/memory.h"
#include "testsupport/fuzz_rounds.h"

namespace {

class RangeCoverTest : public DepsTest {
 protected:
  // What the list itself says, entry by entry.
  bool listed(int sheet, int row, int column) const {
    for (int i = 0; i < doc_->range_list_count; i++) {
      const SheetBounds &b = doc_->range_list[i];
      if (doc_->range_list_keys[i] == sheet && row >= b.first_row && row <= b.last_row &&
          column >= b.first_column && column <= b.last_column) {
        return true;
      }
    }
    return false;
  }

  bool contains(int sheet, int row, int column) const {
    return doc_range_list_contains(doc_, sheet, row, column) != 0;
  }

  // The list's first entry for the bounds on `sheet`, or -1.
  int entry_of(int sheet, const SheetBounds &b) const {
    for (int i = 0; i < doc_->range_list_count; i++) {
      if (doc_->range_list_keys[i] == sheet && std::memcmp(&doc_->range_list[i], &b, sizeof b) == 0)
        return i;
    }
    return -1;
  }
  int uses_of(int entry) const { return doc_range_list_uses(doc_, entry); }

  // Every cell of rows and columns 0..size-1 on sheets 0 and 1 answers as
  // the list does.
  void expect_as_listed(int size) {
    for (int sheet = 0; sheet < 2; sheet++) {
      for (int row = 0; row < size; row++) {
        for (int column = 0; column < size; column++) {
          ASSERT_EQ(contains(sheet, row, column), listed(sheet, row, column))
              << "sheet " << sheet << " row " << row << " column " << column;
        }
      }
    }
  }
};

TEST_F(RangeCoverTest, AnswersAsTheListThroughAddsAndRemoves) {
  ASSERT_NE(deps_table_of(doc_), nullptr);
  std::mt19937 random(75);
  std::vector<std::pair<int, SheetBounds>> added;
  constexpr int kSize = 24;
  // Enough adds to sort the new ranges in several times, and removes to
  // leave dead ranges behind until the index is made again.
  FuzzBudget budget(4);
  for (int round = 0; budget.more(round); round++) {
    for (int step = 0; step < 400; step++) {
      const bool remove = !added.empty() && random() % 3 == 0;
      if (remove) {
        const size_t at = random() % added.size();
        const int sheet = added[at].first;
        const SheetBounds b = added[at].second;
        // The range's entry loses a use, and goes with its last.
        const int first = entry_of(sheet, b);
        ASSERT_GE(first, 0);
        const int uses = uses_of(first);
        doc_range_list_remove(doc_, sheet, &b);
        if (uses == 1) {
          ASSERT_EQ(doc_->range_list_keys[first], -1);
        } else {
          ASSERT_EQ(uses_of(first), uses - 1);
        }
        added.erase(added.begin() + static_cast<long>(at));
      } else {
        const auto r1 = static_cast<int16_t>(random() % kSize),
                   r2 = static_cast<int16_t>(random() % kSize);
        const auto c1 = static_cast<int16_t>(random() % kSize),
                   c2 = static_cast<int16_t>(random() % 4);
        // Repeated bounds are common: a column of formulas names one range.
        const SheetBounds b = random() % 4 == 0 && !added.empty()
                                  ? added[random() % added.size()].second
                                  : SheetBounds{std::min(r1, r2), std::max(r1, r2), c1,
                                                static_cast<int16_t>(c1 + c2)};
        const int sheet = static_cast<int>(random() % 2);
        // A listed range counts one more use on its entry; a new one takes
        // the first free entry.
        const int listed = entry_of(sheet, b);
        const int uses = listed >= 0 ? uses_of(listed) : 0;
        int first_free = 0;
        while (first_free < doc_->range_list_count && doc_->range_list_keys[first_free] != -1) {
          first_free++;
        }
        ASSERT_EQ(doc_range_list_add(doc_, sheet, &b), 1);
        const int entry = listed >= 0 ? listed : first_free;
        ASSERT_EQ(doc_->range_list_keys[entry], sheet);
        ASSERT_EQ(uses_of(entry), uses + 1);
        added.push_back({sheet, b});
      }
      if (step % 50 == 49) expect_as_listed(kSize + 2);
    }
    while (!added.empty()) {
      doc_range_list_remove(doc_, added.back().first, &added.back().second);
      added.pop_back();
    }
    expect_as_listed(kSize + 2);
  }
}

TEST_F(RangeCoverTest, FollowsAListChangedBehindIt) {
  const SheetBounds b{2, 1500, 0, 1};
  ASSERT_EQ(enter("D1", "=sum(A3..B1501)"), 1);
  ASSERT_EQ(enter("D2", "=sum(A3..B1501)"), 1);
  EXPECT_TRUE(contains(0, 1500, 1));
  EXPECT_FALSE(contains(0, 1501, 1));
  EXPECT_FALSE(contains(1, 1500, 1));
  // Two formulas name the range: it stays held until both went.
  ASSERT_EQ(enter("D1", "1"), 1);
  EXPECT_TRUE(contains(0, 2, 0));
  ASSERT_EQ(enter("D2", "1"), 1);
  EXPECT_FALSE(contains(0, 2, 0));

  // A rebuild empties the list by hand.
  ASSERT_EQ(doc_range_list_add(doc_, 0, &b), 1);
  EXPECT_TRUE(contains(0, 2, 0));
  for (int i = 0; i < doc_->range_list_count; i++) doc_->range_list_keys[i] = -1;
  range_cover_forget(&doc_->deps_table->cover);
  EXPECT_FALSE(contains(0, 2, 0));

  // A file read puts a list of its own in place.
  mem_free_and_null(&doc_->range_list);
  mem_free_and_null(&doc_->range_list_keys);
  doc_->range_list = static_cast<SheetBounds *>(mem_alloc_zero(2 * sizeof(SheetBounds)));
  doc_->range_list_keys = static_cast<int16_t *>(mem_alloc_zero(2 * sizeof(int16_t)));
  ASSERT_NE(doc_->range_list, nullptr);
  ASSERT_NE(doc_->range_list_keys, nullptr);
  doc_->range_list[0] = SheetBounds{5, 9, 3, 3};
  doc_->range_list_keys[0] = 1;
  doc_->range_list_keys[1] = -1;
  doc_->range_list_count = 2;
  EXPECT_FALSE(contains(0, 2, 0));
  EXPECT_TRUE(contains(1, 9, 3));
  EXPECT_FALSE(contains(1, 10, 3));
}

// The quick answer of a set never misses a cell one of its ranges holds,
// through adds, removes and takes; an emptied set answers no, and its next
// ranges are spanned from scratch.
TEST(RangeSetTest, MayHoldEveryCellARangeHolds) {
  RangeCover set{};
  std::mt19937 random(75);
  std::vector<std::pair<int, SheetBounds>> added;
  constexpr int kSize = 20;
  for (int step = 0; step < 300; step++) {
    if (!added.empty() && random() % 3 == 0) {
      const size_t at = random() % added.size();
      ASSERT_TRUE(range_set_remove(&set, added[at].first, added[at].second));
      added.erase(added.begin() + static_cast<long>(at));
    } else if (!added.empty() && random() % 8 == 0) {
      CoverRange taken;
      const auto &[sheet, b] = added[random() % added.size()];
      ASSERT_TRUE(range_set_take(&set, sheet, b.first_row, b.first_column, &taken));
      const SheetBounds gone{taken.first_row, taken.last_row, taken.first_column,
                             taken.last_column};
      std::erase_if(added, [&](const auto &a) {
        return a.first == taken.sheet && std::memcmp(&a.second, &gone, sizeof gone) == 0;
      });
    } else {
      const auto row = static_cast<int16_t>(random() % kSize);
      const auto column = static_cast<int16_t>(random() % kSize);
      const SheetBounds b{row, static_cast<int16_t>(row + random() % 4), column,
                          static_cast<int16_t>(column + random() % 4)};
      const int sheet = static_cast<int>(random() % 2);
      ASSERT_TRUE(range_set_add(&set, sheet, b));
      added.emplace_back(sheet, b);
    }
    for (int sheet = 0; sheet < 2; sheet++) {
      for (int row = 0; row < kSize + 4; row++) {
        for (int column = 0; column < kSize + 4; column++) {
          if (range_set_holds(&set, sheet, row, column)) {
            ASSERT_TRUE(range_set_may_hold(&set, row, column)) << step;
          }
        }
      }
    }
    if (added.empty()) {
      ASSERT_FALSE(range_set_may_hold(&set, 0, 0));
    }
  }
  // Emptied, then one range far from the first ones: spanned alone.
  while (!added.empty()) {
    ASSERT_TRUE(range_set_remove(&set, added.back().first, added.back().second));
    added.pop_back();
  }
  ASSERT_TRUE(range_set_add(&set, 0, SheetBounds{100, 101, 50, 50}));
  EXPECT_TRUE(range_set_may_hold(&set, 101, 50));
  EXPECT_FALSE(range_set_may_hold(&set, 5, 5));
  range_cover_free(&set);
}

}  // namespace
