// Tool sets and document types driven by their statement: which set is
// current for a window, choosing tools and going back after use, deleting,
// the document types scripts define and give to windows, and the errors.
#include "script/namedset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/messages.h"
#include "formula/keyword_index.h"
#include "formula/tests/deps_fixture.h"
#include "foundation/errors.h"
#include "script/doctype.h"
#include "script/run_script.h"
#include "script/script_object.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// The ids namedset_current_id reports for tools added AS "Select", "Line" and "Oval". The id
// follows the built-in tool named after AS, not the position in the set: Ring is the third tool of
// DRAWING and reports 7.
constexpr int TOOL_SELECT = 1;
constexpr int TOOL_LINE = 5;
constexpr int TOOL_OVAL = 7;

// Each case starts with freshly initialised tool sets and one registered worksheet window.
// Statements go through run(), which gives back the error code, and the current_ helpers read the
// state they leave. Creating a set does not by itself settle what a window uses, so most cases
// call namedset_sync_type before they look at the current set.
class NamedSetTest : public DepsTest {
 protected:
  void SetUp() override {
    DepsTest::SetUp();
    keyword_index_build();
    ASSERT_EQ(namedset_init(), 1);
    sheet_ = win_register(WINDOW_KIND_WORKSHEET, doc_);
    ASSERT_NE(sheet_, nullptr);
  }
  void TearDown() override {
    // A failed assertion in SetUp still leads here, so either window may be null. The windows are
    // unregistered while their document still exists, which the base teardown comes after.
    for (WindowRecord *w : {editor_, sheet_}) {
      if (w != nullptr) win_unregister(w);
    }
    namedset_delete_all();
    DepsTest::TearDown();
  }

  // Runs one line of script; the error it posted, 0 for none.
  static int run(const std::string &line) {
    // Cleared first, so the code returned belongs to this line and not to an earlier one. The
    // record is left filled afterwards, which lets a case read the error's text as well.
    pending_error = PendingError{};
    run_script_text_ex(line.c_str(), 1);
    return pending_error.pending_code;
  }
  static void run_all(const std::vector<std::string> &lines) {
    // A failed assertion leaves only this helper; the calling case carries on with whatever the
    // lines before it set up.
    for (const std::string &line : lines) ASSERT_EQ(run(line), 0) << line;
  }
  static std::string current_set() {
    return tool_sets.current != nullptr ? from_pstr(tool_sets.current->name) : "(none)";
  }
  static std::string current_tool() {
    const LenString *name = namedset_current_tool_name();
    return name != nullptr ? from_pstr(name) : "(none)";
  }
  // Uses the current tool as a drawing tool does: afterwards it goes back.
  static std::string after_use() {
    namedset_select(-2);
    return current_tool();
  }

  WindowRecord *sheet_ = nullptr;
  // Set only by cases that open a script editor; TearDown unregisters it when it is not null.
  WindowRecord *editor_ = nullptr;
};

// Arrow is the default; Pen returns to it, Oval to Pen.
const std::vector<std::string> DRAWING = {
    "TOOLS NEW \"Draw\"",
    "TOOLS ADD \"Arrow\" AS \"Select\"",
    "TOOLS DEFAULT",
    "TOOLS ADD \"Pen\" AS \"Line\"",
    "TOOLS ADD \"Ring\" AS \"Oval\"",
    "TOOLS NEXT \"Pen\"",
};

TEST_F(NamedSetTest, ASetWithoutTypesCoversEveryWindowAndTypedSetsOnlyTheirs) {
  run_all({"TOOLS NEW \"Scripts\" TYPES \"Script\"", "TOOLS ADD \"Arrow\" AS \"Select\""});
  // The worksheet is not of type "Script", so the only set there is does not apply and no set
  // becomes current.
  namedset_sync_type(sheet_);
  EXPECT_EQ(current_set(), "(none)");
  EXPECT_EQ(namedset_current_id(), 0);
  run_all(DRAWING);
  namedset_sync_type(sheet_);
  EXPECT_EQ(current_set(), "Draw");
  editor_ = win_register(WINDOW_KIND_SCRIPT_EDITOR, nullptr);
  ASSERT_NE(editor_, nullptr);
  // The newer set covers every type, so it stays for the script editor.
  namedset_sync_type(editor_);
  EXPECT_EQ(current_set(), "Draw");
  EXPECT_EQ(run("TOOLS FRONT \"Scripts\""), 0);
  run_all({"TOOLS REMOVE SET"});  // the raised set goes
  // The error proves that REMOVE SET took "Scripts", the set just raised, and not "Draw", which
  // was in front before.
  EXPECT_EQ(run("TOOLS FRONT \"Scripts\""), ERR_NO_SET_NAMED);
}

