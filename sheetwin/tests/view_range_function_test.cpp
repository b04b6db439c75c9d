// Page-239 id 84: the title range of the front worksheet window's view.
#include "sheetwin/view_range_function.h"

#include <gtest/gtest.h>

#include <string>

#include "formula/bytecode.h"
#include "formula/tests/fn_fixture.h"
#include "formula/value_stack.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/tests/sheet_window_fixture.h"

namespace {

class ViewRangeTest : public SheetWindowTest {
 protected:
  // Looks up the handler for id 84 and runs it on the value stack. The result is rendered before
  // it is released, since the text may belong to the value, and its slot is cleared afterwards.
  static std::string call() {
    const int op = OP_PAGE239_BASE + 84;
    FunctionHandler f = FnCallTest::handler_of(view_range_function_list, op);
    EXPECT_NE(f, nullptr);
    // EXPECT_NE does not stop the function, so the null handler has to be caught before the call.
    if (f == nullptr) return "no handler";
    ValueRecord *v = f(vm_sp, nullptr, op);
    const std::string seen = FunctionValuesTest::show(*v);
    vm_release_value(v);
    val_clear(v);
    return seen;
  }
};

// No titles give A1; titles of one axis span the whole other axis.
TEST_F(ViewRangeTest, TheTitlesOfTheView) {
  current_document = doc_;
  ViewState *view = sheetwin_view(window_);
  ASSERT_NE(view, nullptr);
  // BOUNDS_UNSET in the first place marks an axis without titles. Counting from 0, rows 0 to 1
  // alone reach over all 32768 columns, the last of which is AVLH.
  struct Case {
    int16_t rows[2];
    int16_t columns[2];
    const char *expected;
  } cases[] = {
      {{BOUNDS_UNSET, 0}, {BOUNDS_UNSET, 0}, "text A1"},
      {{0, 1}, {BOUNDS_UNSET, 0}, "text A1..AVLH2"},
      {{BOUNDS_UNSET, 0}, {2, 2}, "text C1..C32768"},
      {{0, 1}, {0, 2}, "text A1..C2"},
  };
  for (const Case &c : cases) {
    // All four bounds are written on each turn, so no titles carry over from the case before.
    view->title_rows[0] = c.rows[0];
    view->title_rows[1] = c.rows[1];
    view->title_columns[0] = c.columns[0];
    view->title_columns[1] = c.columns[1];
    EXPECT_EQ(call(), c.expected);
  }
}

}  // namespace
