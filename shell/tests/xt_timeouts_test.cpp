// The tests' follow-up of the toolkit's timeouts: what a case leaves armed
// is removed at its end, and an id that already fired removes nothing,
// even when the toolkit has handed its record to a newer timeout.
#include "testsupport/xt_timeouts.h"

#include <gtest/gtest.h>

#include "shell/event_loop.h"
#include "testsupport/x_session.h"

namespace {

constexpr int kTimeoutWaitMs = 5000;

void count_firing(XtPointer data, XtIntervalId *) { ++*static_cast<int *>(data); }

class XtTimeouts : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(event_display(), nullptr); }
};

TEST_F(XtTimeouts, WhatIsLeftArmedIsRemovedAndNeverFires) {
  int fired = 0;
  XtAppAddTimeOut(app_context, 0, count_firing, &fired);
  XtAppAddTimeOut(app_context, 0, count_firing, &fired);
  EXPECT_EQ(xt_timeouts_remove_all(app_context), 2);
  EXPECT_EQ(xt_timeouts_remove_all(app_context), 0);
  int later = 0;
  XtAppAddTimeOut(app_context, 0, count_firing, &later);
  ASSERT_TRUE(run_until([&] { return later == 1; }, kTimeoutWaitMs));
  EXPECT_EQ(fired, 0);
}

TEST_F(XtTimeouts, AnIdThatFiredRemovesNothing) {
  int first = 0, second = 0;
  const XtIntervalId old_id = XtAppAddTimeOut(app_context, 0, count_firing, &first);
  ASSERT_TRUE(run_until([&] { return first == 1; }, kTimeoutWaitMs));
  XtAppAddTimeOut(app_context, 0, count_firing, &second);
  XtRemoveTimeOut(old_id);
  ASSERT_TRUE(run_until([&] { return second == 1; }, kTimeoutWaitMs));
  EXPECT_EQ(xt_timeouts_remove_all(app_context), 0);
}

}  // namespace
