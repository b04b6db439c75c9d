// The release form of a failed precondition, whatever this build is: it
// returns the value given, or nothing from a void function.
#include <gtest/gtest.h>

#ifdef NDEBUG
#include "foundation/precondition.h"
#else
#define NDEBUG
#include "foundation/precondition.h"
#undef NDEBUG
#endif

namespace {

int steps_taken = 0;

int length_of(const char *text) {
  PRECONDITION(text != nullptr, -1);
  int n = 0;
  while (text[n] != 0) n++;
  return n;
}

void take_step(const int *step) {
  PRECONDITION(step != nullptr);
  steps_taken += *step;
}

TEST(PreconditionRelease, BrokenReturnsTheFailureAnswer) {
  EXPECT_EQ(length_of("abc"), 3);
  EXPECT_EQ(length_of(nullptr), -1);
  const int two = 2;
  take_step(&two);
  take_step(nullptr);
  EXPECT_EQ(steps_taken, 2);
}

}  // namespace