// Going back follows the tool's own next tool and falls to the set's default when it has none:
// Ring leads to Pen, Pen to Arrow. Locking and STICKY both suspend this.
TEST_F(NamedSetTest, ToolsGoBackAfterUseUnlessChosenTwiceOrTheSetIsSticky) {
  run_all(DRAWING);
  namedset_sync_type(sheet_);
  EXPECT_EQ(current_tool(), "Arrow");
  EXPECT_EQ(namedset_current_id(), TOOL_SELECT);
  // The tool was added as "Pen", so this also shows that tool names match in any case.
  run_all({"TOOLS SELECT \"pen\""});
  EXPECT_EQ(namedset_current_id(), TOOL_LINE);
  EXPECT_EQ(after_use(), "Arrow");  // no next tool: the default
  run_all({"TOOLS SELECT \"Ring\""});
  EXPECT_EQ(namedset_current_id(), TOOL_OVAL);
  EXPECT_EQ(after_use(), "Pen");  // its next tool
  run_all({"TOOLS SELECT \"Pen\"", "TOOLS SELECT \"Pen\""});
  EXPECT_EQ(after_use(), "Pen");  // locked
  // A second use gives the same answer: the lock is not spent by the first one. Unlocked, Pen
  // would go back to Arrow.
  EXPECT_EQ(after_use(), "Pen");
  // Arrow is chosen first to leave the locked Pen, so Ring is chosen once only and its staying is
  // due to STICKY alone.
  run_all({"TOOLS SELECT \"Arrow\"", "TOOLS STICKY ON", "TOOLS SELECT \"Ring\""});
  EXPECT_EQ(after_use(), "Ring");
  run_all({"TOOLS STICKY OFF", "TOOLS SELECT \"Arrow\"", "TOOLS SELECT \"Ring\""});
  EXPECT_EQ(after_use(), "Pen");
  // Pen became current by going back, not by being chosen, so it is not locked yet and its next
  // use would lead to Arrow. LOCK holds it there.
  run_all({"TOOLS LOCK"});
  EXPECT_EQ(after_use(), "Pen");
  // RESET returns to the default even from a locked tool.
  run_all({"TOOLS RESET"});
  EXPECT_EQ(current_tool(), "Arrow");
}

TEST_F(NamedSetTest, ADeletedToolKeepsItsSlotAndIsNoLongerFoundByName) {
  run_all(DRAWING);
  namedset_sync_type(sheet_);
  run_all({"TOOLS EDIT \"Pen\"", "TOOLS REMOVE TOOL"});
  ToolSet *set = tool_sets.current;
  ASSERT_NE(set, nullptr);
  // Arrow, Pen and Ring were added at 0, 1 and 2. Ring still answers 2, so removing Pen did not
  // move the tools behind it.
  EXPECT_EQ(namedset_tool_index(set, pstr_temp("Ring")), 2);
  EXPECT_EQ(run("TOOLS SELECT \"Pen\""), ERR_NO_SUCH_TOOL);
  EXPECT_EQ(from_pstr(pending_error.text), "The tool set Draw has no tool named Pen");
  // The refused SELECT left the current tool as it was.
  EXPECT_EQ(current_tool(), "Arrow");
  run_all({"TOOLS SELECT \"Ring\""});
  EXPECT_EQ(after_use(), "Arrow");  // its next tool is gone
}

