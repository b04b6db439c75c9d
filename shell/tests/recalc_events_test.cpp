// The document script hears of recalculation: event kind 23 when a sweep
// starts and kind 6 when it has ended, with the worksheet window showing
// the document current while the handler runs.
#include <gtest/gtest.h>

#include <string>

#include "formula/tests/recalc_fixture.h"
#include "formula/tests/script_text_fixture.h"
#include "sheet/sheet_view.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

class RecalcEventsTest : public RecalcTest {
 protected:
  void SetUp() override {
    RecalcTest::SetUp();
    keyword_index_build();
  }
  void TearDown() override {
    if (window_ != nullptr) win_unregister(window_);
    if (view_.document != nullptr) sheet_view_unlink(&view_);
    RecalcTest::TearDown();
  }

  // Gives the document a script compiled from `text`.
  void give_script(const std::string &text) {
    ScriptObject *s = compile_script_text(text);
    if (s == nullptr) FAIL() << "the script does not compile";
    doc_->script = s;
  }

  // A worksheet window on the document, with the view it shows.
  void show_document() {
    window_ = win_register(WINDOW_KIND_WORKSHEET, doc_);
    ASSERT_NE(window_, nullptr);
    view_.window = window_;
    view_.shown_sheet = doc_->current_sheet;
    sheet_view_link(&view_, doc_);
  }
  WindowRecord *window_ = nullptr;
  SheetView view_{};
};

const char kHandlers[] =
    "ON RECALCULATING\rPUT Z2 + 1 INTO Z2\rEND RECALCULATING\r"
    "ON RECALCULATED\rPUT Z1 + 1 INTO Z1\rEND RECALCULATED";

TEST_F(RecalcEventsTest, ASweepIsAnnouncedAndItsEndToo) {
  ASSERT_NO_FATAL_FAILURE(give_script(kHandlers));
  ASSERT_NO_FATAL_FAILURE(show_document());
  ASSERT_EQ(enter("A1", "1"), 1);
  ASSERT_EQ(enter("B1", "=A1*2"), 1);
  run();
  EXPECT_EQ(number("B1"), 2);
  EXPECT_EQ(number("Z2"), 1);
  EXPECT_EQ(number("Z1"), 1);
  ASSERT_EQ(enter("A1", "5"), 1);
  run();
  EXPECT_EQ(number("B1"), 10);
  EXPECT_EQ(number("Z2"), 2);
  EXPECT_EQ(number("Z1"), 2);
}

}  // namespace
