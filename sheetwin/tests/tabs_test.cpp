// Sheet tabs without a display: widths, scrolling and the navigation
// buttons' states, drawing of far scrolls, the mouse in the tab bar and
// the recorded select, the status boxes, and finding sheets.
#include "sheetwin/tabs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/messages.h"
#include "formula/recalc.h"
#include "foundation/memory.h"
#include "foundation/product_record.h"
#include "foundation/tests/pstr_util.h"
#include "script/recorder.h"
#include "sheet/sheets.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/tests/tabs_fixture.h"
#include "shell/window_registry.h"

namespace {

// The strip runs from 5 right of navigation button 3 to 10 left of status
// box 0: pixels 85 to 747.
constexpr int kStripLeft = 85;
constexpr int kStripRight = 747;

// Many sheets of 8-character names: 66-pixel tabs, far more than fit.
std::vector<std::string> many_sheets(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; i++) {
    char name[24];
    std::snprintf(name, sizeof name, "Sheet%03d", i);
    names.emplace_back(name);
  }
  return names;
}

int width_of(const SheetLayout &l, int position) {
  return l.tab_rects[position][3] - l.tab_rects[position][1];
}

TEST_F(TabsTest, TabWidthsFollowTheNames) {
  const std::string long_name = "A rather long sheet name";
  make_sheets({"Data", "X", "Spare", long_name});
  // An empty name gets the least width and draws no text.
  doc_->sheet_index[sheet_at_position(doc_, 2)].name[0] = 0;
  ASSERT_EQ(sheetwin_layout_tabs(window_), 1);
  const SheetLayout &l = layout();
  EXPECT_EQ(width_of(l, 0), 4 * kCharWidth + 10);
  EXPECT_EQ(width_of(l, 1), 30);
  EXPECT_EQ(width_of(l, 2), 30);
  EXPECT_EQ(width_of(l, 3), static_cast<int>(long_name.size()) * kCharWidth + 10);
  EXPECT_EQ(l.tab_rects[0][1], kStripLeft);
  for (int i = 1; i < 4; i++) EXPECT_EQ(l.tab_rects[i][1], l.tab_rects[i - 1][3] + 1);
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(l.tab_rects[i][0], 29);
    EXPECT_EQ(l.tab_rects[i][2], 56);
  }
  EXPECT_EQ(l.tab_strip[1], kStripLeft);
  EXPECT_EQ(l.tab_strip[3], kStripRight);
  EXPECT_EQ(l.last_visible_tab, 3);
  recorded_calls.clear();
  tab_draw(window_, 2, 15);
  for (const DeviceCall &call : recorded_calls) EXPECT_NE(call.slot, 23);
}

TEST_F(TabsTest, NavigationButtonsFollowTheScroll) {
  make_sheets(many_sheets(30));
  SheetLayout &l = layout();
  EXPECT_EQ(l.tab_scroll, 0);
  EXPECT_EQ(l.nav_disabled[0], 1);
  EXPECT_EQ(l.nav_disabled[1], 1);
  EXPECT_EQ(l.nav_disabled[2], 0);
  EXPECT_EQ(l.nav_disabled[3], 0);

  tabs_scroll_to(window_, 29, 1);
  EXPECT_LT(l.tab_scroll, 0);
  EXPECT_LE(l.tab_rects[29][3] + l.tab_scroll, kStripRight);
  EXPECT_GE(l.tab_rects[29][1] + l.tab_scroll, kStripLeft);
  EXPECT_EQ(l.last_visible_tab, 29);
  EXPECT_EQ(l.nav_disabled[0], 0);
  EXPECT_EQ(l.nav_disabled[1], 0);
  EXPECT_EQ(l.nav_disabled[2], 1);
  EXPECT_EQ(l.nav_disabled[3], 1);
  // The first visible tab is the first whose right edge reaches the strip.
  EXPECT_GE(l.tab_rects[l.first_visible_tab][3] + l.tab_scroll, kStripLeft);
  EXPECT_LT(l.tab_rects[l.first_visible_tab - 1][3] + l.tab_scroll, kStripLeft);

  tabs_scroll_to(window_, 0, 1);
  EXPECT_EQ(l.tab_scroll, 0);
  EXPECT_EQ(l.first_visible_tab, 0);
  EXPECT_EQ(l.nav_disabled[0], 1);
}

