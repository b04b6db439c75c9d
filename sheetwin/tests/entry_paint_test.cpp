// What typing shows: a new number repaints the cells of the formulas that
// use it, and the edit line draws the typed text.
#include <gtest/gtest.h>

#include <string>

#include "formula/recalc.h"
#include "sheet/repaint.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_edit.h"
#include "sheetwin/tests/paint_cells_fixture.h"

namespace {

// The painter shows the cells as they are after each entry.
class EntryPaintTest : public CellRowTest {
 protected:
  void SetUp() override {
    CellRowTest::SetUp();
    saved_switches_ = recalc_switches;
    recalc_switches.automatic = 1;
    doc_->auto_recalc = 1;
  }
  void TearDown() override {
    recalc_switches = saved_switches_;
    CellRowTest::TearDown();
  }
  void enter(int row, int column, const std::string &text) {
    sheetwin_move_cell_pointer(window_, 0xe10b, 0x4000, row, column, row, column);
    for (char c : text) entry_key(window_, static_cast<unsigned char>(c), 0, 1);
    entry_key(window_, ENTRY_KEY_RETURN, 0, 1);
    update_sheet_windows(1);
  }
  // The text painted for the cell.
  std::string painted(int row, int column) {
    recorded_calls.clear();
    paint(row, row, column, column);
    const auto texts = drawn_texts();
    return texts.empty() ? std::string() : texts[0].text;
  }

 private:
  RecalcSwitches saved_switches_{};
};

TEST_F(EntryPaintTest, ANewNumberShowsInTheFormulaThatUsesIt) {
  enter(0, 0, "12");
  enter(1, 0, "=A1*2");
  EXPECT_EQ(painted(1, 0), "24");
  enter(0, 0, "5");
  EXPECT_EQ(painted(1, 0), "10") << "A2 shows its new value";
}

TEST_F(EntryPaintTest, TheEditLineDrawsWhatIsTyped) {
  recorded_calls.clear();
  entry_key(window_, 'x', 0, 1);
  entry_key(window_, 'y', 0, 1);
  bool shown = false;
  for (const DeviceCall &call : recorded_calls)
    shown = shown || call.text.find('y') != std::string::npos;
  EXPECT_TRUE(shown);
  entry_key(window_, ENTRY_KEY_ESCAPE, 0, 1);
}

}  // namespace
