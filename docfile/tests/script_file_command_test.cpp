// The script-file statement: the externals and their errors, the retired
// forms, the trace level, the pending error, a document's script brought
// up in its editor, and script files run, loaded, bound and converted.
#include "docfile/script_file_command.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "docfile/script_file_hooks.h"
#include "formula/arg_encode.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/tests/pstr_util.h"
#include "script/run_script.h"
#include "script/script_object.h"
#include "script/script_use.h"
#include "script/script_window.h"
#include "sheet/tests/sheet_cells_fixture.h"
#include "sheetwin/script_editor.h"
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

// The current document's own script stands as the one selected item.
int document_selected(ScriptSlotVisitor visit, void *data) {
  return visit(ScriptSlotItem{&current_document->script, nullptr, false}, data);
}

class ScriptFileCommandTest : public SheetCellsTest {
 protected:
  void SetUp() override {
    SheetCellsTest::SetUp();
    saved_hooks_ = script_file_hooks;
  }
  void TearDown() override {
    for (WindowRecord *w : windows_) {
      scriptwin_detach(static_cast<ScriptWindow *>(w->tail));
      w->tail = nullptr;
      win_unregister(w);
    }
    script_file_hooks = saved_hooks_;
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
  // An editor window of `document` showing `script`, registered and
  // entered among the open editors as the editor's own would be.
  WindowRecord *editor(WorksheetDocument *document, ScriptObject *script) {
    WindowRecord *w = win_register(WINDOW_KIND_SCRIPT_EDITOR, document);
    EXPECT_NE(w, nullptr);
    ScriptWindow &tail = tails_.emplace_back();
    tail.script = script;
    tail.document = document;
    w->tail = &tail;
    scriptwin_attach(&tail, w, &scriptwin_ui);
    windows_.push_back(w);
    return w;
  }
  std::vector<WindowRecord *> windows_;
  std::deque<ScriptWindow> tails_;
  ScriptFileHooks saved_hooks_{};
};

// Script files in a directory of their own.
class ScriptFileTest : public ScriptFileCommandTest {
 protected:
  void SetUp() override {
    ScriptFileCommandTest::SetUp();
    char pattern[] = "/tmp/vlscriptXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    while (script_list != nullptr) {
      ScriptObject *s = script_list;
      s->use_count = 1;
      script_release(&s);
    }
    ScriptFileCommandTest::TearDown();
    std::filesystem::remove_all(dir_);
  }
  std::string write(const std::string &name, const std::string &text) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::string read(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Runs the lines as one script, as a user's script would.
  void run_lines(const std::string &text) {
    pending_error = PendingError{};
    run_script_text(text.c_str());
  }
  // The listed script whose name is `name`, or null.
  static ScriptObject *listed(const std::string &name) {
    for (ScriptObject *s = script_list; s != nullptr; s = s->next)
      if (from_pstr(script_name(s)) == name) return s;
    return nullptr;
  }
  std::string dir_;
};

TEST_F(ScriptFileCommandTest, ExternalsThatDoNotLoadAreErrorsNamingThem) {
  struct Case {
    uint8_t sub;
    const char *name;
    int error;
  };
  const Case cases[] = {
      {11, "mathlib", 1440}, {12, "mathlib", 1441}, {21, "quotes", 4905},
      {22, "", 4906},        {12, "", 1441},        {11, "", 1440},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.sub) + " " + c.name);
    EXPECT_EQ(run(command(c.sub, text_item(c.name))), 0);
    EXPECT_EQ(pending_error.pending_code, c.error);
    EXPECT_NE(error_text().find("\"" + std::string(c.name) + "\""), std::string::npos)
        << error_text();
  }
  // A named server is always stopped: the real-time library is only told.
  pending_error = PendingError{};
  EXPECT_EQ(run(command(22, text_item("quotes"))), 1);
  EXPECT_EQ(pending_error.pending_code, 0);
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
      {"SCRIPT ATTACH \"TRACE 1\"", 67},  // no window to attach to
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
  script_file_hooks.each_selected_slot = document_selected;
  auto *script = static_cast<ScriptObject *>(mem_alloc_zero(sizeof(ScriptObject)));
  doc_->script = script;
  WindowRecord *shown = editor(doc_, script);
  editor(doc_, nullptr);  // in front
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

