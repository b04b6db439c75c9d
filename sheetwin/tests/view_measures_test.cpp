// The view measures of the front worksheet window that page-254 ids 133,
// 134, 149 and 150 read, in twips at the window's resolution.
#include "sheetwin/view_measures.h"

#include <gtest/gtest.h>

#include <string>

#include "formula/bytecode.h"
#include "formula/pages.h"
#include "formula/tests/fn_fixture.h"
#include "formula/value_stack.h"
#include "formula/view_measure_hooks.h"
#include "sheetwin/tests/sheet_window_fixture.h"

namespace {

// The hooks are a global table that the tests overwrite, so it is saved and restored around each
// one.
class ViewMeasuresTest : public SheetWindowTest {
 protected:
  void SetUp() override {
    SheetWindowTest::SetUp();
    saved_ = view_measure_hooks;
  }
  void TearDown() override {
    view_measure_hooks = saved_;
    SheetWindowTest::TearDown();
  }

  // Runs one page-254 function and gives its result as text. The cursor starts past the page byte,
  // on the id, which is what dispatch_function reads next. The result lands one slot above vm_sp
  // and is cleared once it has been rendered.
  static std::string call(int id) {
    const uint8_t code[] = {OP_PAGE254, static_cast<uint8_t>(id)};
    const uint8_t *cursor = code + 1;
    ValueRecord *top = dispatch_function(vm_sp, &cursor);
    EXPECT_EQ(top, vm_sp + 1);
    const std::string seen = FunctionValuesTest::show(*top);
    *top = ValueRecord{};
    return seen;
  }

  ViewMeasureHooks saved_{};
};

TEST_F(ViewMeasuresTest, TheSheetAreaInTwips) {
  view_measure_hooks.measures = sheetwin_view_measures;
  lay_out_window();
  tail_->layout.columns.start = 48;  // half an inch at 96 dpi
  // At 96 dpi a pixel is 15 twips, so 11280 is 752 pixels, 9000 is 600, and the start of 48 set
  // above reads as 720.
  EXPECT_EQ(call(133), "11280.000000");
  EXPECT_EQ(call(134), "9000.000000");
  EXPECT_EQ(call(149), "720.000000");
  EXPECT_EQ(call(150), "0.000000");
}

TEST_F(ViewMeasuresTest, NothingMeasuredAnswersZero) {
  view_measure_hooks.measures = nullptr;
  lay_out_window();
  EXPECT_EQ(call(133), "0.000000");
  view_measure_hooks.measures = sheetwin_view_measures;
  // The hook is back in place, so this zero comes from the empty row layout, not from a missing
  // hook.
  tail_->layout.rows.limit = 0;
  EXPECT_EQ(call(134), "0.000000");
}

}  // namespace
