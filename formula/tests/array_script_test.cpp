// Array variables in scripts: declared, filled through subscripts, sliced
// and measured, compiled by the statement compiler and run by the
// interpreter; the results are read back from a cell.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "formula/tests/script_text_fixture.h"
#include "formula/value_stack.h"
#include "foundation/collate.h"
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

// Subscripts, slices, stores, sizes, search, reshaping and filling, each a
// small script whose answer is put into A1, with the error it leaves (0:
// none). A failed store stops the script before its last PUT.
TEST_F(ArrayScriptTest, ArrayOperationsAnswerAndFail) {
  struct Case {
    const char *source;
    double a1;
    int error;
  };
  const Case cases[] = {
      // Slices: a range of a row, a whole column.
      {"DECLARE a[10], b\ra[2] = 2\ra[3] = 3\ra[4] = 4\rb = a[2..4]\r"
       "PUT arraysize(b) * 1000 + b[1] * 100 + b[2] * 10 + b[3] INTO A1",
       3234, 0},
      {"DECLARE a[5, 3], b\ra[*, 2] = 7\ra[4, 2] = 4\ra[4, 3] = 9\rb = a[*, 2]\r"
       "PUT arraydims(b) * 100 + arraysize(b) * 10 + b[4] INTO A1",
       154, 0},
      {"DECLARE a[4, 5], b\ra[3, 4] = 6\rb = a[2..3, 4..5]\r"
       "PUT arraysize(b, 1) * 100 + arraysize(b, 2) * 10 + b[2, 1] INTO A1",
       226, 0},
      // Whole-dimension stores: zero everywhere; a short array changes its length.
      {"DECLARE a[4]\ra[*] = 3\ra[*] = 0\rPUT a[1] + a[2] + a[3] + a[4] INTO A1", 0, 0},
      {"DECLARE a[4], b[2]\ra[*] = 3\rb[*] = 1\ra[*] = b\r"
       "PUT a[1] * 1000 + a[2] * 100 + a[3] * 10 + a[4] INTO A1",
       1133, 0},
      // Fit stores: to the source's length; a value from position 3 on.
      {"DECLARE a[2], b[7]\rb[*] = 1\rb[7] = 9\ra[?] = b\rPUT arraysize(a) * 10 + a[7] INTO A1", 79,
       0},
      {"DECLARE a[10]\ra[*] = 1\ra[3..?] = 5\rPUT arraysize(a) * 100 + a[3] * 10 + a[2] INTO A1",
       351, 0},
      // Resize stores and fetches: truncated to 3, grown again with zeros.
      {"DECLARE a[10], b\ra[*] = 2\rb = a[*3]\rPUT arraysize(a) * 10 + arraysize(b) INTO A1", 33,
       0},
      {"DECLARE a[10]\ra[*] = 2\ra[*3] = 1\rARRAY DIMENSION a[10]\rPUT a[3] * 10 + a[4] INTO A1",
       10, 0},
      {"DECLARE a[10]\ra[*] = 2\ra[2..*4] = 1\rPUT arraysize(a) * 100 + a[1] * 10 + a[4] INTO A1",
       421, 0},
      // Indexes: 0 and the range 3 to 2 are out of range, the extent itself is not.
      {"DECLARE a[3]\rPUT errorcode(a[0]) INTO A1", 30, 0},
      {"DECLARE a[5]\rPUT errorcode(a[3..2]) INTO A1", 30, 0},
      {"DECLARE a[5]\rPUT errorcode(a[6]) INTO A1", 30, 0},
      {"DECLARE a[5]\ra[5] = 6\rPUT a[5] INTO A1", 6, 0},
      {"DECLARE a[3]\rPUT 1 INTO A1\ra[0] = 1\rPUT 2 INTO A1", 1, 30},
      {"DECLARE a[5]\rPUT 1 INTO A1\ra[3..2] = 1\rPUT 2 INTO A1", 1, 30},
      // Unstored elements read 0, in a block or below a missing one.
      {"DECLARE a[3, 3]\ra[1, 1] = 5\rPUT a[1, 2] + a[3, 2] + 1 INTO A1", 1, 0},
      // Sizes and the number of subscripts.
      {"DECLARE a[4, 5]\rPUT arraysize(a) * 100 + arraysize(a, 2) INTO A1", 2005, 0},
      {"DECLARE a[4, 5]\rPUT errorcode(arraysize(a, 3)) INTO A1", 32, 0},
      {"DECLARE a[4, 5]\rPUT errorcode(arraysize(a, 0)) INTO A1", 30, 0},
      {"PUT errorcode(arraysize(5)) INTO A1", 33, 0},
      {"DECLARE a[4, 5]\rPUT errorcode(a[1]) INTO A1", 32, 0},
      {"DECLARE a\rPUT errorcode(a[1]) INTO A1", 33, 0},
      // Search: texts by collation; 0 is found at once in an unstored array,
      // anything else is not.
      {"DECLARE a[3], p\ra[1] = \"x\"\ra[2] = \"abc\"\ra[3] = \"b\"\r"
       "p = arraysearch(a, \"abc\", 1)\rPUT p[1] INTO A1",
       2, 0},
      {"DECLARE a[32768, 32768], s[2], p\rs[1] = 5\rs[2] = 7\rp = arraysearch(a, 0, s)\r"
       "PUT p[1] * 100 + p[2] INTO A1",
       507, 0},
      {"DECLARE a[32768, 32768], s[2]\rs[*] = 1\rPUT arraysearch(a, 5, s) INTO A1", 0, 0},
      {"DECLARE a[32768, 32768], s[2], p\ra[32768, 3] = 5\rs[*] = 1\rp = arraysearch(a, 5, s)\r"
       "PUT p[1] * 10 + p[2] INTO A1",
       327683, 0},
      // Sparse arrays of the largest shape: zero stored everywhere, a slice
      // and a fitted copy cost what they hold.
      {"DECLARE a[32768, 32768]\ra[*, *] = 0\ra[*, 9] = 0\rPUT arraysize(a, 2) INTO A1", 32768, 0},
      {"DECLARE a[32768, 32768], b\ra[30000, 7] = 4\rb = a[*, 7]\r"
       "PUT arraysize(b) * 10 + b[30000] INTO A1",
       327684, 0},
      {"DECLARE a[32768, 32768], b[2, 2]\ra[5, 7] = 3\rb[1, 1] = 8\rb[?, ?] = a\r"
       "PUT arraysize(b, 1) * 1000 + b[5, 7] * 10 + b[1, 1] INTO A1",
       32768030, 0},
      // Redimensioning keeps the common region.
      {"DECLARE a[3, 4]\ra[*, *] = 1\ra[3, 2] = 7\ra[1, 3] = 9\rARRAY DIMENSION a[5, 2]\r"
       "PUT arraysize(a, 1) * 1000 + arraysize(a, 2) * 100 + a[3, 2] * 10 + a[5, 1] INTO A1",
       5270, 0},
      {"DECLARE a[3, 4]\ra[1, 1] = 1\ra[2, 1] = 2\ra[3, 1] = 3\ra[1, 2] = 9\r"
       "ARRAY DIMENSION a[6]\rPUT arraydims(a) * 10000000 + arraysize(a) * 100000 + a[1] * 10000 "
       "+ a[2] * 1000 + a[3] * 100 + a[4] * 10 + a[6] INTO A1",
       10612300, 0},
      {"DECLARE a\rARRAY DIMENSION a[2, 0, 3]\rPUT arraysize(a, 3) INTO A1", 3, 0},
      // Filling repeats a short list, row by row.
      {"DECLARE a[2, 3]\rARRAY FILL a WITH 1, 2\r"
       "PUT a[1, 1] * 100000 + a[1, 2] * 10000 + a[1, 3] * 1000 + a[2, 1] * 100 + a[2, 2] * 10 "
       "+ a[2, 3] INTO A1",
       121212, 0},
      {"DECLARE a[2, 3]\rARRAY FILL a[2, 2..3] WITH 4\rPUT a[1, 2] * 100 + a[2, 2] * 10 + a[2, 3] "
       "INTO A1",
       44, 0},
      {"DECLARE a\rPUT 1 INTO A1\rARRAY FILL a WITH 1", 1, 33},
      // Ranges: a row and a column give one dimension, a block two.
      {"DECLARE b\rb = indirect(\"B2..F2\")\rPUT arraydims(b) * 10 + arraysize(b) INTO A1", 15, 0},
      {"DECLARE b\rb = indirect(\"B2..B4\")\rPUT arraydims(b) * 10 + arraysize(b) INTO A1", 13, 0},
      {"DECLARE b\rb = indirect(\"B2..C4\")\rPUT arraydims(b) * 10 + arraysize(b, 1) INTO A1", 23,
       0},
      {"DECLARE b\rb = indirect(\"S1B2..S2C4\")\rPUT arraydims(b) * 10 + arraysize(b, 1) INTO A1",
       32, 0},
      // A comment in braces may hold braces; an unclosed one is not a comment.
      {"PUT 1 {a{b}c} + 2 INTO A1", 3, 0},
      {"PUT 1 + {open INTO A1", -1, 4},
  };
  for (const Case &c : cases) {
    EXPECT_DOUBLE_EQ(run(c.source), c.a1) << c.source;
    EXPECT_EQ(pending_error.last_code, c.error) << c.source;
  }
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

// The search compares texts by the collation: with case ignored, "ABC"
// finds "abc"; by codes it does not.
TEST_F(ArrayScriptTest, ArraySearchComparesTextsByTheCollation) {
  collate_load(nullptr);  // texts compare as after start-up
  const int saved_mode = collate_get_mode();
  const char *source =
      "DECLARE a[3], p\ra[1] = \"x\"\ra[2] = \"abc\"\ra[3] = \"ABC\"\r"
      "p = arraysearch(a, \"ABC\", 1)\rPUT p[1] INTO A1";
  collate_set_mode(-1);
  EXPECT_DOUBLE_EQ(run(source), 2);
  collate_set_mode(0);
  EXPECT_DOUBLE_EQ(run(source), 3);
  collate_set_mode(saved_mode);
  collate_reset();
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