TEST_F(NamedSetTest, ScriptedToolsRunTheirScriptWithTheirSetsName) {
  run_all({"TOOLS NEW \"Draw\"", "TOOLS ADD \"Pen\" SCRIPTED AS \"Line\"",
           "TOOLS SCRIPT \"PUT 7 INTO A1\""});
  namedset_sync_type(sheet_);
  EXPECT_EQ(namedset_current_key(), 1);
  namedset_fire_event();
  // The last run() cleared the pending error, so 0 here means that firing the tool's script posted
  // none.
  EXPECT_EQ(pending_error.pending_code, 0);
  double value = 0;
  const RangeRef a1 = at(doc_, 0, "A1");
  cell_number_value(doc_, 0, a1.first_row, a1.first_column, &value);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(from_pstr(tool_sets.current->tools[0].script->file.base_name), "Draw: Pen Tool");
}

// Each row runs its `before` lines, which must succeed, then tries one line and compares the
// error. Names clash in any case ("A" with "a", "Pen" with "PEN"). A type list may mix names and
// numbers: in `"Script", 0` the 0 is the worksheet type, which set A already holds, so B is
// refused.
TEST_F(NamedSetTest, StatementsRefuseWhatTheyCannotDo) {
  struct Case {
    std::vector<std::string> before;
    std::string line;
    int error;
  } cases[] = {
      {{}, "TOOLS ADD \"Pen\" AS \"Line\"", ERR_TOOL_NOT_ADDED},
      {{}, "TOOLS DEFAULT", ERR_NO_TOOL_SET},
      {{}, "TOOLS STICKY ON", ERR_NO_TOOL_SET},
      {{}, "TOOLS SELECT \"Pen\"", ERR_NO_TOOL_SET},
      {{"TOOLS NEW \"A\""}, "TOOLS NEW \"a\"", ERR_SET_NAME_USED},
      {{"TOOLS NEW \"A\""}, "TOOLS DEFAULT", ERR_NO_TOOL_DEFINED},
      {{"TOOLS NEW \"A\""}, "TOOLS SCRIPT \"BEEP\"", ERR_NO_TOOL_DEFINED},
      {{"TOOLS NEW \"A\""}, "TOOLS ADD \"Pen\" AS \"Quill\"", ERR_NO_SUCH_TOOL},
      {{"TOOLS NEW \"A\""}, "TOOLS ADD \"Pen\" SCRIPTED AS \"Text\"", ERR_TOOL_NOT_SCRIPTABLE},
      {{"TOOLS NEW \"A\"", "TOOLS ADD \"Pen\" AS \"Line\""},
       "TOOLS ADD \"PEN\" AS \"Oval\"",
       ERR_TOOL_NAME_USED},
      {{"TOOLS NEW \"A\"", "TOOLS ADD \"Pen\" AS \"Line\""},
       "TOOLS NEXT \"Ink\"",
       ERR_NO_SUCH_TOOL},
      {{"TOOLS NEW \"A\""}, "TOOLS EDIT \"Ink\"", ERR_NO_SUCH_TOOL},
      {{"TOOLS NEW \"A\" TYPES \"Worksheet\""},
       "TOOLS NEW \"B\" TYPES \"Script\", 0",
       ERR_TYPE_HAS_SET},
      {{"TOOLS NEW \"A\""}, "TOOLS TYPES \"Nothing\"", ERR_NO_TYPE_NAMED},
      {{"TOOLS NEW \"A\""}, "TOOLS TYPES 3", ERR_NO_BUILTIN_TYPE},
      {{"TOOLS NEW \"A\""}, "TOOLS TYPES 17", ERR_BAD_ITEM_CODE},
      {{}, "TOOLS LOCK", 0},  // no set: nothing to lock, quietly
      {{"TOOLS NEW \"A\"", "TOOLS ADD \"Pen\" AS \"Line\"", "TOOLS SELECT \"Pen\"",
        "TOOLS REMOVE TOOL"},
       "TOOLS LOCK",
       ERR_NO_TOOL_DEFINED},
  };
  for (const Case &c : cases) {
    // Every row starts from empty tables; otherwise the second row that creates "A" would already
    // fail with ERR_SET_NAME_USED.
    namedset_delete_all();
    ASSERT_EQ(namedset_init(), 1);
    run_all(c.before);
    namedset_sync_type(sheet_);
    EXPECT_EQ(run(c.line), c.error) << c.line;
  }
}

