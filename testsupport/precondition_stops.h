// Checks that a call with a broken precondition stops the test build
// (assertions on) with the condition's message. A release compiles the
// stop out and returns the function's failure answer instead
// (foundation/tests/precondition_release_test.cpp checks that form), so
// there the check skips the test rather than run a call whose stop is gone.
#ifndef VORLA_TESTSUPPORT_PRECONDITION_STOPS_H
#define VORLA_TESTSUPPORT_PRECONDITION_STOPS_H

#include <gtest/gtest.h>

#ifdef NDEBUG
#define EXPECT_PRECONDITION_STOPS(statement, message) \
  GTEST_SKIP() << "a release build returns instead of stopping"
#else
#define EXPECT_PRECONDITION_STOPS(statement, message)         \
  do {                                                        \
    GTEST_FLAG_SET(death_test_style, "threadsafe");           \
    EXPECT_DEATH(statement, "precondition failed: " message); \
  } while (0)
#endif

#endif
