// Array variables in scripts: declared, filled through subscripts, sliced
// and measured, compiled by the statement compiler and run by the
// interpreter; the results are read back from a cell.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "formula/tests/script_text_fixture.h"
#include "formula/value_stack.h"
#include "foundation/memory.h"
#include "script/script_call.h"

namespace {

class ArrayScriptTest : public ScriptDocumentTest {
 protected:
  // Compiles, links and runs the main code of `text`; gives what A1 then
  // holds (-1 when it does not compile).
  double run(const std::string &text) {
    ScriptObject *s = new_source_script("");
    double value = run_in(s, text);
    script_release(&s);
    return value;
  }
  // The same with the script `s`, whose source becomes `text`: a script
  // compiled before is compiled again.
  double run_in(ScriptObject *s, const std::string &text) {
    pending_error = PendingError{};
    mem_free_and_null(&s->source);
    s->source_length = static_cast<int32_t>(text.size() + 1);
    s->source = static_cast<char *>(mem_alloc_raw(text.size() + 1));
    std::memcpy(s->source, text.c_str(), text.size() + 1);
    if (!script_compile(s) || !script_link(s)) return -1;
    expect_script_code_verifies(s);
    ValueRecord *sp = vm_sp;
    script_call(s, 0, 1, 0);
    EXPECT_EQ(vm_sp, sp) << text;
    double value = -1;
    cell_number_value(doc_, 0, 0, 0, &value);
    return value;
  }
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

TEST_F(ArrayScriptTest, AFailedStoreStopsTheScript) {
  struct Case {
    const char *source;
    int error;
  };
  const Case cases[] = {
      {"DECLARE a[2]\rPUT 1 INTO A1\ra[3] = 1\rPUT 2 INTO A1", 30},
      {"DECLARE a[2]\rPUT 1 INTO A1\ra[1] = A1..B2\rPUT 2 INTO A1", 12},
      // From inside a procedure the whole script stops, not the procedure.
      {"PUT 1 INTO A1\rCALL f()\rPUT 2 INTO A1\r"
       "PROCEDURE f()\rDECLARE b[2]\rb[5] = 1\rPUT 3 INTO A1\rEND PROCEDURE",
       30},
  };
  for (const Case &c : cases) {
    EXPECT_DOUBLE_EQ(run(c.source), 1) << c.source;
    EXPECT_EQ(pending_error.last_code, c.error) << c.source;
  }
}

TEST_F(ArrayScriptTest, ArraySearchGivesThePositionFound) {
  struct Case {
    const char *source;
    double a1;
  };
  const Case cases[] = {
      {"DECLARE a[4], p\ra[*] = 5\ra[3] = 7\rp = arraysearch(a, 7, 1)\rPUT p[1] INTO A1", 3},
      {"DECLARE a[4]\ra[*] = 5\rPUT arraysearch(a, 9, 1) INTO A1", 0},
      {"DECLARE a[2, 3], s[2], p\ra[2, 2] = 7\rs[*] = 1\rp = arraysearch(a, 7, s)\r"
       "PUT p[1] * 10 + p[2] INTO A1",
       22},
      // Row order from the start position: (2, 3) is past the match.
      {"DECLARE a[2, 3], s[2]\ra[2, 2] = 7\rs[1] = 2\rs[2] = 3\r"
       "PUT arraysearch(a, 7, s) INTO A1",
       0},
  };
  for (const Case &c : cases) EXPECT_DOUBLE_EQ(run(c.source), c.a1) << c.source;
}

// The old compilation's globals and run-time tables go with it: arrays of
// texts too, and whether the new script has fewer globals or more.
TEST_F(ArrayScriptTest, RecompilingFreesTheOldGlobals) {
  ScriptObject *s = new_source_script("");
  const char *sources[] = {
      "DECLARE a[3]\ra[*] = \"x\"\rPUT arraysize(a) INTO A1",
      "DECLARE a, b, c[2, 2], d\rc[*, *] = \"y\"\rPUT arraysize(c) INTO A1",
      "DECLARE a[5]\ra[*] = \"z\"\rPUT arraysize(a) INTO A1",
  };
  const double sizes[] = {3, 4, 5};
  for (int i = 0; i < 3; i++) EXPECT_DOUBLE_EQ(run_in(s, sources[i]), sizes[i]) << sources[i];
  script_release(&s);
}

// ARRAY SORT: one dimension by value, larger arrays along a dimension by a
// key line; the result is read back as digits of A1.
TEST_F(ArrayScriptTest, SortOrdersValuesAndMovesLines) {
  struct Case {
    const char *source;
    double a1;
  };
  const Case cases[] = {
      {"DECLARE a[4]\ra[1] = 3\ra[2] = 1\ra[3] = 4\ra[4] = 2\rARRAY SORT a ASCENDING\r"
       "PUT a[1] * 1000 + a[2] * 100 + a[3] * 10 + a[4] INTO A1",
       1234},
      {"DECLARE a[4]\ra[1] = 3\ra[2] = 1\ra[3] = 4\ra[4] = 2\rARRAY SORT a DESCENDING\r"
       "PUT a[1] * 1000 + a[2] * 100 + a[3] * 10 + a[4] INTO A1",
       4321},
      // Numbers, then texts in collation order, then errors.
      {"DECLARE a[5]\ra[1] = 3\ra[2] = \"b\"\ra[3] = err()\ra[4] = 1\ra[5] = \"A\"\r"
       "ARRAY SORT a ASCENDING\r"
       "PUT a[1] * 10 + a[2] + 100 * (istext(a[3]) + istext(a[4])) + 1000 * iserr(a[5]) INTO A1",
       1213},
      {"DECLARE a[3]\ra[1] = \"b\"\ra[2] = 2\ra[3] = \"a\"\rARRAY SORT a DESCENDING\r"
       "PUT 10 * (a[1] = \"b\") + (a[3] = 2) INTO A1",
       11},
      // Equal keys keep their order in both directions.
      {"DECLARE a[3, 2]\ra[1, 1] = 5\ra[1, 2] = 1\ra[2, 1] = 5\ra[2, 2] = 2\ra[3, 1] = 4\r"
       "a[3, 2] = 3\rARRAY SORT a ALONG FIRST KEY 1 ASCENDING\r"
       "PUT a[1, 2] * 100 + a[2, 2] * 10 + a[3, 2] INTO A1",
       312},
      {"DECLARE a[3, 2]\ra[1, 1] = 4\ra[1, 2] = 1\ra[2, 1] = 5\ra[2, 2] = 2\ra[3, 1] = 5\r"
       "a[3, 2] = 3\rARRAY SORT a ALONG FIRST KEY 1 DESCENDING\r"
       "PUT a[1, 2] * 100 + a[2, 2] * 10 + a[3, 2] INTO A1",
       231},
      // Rows of 3 x 2 by column 2; row 3 was never stored and sorts as 0.
      {"DECLARE a[3, 2]\ra[1, 1] = 1\ra[1, 2] = 9\ra[2, 1] = 2\ra[2, 2] = 5\r"
       "ARRAY SORT a ALONG FIRST KEY 2 ASCENDING\r"
       "PUT a[1, 1] * 100 + a[2, 1] * 10 + a[3, 1] INTO A1",
       21},
      // The four columns of 2 x 4 by row 1, both rows alike.
      {"DECLARE a[2, 4]\ra[1, 1] = 4\ra[1, 2] = 2\ra[1, 3] = 3\ra[1, 4] = 1\r"
       "a[2, 1] = 1\ra[2, 2] = 2\ra[2, 3] = 3\ra[2, 4] = 4\r"
       "ARRAY SORT a ALONG SECOND KEY 1 ASCENDING\r"
       "PUT a[2, 1] * 1000 + a[2, 2] * 100 + a[2, 3] * 10 + a[2, 4] INTO A1",
       4231},
      // Three dimensions along the middle one, keyed by page 2, column 1.
      {"DECLARE a[2, 3, 2]\ra[2, 1, 1] = 3\ra[2, 2, 1] = 1\ra[2, 3, 1] = 2\r"
       "a[1, 1, 2] = 7\ra[1, 2, 2] = 8\ra[1, 3, 2] = 9\r"
       "ARRAY SORT a ALONG SECOND KEY 2 KEY 1 DESCENDING\r"
       "PUT a[1, 1, 2] * 100 + a[1, 2, 2] * 10 + a[1, 3, 2] INTO A1",
       798},
      // Along the last of three, keyed by page 1, row 2.
      {"DECLARE a[2, 2, 3]\ra[1, 2, 1] = 3\ra[1, 2, 2] = 1\ra[1, 2, 3] = 2\r"
       "a[2, 1, 1] = 7\ra[2, 1, 2] = 8\ra[2, 1, 3] = 9\r"
       "ARRAY SORT a ALONG THIRD KEY 1 KEY 2 ASCENDING\r"
       "PUT a[2, 1, 1] * 100 + a[2, 1, 2] * 10 + a[2, 1, 3] INTO A1",
       897},
      // Along the first of three, keyed by row 1, column 2.
      {"DECLARE a[3, 1, 2]\ra[1, 1, 2] = 5\ra[2, 1, 2] = 4\ra[3, 1, 2] = 6\r"
       "a[1, 1, 1] = 1\ra[2, 1, 1] = 2\ra[3, 1, 1] = 3\r"
       "ARRAY SORT a ALONG FIRST KEY 1 KEY 2 ASCENDING\r"
       "PUT a[1, 1, 1] * 100 + a[2, 1, 1] * 10 + a[3, 1, 1] INTO A1",
       213},
  };
  for (const Case &c : cases) EXPECT_DOUBLE_EQ(run(c.source), c.a1) << c.source;
}

TEST_F(ArrayScriptTest, SortErrorsArePosted) {
  struct Case {
    const char *source;
    int error;
  };
  const Case cases[] = {
      {"DECLARE a\rARRAY SORT a ASCENDING", 33},
      {"DECLARE a[2, 2]\rARRAY SORT a ASCENDING", 32},
      {"DECLARE a[3]\rARRAY SORT a ALONG FIRST KEY 1 ASCENDING", 32},
      {"DECLARE a[2, 2]\rARRAY SORT a ALONG FIRST KEY 1 KEY 1 ASCENDING", 32},
      {"DECLARE a[2, 2]\rARRAY SORT a ALONG THIRD KEY 1 ASCENDING", 32},
      {"DECLARE a[2, 2]\rARRAY SORT a ALONG FIRST KEY 3 ASCENDING", 30},
      {"DECLARE a[2, 2]\rARRAY SORT a ALONG SECOND KEY 0 ASCENDING", 30},
  };
  for (const Case &c : cases) {
    run(c.source);
    EXPECT_EQ(pending_error.last_code, c.error) << c.source;
  }
}

// Nothing to sort: one element, or no block ever made.
TEST_F(ArrayScriptTest, SortLeavesTinyAndEmptyArraysAlone) {
  EXPECT_DOUBLE_EQ(run("DECLARE a[1]\ra[1] = 5\rARRAY SORT a DESCENDING\rPUT a[1] INTO A1"), 5);
  EXPECT_DOUBLE_EQ(run("DECLARE a[4]\rARRAY SORT a DESCENDING\rPUT arraysize(a) INTO A1"), 4);
  EXPECT_EQ(pending_error.last_code, 0);
}

}  // namespace
