// The chart hooks before the chart library is set up: no chart exists, so
// nothing is read, written, copied or drawn, and nothing is lost either.
#include "sheet/chart_hooks.h"

#include <gtest/gtest.h>

#include "data/messages.h"
#include "foundation/errors.h"

namespace {

class ChartHooksTest : public ::testing::Test {
 protected:
  void SetUp() override { pending_error = PendingError{}; }
  void TearDown() override { pending_error = saved_error_; }
  PendingError saved_error_ = pending_error;
  // Stands for a chart or record pointer the callee must not follow.
  int target_ = 0;
  VtChart *const marker_ = reinterpret_cast<VtChart *>(&target_);
};

// An archive cannot be read or written: "not available", and a slot read
// into is cleared, so the caller never keeps a stale chart.
TEST_F(ChartHooksTest, ArchivesAreNotAvailable) {
  uint8_t bytes[4] = {};
  uint8_t *cursor = bytes;
  VtChart *slot = marker_;
  EXPECT_EQ(chart_quiet_hooks.load(&cursor, &slot, nullptr), 0);
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(cursor, bytes);
  EXPECT_EQ(pending_error.pending_code, ERR_NOT_AVAILABLE);
  pending_error = PendingError{};
  EXPECT_EQ(chart_quiet_hooks.save(&cursor, marker_), 0);
  EXPECT_EQ(cursor, bytes);
  EXPECT_EQ(pending_error.pending_code, ERR_NOT_AVAILABLE);
}

// Records give no chart and no chart fills a record; the chart slot
// comes back null.
TEST_F(ChartHooksTest, RecordsMakeNothing) {
  ChartRecord *record = reinterpret_cast<ChartRecord *>(&target_);
  EXPECT_EQ(chart_quiet_hooks.to_record(marker_, record), 0);
  VtChart *slot = marker_;
  EXPECT_EQ(chart_quiet_hooks.from_record(nullptr, &slot, nullptr), CHART_RECORD_NO_MEMORY);
  EXPECT_EQ(slot, nullptr);
}

// The object side: no chart of an object, no copy, a reference released
// is cleared, no element selected and no cell reference met.
TEST_F(ChartHooksTest, ObjectsHoldNoChart) {
  EXPECT_EQ(chart_quiet_hooks.chart_of(nullptr), nullptr);
  EXPECT_EQ(chart_quiet_hooks.copy(nullptr), nullptr);
  VtChart *held = marker_;
  EXPECT_EQ(chart_quiet_hooks.release(&held), &held);
  EXPECT_EQ(held, nullptr);
  EXPECT_EQ(chart_quiet_hooks.selected_item_kind(marker_), 0);
  const auto always = [](const int16_t *, const void *) { return true; };
  EXPECT_EQ(chart_quiet_hooks.any_reference(marker_, always, nullptr), 0);
}

// Clearing the items selected inside charts needs the library.
TEST_F(ChartHooksTest, TheElementActionIsNotAvailable) {
  chart_quiet_hooks.clear_selected_item();
  EXPECT_EQ(pending_error.pending_code, ERR_NOT_AVAILABLE);
}

}  // namespace
