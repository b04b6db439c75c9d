// Array variables in scripts: declared, filled through subscripts, sliced
// and measured, compiled by the statement compiler and run by the
// interpreter; the results are read back from a cell.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "formula/keyword_index.h"
#include "formula/stmt_compile.h"
#include "formula/tests/deps_fixture.h"
#include "formula/value_stack.h"
#include "foundation/memory.h"
#include "script/script_call.h"
#include "script/script_object.h"
#include "script/script_use.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

class ArrayScriptTest : public DepsTest {
 protected:
  void SetUp() override {
    DepsTest::SetUp();
    keyword_index_build();
    window_ = win_register(WINDOW_KIND_WORKSHEET, doc_);
  }
  void TearDown() override {
    if (window_ != nullptr) win_unregister(window_);
    DepsTest::TearDown();
  }

  // Compiles, links and runs the main code of `text`; gives what A1 then
  // holds (-1 when it does not compile).
  double run(const std::string &text) {
    pending_error = PendingError{};
    auto *s = static_cast<ScriptObject *>(mem_alloc_zero(sizeof(ScriptObject)));
    s->source_length = static_cast<int32_t>(text.size() + 1);
    s->source = static_cast<char *>(mem_alloc_raw(text.size() + 1));
    std::memcpy(s->source, text.c_str(), text.size() + 1);
    s->use_count = 1;
    if (!script_compile(s) || !script_link(s)) {
      script_release(&s);
      return -1;
    }
    ValueRecord *sp = vm_sp;
    script_call(s, 0, 1, 0);
    EXPECT_EQ(vm_sp, sp) << text;
    script_release(&s);
    double value = -1;
    cell_number_value(doc_, 0, 0, 0, &value);
    return value;
  }

  WindowRecord *window_ = nullptr;
};

TEST_F(ArrayScriptTest, SlicesSizesAndWholeDimensionStores) {
  struct Case {
    const char *source;
    double a1;
  };
  const Case cases[] = {
      {"DECLARE a[4], b\ra[*] = 5\rb = a[2..3]\rPUT arraysize(b) + a[4] INTO A1", 7},
      {"DECLARE a[3, 4]\rPUT arraysize(a) + arraydims(a) INTO A1", 14},
      {"DECLARE a[3, 4]\ra[2, *] = 1\rPUT arraysize(a[*, 2]) + a[2, 4] INTO A1", 4},
      {"DECLARE a[10]\ra[*3] = 2\rPUT arraysize(a) + a[3] INTO A1", 5},
      {"DECLARE a[2], b[5]\rb[*] = 4\ra[?] = b\rPUT arraysize(a) + a[5] INTO A1", 9},
      {"DECLARE a[2]\rPUT isarray(a) + isarray(a[1]) INTO A1", 1},
  };
  for (const Case &c : cases) EXPECT_DOUBLE_EQ(run(c.source), c.a1) << c.source;
}

TEST_F(ArrayScriptTest, AFailedStorePostsItsError) {
  run("DECLARE a[2]\ra[3] = 1\rPUT 2 INTO A1");
  EXPECT_EQ(pending_error.last_code, 30);
  run("DECLARE a[2]\ra[1] = A1..B2\rPUT 2 INTO A1");
  EXPECT_EQ(pending_error.last_code, 12);
}

}  // namespace
