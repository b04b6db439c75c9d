// A test document with the statement words built and a worksheet window
// showing it, without a toolkit side, for the tests of statements that act
// on the window itself.
#ifndef VORLA_SHEETWIN_TESTS_SCRIPT_WINDOW_FIXTURE_H
#define VORLA_SHEETWIN_TESTS_SCRIPT_WINDOW_FIXTURE_H

#include "formula/keyword_index.h"
#include "formula/tests/deps_fixture.h"
#include "sheet/current_window.h"
#include "sheetwin/tests/hidden_display.h"
#include "sheetwin/worksheet_window.h"

class ScriptWindowTest : public DepsTest {
 protected:
  void SetUp() override {
    DepsTest::SetUp();
    keyword_index_build();
    window_ = open_worksheet_window(doc_, nullptr, 0, 0);
  }
  void TearDown() override {
    // Statements may have made the window the current worksheet window.
    if (current_sheet_window == window_) sheetwin_make_current(nullptr);
    if (window_ != nullptr) worksheet_window_forget(window_);
    DepsTest::TearDown();
  }

  WindowRecord *window_ = nullptr;

 private:
  HiddenDisplay hidden_display_;
};

#endif
