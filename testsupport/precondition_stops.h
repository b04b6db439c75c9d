// Checks that a call with a broken precondition stops the test build
// (assertions on) with the condition's message. A release returns the
// function's failure answer instead, so there the call only has to come
// back: the same test passes in both builds.
#ifndef VORLA_TESTSUPPORT_PRECONDITION_STOPS_H
#define VORLA_TESTSUPPORT_PRECONDITION_STOPS_H

#include <gtest/gtest.h>

#ifdef NDEBUG
#define EXPECT_PRECONDITION_STOPS(statement, message) static_cast<void>(statement)
#else
#define EXPECT_PRECONDITION_STOPS(statement, message)         \
  do {                                                        \
    GTEST_FLAG_SET(death_test_style, "threadsafe");           \
    EXPECT_DEATH(statement, "precondition failed: " message); \
  } while (0)
#endif

#endif