TEST_F(TabsTest, AFarScrollDrawsAtMost36StepsThenOnce) {
  make_sheets(many_sheets(120));
  struct Case {
    int target;
    int drawings;
  };
  // Tabs of 67 pixels a pitch: tab 10 ends 74 pixels past the strip, two
  // steps away; tab 119 about 190 steps.
  const Case cases[] = {{10, 2}, {119, 37}};
  for (const Case &c : cases) {
    tabs_scroll_to(window_, 0, 1);
    recorded_calls.clear();
    tabs_scroll_to(window_, c.target, 0);
    EXPECT_EQ(tab_drawings(), c.drawings) << c.target;
    EXPECT_EQ(tab_is_shown(window_, c.target, 1), 1);
  }
  // With instant scrolling only the end is drawn.
  tab_scroll_instant = 1;
  tabs_scroll_to(window_, 0, 1);
  recorded_calls.clear();
  tabs_scroll_to(window_, 119, 0);
  tab_scroll_instant = 0;
  EXPECT_EQ(tab_drawings(), 1);
}

TEST_F(TabsTest, NavigationButtonsStepAndJump) {
  make_sheets(many_sheets(30));
  SheetLayout &l = layout();
  const auto click = [&](int button) {
    const int v = 40, h = 20 * button + 10;
    tabbar_press(window_, v, h, 0);
    tabbar_release(window_, v, h, 0);
  };
  click(2);
  EXPECT_EQ(l.tab_scroll, -40);
  EXPECT_EQ(l.nav_disabled[0], 0);
  click(1);
  EXPECT_EQ(l.tab_scroll, 0);
  click(3);
  EXPECT_EQ(l.nav_disabled[3], 1);
  click(0);
  EXPECT_EQ(l.tab_scroll, 0);
  EXPECT_EQ(l.nav_pressed, 0);
  EXPECT_EQ(l.nav_tracked, 0);
}

TEST_F(TabsTest, DisabledButtonsTakeNoPress) {
  make_sheets(many_sheets(30));
  tabbar_press(window_, 40, 10, 0);
  EXPECT_EQ(layout().nav_tracked, 0);
  // On the button's edge is not inside it.
  tabbar_press(window_, 31, 50, 0);
  EXPECT_EQ(layout().nav_tracked, 0);
}

TEST_F(TabsTest, AReleaseOutsideThePressedButtonOnlyRaisesIt) {
  make_sheets(many_sheets(30));
  SheetLayout &l = layout();
  tabbar_press(window_, 40, 50, 0);
  EXPECT_EQ(l.nav_pressed, 3);
  EXPECT_EQ(l.nav_tracked, 3);
  recorded_calls.clear();
  tabbar_release(window_, 40, 300, 0);
  EXPECT_EQ(l.nav_pressed, 0);
  EXPECT_EQ(l.nav_tracked, 0);
  EXPECT_EQ(l.tab_scroll, 0);
  EXPECT_EQ(tab_drawings(), 0);
  EXPECT_FALSE(recorded_calls.empty());  // the raised button
  EXPECT_TRUE(recorded_lines().empty());

  // Dragged off and back the button is pressed again, and acts.
  tabbar_press(window_, 40, 50, 0);
  tabbar_drag(window_, 40, 300, 0);
  EXPECT_EQ(l.nav_pressed, 0);
  tabbar_drag(window_, 40, 50, 0);
  EXPECT_EQ(l.nav_pressed, 3);
  tabbar_release(window_, 40, 50, 0);
  EXPECT_EQ(l.tab_scroll, -40);
}

