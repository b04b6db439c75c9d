// Scripts loaded from text, compiled, linked and run through script_call:
// procedures and handlers, locals and globals, arrays, loops and
// conditions, calls across scripts with arguments and results, and
// run-time errors with the line they occurred on. Results are read back
// from the cells of a worksheet in a window.
#include "script/script_call.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "formula/interpreter.h"
#include "formula/keyword_index.h"
#include "formula/recalc.h"
#include "formula/ref_operands.h"
#include "formula/stmt_compile.h"
#include "formula/tests/deps_fixture.h"
#include "formula/tests/interrupt_standin.h"
#include "formula/tests/script_code_builder.h"
#include "formula/value_stack.h"
#include "formula/vm_statements.h"
#include "foundation/errors.h"
#include "script/script_file.h"
#include "script/script_object.h"
#include "script/script_use.h"
#include "script/tests/shown_view.h"
#include "sheet/links.h"

namespace {

class ScriptCallTest : public DepsTest {
 protected:
  void SetUp() override {
    DepsTest::SetUp();
    keyword_index_build();
    shown_view_.emplace(doc_);
    vm_check_switches = VM_CHECK_DEFAULT;
  }
  void TearDown() override {
    for (ScriptObject *&s : scripts_) script_release(&s);
    shown_view_.reset();
    EXPECT_EQ(script_call_frames, nullptr);
    EXPECT_EQ(vm_frame, vm_stack.base);
    vm_check_switches = VM_CHECK_DEFAULT;
    DepsTest::TearDown();
  }

  // Loads `text` as the listed script `name` (compiled, linked, one use).
  ScriptObject *load(const char *name, const std::string &text, bool debug = false) {
    LenString buffer[PSTR_MAX_LEN + 2];
    uint32_t options = SCRIPT_LOAD_LIST | SCRIPT_LOAD_NO_FILE | SCRIPT_LOAD_TAKE_USE;
    if (debug) options |= SCRIPT_LOAD_DEBUG;
    ScriptObject *s =
        script_load(to_pstr(name, buffer), options, text.c_str(), nullptr, nullptr, 0, 1, nullptr);
    EXPECT_NE(s, nullptr) << name << ": " << text << " -> "
                          << std::string(reinterpret_cast<const char *>(pending_error.text + 1),
                                         pending_error.text[0]);
    if (s != nullptr) {
      EXPECT_EQ(script_bind_file(to_pstr(name, buffer), s, 0), 1);
      scripts_.push_back(s);
    }
    return s;
  }

  // Runs the main code of a script; 1 when no error was posted.
  static int run(ScriptObject *s) {
    ValueRecord *sp = vm_sp;
    int ok = script_call(s, 0, 1, 0);
    EXPECT_EQ(vm_sp, sp);  // the stack is as it was
    return ok;
  }

  double cell(const char *name) {
    RangeRef r = at(doc_, 0, name);
    double value = -1;
    cell_number_value(doc_, 0, r.first_row, r.first_column, &value);
    return value;
  }

