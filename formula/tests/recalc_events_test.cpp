// The document script hears of recalculation: event kind 23 when a sweep
// starts and kind 6 when it has ended, with the worksheet window showing
// the document current while the handler runs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "formula/keyword_index.h"
#include "formula/stmt_compile.h"
#include "formula/tests/recalc_fixture.h"
#include "foundation/memory.h"
#include "script/script_object.h"
#include "script/script_use.h"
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
    RecalcTest::TearDown();
  }

  // Gives the document a script compiled from `text`.
  void give_script(const std::string &text) {
    auto *s = static_cast<ScriptObject *>(mem_alloc_zero(sizeof(ScriptObject)));
    s->source_length = static_cast<int32_t>(text.size() + 1);
    s->source = static_cast<char *>(mem_alloc_raw(text.size() + 1));
    std::memcpy(s->source, text.c_str(), text.size() + 1);
    s->use_count = 1;
    if (!script_compile(s) || !script_link(s)) {
      script_release(&s);
      FAIL() << "the script does not compile";
    }
    doc_->script = s;
  }

  WindowRecord *window_ = nullptr;
};

const char kHandlers[] =
    "ON RECALCULATING\rPUT Z2 + 1 INTO Z2\rEND RECALCULATING\r"
    "ON RECALCULATED\rPUT Z1 + 1 INTO Z1\rEND RECALCULATED";

TEST_F(RecalcEventsTest, ASweepIsAnnouncedAndItsEndToo) {
  ASSERT_NO_FATAL_FAILURE(give_script(kHandlers));
  window_ = win_register(WINDOW_KIND_WORKSHEET, doc_);
  ASSERT_NE(window_, nullptr);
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
