// Live formula references in a text box of the active worksheet window:
// shown as values, refreshed after a change, turned back into formulas.
#include <string>

#include "data/messages.h"
#include "formula/recalc.h"
#include "foundation/errors.h"
#include "foundation/pstring.h"
#include "foundation/value.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/text_find.h"
#include "sheet/cell_entry.h"
#include "sheet/draw_object.h"
#include "sheet/row_table.h"
#include "sheetwin/handlers.h"
#include "sheetwin/tests/sheet_window_fixture.h"
#include "shell/window_registry.h"

namespace {

// Takes formulas written in a text box through their cycle on a real sheet: text_live_refs_on
// replaces a bracketed formula with its value, a refresh or a recalculation brings the value up to
// date, and text_live_refs_off puts the typed source back. The fixture makes its own window both
// active and current and restores the earlier pair afterwards. Each test turns the references off
// again before the box is freed.
class TextLiveRefs : public SheetWindowTest {
 protected:
  void SetUp() override {
    SheetWindowTest::SetUp();
    ASSERT_NE(create_text_box(&box_, nullptr), nullptr);
    window_->port.owner = window_;
    saved_active_ = active_sheet_window;
    saved_current_ = current_window;
    active_sheet_window = current_window = window_;
    // The pending error is global, so a code left from before is cleared; the replace test below
    // compares it.
    pending_error.pending_code = 0;
  }
  void TearDown() override {
    active_sheet_window = saved_active_;
    current_window = saved_current_;
    // The record itself is a member of the fixture, so just the parts it owns are freed.
    control_free_parts(&box_);
    SheetWindowTest::TearDown();
  }
  void put_number(int row, int column, double number) { enter_value(row, column, number); }
  void set(const std::string &s) {
    ASSERT_EQ(text_set_text(&box_.text, s.data(), static_cast<int32_t>(s.size()), nullptr), 1);
  }
  std::string shown() const {
    return std::string(text_real_chars(&box_.text), static_cast<size_t>(box_.text.length));
  }

  ControlRecord box_{};
  WindowRecord *saved_active_ = nullptr;
  WindowRecord *saved_current_ = nullptr;
};

TEST_F(TextLiveRefs, ASumShowsItsValueFollowsAChangeAndTurnsBack) {
  put_number(0, 0, 2);
  put_number(1, 0, 3);
  set("Total: (=sum(A1..A2)) units");
  ASSERT_EQ(text_live_refs_on(&box_.text), 1);
  EXPECT_EQ(box_.text.ref_count, 1);
  EXPECT_NE(box_.text.flags & TEXTF_LIVE_VALUES, 0);
  EXPECT_EQ(shown(), "Total: 5 units");
  put_number(1, 0, 10);
  // The recalculation refreshes with the document current.
  current_document = doc_;
  int16_t changed = 0;
  // The cells now hold 2 and 10, so the sum goes from 5 to 12 and the flag reports a change.
  ASSERT_EQ(text_live_refs_refresh(&box_.text, &changed, -1, 0, 0), 1);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(shown(), "Total: 12 units");
  // The flag still holds 1 here, so the 0 expected next shows that a refresh without a change
  // resets it.
  ASSERT_EQ(text_live_refs_refresh(&box_.text, &changed, -1, 0, 0), 1);
  EXPECT_EQ(changed, 0);
  ASSERT_EQ(text_live_refs_off(&box_.text), 1);
  EXPECT_EQ(box_.text.flags & TEXTF_LIVE_VALUES, 0);
  EXPECT_EQ(box_.text.ref_count, 0);
  EXPECT_EQ(shown(), "Total: (=sum(A1..A2)) units");
}

TEST_F(TextLiveRefs, TextsThatAreNoFormulaStayPlain) {
  put_number(0, 0, 4);
  set("(=A1) (=1+) (=A1 x (plain) (=\"t\")");
  ASSERT_EQ(text_live_refs_on(&box_.text), 1);
  // Two pieces count: (=A1) and (="t"). The incomplete =1+ and the bracket that is not closed
  // after A1 stay as typed.
  EXPECT_EQ(box_.text.ref_count, 2);
  EXPECT_EQ(shown(), "4 (=1+) (=A1 x (plain) t");
  // A read-only text refuses replacing while it shows values.
  LenString search[4], by[4];
  c_to_pstr("4", search);
  c_to_pstr("5", by);
  // The shown text does contain a 4, so the 0 means a refusal and not a missing match.
  EXPECT_EQ(text_find_replace(&box_.text, search, by, 1, nullptr), 0);
  EXPECT_EQ(pending_error.pending_code, MSG_REPLACE_READ_ONLY);
  ASSERT_EQ(text_live_refs_off(&box_.text), 1);
  EXPECT_EQ(shown(), "(=A1) (=1+) (=A1 x (plain) (=\"t\")");
}

// A sheet text box showing references follows the recalculation.
TEST_F(TextLiveRefs, TheRecalculationRefreshesASheetTextBox) {
  put_number(0, 0, 2);
  DrawObject host{};
  host.type = OBJECT_CONTROL_HOST;
  host.data = &box_;
  SheetRecord *sheet = sheet_record_of(doc_, doc_->current_sheet);
  sheet->objects = &host;
  set("(=A1*10)");
  ASSERT_EQ(text_live_refs_on(&box_.text), 1);
  EXPECT_EQ(shown(), "20");
  put_number(0, 0, 3);
  recalculate(1);
  EXPECT_EQ(shown(), "30");
  ASSERT_EQ(text_live_refs_off(&box_.text), 1);
  // The host is a local variable, so the sheet must let go of it before the test returns.
  sheet->objects = nullptr;
}

TEST_F(TextLiveRefs, AnErrorShowsMessage118) {
  set("(=1/0)");
  ASSERT_EQ(text_live_refs_on(&box_.text), 1);
  // Unlike =1+ above, a division by zero can be evaluated, so its error text replaces the formula.
  EXPECT_NE(shown().find("error"), std::string::npos) << shown();
  ASSERT_EQ(text_live_refs_off(&box_.text), 1);
  EXPECT_EQ(shown(), "(=1/0)");
}

}  // namespace