  std::optional<ShownView> shown_view_;
  std::vector<ScriptObject *> scripts_;
};

struct RunCase {
  const char *library;         // the script "Lib", or null
  const char *main;            // the script "Main", run from its start
  double a1;                   // what Main leaves in A1
  const char *shown;           // the errors shown, each followed by "|"
  bool library_later = false;  // "Lib" is loaded after "Main" is compiled
};

TEST_F(ScriptCallTest, ScriptsRunWithTheirExpectedResultsAndErrors) {
  const RunCase cases[] = {
      // Procedures with locals and results; globals kept between calls.
      {nullptr,
       "DECLARE total\rCALL add(3)\rCALL add(4)\rPUT total * sq(2) INTO A1\r"
       "PROCEDURE add(n)\rDECLARE t\rt = total\rtotal = t + n\rEND PROCEDURE\r"
       "PROCEDURE sq(x)\rRETURN x * x\rEND PROCEDURE",
       28, ""},
      // Loops and conditions.
      {nullptr,
       "DECLARE i, s\rFOR i = 1 TO 10\rIF i - int(i / 2) * 2 = 0\rs = s + i\rEND IF\rEND FOR\r"
       "PUT s INTO A1",
       30, ""},
      {nullptr, "DECLARE n\rWHILE n < 7\rn = n + 2\rEND WHILE\rPUT n INTO A1", 8, ""},
      // Texts through procedures.
      {nullptr, "PUT len(twice(\"ab\")) INTO A1\rPROCEDURE twice(t)\rRETURN t & t\rEND PROCEDURE",
       4, ""},
      // Calls across scripts, with arguments and results.
      {"PROCEDURE mul(a, b)\rRETURN a * b\rEND PROCEDURE", "PUT Lib:mul(6, 7) INTO A1", 42, ""},
      {"PROCEDURE hello(t)\rRETURN \"hello \" & t\rEND PROCEDURE",
       "PUT len(Lib:hello(\"you\")) INTO A1", 9, ""},
      // A recursive procedure of another script called in a loop.
      {"PROCEDURE fib(n)\rIF n < 2\rRETURN n\rEND IF\rRETURN fib(n - 1) + fib(n - 2)\r"
       "END PROCEDURE",
       "DECLARE i, s\rFOR i = 1 TO 5\rs = s + Lib:fib(i)\rEND FOR\rPUT s INTO A1", 12, ""},
      // The globals of another script.
      {"DECLARE counter\rPROCEDURE bump()\rcounter = counter + 1\rRETURN counter\rEND PROCEDURE",
       "DECLARE x\rx = Lib:bump()\rx = Lib:bump()\rPUT Lib:counter * 10 + x INTO A1", 22, ""},
      // A wrong argument count across scripts, unknown when Main was
      // compiled, is error 3 at the procedure's entry.
      {"PROCEDURE two(a, b)\rRETURN a + b\rEND PROCEDURE",
       "DECLARE r\rr = Lib:two(1, 2, 3)\rPUT iserr(r) INTO A1", 1, "", true},
      {"PROCEDURE two(a, b)\rRETURN a + b\rEND PROCEDURE",
       "DECLARE r\rr = Lib:two(1, 2)\rPUT r INTO A1", 3, "", true},
      // A procedure of no loaded script is taken for an external function,
      // which no library has either.
      {nullptr, "DECLARE r\rCALL Nowhere:proc(1)\rr = Nowhere:proc(1)\rPUT iserr(r) INTO A1", 1,
       ""},
      // A failing statement is shown, and the script goes on.
      {nullptr, "PUT 1 INTO \"nowhere at all\"\rPUT 5 INTO A1", 5, nullptr},
  };
  for (const RunCase &c : cases) {
    shown_.clear();
    for (ScriptObject *&s : scripts_) script_release(&s);
    scripts_.clear();
    if (c.library != nullptr && !c.library_later) {
      ASSERT_NE(load("Lib", c.library), nullptr) << c.library;
    }
    ScriptObject *main = load("Main", c.main);
    ASSERT_NE(main, nullptr) << c.main;
    if (c.library != nullptr && c.library_later) {
      ASSERT_NE(load("Lib", c.library), nullptr) << c.library;
    }
    pending_error = PendingError{};
    run(main);
    EXPECT_EQ(cell("A1"), c.a1) << c.main;
    if (c.shown != nullptr) {
      EXPECT_EQ(shown_, c.shown) << c.main;
    } else {
      EXPECT_FALSE(shown_.empty()) << c.main;
    }
  }
}

TEST_F(ScriptCallTest, RunTimeErrorsNameTheirLineInDebuggableScripts) {
  ScriptObject *s =
      load("Main", "PUT 1 INTO A1\r\rPUT 2 INTO \"nowhere at all\"\rPUT 3 INTO A1", true);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(run(s), 0);
  EXPECT_EQ(cell("A1"), 3);
  EXPECT_EQ(shown_.rfind("Line 3: ", 0), 0u) << shown_;
}

TEST_F(ScriptCallTest, ReportedConditionErrorsNameTheirLine) {
  vm_check_switches = VM_CHECK_DEFAULT | VM_CHECK_CONDITIONS | VM_CHECK_DIVISION;
  ScriptObject *s = load("Main", "PUT 1 INTO A1\rIF 1 / 0\rPUT 2 INTO A1\rEND IF", true);
  ASSERT_NE(s, nullptr);
  run(s);
  EXPECT_EQ(cell("A1"), 1);  // an error counts as false
  EXPECT_EQ(shown_.rfind("Line 2: Error 9 in a condition: ", 0), 0u) << "[" << shown_ << "]";
}

TEST_F(ScriptCallTest, AnErrorHandlerTakesTheErrorInsteadOfAMessageBox) {
  ScriptObject *s = load("Main",
                         "PUT 1 INTO \"nowhere at all\"\rPUT 5 INTO A1\r"
                         "ON ERROR\rPUT 7 INTO A2\rEND ERROR");
  ASSERT_NE(s, nullptr);
  run(s);
  EXPECT_EQ(cell("A1"), 5);
  EXPECT_EQ(cell("A2"), 7);
  EXPECT_EQ(shown_, "");
}

TEST_F(ScriptCallTest, AnUnavailableFunctionInAnotherScriptStopsTheCallerToo) {
  InterruptStandIn interrupt;
  ScriptObject *lib = load("Lib", "PROCEDURE stop()\rRETURN 1\rEND PROCEDURE");
  ASSERT_NE(lib, nullptr);
  ScriptObject *main = load("Main", "DECLARE r\rPUT 1 INTO A1\rr = Lib:stop()\rPUT 5 INTO A1");
  ASSERT_NE(main, nullptr);
  // The procedure's first instruction after its entry becomes an
  // unavailable function.
  uint8_t *entry = lib->procedures[0];
  ASSERT_EQ(entry[0], OP_ENTRY);
  ASSERT_EQ(entry[3], OP_NUMBER);
  entry[3] = OP_INVALID;
  run(main);
  EXPECT_EQ(cell("A1"), 1);
  EXPECT_NE(InterruptStandIn::flag.load(), 0);
}

TEST_F(ScriptCallTest, ACallOfAnUnlinkedScriptFailsAndRunsNothing) {
  ScriptObject *s = load("Main", "PUT 1 INTO A1");
  ASSERT_NE(s, nullptr);
  s->flags &= ~static_cast<uint32_t>(SCRIPT_LINKED);
  uint16_t uses = s->use_count;
  EXPECT_EQ(script_call(s, 0, 1, 0), 0);
  EXPECT_NE(cell("A1"), 1);
  EXPECT_EQ(s->use_count, uses);
  s->flags |= SCRIPT_LINKED;
}

TEST_F(ScriptCallTest, ARunOfAnExpressionGivesItsTruth) {
  struct Case {
    const char *expression;
    int truth;
  };
  const Case cases[] = {{"1 < 2", 1}, {"2 < 1", 0}, {"\"x\"", 0}, {"1 / 0", 0}, {"A1 + 1", 1}};
  for (const Case &c : cases) {
    ValueRecord result{};
    ScriptObject *e = compile_string(c.expression, &result);
    ASSERT_NE(e, nullptr) << c.expression;
    ValueRecord *sp = vm_sp;
    EXPECT_EQ(script_run_main(e), c.truth) << c.expression;
    EXPECT_EQ(vm_sp, sp);
    EXPECT_EQ(vm_script, nullptr);
    compiled_expr_free(&e);
  }
}

// A cell formula calls procedures of a script through the document's
// table of external names, each call in a run of its own.
class DocumentCallTest : public ScriptCallTest {
 protected:
  // Registers procedure `name` of script "Lib" in the document's table.
  int register_procedure(const char *name) {
    LenString module[PSTR_MAX_LEN + 2];
    LenString descriptor[PSTR_MAX_LEN + 2];
    size_t n = std::strlen(name);
    descriptor[0] = static_cast<LenString>(n + 3);
    descriptor[1] = 1;     // a procedure
    descriptor[2] = 0xFF;  // its count is not known yet
    descriptor[3] = 0;
    std::memcpy(descriptor + 4, name, n);
    EXPECT_EQ(doc_register_external_function(doc_, to_pstr("Lib", module), descriptor), 1);
    return doc_current_external;
  }

