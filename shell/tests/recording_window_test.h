// The test fixture of the event tests: a recording window per test.
#ifndef VORLA_SHELL_TESTS_RECORDING_WINDOW_TEST_H
#define VORLA_SHELL_TESTS_RECORDING_WINDOW_TEST_H

#include <gtest/gtest.h>

#include "shell/tests/event_fixture.h"

// A recording window of 200 x 150 on a quiet queue for each test, closed
// afterwards; the test is skipped without an X server.
class RecordingWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = recording_window_open(200, 150);
    if (window_ == nullptr) GTEST_SKIP() << "no X server";
    discard_queued_events();
    pointer_state_reset();
  }
  void TearDown() override {
    if (window_ == nullptr) return;
    pointer_state_reset();
    recording_window_close(window_);
  }
  WindowRecord *window_ = nullptr;
};

#endif
