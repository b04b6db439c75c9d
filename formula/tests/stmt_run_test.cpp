// Scripts compiled by the statement compiler and run on the bytecode
// machine: loops, selections, procedures with parameters, locals, results
// and recursion, handlers, and statements that reach the put command of a
// worksheet in a window. The results are read back from the cells.
#include <gtest/gtest.h>

#include <string>

#include "formula/interpreter.h"
#include "formula/tests/script_text_fixture.h"
#include "formula/value_stack.h"
#include "foundation/errors.h"
#include "script/script_call.h"

namespace {

class StmtRunTest : public ScriptDocumentTest {
 protected:
  // Runs the main code of `text`; 1 when it ran without a new error.
  int run(const std::string &text, int offset = 0) {
    pending_error = PendingError{};
    ScriptObject *s = compile_script_text(text);
    if (s == nullptr) return -1;
    const uint32_t depth = vstack_index(vm_sp);
    int ok = script_call(s, offset, 1, 0);
    EXPECT_EQ(vstack_index(vm_sp), depth) << text;  // nothing left on the stack
    script_release(&s);
    return ok;
  }

  double number(int row, int column) {
    double value = -1;
    cell_number_value(doc_, 0, row, column, &value);
    return value;
  }
};

TEST_F(StmtRunTest, ScriptsComputeTheirResults) {
  struct Case {
    const char *source;
    double a1;
  };
  const Case cases[] = {
      {"DECLARE i, t\rFOR i = 1 TO 4\rt = t + i\rEND FOR\rPUT t INTO A1", 10},
      {"DECLARE i, n\rFOR i = 3 TO 1 STEP -1\rn = n + 1\rEND FOR\rPUT n INTO A1", 3},
      {"DECLARE i, n\rFOR i = 1 TO 0\rn = n + 1\rEND FOR\rPUT n INTO A1", 0},
      {"DECLARE x\rWHILE 1\rx = x + 1\rIF x >= 5\rEXIT WHILE\rEND IF\rEND WHILE\rPUT x INTO A1", 5},
      {"DECLARE i, n\rFOR i = 1 TO 6\rIF i > 2\rCONTINUE FOR\rEND IF\rn = n + 1\rEND FOR\r"
       "PUT n INTO A1",
       2},
      {"DECLARE x\rx = 2\rSWITCH x\rCASE 1\rPUT 10 INTO A1\rCASE 2\rPUT 20 INTO A1\r"
       "OTHERWISE\rPUT 30 INTO A1\rEND SWITCH",
       20},
      {"DECLARE x\rx = 7\rSWITCH x\rCASE 1\rPUT 10 INTO A1\rOTHERWISE\rPUT 30 INTO A1\r"
       "END SWITCH",
       30},
      {"DECLARE x\rPUT 5 INTO A1\rx = 7\rSWITCH x\rCASE 1\rPUT 10 INTO A1\rEND SWITCH", 5},
      {"DECLARE x\rx = 3\rSWITCH\rCASE x < 2\rPUT 1 INTO A1\rCASE x < 4\rPUT 2 INTO A1\r"
       "END SWITCH",
       2},
      {"DECLARE x\rx = 5\rIF x < 2\rPUT 1 INTO A1\rELSEIF x < 6\rPUT 2 INTO A1\rELSE\r"
       "PUT 3 INTO A1\rEND IF",
       2},
      {"PUT twice(21) INTO A1\rPROCEDURE twice(v)\rRETURN v * 2\rEND PROCEDURE", 42},
      {"PUT fac(5) INTO A1\rPROCEDURE fac(n)\rIF n <= 1\rRETURN 1\rEND IF\r"
       "RETURN n * fac(n - 1)\rEND PROCEDURE",
       120},
      {"PUT f(3) INTO A1\rPROCEDURE f(a)\rDECLARE b\rb = a + 1\rRETURN b * a\rEND PROCEDURE", 12},
      {"DECLARE g\rCALL bump()\rCALL bump()\rPUT g INTO A1\rPROCEDURE bump()\rg = g + 1\r"
       "END PROCEDURE",
       2},
      {"PUT len(word()) INTO A1\rPROCEDURE word()\rRETURN \"abc\" & \"de\"\rEND PROCEDURE", 5},
      {"PUT 1 INTO A1\rEXIT SCRIPT\rPUT 2 INTO A1", 1},
      {"RECALCULATE MANUAL\rPUT 4 INTO A1", 4},
      {"DECLARE a[2], n\rFOR a[1] = 1 TO 3\rn = n + a[1]\rEND FOR\rPUT n INTO A1", 6},
      {"DECLARE a[3], i\rFOR i = 1 TO 3\ra[i] = i * 10\rEND FOR\rPUT a[2] + a[3] INTO A1", 50},
      // A conditional without an else part leaves 0 when it is false.
      {"CALL if(0,1)\rPUT if(0,7)+1 INTO A1", 1},
      {"CALL f()\rPROCEDURE f()\rCALL if(0,1)\rPUT 2 INTO A1\rEND PROCEDURE", 2},
      {"DECLARE t, i\rFOR i = 1 TO 3\rt = t + f(i)\rEND FOR\rPUT t INTO A1\r"
       "PROCEDURE f(n)\rDECLARE a[2]\ra[1] = n\ra[2] = n * n\rRETURN a[1] + a[2]\rEND PROCEDURE",
       20},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(run(c.source), 1) << c.source;
    EXPECT_EQ(number(0, 0), c.a1) << c.source;
  }
}

TEST_F(StmtRunTest, AHandlerRunsAtItsOffset) {
  ScriptObject *s = compile_script_text("PUT 1 INTO A1\rON CLICK\rPUT 2 INTO A1\rEND CLICK");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(script_call(s, s->handler_offsets[1], 1, 0), 1);
  EXPECT_EQ(number(0, 0), 2);
  script_release(&s);
}

TEST_F(StmtRunTest, RecursionThroughStatementsStopsWithError21) {
  // Every PUT runs its argument in a run of its own, nested in C.
  EXPECT_EQ(run("PUT 5 INTO A1\rCALL f(1)\rPROCEDURE f(n)\rPUT f(n + 1) INTO A1\r"
                "END PROCEDURE"),
            0);
  EXPECT_EQ(pending_error.last_code, ERR_OUT_OF_MEMORY);
  EXPECT_EQ(number(0, 0), 0);  // the innermost call gave no value
  EXPECT_EQ(vm_run_depth, 0);
}

TEST_F(StmtRunTest, AFailingStatementLeavesItsError) {
  EXPECT_EQ(run("PUT 1 INTO \"nowhere at all\""), 0);
  EXPECT_NE(pending_error.pending_code, 0);
}

}  // namespace
