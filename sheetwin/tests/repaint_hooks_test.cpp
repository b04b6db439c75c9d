// The shell points the model's repaint hooks at the worksheet windows.
#include <gtest/gtest.h>

#include "sheet/repaint.h"
#include "sheetwin/repaint.h"
#include "sheetwin/sheet_window.h"
#include "shell/foundation_hooks.h"

namespace {

TEST(RepaintHooksTest, TheShellPaintsTheWorksheetWindows) {
  shell_install_foundation_hooks();
  EXPECT_EQ(repaint_hooks.update_windows, sheetwin_update_all);
  EXPECT_NE(repaint_hooks.update_window, repaint_quiet_hooks.update_window);
  EXPECT_EQ(repaint_hooks.invalidate_areas, sheetwin_invalidate_areas);
  EXPECT_EQ(repaint_hooks.relayout_windows, doc_relayout_windows);
}

}  // namespace
