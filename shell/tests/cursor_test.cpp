// The cursor kind and the delayed busy cursor, on a fake clock with the
// shapes given to X recorded.
#include "shell/cursor.h"

#include <gtest/gtest.h>

#include <vector>

#include "shell/window_options.h"
#include "testsupport/precondition_stops.h"

namespace {

int32_t fake_now;
std::vector<int> shown;

int32_t fake_clock() { return fake_now; }
void record_shape(int kind) { shown.push_back(kind); }

class CursorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cursor_ops = {fake_clock, record_shape};
    fake_now = 1000;
    shown.clear();
    current_cursor_kind = CURSOR_NORMAL;
    busy_due = BUSY_SHOW_AT_ONCE;
    busy_cursor_suppressed = 0;
    window_options = 0;
  }
  void TearDown() override {
    cursor_ops = system_cursor_ops;
    current_cursor_kind = CURSOR_NORMAL;
    busy_due = BUSY_SHOW_AT_ONCE;
    window_options = 0;
  }
  // An ordinary kind, then each busy request at its time (hundredths).
  void busy_at(std::initializer_list<int32_t> times) {
    for (int32_t t : times) {
      fake_now = t;
      set_cursor_kind(CURSOR_BUSY);
    }
  }
};

TEST_F(CursorTest, ABusyRequestAfterAnOrdinaryKindWaitsASecond) {
  struct Case {
    std::initializer_list<int32_t> requests;
    bool shown;
  } cases[] = {
      {{1000}, false},             // only the wish is recorded
      {{1000, 1099}, false},       // still within the second
      {{1000, 1150}, true},        // 1.5 seconds apart
      {{1000, 1050, 1100}, true},  // long operations repeat theirs
  };
  for (const Case &c : cases) {
    SetUp();
    set_cursor_kind(CURSOR_ARROW);
    shown.clear();
    busy_at(c.requests);
    EXPECT_EQ(current_cursor_kind, CURSOR_BUSY);
    EXPECT_EQ(shown == std::vector<int>{CURSOR_BUSY}, c.shown);
    EXPECT_EQ(shown.empty(), !c.shown);
  }
}

TEST_F(CursorTest, AnOrdinaryKindWithinTheSecondNeverShowsTheBusyCursor) {
  set_cursor_kind(CURSOR_ARROW);
  busy_at({1000});
  fake_now = 1050;
  set_cursor_kind(CURSOR_TEXT);
  busy_at({1200});  // the delay starts again
  EXPECT_EQ(shown, (std::vector<int>{CURSOR_ARROW, CURSOR_TEXT}));
  busy_at({1300});
  EXPECT_EQ(shown.back(), CURSOR_BUSY);
}

TEST_F(CursorTest, TheBusyCursorShowsAtOnceWhenNothingArmedTheDelay) {
  // From the window-chosen cursor.
  busy_at({1000});
  EXPECT_EQ(shown, std::vector<int>{CURSOR_BUSY});
  // Once shown, a later request after an ordinary kind of -1 shows at once.
  set_cursor_kind(CURSOR_NORMAL);
  shown.clear();
  busy_at({1001});
  EXPECT_EQ(shown, std::vector<int>{CURSOR_BUSY});
}

TEST_F(CursorTest, AClockThatStartedAgainEndsTheDelay) {
  set_cursor_kind(CURSOR_ARROW);
  busy_at({1000});
  shown.clear();
  busy_at({5});
  EXPECT_EQ(shown, std::vector<int>{CURSOR_BUSY});
}

TEST_F(CursorTest, KindMinusFiveShowsAtOnceEvenWhileArmed) {
  set_cursor_kind(CURSOR_ARROW);
  shown.clear();
  set_cursor_kind(CURSOR_BUSY_NOW);
  EXPECT_EQ(shown, std::vector<int>{CURSOR_BUSY});
  EXPECT_EQ(current_cursor_kind, CURSOR_BUSY);
  EXPECT_EQ(busy_due, BUSY_SHOW_AT_ONCE);
}

TEST_F(CursorTest, WhileABoxIsUpOnlyBusyRequestsWork) {
  set_cursor_kind(CURSOR_TEXT);
  window_options = WINDOW_OPTION_BOX_UP;
  shown.clear();
  set_cursor_kind(CURSOR_ARROW);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(current_cursor_kind, CURSOR_TEXT);
  set_cursor_kind(CURSOR_BUSY_NOW);
  EXPECT_EQ(shown, std::vector<int>{CURSOR_BUSY});
}

TEST_F(CursorTest, TheNoBusySwitchKeepsTheCursorUnlessAlreadyBusy) {
  set_cursor_kind(CURSOR_ARROW);
  busy_cursor_suppressed = 1;
  busy_at({1000, 1200});
  EXPECT_EQ(current_cursor_kind, CURSOR_ARROW);
  set_cursor_kind(CURSOR_BUSY_NOW);  // -5 is not switched off
  EXPECT_EQ(current_cursor_kind, CURSOR_BUSY);
}

TEST_F(CursorTest, OtherNegativeKindsAreShownButNotRemembered) {
  set_cursor_kind(CURSOR_TEXT);
  set_cursor_kind(-3);
  EXPECT_EQ(shown.back(), -3);
  EXPECT_EQ(current_cursor_kind, CURSOR_TEXT);
}

TEST_F(CursorTest, EachPopShowsTheKindItsPushFound) {
  set_cursor_kind(CURSOR_TEXT);
  cursor_push_busy(nullptr);
  EXPECT_EQ(current_cursor_kind, CURSOR_BUSY);
  // Deeper than the stack: the pushes past it are counted, not kept.
  for (int i = 0; i < 10; i++) cursor_push_busy(nullptr);
  for (int i = 0; i < 10; i++) cursor_pop(nullptr);
  EXPECT_EQ(current_cursor_kind, CURSOR_BUSY);
  cursor_pop(nullptr);
  EXPECT_EQ(current_cursor_kind, CURSOR_TEXT);
}

// A pop without its push is a caller's bug: the test build stops there.
TEST_F(CursorTest, APopWithoutItsPushStops) {
  EXPECT_PRECONDITION_STOPS(cursor_pop(nullptr), "depth > 0");
}

}  // namespace