// Types defined by script get ids counting down from -1 in the order they are defined.
// "orders.ord" splits at its dot into base "orders" and suffix ".ord"; "frm" has no dot, so all of
// it is the suffix and the base name comes from the AS text.
TEST_F(NamedSetTest, TypesGetNewIdsSuffixesAndBaseNames) {
  run_all({"TOOLS TYPE \"Orders\" PARENT 0 FILE \"orders.ord\"",
           "TOOLS TYPE SHOWN \"Order form\" AS \"Forms\" PARENT \"Worksheet\" FILE \"frm\""});
  LenString suffix[PSTR_MAX_LEN + 2], base[PSTR_MAX_LEN + 2], type_name[PSTR_MAX_LEN + 2];
  // A value no lookup here should give, so the 0 expected below must have been written by the
  // call.
  int parent = -5;
  EXPECT_EQ(from_pstr(namedset_lookup(-1, &parent, suffix, base, type_name)), "Orders");
  EXPECT_EQ(parent, 0);
  EXPECT_EQ(from_pstr(suffix), ".ord");
  EXPECT_EQ(from_pstr(base), "orders");
  EXPECT_EQ(from_pstr(namedset_lookup(-2, &parent, suffix, base, type_name)), "Order form");
  EXPECT_EQ(from_pstr(suffix), "frm");
  EXPECT_EQ(from_pstr(base), "Forms");
  EXPECT_EQ(from_pstr(type_name), "Forms");
  // An id not in the table: empty texts and the id as the parent.
  EXPECT_EQ(from_pstr(namedset_lookup(99, &parent, suffix, base, type_name)), "");
  EXPECT_EQ(parent, 99);
  EXPECT_EQ(from_pstr(suffix), "");
  // Entry 2 shares id 0 and answers only to its name.
  EXPECT_EQ(from_pstr(namedset_lookup(0, nullptr, nullptr, nullptr, nullptr)), "Worksheet");
  EXPECT_EQ(doctype_of_window(nullptr, pstr_temp("document")), 0);

  // A new name may not repeat a built-in or a scripted one in any case, nor be empty. The parent
  // must be a built-in type: "Orders" exists but is itself scripted, so it is refused just as the
  // unused number 3 is.
  const struct {
    std::string line;
    int error;
  } refusals[] = {
      {"TOOLS TYPE \"worksheet\" PARENT 0 FILE \"w\"", ERR_TYPE_NAME_USED},
      {"TOOLS TYPE \"orders\" PARENT 0 FILE \"w\"", ERR_TYPE_NAME_USED},
      {"TOOLS TYPE \"\" PARENT 0 FILE \"w\"", ERR_TYPE_NOT_DEFINED},
      {"TOOLS TYPE \"Bills\" PARENT \"Orders\" FILE \"w\"", ERR_NO_BUILTIN_TYPE},
      {"TOOLS TYPE \"Bills\" PARENT 3 FILE \"w\"", ERR_NO_BUILTIN_TYPE},
      {"TOOLS TYPE \"Bills\" PARENT 17 FILE \"w\"", ERR_BAD_ITEM_CODE},
  };
  for (const auto &r : refusals) EXPECT_EQ(run(r.line), r.error) << r.line;
  // The count includes Orders and Order form; a refused line that still added an entry would raise
  // it above 8.
  EXPECT_EQ(doctype_count(), 8);
}