TEST_F(TabsTest, TabUnderThePoint) {
  make_sheets({"One", "Two", "Three"});
  const SheetLayout &l = layout();
  const int v = 40;
  EXPECT_EQ(tab_at_point(window_, v, l.tab_rects[0][1] + 1), 0);
  EXPECT_EQ(tab_at_point(window_, v, l.tab_rects[1][1]), 1);
  EXPECT_EQ(tab_at_point(window_, v, l.tab_rects[2][3]), 2);
  EXPECT_EQ(tab_at_point(window_, v, l.tab_rects[2][3] + 1), -1);
  // Only strictly inside the strip.
  EXPECT_EQ(tab_at_point(window_, l.tab_strip[0], l.tab_rects[1][1] + 3), -1);
  EXPECT_EQ(tab_at_point(window_, v, kStripLeft), -1);
}

TEST_F(TabsTest, AClickOnTheShownTabKeepsItAndRecords) {
  make_sheets({"One", "Two"});
  ASSERT_NO_FATAL_FAILURE(record());
  const SheetLayout &l = layout();
  tabbar_release(window_, 40, l.tab_rects[0][1] + 5, 0);
  EXPECT_EQ(sheetwin_shown_sheet(window_), sheet_at_position(doc_, 0));
  ASSERT_EQ(recorded_lines().size(), 1u);
  EXPECT_EQ(recorded_lines()[0], "SHEET SELECT \"One\"");
}

TEST_F(TabsTest, ARecordedSheetNameStaysOneStringLiteral) {
  make_sheets({"One", "a\";QUIT"});
  ASSERT_NO_FATAL_FAILURE(record());
  tabbar_release(window_, 40, layout().tab_rects[1][1] + 5, 0);
  ASSERT_EQ(recorded_lines().size(), 1u);
  EXPECT_EQ(recorded_lines()[0], "SHEET SELECT \"a\"\";QUIT\"");
}

TEST_F(TabsTest, NothingIsRecordedWhileNotRecording) {
  make_sheets({"One", "Two"});
  tabbar_release(window_, 40, layout().tab_rects[0][1] + 5, 0);
  EXPECT_TRUE(recorded_lines().empty());
}

TEST_F(TabsTest, SelectingAndFindingSheets) {
  make_sheets({"One", "Two", "Three"});
  EXPECT_EQ(sheetwin_select_sheet(window_, -1), 0);
  EXPECT_EQ(sheetwin_select_sheet(window_, 3), 0);
  EXPECT_EQ(sheetwin_select_sheet(window_, 0), 1);
  EXPECT_EQ(sheet_position_by_name(window_, pstr_temp("three")), 2);
  EXPECT_EQ(sheet_position_by_name(window_, pstr_temp("TWO")), 1);
  EXPECT_EQ(sheet_position_by_name(window_, pstr_temp("Four")), -1);
  EXPECT_EQ(sheet_position_by_name(nullptr, pstr_temp("One")), -1);
}

TEST_F(TabsTest, StatusPicturesFollowTheRecalculationState) {
  make_sheets({"One"});
  struct Case {
    int16_t state;
    int message;
  };
  const Case cases[] = {{SUBSTATE_NONE, 0},
                        {SUBSTATE_RECALCULATING, MSG_STATUS_PICTURE_BUSY},
                        {SUBSTATE_REBUILDING, MSG_STATUS_PICTURE_BUSY},
                        {0, MSG_STATUS_PICTURE_STATE0},
                        {3, MSG_STATUS_PICTURE_STATE0 + 3},
                        {4, 0},
                        {-9, 0}};
  const int16_t saved = doc_->recalc_substate;
  for (const Case &c : cases) {
    doc_->recalc_substate = c.state;
    EXPECT_EQ(status_icon_message(window_, 1), c.message) << c.state;
  }
  // Nothing but the background while the state is -1.
  doc_->recalc_substate = SUBSTATE_NONE;
  recorded_calls.clear();
  sheetwin_draw_status_box(window_, 1, 8);
  doc_->recalc_substate = saved;
  int fills = 0;
  for (const DeviceCall &call : recorded_calls) {
    EXPECT_NE(call.slot, 30);
    fills += call.slot == 31;
  }
  EXPECT_EQ(fills, 1);
}

