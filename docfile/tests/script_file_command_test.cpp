// The script-file statement's sub-commands that need no script file: the
// externals and their errors, the retired forms, the trace level, the
// pending error, and a document's script brought up in its editor.
#include "docfile/script_file_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/errors.h"
#include "foundation/memory.h"
#include "script/arg_encode.h"
#include "script/run_script.h"
#include "script/script_object.h"
#include "script/script_window.h"
#include "sheet/tests/sheet_cells_fixture.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes text_item(const std::string &s) {
  Bytes b = {ARG_KIND_TEXT, static_cast<uint8_t>(s.size())};
  b.insert(b.end(), s.begin(), s.end());
  return b;
}
Bytes byte_item(uint8_t n) { return {static_cast<uint8_t>(ARG_KIND_SMALL + n)}; }
Bytes command(uint8_t sub, const Bytes &args = {}) {
  Bytes b = {sub};
  b.insert(b.end(), args.begin(), args.end());
  return b;
}

class ScriptFileCommandTest : public SheetCellsTest {
 protected:
  void TearDown() override {
    for (WindowRecord *w : windows_) {
      w->tail = nullptr;
      win_unregister(w);
    }
    SheetCellsTest::TearDown();
  }
  int run(const Bytes &block) {
    pending_error = PendingError{};
    return script_file_command(block.data(), WINDOW_KIND_WORKSHEET, nullptr);
  }
  std::string error_text() const {
    return std::string(reinterpret_cast<const char *>(pending_error.text + 1),
                       pending_error.text[0]);
  }
  // An editor window of `document` showing `script`, registered as the
  // editor's own would be.
  WindowRecord *editor(WorksheetDocument *document, ScriptObject *script, ScriptWindow *tail) {
    WindowRecord *w = win_register(WINDOW_KIND_SCRIPT_EDITOR, document);
    EXPECT_NE(w, nullptr);
    *tail = ScriptWindow{};
    tail->script = script;
    tail->document = document;
    w->tail = tail;
    windows_.push_back(w);
    return w;
  }
  std::vector<WindowRecord *> windows_;
};

TEST_F(ScriptFileCommandTest, ExternalsThatDoNotLoadAreErrorsNamingThem) {
  struct Case {
    uint8_t sub;
    const char *name;
    int error;
  };
  const Case cases[] = {
      {11, "mathlib", 1440}, {12, "mathlib", 1441}, {21, "quotes", 4905},
      {22, "quotes", 4906},  {12, "", 1441},        {11, "", 1440},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.sub) + " " + c.name);
    EXPECT_EQ(run(command(c.sub, text_item(c.name))), 0);
    EXPECT_EQ(pending_error.pending_code, c.error);
    EXPECT_NE(error_text().find("\"" + std::string(c.name) + "\""), std::string::npos)
        << error_text();
  }
}

TEST_F(ScriptFileCommandTest, RetiredAndEmptyFormsAnswerAsTheyAlwaysDid) {
  struct Case {
    Bytes block;
    int result;
    int error;
  };
  const Case cases[] = {
      {command(23), 1, 4911},
      {command(24), 1, 4911},
      {command(19), 0, 0},
      {command(20), 0, 0},
      {command(14), 0, 0},
      {command(13, byte_item(2)), 1, 0},
      {command(9, byte_item(3)), 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.block[0]);
    EXPECT_EQ(run(c.block), c.result);
    EXPECT_EQ(pending_error.pending_code, c.error);
  }
  EXPECT_EQ(script_file_trace_level(), 3);
}

TEST_F(ScriptFileCommandTest, TheStatementReachesTheCommand) {
  struct Case {
    const char *line;
    int error;
  };
  const Case cases[] = {
      {"SCRIPT LIBRARY UNLOAD \"\"", 1441},
      {"SCRIPT SERVER START \"quotes\"", 4905},
      {"SCRIPT TRACE 4", 0},
      {"SCRIPT DEBUG RUN", 94},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    pending_error = PendingError{};
    run_script_text(c.line);
    EXPECT_EQ(pending_error.pending_code, c.error);
  }
  EXPECT_EQ(script_file_trace_level(), 4);
}

TEST_F(ScriptFileCommandTest, ClearingTheErrorEmptiesTheSlot) {
  report_error_cstr("earlier", 77);
  const Bytes block = command(7);
  EXPECT_EQ(script_file_command(block.data(), WINDOW_KIND_WORKSHEET, nullptr), 0);
  EXPECT_EQ(pending_error.pending_code, 0);
  EXPECT_EQ(pending_error.error_count, 0);
  EXPECT_EQ(pending_error.text[0], 0);
}

TEST_F(ScriptFileCommandTest, AnOpenDocumentScriptComesToTheFront) {
  auto *script = static_cast<ScriptObject *>(mem_alloc_zero(sizeof(ScriptObject)));
  doc_->script = script;
  ScriptWindow mine, other;
  WindowRecord *shown = editor(doc_, script, &mine);
  editor(doc_, nullptr, &other);  // in front
  ASSERT_NE(find_window(WINDOW_KIND_SCRIPT_EDITOR), shown);
  EXPECT_EQ(run(command(10)), 1);
  EXPECT_EQ(find_window(WINDOW_KIND_SCRIPT_EDITOR), shown);
  int editors = 0;
  for (WindowRecord *w = win_next(nullptr); w != nullptr; w = win_next(w))
    editors += w->kind == WINDOW_KIND_SCRIPT_EDITOR;
  EXPECT_EQ(editors, 2);  // no second window for the script
  doc_->script = nullptr;
  mem_free_and_null(&script);
}

}  // namespace
