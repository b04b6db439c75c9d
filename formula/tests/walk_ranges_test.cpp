// A change read through ranges: the sweep evaluates the formulas above the
// changed cell once each, the values are those a rebuild gives, and the
// next change evaluates no more than its own dependents (the marks of the
// cells walked are cleared behind the sweep).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formula/tests/recalc_fixture.h"

namespace {

class WalkRangesTest : public RecalcTest {
 protected:
  std::vector<double> values(const std::vector<std::string> &cells) {
    std::vector<double> v;
    for (const std::string &cell : cells) v.push_back(number(cell.c_str()));
    return v;
  }
};

TEST_F(WalkRangesTest, ChangesReadThroughRangesEvaluateTheirDependentsOnce) {
  struct Case {
    const char *what;
    std::vector<std::pair<const char *, const char *>> sheet;
    const char *changed[2];  // one change, then another
    uint64_t evaluated[2];   // by each
  };
  const Case cases[] = {
      {"a small range", {{"C1", "=sum(A1..A3)"}}, {"A2", "A2"}, {1, 1}},
      {"a range of values read by two formulas",
       {{"C1", "=sum(A1..B10)"}, {"C2", "=average(A1..B10)"}},
       {"B7", "B7"},
       {2, 2}},
      {"a dirty value beside formulas in the range",
       {{"B1", "=A1*2"}, {"B9", "=A9*2"}, {"C1", "=sum(A1..B10)"}},
       {"A5", "A5"},
       {1, 1}},
      {"a dirty formula below the range's other formulas",
       {{"B1", "=A1*2"}, {"B9", "=A9*2"}, {"C1", "=sum(A1..B10)"}},
       {"A9", "A9"},
       {2, 2}},
      {"a dirty formula above the range's other formulas",
       {{"B1", "=A1*2"}, {"B9", "=A9*2"}, {"C1", "=sum(A1..B10)"}},
       {"A1", "A1"},
       {2, 2}},
      {"nested ranges",
       {{"C1", "=sum(A1..B10)"}, {"C2", "=sum(A1..A3)"}, {"D1", "=sum(C1..C2)+A5"}},
       {"A2", "A2"},
       {3, 3}},
      {"nested ranges, the change in the outer one only",
       {{"C1", "=sum(A1..B10)"}, {"C2", "=sum(A1..A3)"}, {"D1", "=sum(C1..C2)+A5"}},
       {"B8", "B8"},
       {2, 2}},
      {"a range read below a root the second change reaches",
       {{"C1", "=sum(A1..B10)"}, {"C2", "=sum(A1..A3)"}, {"D1", "=C2+B7"}},
       {"A2", "B7"},
       {3, 2}},
      {"ranges read by a chain",
       {{"C1", "=sum(A1..B10)"}, {"C2", "=C1+sum(A1..A10)"}},
       {"A4", "A4"},
       {2, 2}},
  };
  std::vector<std::string> all;
  for (const char column : {'A', 'B', 'C', 'D'}) {
    for (int row = 1; row <= 10; row++) all.push_back(column + std::to_string(row));
  }
  // After one change, and after both: the marks the first left would
  // show in what the second evaluates.
  for (const Case &c : cases) {
    for (int changes = 1; changes <= 2; changes++) {
      SCOPED_TRACE(std::string(c.what) + ", changes " + std::to_string(changes));
      fresh_document();
      for (int row = 1; row <= 10; row++) {
        ASSERT_EQ(enter(("A" + std::to_string(row)).c_str(), std::to_string(row)), 1);
        ASSERT_EQ(enter(("B" + std::to_string(row)).c_str(), std::to_string(10 * row)), 1);
      }
      for (const auto &[cell, typed] : c.sheet) ASSERT_EQ(enter(cell, typed), 1);
      run();
      for (int change = 0; change < changes; change++) {
        ASSERT_EQ(enter(c.changed[change], std::to_string(100 + change)), 1);
        EXPECT_EQ(evaluated_by_run(), c.evaluated[change]) << change;
      }
      const std::vector<double> swept = values(all);
      doc_deps_state(doc_) = DEPS_REBUILD;
      run();
      EXPECT_EQ(values(all), swept);
    }
  }
}

// A cycle through a range: the sweep after a change evaluates the cycle's
// formulas as it did before the change (each pass of an iteration once).
TEST_F(WalkRangesTest, ACycleThroughARangeIsEvaluatedAsBefore) {
  for (int row = 1; row <= 10; row++) {
    ASSERT_EQ(enter(("A" + std::to_string(row)).c_str(), std::to_string(row)), 1);
  }
  ASSERT_EQ(enter("B1", "=sum(A1..B10)/4"), 1);
  ASSERT_EQ(enter("B2", "=B1+A2"), 1);
  doc_max_passes(doc_) = 3;
  run();
  for (const char *typed : {"20", "2"}) {
    ASSERT_EQ(enter("A3", typed), 1);
    const uint64_t evaluated = evaluated_by_run();
    const double b1 = number("B1"), b2 = number("B2");
    ASSERT_EQ(enter("A3", typed), 1);
    EXPECT_EQ(evaluated_by_run(), evaluated) << typed;
    EXPECT_GT(evaluated, 2u) << typed;
    EXPECT_NE(number("B1"), b1) << typed;  // a further pass of the iteration
    EXPECT_NE(number("B2"), b2) << typed;
  }
}

}  // namespace
