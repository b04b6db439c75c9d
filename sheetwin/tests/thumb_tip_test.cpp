// The scroll-bar thumb: the index a thumb position stands for, the tip box
// while the thumb is dragged and the scroll on its release.
#include <gtest/gtest.h>

#include <algorithm>

#include "sheetwin/keys.h"
#include "sheetwin/tests/keyptr_fixture.h"
#include "shell/window_registry.h"

namespace {

using ThumbTest = KeyPointerTest;

// Checks how a thumb position becomes a row or column index, and what a drag draws and scrolls.
// Each test sets the scroll range and the last scroll row or column, then reads the returned
// index, the recorded device calls or the layout's scroll index. Recorded calls pile up, so the
// list is cleared between steps that are counted apart.
constexpr int kPstringAt = 23;
constexpr int kRect = 31;
constexpr int kRoundRect = 32;

// The texts drawn with slot 23, in order.
std::vector<std::string> labels() {
  std::vector<std::string> out;
  for (const DeviceCall &call : recorded_calls)
    if (call.slot == kPstringAt) out.push_back(call.text);
  return out;
}

int calls_of(int slot) {
  return static_cast<int>(std::count_if(recorded_calls.begin(), recorded_calls.end(),
                                        [slot](const DeviceCall &c) { return c.slot == slot; }));
}

// With range 6, position 3 gives 3 * 105 / 6 = 52.5, rounded to 53. With range 104, two positions
// at each end are set aside: (52 - 2) * 105 / 100 is again 52.5, and 102 reaches 105. Range 0
// gives row 0.
TEST_F(ThumbTest, AShortBarMapsWithoutMarginsALongOneKeepsTwoPositionsAtEachEnd) {
  doc_->scroll_last_row = 105;
  struct Case {
    int range, position, row;
  } cases[] = {
      {6, 0, 0},   {6, 3, 53},    {6, 6, 105},     {104, 0, 0},     {104, 1, 0},
      {104, 2, 0}, {104, 52, 53}, {104, 102, 105}, {104, 103, 106}, {0, 5, 0},
  };
  for (const Case &c : cases) {
    window_->wm.vscroll_max = c.range;
    EXPECT_EQ(thumb_to_index(window_, 0, c.position), c.row) << c.range << " " << c.position;
  }
  // Never past the active area.
  window_->wm.vscroll_max = 104;
  doc_->area.last_row = 100;
  // The same position gave 106 in the table; the area's last row now limits it.
  EXPECT_EQ(thumb_to_index(window_, 0, 103), 100);
}

TEST_F(ThumbTest, TheTipShowsTheTargetWhileTheThumbIsDragged) {
  doc_->scroll_last_row = 105;
  window_->wm.vscroll_max = 104;
  sheetwin_thumb_track(window_, 0, 0, 52);
  EXPECT_EQ(calls_of(kRoundRect), 1);
  // Position 52 stands for index 53, and the label counts rows from one.
  EXPECT_EQ(labels(), std::vector<std::string>{"54"});
  recorded_calls.clear();
  sheetwin_thumb_track(window_, 0, 0, 102);
  EXPECT_EQ(calls_of(kRoundRect), 0);  // the box stays
  EXPECT_EQ(calls_of(kRect), 1);       // the old label goes
  EXPECT_EQ(labels(), std::vector<std::string>{"106"});
  // A third argument of 1 is the release, which scrolls to the index behind label 106.
  sheetwin_thumb_track(window_, 0, 1, 102);
  EXPECT_EQ(tail_->layout.rows.scroll_index, 105);
}

TEST_F(ThumbTest, ColumnsShowTheirLettersAndTheNoTipFlagDrawsNothing) {
  doc_->scroll_last_column = 105;
  window_->wm.hscroll_max = 6;
  sheetwin_thumb_track(window_, 1, 0, 0);
  EXPECT_EQ(labels(), std::vector<std::string>{"A"});
  sheetwin_thumb_track(window_, 1, 2, 0);  // sent to an end: no scroll
  recorded_calls.clear();
  window_->flags |= WIN_FLAG_1000;
  sheetwin_thumb_track(window_, 1, 0, 6);
  EXPECT_TRUE(labels().empty());
  EXPECT_EQ(calls_of(kRoundRect), 0);
  sheetwin_thumb_track(window_, 1, 1, 6);
  window_->flags &= static_cast<uint16_t>(~WIN_FLAG_1000);
}

TEST_F(ThumbTest, AReleaseWithoutADragStillScrolls) {
  doc_->scroll_last_row = 105;
  window_->wm.vscroll_max = 6;
  sheetwin_thumb_track(window_, 0, 1, 3);
  EXPECT_EQ(tail_->layout.rows.scroll_index, 53);
  EXPECT_TRUE(labels().empty());
}

}  // namespace
