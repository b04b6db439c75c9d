// A worksheet window with a tab bar for the tab tests: the fixture's
// window with the tab bar, navigation buttons and status boxes placed by
// hand, sheets added by name, text widths of 7 pixels a character, and
// a script editor to record into.
#ifndef VORLA_SHEETWIN_TESTS_TABS_FIXTURE_H
#define VORLA_SHEETWIN_TESTS_TABS_FIXTURE_H

#include <string>
#include <vector>

#include "sheetwin/tests/sheet_window_fixture.h"

class TabsTest : public SheetWindowTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Names the first sheet and appends the others; then lays the tabs out.
  void make_sheets(const std::vector<std::string> &names);
  SheetLayout &layout() { return tail_->layout; }
  // How many times the tabs were drawn whole: each drawing draws the
  // bar's line on from the window's own tab to the bar's right end once.
  int tab_drawings() const;

  static constexpr int kCharWidth = 7;

  // Starts recording into a script editor; the lines recorded so far.
  void record();
  std::vector<std::string> recorded_lines() const;

 private:
  int32_t saved_char_width_ = 0;
  WindowRecord *editor_ = nullptr;
};

#endif