  // Runs a formula: the arguments, then a call of entry `index` by
  // `opcode` and call kind `kind`.
  static ValueRecord evaluate(CodeBuilder &b, int count, int kind, int index, int opcode) {
    b.call(count, kind, index, opcode).op(OP_END);
    std::vector<uint8_t> code = b.finish();
    ValueRecord *sp = vm_sp;
    vm_pc = code.data();
    run_bytecode();
    ValueRecord result = sp[1];
    if (result.tag == VAL_HEAP_TEXT) {
      // Kept as an owned copy for the test.
      const LenString *text = val_text(&result);
      ValueRecord copy{};
      val_set_text_copy(&copy, text);
      result = copy;
    }
    vm_release_value(sp + 1);
    sp[1] = ValueRecord{};
    vm_sp = sp;
    return result;
  }
};

TEST_F(DocumentCallTest, AFormulaCallsAScriptProcedure) {
  ASSERT_NE(load("Lib", "PROCEDURE twice(v)\rRETURN v * 2\rEND PROCEDURE"), nullptr);
  int index = register_procedure("twice");
  CodeBuilder b;
  b.number(21);
  ValueRecord r = evaluate(b, 1, VM_CALL_DOCUMENT, index, OP_CALL);
  ASSERT_EQ(r.tag, VAL_NUMBER);
  EXPECT_EQ(r.number, 42);
  // The entry takes no attribute bits: opcode 238 is the wrong form.
  CodeBuilder c;
  c.number(21);
  r = evaluate(c, 1, VM_CALL_DOCUMENT, index, OP_CALL_EXTERNAL);
  ASSERT_EQ(r.tag, VAL_ERROR);
  EXPECT_EQ(r.error, VMERR_CALL_FORM);
  EXPECT_EQ(script_call_frames, nullptr);
}

TEST_F(DocumentCallTest, ContextArgumentsNameTheCellDuringRecalculation) {
  ASSERT_NE(load("Lib",
                 "PROCEDURE where() CONTEXT\rRETURN CallerCell & \"/\" & (CallerDocument <> 0)\r"
                 "END PROCEDURE"),
            nullptr);
  int index = register_procedure("where");
  CodeBuilder outside;
  ValueRecord r = evaluate(outside, 0, VM_CALL_DOCUMENT, index, OP_CALL_EXTERNAL);
  ASSERT_EQ(r.tag, VAL_OWNED_TEXT);
  EXPECT_EQ(from_pstr(val_text(&r)), "/0");
  val_clear(&r);
  int16_t busy = recalc_state.busy;
  recalc_state.busy = 1;
  current_row = 4;
  current_column = 2;
  CodeBuilder during;
  r = evaluate(during, 0, VM_CALL_DOCUMENT, index, OP_CALL_EXTERNAL);
  recalc_state.busy = busy;
  ASSERT_EQ(r.tag, VAL_OWNED_TEXT);
  EXPECT_EQ(from_pstr(val_text(&r)), "Book:Sheet1!C5/1");
  val_clear(&r);
}

TEST_F(DocumentCallTest, AFormulaReadsAGlobalOfAScript) {
  ScriptObject *lib = load("Lib", "DECLARE counter\rcounter = 7");
  ASSERT_NE(lib, nullptr);
  run(lib);
  LenString module[PSTR_MAX_LEN + 2];
  const LenString descriptor[] = {8, 0, 'c', 'o', 'u', 'n', 't', 'e', 'r'};
  ASSERT_EQ(doc_register_external_function(doc_, to_pstr("Lib", module), descriptor), 1);
  int index = doc_current_external;
  // Read, then an assignment, which a document's table does not allow.
  const uint8_t read[] = {OP_VARIABLE, SCRIPT_VAR_DOCUMENT, static_cast<uint8_t>(index), OP_END};
  ValueRecord *sp = vm_sp;
  vm_pc = read;
  run_bytecode();
  ASSERT_EQ(sp[1].tag, VAL_NUMBER);
  EXPECT_EQ(sp[1].number, 7);
  sp[1] = ValueRecord{};
  vm_sp = sp;
  ValueRecord value{};
  value.number = 9;
  const uint8_t *cursor = read + 1;
  vm_assign_variable(&value, &cursor);
  EXPECT_EQ(lib->globals[0].number, 7);
  // A global of a script that is not loaded cannot be found.
  const LenString missing[] = {5, 0, 'g', 'o', 'n', 'e'};
  ASSERT_EQ(doc_register_external_function(doc_, to_pstr("Nowhere", module), missing), 1);
  const uint8_t read_missing[] = {OP_VARIABLE, SCRIPT_VAR_DOCUMENT,
                                  static_cast<uint8_t>(doc_current_external), OP_END};
  vm_pc = read_missing;
  run_bytecode();
  ASSERT_EQ(sp[1].tag, VAL_ERROR);
  EXPECT_EQ(sp[1].error, 60);
  sp[1] = ValueRecord{};
  vm_sp = sp;
}

TEST_F(DocumentCallTest, AnExternalFunctionNobodyHasIsError651) {
  LenString module[PSTR_MAX_LEN + 2];
  const LenString descriptor[] = {6, 1, 0xFF, 0, 'e', 'x', 't'};
  ASSERT_EQ(doc_register_external_function(doc_, to_pstr("nolib", module), descriptor), 1);
  CodeBuilder b;
  b.number(1).number(2);
  ValueRecord r = evaluate(b, 2, VM_CALL_DOCUMENT_EXTERNAL, doc_current_external, OP_CALL);
  ASSERT_EQ(r.tag, VAL_ERROR);
  EXPECT_EQ(r.error, VMERR_NO_EXTERNAL);
  // The entry stays named until its error is reported.
  ASSERT_NE(vm_external_entry.module, nullptr);
  EXPECT_EQ(from_pstr(vm_external_entry.module), "nolib");
  vm_external_entry = {nullptr, nullptr, -1};
}

}  // namespace
