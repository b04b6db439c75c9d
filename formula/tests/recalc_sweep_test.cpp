// Full recalculations while memory runs out: a run that fails has posted
// error 21 and leaves the documents for the next run to rebuild, which
// then gives every value a recalculation without failures gives.
#include <gtest/gtest.h>

#include "formula/tests/recalc_fixture.h"
#include "foundation/tests/mem_sweep.h"
#include "sheet/names.h"

namespace {

class RecalcSweepTest : public RecalcTest {
 protected:
  // A chain, ranges over it, a name, a text and a second sheet whose
  // formula reads the first.
  void make_book() {
    LenString name[PSTR_MAX_LEN + 2];
    LenString reference[PSTR_MAX_LEN + 2];
    current_document = doc_;
    ASSERT_EQ(name_define(to_pstr("base", name), to_pstr("A1", reference)), 1);
    ASSERT_EQ(enter("A1", "1"), 1);
    for (int r = 2; r <= 8; r++) {
      const std::string cell = "A" + std::to_string(r);
      ASSERT_EQ(enter(cell.c_str(), "=A" + std::to_string(r - 1) + "*2"), 1);
    }
    ASSERT_EQ(enter("B1", "=sum(A1..A8)"), 1);
    ASSERT_EQ(enter("B2", "=base+B1"), 1);
    ASSERT_EQ(enter("D1", "=\"n\"&B2"), 1);
    ASSERT_EQ(enter("A1", "2", 1), 1);
    ASSERT_EQ(enter("B1", "=sum(A1..A8)+Sheet1!B2", 1), 1);
  }

  // Every number of the book.
  std::vector<double> values() {
    std::vector<double> out;
    for (const char *cell : {"A1", "A8", "B1", "B2"}) out.push_back(number(cell));
    out.push_back(number("B1", 1));
    return out;
  }

  // Changes the first cell to `start` and asks for the rebuild of a full
  // recalculation.
  void change(int start) {
    ASSERT_EQ(enter("A1", std::to_string(start)), 1);
    doc_deps_state(doc_) = DEPS_REBUILD;
    for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) doc_recalc_requested(d) = 1;
  }
};

TEST_F(RecalcSweepTest, AFailedRunIsMadeGoodByTheNext) {
  make_book();
  if (HasFatalFailure()) return;
  // The values a run without failures gives, for each start value.
  std::vector<std::vector<double>> expected;
  for (int start = 1; start <= 3; start++) {
    change(start);
    run();
    expected.push_back(values());
  }
  for (bool persistent : {false, true}) {
    SCOPED_TRACE(persistent);
    int start = 0;
    const long runs = mem_sweep(
        persistent,
        [&] {
          start = start % 3 + 1;
          change(start);
        },
        [&] { return recalculate(1); },
        [&](int result) {
          expect_out_of_memory(result);
          run();
          EXPECT_EQ(values(), expected[start - 1]);
        });
    EXPECT_GT(runs, 0);
    EXPECT_EQ(values(), expected[start - 1]);
  }
}

// A registration that ran out of memory leaves the dependency state for
// the next run to rebuild, also when cells change before that run: a
// formula entered meanwhile, never registered, is evaluated too.
TEST_F(RecalcSweepTest, ChangesAfterAFailureStillGetTheRebuild) {
  ASSERT_EQ(enter("A1", "2"), 1);
  doc_deps_state(doc_) = DEPS_NO_MEMORY;
  ASSERT_EQ(enter("D1", "=A1+1"), 1);
  ASSERT_EQ(enter("A1", "5"), 1);
  run();
  EXPECT_EQ(number("D1"), 6);
  EXPECT_EQ(doc_deps_state(doc_), DEPS_CONSISTENT);
  ASSERT_EQ(enter("A1", "7"), 1);
  run();
  EXPECT_EQ(number("D1"), 8);
}

}  // namespace
