// The sheet command run from script text on a window of a document of
// several sheets: selecting, deleting, renaming, inserting, showing for a
// while, moving, the settings, and the errors of each.
#include "sheetwin/sheet_command.h"

#include <gtest/gtest.h>

#include <string>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/tests/pstr_util.h"
#include "script/run_script.h"
#include "sheet/sheets.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/tabs.h"
#include "sheetwin/tests/sheet_window_fixture.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

std::string text_of(const LenString *s) {
  return s == nullptr ? std::string() : std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

// Each test starts on the first of three sheets named One, Two and Three, so positions 0 to 2 are
// valid. Statements go in through run, and shown and names read back the window's sheet and the
// document's order.
class SheetCommandTest : public SheetWindowTest {
 protected:
  void SetUp() override {
    SheetWindowTest::SetUp();
    current_document = doc_;
    ASSERT_EQ(sheet_rename(doc_, doc_->current_sheet, pstr_temp("One"), 0), 1);
    ASSERT_EQ(sheet_insert(win_document(window_), 1, pstr_temp("Two")), 1);
    ASSERT_EQ(sheet_insert(win_document(window_), 2, pstr_temp("Three")), 1);
    // The default sheet count and the tab scroll setting are not part of the document, so they are
    // kept here and put back in TearDown; otherwise one test's settings would reach the next.
    saved_count_ = doc_default_sheet_count();
    saved_scroll_ = tab_scroll_instant;
  }
  void TearDown() override {
    sheetwin_switch_sheet_temp(nullptr, -1);
    doc_set_default_sheet_count(saved_count_);
    tab_scroll_instant = saved_scroll_;
    SheetWindowTest::TearDown();
  }

  // Runs the line; the error it posted, 0 for none.
  int run(const std::string &line) {
    // The slot is emptied first so that the code returned belongs to this line and not to an
    // earlier one.
    pending_error = PendingError{};
    run_script_text_ex(line.c_str(), 1);
    return pending_error.pending_code;
  }
  int shown() { return sheet_position(doc_, sheetwin_shown_sheet(window_)); }
  std::string names() {
    std::string all;
    for (int p = 0; p < doc_sheet_count(doc_); p++)
      all += (p ? "," : "") + text_of(sheet_name_at(doc_, p));
    return all;
  }

  int32_t saved_count_ = 0;
  int16_t saved_scroll_ = 0;
};

// The rows build on each other: each starts from the sheet the row before left shown. NEXT on the
// last sheet stays at position 2 without an error. Numbers count from 1, so 2 shows position 1,
// while 0 and 4 fall outside 1 to 3 and leave the view alone. Names match without regard to case.
TEST_F(SheetCommandTest, SelectStaysWithinTheSheets) {
  struct Case {
    const char *line;
    int error, position;
  } cases[] = {
      {"SHEET SELECT PREVIOUS", 0, 0},
      {"SHEET SELECT NEXT", 0, 1},
      {"SHEET SELECT LAST", 0, 2},
      {"SHEET SELECT NEXT", 0, 2},
      {"SHEET SELECT FIRST", 0, 0},
      {"SHEET SELECT 2", 0, 1},
      {"SHEET SELECT \"three\"", 0, 2},
      {"SHEET SELECT 0", ERR_NO_SUCH_SHEET, 2},
      {"SHEET SELECT 4", ERR_NO_SUCH_SHEET, 2},
      {"SHEET SELECT \"Four\"", ERR_NO_SUCH_SHEET, 2},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(run(c.line), c.error) << c.line;
    EXPECT_EQ(shown(), c.position) << c.line;
  }
}

// Rows are cumulative here too, so a new row in the middle changes the names expected after it. AT
// CURRENT puts Here before One, yet One stays current: the next RENAME turns it into First, and
// DELETE CURRENT at the end removes First. A refused line leaves the order as it was.
TEST_F(SheetCommandTest, InsertRenameMoveAndDelete) {
  struct Case {
    const char *line;
    int error;
    const char *names;
  } cases[] = {
      {"SHEET INSERT \"End\" AT END", 0, "One,Two,Three,End"},
      {"SHEET INSERT \"Before\" BEFORE \"Two\"", 0, "One,Before,Two,Three,End"},
      {"SHEET INSERT \"After\" AFTER \"Three\"", 0, "One,Before,Two,Three,After,End"},
      {"SHEET INSERT \"X\" AFTER \"Nowhere\"", ERR_SHEET_ARGUMENT,
       "One,Before,Two,Three,After,End"},
      {"SHEET INSERT \"Two\" AT END", ERR_SHEET_ARGUMENT, "One,Before,Two,Three,After,End"},
      {"SHEET INSERT \"Here\" AT CURRENT", 0, "Here,One,Before,Two,Three,After,End"},
      {"SHEET RENAME \"First\"", 0, "Here,First,Before,Two,Three,After,End"},
      {"SHEET RENAME \"Two\"", ERR_SHEET_NAME_REFUSED, "Here,First,Before,Two,Three,After,End"},
      {"SHEET MOVE \"Here\" AFTER \"End\"", 0, "First,Before,Two,Three,After,End,Here"},
      {"SHEET MOVE \"Here\" BEFORE \"Two\"", 0, "First,Before,Here,Two,Three,After,End"},
      {"SHEET MOVE \"End\" TO FRONT", 0, "End,First,Before,Here,Two,Three,After"},
      {"SHEET MOVE \"End\" TO END", 0, "First,Before,Here,Two,Three,After,End"},
      {"SHEET MOVE \"Nowhere\" TO END", ERR_SHEET_NOT_MOVED,
       "First,Before,Here,Two,Three,After,End"},
      {"SHEET DELETE \"Before\"", 0, "First,Here,Two,Three,After,End"},
      {"SHEET DELETE \"Nowhere\"", ERR_SHEET_NOT_DELETED, "First,Here,Two,Three,After,End"},
      {"SHEET DELETE CURRENT", 0, "Here,Two,Three,After,End"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(run(c.line), c.error) << c.line;
    EXPECT_EQ(names(), c.names) << c.line;
  }
}

// Both windows lose their tab rectangles before the rename, so a pointer that is not null
// afterwards proves a new layout. The tab bar is made visible in the other window and hidden in
// the fixture's.
TEST_F(SheetCommandTest, ARenameLaysOutTheTabsOfEveryWindowOfTheDocument) {
  WindowRecord *other = open_worksheet_window(doc_, nullptr, 0, SHEETWIN_DEFAULT_TYPE);
  ASSERT_NE(other, nullptr);
  WorksheetWindowTail *tail = sheetwin_tail(other);
  tail->view.view_flags &= static_cast<uint16_t>(~VIEW_TAB_BAR_HIDDEN);
  tail_->view.view_flags |= VIEW_TAB_BAR_HIDDEN;
  mem_free_and_null(&tail->layout.tab_rects);
  mem_free_and_null(&tail_->layout.tab_rects);
  EXPECT_EQ(run("SHEET RENAME \"A much longer name\""), 0);
  EXPECT_NE(tail->layout.tab_rects, nullptr) << "the other window's tabs";
  EXPECT_EQ(tail_->layout.tab_rects, nullptr) << "a hidden tab bar is left";
  worksheet_window_forget(other);
}

// A temporary show turns screen updating from 1 to 0, and END SHOW brings back both the 1 and the
// sheet shown before, position 0. A plain SHOW stays on its sheet and leaves updating at 1.
TEST_F(SheetCommandTest, ShowForAWhileUntilTheShowEnds) {
  screen_updating[0] = 1;
  EXPECT_EQ(run("SHEET SHOW \"Three\" TEMPORARILY"), 0);
  EXPECT_EQ(shown(), 2);
  EXPECT_EQ(screen_updating[0], 0);
  EXPECT_EQ(run("SHEET END SHOW"), 0);
  EXPECT_EQ(shown(), 0);
  EXPECT_EQ(screen_updating[0], 1);
  EXPECT_EQ(run("SHEET SHOW \"Two\""), 0);
  EXPECT_EQ(shown(), 1);
  EXPECT_EQ(screen_updating[0], 1);
  EXPECT_EQ(run("SHEET SHOW \"Nowhere\""), ERR_NO_SUCH_SHEET);
}

TEST_F(SheetCommandTest, SettingsAndPurge) {
  ASSERT_EQ(run("SHEET DEFAULT COUNT 5"), 0);
  EXPECT_EQ(doc_default_sheet_count(), 5);
  for (const char *line : {"SHEET DEFAULT COUNT 0", "SHEET DEFAULT COUNT 40000"}) {
    EXPECT_EQ(run(line), ERR_BAD_ITEM_CODE) << line;
    EXPECT_EQ(doc_default_sheet_count(), 5);
  }
  ASSERT_EQ(run("SHEET TAB SCROLL INSTANT"), 0);
  EXPECT_EQ(tab_scroll_instant, 1);
  ASSERT_EQ(run("SHEET TAB SCROLL STEPS"), 0);
  EXPECT_EQ(tab_scroll_instant, 0);
  EXPECT_EQ(run("SHEET PURGE"), 0);
}

// The blocks go straight to sheet_command, whose first byte picks the sub-command. SHEET_REFUSED
// counts as handled, result 1, though it posts an error; an unknown sub-command or option gives 0
// and posts none.
TEST_F(SheetCommandTest, RefusedAndUnknownSubCommands) {
  const uint8_t refused[] = {SHEET_REFUSED};
  pending_error = PendingError{};
  EXPECT_EQ(sheet_command(refused), 1);
  EXPECT_EQ(pending_error.pending_code, ERR_SHEET_NOT_MOVED);
  const uint8_t unknown[] = {12};
  pending_error = PendingError{};
  EXPECT_EQ(sheet_command(unknown), 0);
  EXPECT_EQ(pending_error.pending_code, 0);
  const uint8_t bad_option[] = {SHEET_SELECT, 9};
  EXPECT_EQ(sheet_command(bad_option), 0);
  EXPECT_EQ(pending_error.pending_code, 0);
}

TEST_F(SheetCommandTest, WithoutAWindowOnlyTheSettingsRun) {
  forget_window();
  for (int sub = SHEET_SELECT; sub <= SHEET_PURGE; sub++) {
    const uint8_t block[] = {static_cast<uint8_t>(sub), 0, 0, 0};
    pending_error = PendingError{};
    const int result = sheet_command(block);
    // The result is not checked for the two settings: the zero bytes may be refused as values, as
    // a count of 0 is, and what matters here is that the error is not the one for a missing
    // document.
    if (sub == SHEET_DEFAULT_COUNT || sub == SHEET_TAB_SCROLL) {
      EXPECT_NE(pending_error.pending_code, ERR_NO_DOCUMENT) << sub;
    } else {
      EXPECT_EQ(result, 0) << sub;
      EXPECT_EQ(pending_error.pending_code, ERR_NO_DOCUMENT) << sub;
    }
  }
}

}  // namespace