// Run from no running script, a file runs at once and its run's end lets
// it go: the loader must be done with the record by then, whether the run
// ends well or with an error, and the file can be run again.
TEST_F(ScriptFileTest, AFileRunFromIdleIsLetGoWhenItsRunEnds) {
  const std::string good = write("good.vsc", "SCRIPT TRACE 5\r");
  const std::string bad = write("bad.vsc", "SCRIPT LIBRARY LOAD \"\"\r");
  for (int round = 0; round < 2; round++) {
    EXPECT_EQ(run(command(0, text_item(good))), 1);
    EXPECT_EQ(script_file_trace_level(), 5);
    EXPECT_EQ(run(command(0, text_item(bad))), 0);
    EXPECT_EQ(pending_error.pending_code, 1440);
    EXPECT_EQ(listed("good.vsc"), nullptr);
    EXPECT_EQ(listed("bad.vsc"), nullptr);
  }
}

TEST_F(ScriptFileTest, ARunScriptRunsBeforeTheCallerGoesOn) {
  const std::string called = write("called.vsc", "SCRIPT TRACE 5\r");
  // The caller's next line posts an error: it runs after the called one.
  run_lines("SCRIPT TRACE 1\rSCRIPT RUN \"" + called + "\"\rSCRIPT LIBRARY LOAD \"\"\r");
  EXPECT_EQ(script_file_trace_level(), 5);
  EXPECT_EQ(pending_error.pending_code, 1440);
  // A file that is no script leaves the caller where it was: it goes on
  // with its own next line.
  run_lines("SCRIPT TRACE 1\rSCRIPT RUN \"" + dir_ + "/missing.vsc\"\rSCRIPT TRACE 2\r");
  EXPECT_EQ(script_file_trace_level(), 2);
}

TEST_F(ScriptFileTest, ALoadedScriptCanBeBoundToAnotherFile) {
  const std::string source = write("first.vsc", "SCRIPT TRACE 4\r");
  run_lines("SCRIPT BIND \"" + source + "\" TO \"" + dir_ + "/second.vsc\"");
  EXPECT_EQ(pending_error.pending_code, 0);
  ASSERT_NE(listed("second.vsc"), nullptr);
  EXPECT_EQ(listed("first.vsc"), nullptr);
  // It is kept loaded under the second name until released by it.
  run_lines("SCRIPT RELEASE \"second.vsc\"");
  EXPECT_EQ(listed("second.vsc"), nullptr);

  // A second name another listed script has is refused, and nothing of
  // the refused script stays loaded.
  const std::string other = write("other.vsc", "SCRIPT TRACE 1\r");
  run_lines("SCRIPT LOAD \"" + other + "\"");
  ASSERT_NE(listed("other.vsc"), nullptr);
  run_lines("SCRIPT BIND \"" + source + "\" TO \"" + other + "\"");
  EXPECT_EQ(pending_error.pending_code, 101);
  EXPECT_EQ(listed("first.vsc"), nullptr);
  int count = 0;
  for (ScriptObject *s = script_list; s != nullptr; s = s->next) count++;
  EXPECT_EQ(count, 1);
}

TEST_F(ScriptFileTest, LoadingForTheDebuggerKeepsTheSource) {
  const std::string path = write("debug.vsc", "SCRIPT TRACE 4\r");
  struct Case {
    const char *form;
    bool debuggable;
  };
  const Case cases[] = {{"SCRIPT LOAD \"", false}, {"SCRIPT LOAD DEBUG \"", true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.form);
    run_lines(c.form + path + "\"");
    ScriptObject *script = listed("debug.vsc");
    ASSERT_NE(script, nullptr) << pending_error.pending_code;
    EXPECT_EQ((script->header_flags & SCRIPT_HDR_DEBUGGABLE) != 0, c.debuggable);
    EXPECT_EQ(script->source != nullptr, c.debuggable);
    run_lines("SCRIPT RELEASE \"debug.vsc\"");
  }
}

TEST_F(ScriptFileTest, ConvertingWritesTheFileFormWithOrWithoutSource) {
  const std::string text = "SCRIPT TRACE 6";
  const std::string source = write("plain.vsc", text + "\r");
  struct Case {
    int mode;
    bool keeps_source;
  };
  const Case cases[] = {{0, false}, {1, true}, {2, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    const std::string out = dir_ + "/out" + std::to_string(c.mode) + ".vsc";
    run_lines("SCRIPT CONVERT \"" + source + "\" TO \"" + out + "\" MODE " +
              std::to_string(c.mode));
    EXPECT_EQ(pending_error.pending_code, 0);
    const std::string written = read(out);
    ASSERT_FALSE(written.empty());
    EXPECT_NE(written.rfind(text, 0), 0u);  // not the plain text
    EXPECT_EQ(written.find(text) != std::string::npos, c.keeps_source);
    run_lines("SCRIPT TRACE 0\rSCRIPT RUN \"" + out + "\"");
    EXPECT_EQ(script_file_trace_level(), 6);
  }
}

}  // namespace
