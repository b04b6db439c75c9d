// The event, entry-line and extent functions in a worksheet window laid
// out by hand: what the cell or object event concerns, the entry line's
// text in pieces of 255 characters, and the visible cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "data/messages.h"
#include "formula/keyword_index.h"
#include "script/tests/eval_util.h"
#include "sheet/draw_object.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/tests/sheet_window_fixture.h"
#include "shell/window_registry.h"

namespace {

class EventFunctionsSheetTest : public SheetWindowTest {
 protected:
  void SetUp() override {
    SheetWindowTest::SetUp();
    keyword_index_build();
    current_window = window_;
  }
  void TearDown() override {
    tail_->events = SheetEventPart{};
    current_window = nullptr;
    SheetWindowTest::TearDown();
  }
};

TEST_F(EventFunctionsSheetTest, WhatTheEventConcerns) {
  EXPECT_EQ(Evaluated("eventkind()").number(), 0);
  EXPECT_EQ(Evaluated("eventtarget()").error(), 127);
  // A cell event: its cell with the sheet's name.
  tail_->events.cell_event_running = 1;
  tail_->events.hover_cell[0] = 2;
  tail_->events.hover_cell[1] = 1;
  EXPECT_EQ(Evaluated("eventkind()").number(), 1);
  const std::string cell = Evaluated("eventcell()").text();
  ASSERT_GE(cell.size(), 3u);
  EXPECT_EQ(cell.substr(cell.size() - 3), "!B3");
  EXPECT_EQ(Evaluated("eventtarget()").error(), ERR_NOTHING_SUITABLE);
  // An object event: the object's id when it holds no labelled control.
  tail_->events.cell_event_running = 0;
  DrawObject object{};
  object.id = 7;
  object.type = OBJECT_LINE;
  tail_->events.tracked_object = &object;
  EXPECT_EQ(Evaluated("eventkind()").number(), 2);
  EXPECT_EQ(Evaluated("eventtarget()").number(), 7);
  EXPECT_EQ(Evaluated("eventcell()").error(), ERR_NOTHING_SUITABLE);
  // A named object answers by its name; a name whose stored length runs
  // past the object's head (a damaged file) is no name.
  const uint8_t named[] = {5, 'A', 'r', 'r', 'o', 'w'};
  std::copy(std::begin(named), std::end(named), object.head_bytes);
  EXPECT_EQ(Evaluated("eventtarget()").text(), "Arrow");
  object.head_bytes[0] = 200;
  EXPECT_EQ(Evaluated("eventtarget()").number(), 7);
  // The worksheet's tracking cursor is the cursor kind.
  tail_->events.pointer_area = 4;
  EXPECT_EQ(Evaluated("cursorkind()").number(), 4);
}

TEST_F(EventFunctionsSheetTest, TheEntryLineInPiecesOf255) {
  const std::string text = std::string(255, 'a') + std::string(255, 'b');
  entry_set_text(window_, text.c_str(), nullptr);
  EXPECT_EQ(Evaluated("entrytext()").elements(),
            (std::vector<std::string>{std::string(255, 'a'), std::string(255, 'b')}));
  entry_set_text(window_, "short", nullptr);
  EXPECT_EQ(Evaluated("entrytext()").text(), "short");
}

TEST_F(EventFunctionsSheetTest, TheVisibleCellsAsACellPositionReference) {
  lay_out_window();
  const Evaluated rect("windowrect()");
  ASSERT_EQ(rect.value.tag, VAL_LOCAL_REFERENCE);
  EXPECT_EQ(rect.value.ref.first_row, 0);
  EXPECT_EQ(rect.value.ref.first_col, 0);
  EXPECT_GT(rect.value.ref.last_row, 0);
  EXPECT_GT(rect.value.ref.last_col, 0);
}

}  // namespace
