// The document's range list: an entry per distinct large range with the
// number of formulas using it, beside lists of an entry per use as files
// hold them, and short memory where the list grows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formula/range_deps.h"
#include "formula/tests/deps_fixture.h"
#include "foundation/mem_fault.h"
#include "foundation/memory.h"

namespace {

class RangeListTest : public DepsTest {
 protected:
  struct Use {
    int sheet;
    SheetBounds bounds;
  };

  // Rows 1 to 1501 of a column: ranges of more than 1000 cells, each
  // holding a top cell that no other holds.
  static SheetBounds column(int c) {
    return SheetBounds{0, 1500, static_cast<int16_t>(c), static_cast<int16_t>(c)};
  }

  bool listed(const Use &use) const {
    return doc_range_list_contains(doc_, use.sheet, use.bounds.first_row,
                                   use.bounds.first_column) != 0;
  }

  // The entries holding the range, and their uses.
  int entries_of(const Use &use, int *uses) const {
    int entries = 0;
    *uses = 0;
    for (int i = 0; i < doc_->range_list_count; i++) {
      if (doc_->range_list_keys[i] != use.sheet ||
          std::memcmp(&doc_->range_list[i], &use.bounds, sizeof use.bounds) != 0)
        continue;
      entries++;
      *uses += doc_range_list_uses(doc_, i);
    }
    return entries;
  }

  // Puts in place a list as a file holds it, an entry per use, into the
  // document emptied as a file read empties it.
  void list_as_read(const std::vector<Use> &uses) {
    deps_table_clear(doc_, 0);
    mem_free_and_null(&doc_->range_list);
    mem_free_and_null(&doc_->range_list_keys);
    const size_t count = uses.size();
    doc_->range_list = static_cast<SheetBounds *>(mem_alloc_zero(count * sizeof(SheetBounds)));
    doc_->range_list_keys = static_cast<int16_t *>(mem_alloc_zero(count * sizeof(int16_t)));
    ASSERT_NE(doc_->range_list, nullptr);
    ASSERT_NE(doc_->range_list_keys, nullptr);
    for (size_t i = 0; i < count; i++) {
      doc_->range_list[i] = uses[i].bounds;
      doc_->range_list_keys[i] = static_cast<int16_t>(uses[i].sheet);
    }
    doc_->range_list_count = static_cast<uint16_t>(count);
  }
};

// A file's list names a range once per use: a new use counts on its first
// entry, and each entry goes with its last use, the range staying listed
// until every use of it went.
TEST_F(RangeListTest, AListOfAnEntryPerUseCountsAndFreesRight) {
  ASSERT_NE(deps_table_of(doc_), nullptr);
  const Use a{0, column(0)}, b{1, column(0)};  // one range on two sheets
  list_as_read({a, b, a});
  int uses = 0;
  EXPECT_EQ(entries_of(a, &uses), 2);
  EXPECT_EQ(uses, 2);

  ASSERT_EQ(doc_range_list_add(doc_, a.sheet, &a.bounds), 1);
  EXPECT_EQ(doc_->range_list_count, 3);
  EXPECT_EQ(doc_range_list_uses(doc_, 0), 2);
  EXPECT_EQ(doc_range_list_uses(doc_, 2), 1);

  for (int left = 2; left >= 0; left--) {
    doc_range_list_remove(doc_, a.sheet, &a.bounds);
    EXPECT_EQ(entries_of(a, &uses), left > 1 ? 2 : left);
    EXPECT_EQ(uses, left);
    EXPECT_EQ(listed(a), left > 0);
    EXPECT_TRUE(listed(b));
  }
  // A range listed anew takes the first free entry, of one use.
  ASSERT_EQ(doc_range_list_add(doc_, a.sheet, &a.bounds), 1);
  EXPECT_EQ(doc_->range_list_keys[0], a.sheet);
  EXPECT_EQ(doc_range_list_uses(doc_, 0), 1);
  EXPECT_EQ(doc_->range_list_count, 3);
}

// Short memory where a use is added: the add fails with the document's
// state 4 and leaves the list as it was, or succeeds; either way every
// range stays listed until its last use goes, and no other is. Both where
// the list grows and where a file's list is taken over for its uses.
TEST_F(RangeListTest, ShortMemoryWhereTheListGrowsLosesNoUse) {
  struct Case {
    const char *what;
    bool file_list;  // the uses start as a file's list, else added
    int ranges;      // distinct, the first used twice
    bool new_range;  // the use added is of a range not listed yet
  } cases[] = {
      {"a full list grows", false, 16, true},
      {"a file's list takes a new range", true, 3, true},
      {"a file's list counts a use", true, 3, false},
  };
  for (const Case &c : cases) {
    for (long nth = 1;; nth++) {
      SCOPED_TRACE(std::string(c.what) + ", allocation " + std::to_string(nth));
      fresh_document();
      ASSERT_NE(deps_table_of(doc_), nullptr);
      std::vector<Use> uses;
      for (int i = 0; i < c.ranges; i++) uses.push_back(Use{0, column(i)});
      uses.push_back(uses[0]);
      if (c.file_list) {
        list_as_read(uses);
      } else {
        for (const Use &u : uses) ASSERT_EQ(doc_range_list_add(doc_, u.sheet, &u.bounds), 1);
      }
      const Use added = c.new_range ? Use{0, column(c.ranges)} : uses[0];
      const int16_t state = doc_deps_state(doc_);

      mem_fault_arm(nth, false);
      const int result = doc_range_list_add(doc_, added.sheet, &added.bounds);
      const long failed = mem_fault_disarm();
      if (result == 1) {
        uses.push_back(added);
      } else {
        EXPECT_EQ(doc_deps_state(doc_), DEPS_NO_MEMORY);
        EXPECT_GT(failed, 0);
        EXPECT_TRUE(!c.new_range || !listed(added));
      }
      pending_error = PendingError{};
      doc_deps_state(doc_) = state;

      // Each use goes; its range stays listed while uses of it are left.
      while (!uses.empty()) {
        const Use u = uses.back();
        uses.pop_back();
        doc_range_list_remove(doc_, u.sheet, &u.bounds);
        bool left = false;
        for (const Use &other : uses) {
          left = left || std::memcmp(&other.bounds, &u.bounds, sizeof u.bounds) == 0;
        }
        ASSERT_EQ(listed(u), left);
      }
      if (failed == 0) break;
    }
  }
}

}  // namespace
