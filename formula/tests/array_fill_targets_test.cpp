// Dealing one list of values out to several targets: scripts run on a
// test document, the results read back from its cells; and the dealing
// machine on its own where a script cannot reach a state (an open length,
// the extent limit). Controls as targets: sheetwin/tests.
#include <gtest/gtest.h>

#include <string>

#include "formula/arg_encode.h"
#include "formula/array_fill_targets_impl.h"
#include "formula/tests/fill_targets_fixture.h"
#include "formula/tests/script_text_fixture.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "script/array_command.h"
#include "script/run_script.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"

namespace {

using Case = FillCase;
using FillTargetsTest = FillTargetsOn<ScriptDocumentTest>;

// "1, 2, ..., n".
std::string numbers(int n) {
  std::string list;
  for (int i = 1; i <= n; i++) list += (i > 1 ? ", " : "") + std::to_string(i);
  return list;
}

TEST_F(FillTargetsTest, OneTargetTakesACountedListOrALiteralText) {
  const Case cases[] = {
      // The items of every argument are counted: an array of 3, of 4.
      {"DECLARE a; ARRAY DEAL a WITH 1, 2, 3; PUT arraysize(a) * 10 + a[3] INTO A1", 33, 0},
      {"DECLARE a, b[2]; b[*] = 4; ARRAY DEAL a WITH 7, b, 8;"
       "PUT arraysize(a) * 1000 + a[1] * 100 + a[3] * 10 + a[4] INTO A1",
       4748, 0},
      // A variable dealt to itself keeps its elements.
      {"DECLARE a[2]; a[1] = 3; ARRAY DEAL a WITH a; PUT a[1] * 10 + arraysize(a) INTO A1", 32, 0},
      {"DECLARE a[2], b; a[1] = 3; ARRAY DEAL a, b WITH a, 4; PUT a[1] * 10 + b INTO A1", 34, 0},
      // A literal text first: the variable takes it, nothing else.
      {"DECLARE a; ARRAY DEAL a WITH \"x\", 2, 3; PUT isarray(a) * 10 + (a = \"x\") INTO A1", 1, 0},
      // The fit subscript is resized to the count before the first value.
      {"DECLARE a[2]; ARRAY DEAL a[?] WITH " + numbers(20) + "; PUT arraysize(a) + a[20] INTO A1",
       40, 0},
      {"DECLARE a[5]; a[*] = 9; ARRAY DEAL a[2..?] WITH 1, 2;"
       "PUT arraysize(a) * 100 + a[1] * 10 + a[3] INTO A1",
       392, 0},
      // A region without the fit flag takes what fits.
      {"DECLARE a[5]; ARRAY DEAL a[2..3] WITH 1, 2, 3;"
       "PUT arraysize(a) * 100 + a[2] * 10 + a[3] + a[4] INTO A1",
       512, 0},
      // A single value fills every element of the region.
      {"DECLARE a[2, 3]; ARRAY DEAL a[2, *] WITH \"t\";"
       "PUT (a[2, 1] = \"t\") + (a[2, 3] = \"t\") + (a[1, 1] = 0) INTO A1",
       3, 0},
  };
  expect_cases(cases, std::size(cases));
}

TEST_F(FillTargetsTest, SeveralTargetsTakeOneArgumentEach) {
  const Case cases[] = {
      {"DECLARE a, b, c; ARRAY DEAL a, b, c WITH 7, 8, 9, 10; PUT a * 100 + b * 10 + c INTO A1",
       789, 0},
      // A literal text first goes to every target.
      {"DECLARE a, b, c; ARRAY DEAL a, b, c WITH \"q\", 1;"
       "PUT (a = \"q\") + (b = \"q\") + (c = \"q\") INTO A1",
       3, 0},
      // A variable, a subscripted region and a range.
      {"DECLARE a, b[3], d[2]; d[1] = 6; d[2] = 7; ARRAY DEAL a, b[2..3], C1..C2 WITH 5, d, 8;"
       "PUT a * 1000 + b[2] * 100 + b[3] * 10 + C1 + C2 INTO A1",
       5686, 0},
      {"DECLARE a; ARRAY DEAL a, C1..C2 WITH 1, \"zz\"; PUT (C1 = \"zz\") + (C2 = \"zz\") INTO A1",
       2, 0},
      // An array spreads over a range target.
      {"DECLARE a, d[2]; d[1] = 6; d[2] = 7; ARRAY DEAL a, C1..C2 WITH 1, d;"
       "PUT C1 * 10 + C2 INTO A1",
       67, 0},
      // A two-dimensional argument keeps its shape in a region and in a
      // whole variable.
      {"DECLARE a[3, 3], m[2, 2], z; m[1, 1] = 1; m[1, 2] = 2; m[2, 1] = 3; m[2, 2] = 4;"
       "ARRAY DEAL a[2..3, 2..3], z WITH m, 9;"
       "PUT a[2, 2] * 1000 + a[2, 3] * 100 + a[3, 2] * 10 + a[3, 3] + (a[1, 1] = 0) INTO A1",
       1235, 0},
      {"DECLARE b, z; PUT 5 INTO G3; ARRAY DEAL b, z WITH D1..G3, 0;"
       "PUT arraydims(b) * 1000 + arraysize(b, 1) * 100 + arraysize(b, 2) * 10 + b[3, 4] INTO A1",
       2345, 0},
  };
  expect_cases(cases, std::size(cases));
}

TEST_F(FillTargetsTest, AnEmptySourceLeavesArraysEmpty) {
  const Case cases[] = {
      {"DECLARE a[3], e[2]; ARRAY DIMENSION e[0]; ARRAY DEAL a WITH e;"
       "PUT isarray(a) * 10 + arraysize(a) INTO A1",
       10, 0},
      {"DECLARE a[2, 2], e[2, 2]; ARRAY DIMENSION e[0, 3]; ARRAY DEAL a WITH e;"
       "PUT arraydims(a) * 10 + arraysize(a, 2) INTO A1",
       23, 0},
      {"DECLARE a[3], e[2]; ARRAY DIMENSION e[0]; ARRAY DEAL a[?] WITH e; PUT arraysize(a) INTO A1",
       0, 0},
      {"DECLARE a[3], e[2]; ARRAY DIMENSION e[0]; ARRAY DEAL a[2..?] WITH e;"
       "PUT arraysize(a) INTO A1",
       1, 0},
      {"DECLARE a, e[2]; ARRAY DIMENSION e[0]; a = 4; ARRAY DEAL a WITH e; PUT a INTO A1", 4, 0},
  };
  expect_cases(cases, std::size(cases));
}

// A target that cannot be set up stops the statement before any value is
// delivered; so does a list longer than an array may be. The script goes
// on with the error posted.
TEST_F(FillTargetsTest, ErrorsDeliverNothing) {
  const std::string before = "DECLARE a[3], b; a[1] = 5; b = 6; ";
  const std::string after = "; PUT a[1] * 10 + b INTO A1";
  const Case cases[] = {
      {"ARRAY DEAL b, a[0..2] WITH 1", 56, 30},
      {"ARRAY DEAL b, a[4] WITH 1", 56, 30},
      {"ARRAY DEAL b, a[3..2] WITH 1", 56, 30},
      {"ARRAY DEAL b, a[1, 1] WITH 1", 56, 32},
      {"ARRAY DEAL a, b[1] WITH 1", 56, 33},
      {"ARRAY DEAL b, a[\"x\"] WITH 1", 56, 12},
      {"ARRAY DEAL CONTROLS \"nothing\" WITH 1", 56, 74},
      {"ARRAY DEAL CONTROLS 3 WITH 1", 56, 75},
      // 32769 items: one more than an array holds.
      {"ARRAY DEAL b WITH B1..B32768, 1", 56, 30},
      {"ARRAY DEAL a[?] WITH B1..B32768, 1", 56, 30},
  };
  for (const Case &c : cases) {
    const Case whole = {before + c.source + after, c.a1, c.error};
    expect_cases(&whole, 1);
  }
}

// A range target given as something that names no range: the command
// block holds the number 5 where the range goes.
TEST_F(FillTargetsTest, ARangeTargetMustNameARange) {
  const uint8_t block[] = {4, 0, 1, ARG_KIND_SMALL + 5, 0, 0, 0};
  pending_error = PendingError{};
  EXPECT_EQ(array_command(block), 0);
  EXPECT_EQ(pending_error.pending_code, 64);
  pending_error = PendingError{};
}

std::string text_of(const LenString *s) {
  return s == nullptr ? "(null)" : std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

TEST(TextIndexSuffix, CutsTheItemNumberAfterTheLastColon) {
  struct Case {
    const char *text;
    int index;
    const char *left;
  };
  const Case cases[] = {
      {"red:2", 2, "red"},         {"a:b:12", 12, "a:b"}, {":5", 5, ""},
      {"x:00007", 7, "x"},         {"red:", 0, "red:"},   {"red", 0, "red"},
      {"a:123456", 0, "a:123456"}, {"a:1x", 0, "a:1x"},   {"a:99999", 99999, "a"},
  };
  for (const Case &c : cases) {
    LenString text[256];
    c_to_pstr(c.text, text);
    EXPECT_EQ(text_index_suffix(text), c.index) << c.text;
    EXPECT_EQ(text_of(text), c.left) << c.text;
  }
}

// The dealing machine on range targets (their values collect in the
// target until the statement ends), driven item by item.
class FillMachineTest : public ::testing::Test {
 protected:
  void SetUp() override { pending_error = PendingError{}; }
  void TearDown() override {
    fill_free_targets(&cursor_.first);
    pending_error = PendingError{};
  }
  FillTarget *add_target() {
    auto *t = static_cast<FillTarget *>(mem_alloc_zero(sizeof(FillTarget)));
    t->kind = FILL_RANGE;
    FillTarget **at = &cursor_.first;
    while (*at != nullptr) at = &(*at)->next;
    *at = t;
    return t;
  }
  // Deals the numbers 1 to n; how many were delivered.
  int deal(int n) {
    fill_init_cursor(&cursor_, cursor_.first);
    int delivered = 0;
    for (int i = 1; i <= n; i++) {
      if (!fill_next_element(&cursor_)) break;
      ValueRecord item{};
      item.number = i;
      fill_store(&cursor_, &item, nullptr);
      delivered++;
    }
    return delivered;
  }
  double element(FillTarget *t, int i) {
    const uint16_t at[ARRAY_MAX_DIMS] = {static_cast<uint16_t>(i), 0, 0};
    ValueRecord v;
    val_array_get(&t->embedded, at, &v);
    return v.number;
  }

  FillCursor cursor_{};
};

// A source of open length: positions past the extent grow it by 16s
// (position 16 gives 32), and the end cuts it to what was filled.
TEST_F(FillMachineTest, AnOpenLengthGrowsAndIsCutAtTheEnd) {
  FillTarget *t = add_target();
  cursor_.dims = 1;
  EXPECT_EQ(deal(16), 16);
  EXPECT_EQ(t->embedded.array.extent[0], 16);
  ValueRecord item{};
  item.number = 17;
  ASSERT_TRUE(fill_next_element(&cursor_));
  fill_store(&cursor_, &item, nullptr);
  EXPECT_EQ(t->embedded.array.extent[0], 32);
  fill_finish_target(&cursor_);
  EXPECT_EQ(t->embedded.array.extent[0], 17);
  EXPECT_DOUBLE_EQ(element(t, 16), 17);
  EXPECT_EQ(t->kind, FILL_RANGE_FILLED);
}

// No position passes the last element an array may have: the delivery
// stops there with error 30, the last element keeps its value.
TEST_F(FillMachineTest, PositionsStopAtTheExtentLimit) {
  FillTarget *t = add_target();
  cursor_.dims = 1;
  ASSERT_EQ(deal(1), 1);
  ASSERT_EQ(array_resize_dim(&t->embedded, 1, ARRAY_MAX_EXTENT - 1), 0);
  t->position[0] = ARRAY_MAX_EXTENT - 2;
  const int32_t before = pending_error.error_count;
  ValueRecord item{};
  item.number = 7;
  ASSERT_TRUE(fill_next_element(&cursor_));  // the last element: grows to the limit
  fill_store(&cursor_, &item, nullptr);
  EXPECT_EQ(t->embedded.array.extent[0], ARRAY_MAX_EXTENT);
  EXPECT_FALSE(fill_next_element(&cursor_));
  EXPECT_EQ(pending_error.last_code, ARRERR_OUT_OF_RANGE);
  EXPECT_GT(pending_error.error_count, before);
  EXPECT_EQ(cursor_.state, FILL_FINISHED);
  EXPECT_DOUBLE_EQ(element(t, ARRAY_MAX_EXTENT - 1), 7);
  EXPECT_DOUBLE_EQ(element(t, 0), 1);
}

// Several targets and a source of rows and columns: column k of every
// row goes to target k.
TEST_F(FillMachineTest, ColumnsGoToTheirTargets) {
  FillTarget *first = add_target();
  FillTarget *second = add_target();
  cursor_.several = true;
  cursor_.dims = 2;
  cursor_.count[0] = 4;
  cursor_.count[1] = 2;
  EXPECT_EQ(deal(8), 8);
  for (FillTarget *t : {first, second}) {
    EXPECT_EQ(t->embedded.array.dims, 1);
    EXPECT_EQ(t->embedded.array.extent[0], 4);
  }
  for (int row = 0; row < 4; row++) {
    EXPECT_DOUBLE_EQ(element(first, row), 2 * row + 1);
    EXPECT_DOUBLE_EQ(element(second, row), 2 * row + 2);
  }
  EXPECT_FALSE(fill_next_element(&cursor_));
}

}  // namespace