TEST_F(TabsTest, TheFlagBoxFollowsTheInterfaceOption) {
  make_sheets({"One"});
  const int16_t saved = product_record.sheet_tab_option;
  product_record.sheet_tab_option = 0;
  EXPECT_EQ(status_icon_message(window_, 0), 0);
  product_record.sheet_tab_option = 1;
  EXPECT_EQ(status_icon_message(window_, 0), MSG_STATUS_PICTURE_FLAG);
  product_record.sheet_tab_option = saved;
}

TEST_F(TabsTest, AHiddenTabBarFreesTheTabs) {
  make_sheets({"One", "Two"});
  tail_->view.view_flags |= VIEW_TAB_BAR_HIDDEN;
  sheetwin_draw_tab_strip(window_);
  EXPECT_EQ(layout().tab_rects, nullptr);
  EXPECT_EQ(tab_at_point(window_, 40, 100), -1);
}

// Pieces of zigzag (vertical lines of at most 4 pixels) drawn in columns
// [from, to].
int vertical_lines_in(int from, int to) {
  int n = 0;
  for (const DeviceCall &call : recorded_calls)
    n += call.slot == 6 && call.args[4] == 1 && call.args[1] >= from && call.args[1] <= to &&
         call.args[2] - call.args[0] <= 3;
  return n;
}

TEST_F(TabsTest, AScrolledStripShowsTornEnds) {
  make_sheets(many_sheets(30));
  tabs_draw_all(window_);
  // At the start only the right end is torn: zigzags within 2 pixels of
  // the strip's right edge, none at its left.
  EXPECT_EQ(vertical_lines_in(kStripLeft, kStripLeft + 2), 0);
  EXPECT_GT(vertical_lines_in(kStripRight - 2, kStripRight), 0);
  tabs_scroll_step(window_, 1, 1);
  recorded_calls.clear();
  tabs_draw_all(window_);
  EXPECT_GT(vertical_lines_in(kStripLeft, kStripLeft + 2), 0);
}

TEST_F(TabsTest, RedrawingTheStatusBoxesLaysMissingTabsOut) {
  make_sheets({"One", "Two"});
  mem_free_and_null(&layout().tab_rects);
  sheetwin_redraw_tab_bars(2);
  ASSERT_NE(layout().tab_rects, nullptr);
  // Box 1's inside, nothing else.
  int fills = 0;
  for (const DeviceCall &call : recorded_calls)
    fills += call.slot == 31 && call.args[1] == layout().status_boxes[1][1] + 1;
  EXPECT_EQ(fills, 1);
  // A window whose tab bar is hidden is left alone.
  tail_->view.view_flags |= VIEW_TAB_BAR_HIDDEN;
  recorded_calls.clear();
  sheetwin_redraw_tab_bars(3);
  EXPECT_TRUE(recorded_calls.empty());
}

// Sheets inserted after the tabs were laid out (the sheet command lays
// them out again only once it is done): until then the tabs count as not
// laid out, and nothing reads past the tabs there are.
TEST_F(TabsTest, TabsLaidOutForFewerSheetsWaitForTheirLayout) {
  make_sheets({"One"});
  ASSERT_EQ(sheet_insert(win_document(window_), 1, pstr_temp("Two")), 1);
  ASSERT_EQ(sheet_insert(win_document(window_), 2, pstr_temp("Three")), 1);
  EXPECT_EQ(tab_is_shown(window_, 2, 1), 0);
  EXPECT_EQ(tab_at_point(window_, 40, layout().tab_rects[0][1] + 1), -1);
  recorded_calls.clear();
  tabs_draw_all(window_);
  EXPECT_TRUE(recorded_calls.empty());
  // Redrawing the status boxes lays the three tabs out.
  sheetwin_redraw_tab_bars(2);
  EXPECT_EQ(tab_at_point(window_, 40, layout().tab_rects[2][1] + 1), 2);
  // Selecting a sheet scrolls to its tab only once the tabs are laid out.
  ASSERT_EQ(sheet_insert(win_document(window_), 3, pstr_temp("Four")), 1);
  EXPECT_EQ(sheetwin_select_sheet(window_, 3), 1);
  EXPECT_EQ(sheet_position(doc_, sheetwin_shown_sheet(window_)), 3);
}

}  // namespace
