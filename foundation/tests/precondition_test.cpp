// A failed precondition stops the test build where the caller's bug is,
// and a release goes on with the function's failure answer.
#include "foundation/precondition.h"

#include <gtest/gtest.h>

namespace {

int first_of(const int *values, int count) {
  PRECONDITION(values != nullptr && count > 0, -1);
  return values[0];
}

TEST(Precondition, HeldGoesOn) {
  const int values[] = {7, 8};
  EXPECT_EQ(first_of(values, 2), 7);
}

TEST(Precondition, BrokenStopsTheTestBuild) {
#ifdef NDEBUG
  GTEST_SKIP() << "a release build returns instead";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(first_of(nullptr, 2), "precondition failed: values != nullptr && count > 0");
#endif
}

}  // namespace
