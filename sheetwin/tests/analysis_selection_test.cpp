// The worksheet window's side of the analysis operations: the range a
// transposition moved to becomes the front window's only selected range.
#include "sheetwin/analysis_selection.h"

#include <gtest/gtest.h>

#include "script/analysis_hooks.h"
#include "sheet/selection.h"
#include "sheetwin/tests/script_window_fixture.h"
#include "sheetwin/worksheet_window.h"

namespace {

using AnalysisSelectionTest = ScriptWindowTest;

TEST_F(AnalysisSelectionTest, TheMovedRangeIsTheOnlySelection) {
  ASSERT_NE(window_, nullptr);
  const AnalysisHooks saved_hooks = analysis_hooks;
  sheetwin_install_analysis_hooks();
  analysis_hooks.select_range(0, 0, 4, 1);
  analysis_hooks = saved_hooks;
  const SelectionItem &head = sheetwin_tail(window_)->sel.head;
  EXPECT_EQ(head.first_row, 0);
  EXPECT_EQ(head.last_row, 4);
  EXPECT_EQ(head.first_column, 0);
  EXPECT_EQ(head.last_column, 1);
  EXPECT_EQ(head.next, nullptr);
}

}  // namespace