TEST_F(NamedSetTest, AWindowTakesOnlyAScriptTypeOfItsOwnKind) {
  run_all({"TOOLS TYPE \"Orders\" PARENT 0 FILE \"orders.ord\"",
           "TOOLS NEW \"Order tools\" TYPES \"Orders\"", "TOOLS ADD \"Arrow\" AS \"Select\""});
  // WINDOW TYPE acts on the current window, so the window must be made current before the
  // statement runs.
  win_set_current(sheet_);
  EXPECT_EQ(run("TOOLS WINDOW TYPE \"Orders\""), 0);
  EXPECT_EQ(sheet_->doc_type, -1);
  EXPECT_EQ(doctype_of_window(sheet_, nullptr), -1);
  EXPECT_EQ(current_set(), "Order tools");  // the tool set follows
  EXPECT_EQ(run("TOOLS WINDOW TYPE \"Worksheet\""), ERR_NOT_SCRIPT_TYPE);
  // An empty name takes the scripted type off again. The window returns to type 0, which "Order
  // tools" does not cover, so no set is current.
  EXPECT_EQ(run("TOOLS WINDOW TYPE \"\""), 0);
  EXPECT_EQ(sheet_->doc_type, 0);
  EXPECT_EQ(current_set(), "(none)");

  editor_ = win_register(WINDOW_KIND_SCRIPT_EDITOR, nullptr);
  ASSERT_NE(editor_, nullptr);
  win_set_current(editor_);
  // Orders has the worksheet as its parent, so a script editor cannot take it, and the window's
  // type stays 0.
  EXPECT_EQ(run("TOOLS WINDOW TYPE \"Orders\""), ERR_TYPE_OTHER_PARENT);
  EXPECT_EQ(editor_->doc_type, 0);
}

TEST_F(NamedSetTest, ATypeReadFromADocumentIsFoundOrMadeByName) {
  const int id = doctype_define_from_file(0, pstr_temp("Orders"));
  EXPECT_EQ(id, -1);
  // The name is found in any case and gives the same id instead of making a second type.
  EXPECT_EQ(doctype_define_from_file(0, pstr_temp("ORDERS")), -1);
  LenString suffix[PSTR_MAX_LEN + 2];
  namedset_lookup(id, nullptr, suffix, nullptr, nullptr);
  EXPECT_EQ(from_pstr(suffix), "");
  pending_error = PendingError{};
  // The name already belongs to a type with parent 0. Asking for it under parent 7 gives -32768
  // and posts an error.
  EXPECT_EQ(doctype_define_from_file(7, pstr_temp("orders")), -32768);
  EXPECT_EQ(pending_error.pending_code, ERR_DOCTYPE_REFUSED);
}

}  // namespace

namespace {

class ToolResultTest : public NamedSetTest {
 protected:
  void TearDown() override {
    // Takes away the result the case set, so it does not reach the next one.
    tool_result_set(nullptr, 0, 0, 0, nullptr);
    NamedSetTest::TearDown();
  }
  double a1() {
    const RangeRef a1 = at(doc_, 0, "A1");
    // None of the cases expects -1, so a cell that gives no number shows up as a failure.
    double value = -1;
    cell_number_value(doc_, 0, a1.first_row, a1.first_column, &value);
    return value;
  }
};

TEST_F(ToolResultTest, ScriptsReadThePointsTheRectangleAndTheShape) {
  // Passed as one flat run of 2 rows by 4 columns. The sum is 10 + 26.5 = 36.5, and the half shows
  // that fractions survive.
  const double points[2][4] = {{1, 2, 3, 4}, {5, 6, 7, 8.5}};
  // Pairs of first and last, counted from 0: 1 to 2 on both axes is B2..C3.
  const int16_t rect[4] = {1, 2, 1, 2};
  tool_result_set(&points[0][0], 2, 4, 0, rect);
  EXPECT_EQ(run("PUT SUM(toolpoints()) INTO A1"), 0);
  EXPECT_EQ(a1(), 36.5);
  EXPECT_EQ(run("PUT IF(toolref() = \"B2..C3\", 1, 0) INTO A1"), 0);
  EXPECT_EQ(a1(), 1);
  // With 0 as the fourth argument toolref() gave the rectangle; with 9 it gives that number,
  // although the rectangle is still passed.
  tool_result_set(&points[0][0], 2, 4, 9, rect);
  EXPECT_EQ(run("PUT toolref() INTO A1"), 0);
  EXPECT_EQ(a1(), 9);
}

}  // namespace
