#include "formula/fn_stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "formula/compile.h"
#include "formula/tests/fn_fixture.h"
#include "formula/vm_random.h"
#include "foundation/tests/pstr_util.h"
#include "sheet/cell_store.h"
#include "sheet/datum.h"
#include "sheet/names.h"
#include "sheet/row_table.h"

namespace {

class StatsTest : public FunctionTest {
 protected:
  void SetUp() override {
    FunctionTest::SetUp();
    saved_seed_ = vm_random_seed;
  }
  void TearDown() override {
    vm_random_seed = saved_seed_;
    FunctionTest::TearDown();
  }

  // A formula cell whose current result is a number or an error code.
  void formula_result_cell(int sheet, int row, int column, uint8_t kind, double result) {
    const int length = compile_formula_text("1");
    ASSERT_GT(length, 0);
    const std::vector<uint8_t> code(compile_code_start, compile_code_start + length);
    CellImage tmpl{};
    ASSERT_EQ(store_cell(book_, sheet, row, column, code.data(), &tmpl, STORE_FORMULA, code.size()),
              1);
    CellSlot *slot = cell_slot_find(book_, sheet, row, column);
    ASSERT_NE(slot, nullptr);
    slot->state = static_cast<uint8_t>((slot->state & ~CELL_KIND_MASK) | kind);
    if (kind == CELL_ERROR)
      slot->value.error = static_cast<uint16_t>(result);
    else
      slot->value.number = result;
  }
  void datum_cell(int sheet, int row, int column, const char *bytes) {
    char copy[32];
    std::snprintf(copy, sizeof copy, "%s", bytes);
    CellImage tmpl{};
    tmpl.value.datum = copy;
    tmpl.extra = DATUM_BYTES;
    ASSERT_EQ(store_cell(book_, sheet, row, column, nullptr, &tmpl, STORE_DATUM, 0), 1);
  }

  static ValueRecord stat(int opcode, const std::vector<ValueRecord> &args) {
    return call(fn_list_statistic, opcode, args, true);
  }

  // A small database in Sheet1: A1:B4 with the fields Name and Qty, the
  // criteria D1:D2 selecting the names beginning with a (Qty 5 and 9).
  void fill_database() {
    text_cell(0, 0, 0, "Name");
    text_cell(0, 0, 1, "Qty");
    const char *names[] = {"abc", "b", "ab"};
    for (int r = 1; r <= 3; r++) {
      text_cell(0, r, 0, names[r - 1]);
      number_cell(0, r, 1, 3 + 2 * r);
    }
    text_cell(0, 0, 3, "name");
    text_cell(0, 1, 3, "a*");
  }

  int32_t saved_seed_ = 0;
};

struct StatCase {
  int opcode;
  std::vector<double> values;
  const char *expected;  // show() of the result
};

TEST_F(StatsTest, StatisticsOfNumbers) {
  const StatCase cases[] = {
      {OP_AVERAGE, {1, 2, 6}, "3.000000"},
      {OP_COUNT, {1, 2, 6}, "3.000000"},
      {OP_MAX, {1, 7, 6}, "7.000000"},
      {OP_MAX, {-3, -1, -2}, "-1.000000"},
      {OP_MIN, {4, -7, 6}, "-7.000000"},
      {OP_SUM, {1.5, 2.5}, "4.000000"},
      {OP_SUMSQ, {1, 2, 3}, "14.000000"},
      {OP_VARP, {2, 4, 4, 4, 5, 5, 7, 9}, "4.000000"},
      {OP_STDEVP, {2, 4, 4, 4, 5, 5, 7, 9}, "2.000000"},
      {OP_VAR, {1, 2, 3, 4}, "1.666667"},
      {OP_STDEV, {2, 4}, "1.414214"},
      {OP_STDEV, {5}, "error 8"},
      {OP_VARP, {5}, "0.000000"},
  };
  for (const StatCase &c : cases) {
    std::vector<ValueRecord> args;
    for (double x : c.values) args.push_back(number(x));
    EXPECT_EQ(show(stat(c.opcode, args)), c.expected) << "opcode " << c.opcode;
  }
}

TEST_F(StatsTest, TextsEmptiesAndErrorsAmongArguments) {
  uint32_t mark = vm_string_heap.used;
  EXPECT_EQ(show(stat(OP_SUM, {text("abc"), number(2)})), "2.000000");
  EXPECT_EQ(show(stat(OP_AVERAGE, {text("abc"), number(2)})), "1.000000");
  EXPECT_EQ(show(stat(OP_COUNT, {error(9), number(2), empty()})), "3.000000");
  EXPECT_EQ(show(stat(OP_SUM, {empty(), number(2)})), "2.000000");
  // The last error met wins; arguments are visited last to first.
  EXPECT_EQ(show(stat(OP_SUM, {error(9), number(1), error(12)})), "error 9");
  EXPECT_EQ(vm_string_heap.used, mark);
}

TEST_F(StatsTest, RangesSkipEmptyCells) {
  number_cell(0, 0, 0, 4);
  text_cell(0, 1, 0, "abc");
  error_cell(0, 2, 0, 9);
  // A4 stays empty; A5 holds 8.
  number_cell(0, 4, 0, 8);
  ValueRecord all = range(0, 0, 0, 4, 0, 0);
  EXPECT_EQ(show(stat(OP_COUNT, {all})), "4.000000");
  EXPECT_EQ(show(stat(OP_AVERAGE, {all})), "error 5");
  ValueRecord no_error = range(0, 0, 0, 1, 0, 0);
  EXPECT_EQ(show(stat(OP_AVERAGE, {no_error})), "2.000000");
  EXPECT_EQ(show(stat(OP_COUNT, {no_error})), "2.000000");
  // Empty cells only, and nothing at all.
  EXPECT_EQ(show(stat(OP_MAX, {range(0, 0, 10, 20, 3, 5)})), "0.000000");
  EXPECT_EQ(show(stat(OP_AVERAGE, {range(0, 0, 10, 20, 3, 5)})), "error 8");
}

// A range is read row by row from its slots; its statistics must be those
// of its cells' values given one by one, in the same order, as arguments:
// across rows without cells, rows that start right of the range or end
// left of it, texts, errors, blanks, erased cells, formula results, datums
// and an empty sheet.
TEST_F(StatsTest, RangesGiveTheStatisticsOfTheirCellsOneByOne) {
  for (int r = 0; r < 12; r++) {
    if (r == 3 || r == 7) continue;  // rows without cells
    for (int c = (r == 5 ? 3 : 0); c < (r == 9 ? 2 : 6); c++) number_cell(0, r, c, 0.1 * r - c);
  }
  text_cell(0, 1, 2, "abc");
  text_cell(0, 4, 0, "a longer text");
  error_cell(0, 6, 4, 9);
  error_cell(0, 8, 1, VALERR_NOT_AVAILABLE);
  number_cell(0, 2, 8, -0.0);  // alone right of the others
  CellSlot *blank = cell_slot_find(book_, 0, 10, 1);
  CellSlot *erased = cell_slot_find(book_, 0, 11, 3);
  ASSERT_NE(blank, nullptr);
  ASSERT_NE(erased, nullptr);
  blank->state = CELL_BLANK;
  blank->value.number = 0;
  erased->state |= CELL_ERASED;
  number_cell(1, 1, 1, 7);
  formula_result_cell(0, 2, 7, CELL_NUMBER, 2.5);
  formula_result_cell(0, 10, 4, CELL_ERROR, 9);
  datum_cell(0, 0, 7, "outside");
  struct Area {
    int sheet1, sheet2, row1, row2, column1, column2;
  };
  const Area areas[] = {{0, 0, 0, 11, 0, 5}, {0, 0, 0, 11, 1, 4}, {0, 0, 2, 4, 0, 5},
                        {0, 0, 5, 9, 0, 2},  {0, 0, 0, 40, 2, 9}, {0, 0, 6, 6, 4, 4},
                        {0, 0, 0, 2, 0, 1},  {0, 0, 9, 11, 0, 3}, {0, 1, 0, 11, 0, 5},
                        {0, 0, 2, 2, 6, 8},  {0, 0, 10, 11, 1, 3}};
  const int opcodes[] = {OP_SUM,   OP_COUNT, OP_AVERAGE, OP_MAX,   OP_MIN,
                         OP_SUMSQ, OP_VAR,   OP_STDEVP,  OP_STDEV, OP_VARP};
  for (const Area &a : areas) {
    std::vector<ValueRecord> cells;
    for (int sheet = a.sheet1; sheet <= a.sheet2; sheet++)
      for (int r = a.row1; r <= a.row2; r++)
        for (int c = a.column1; c <= a.column2; c++) {
          ValueRecord v{};
          if (vm_push_cell_value(&v, book_, sheet, r, c)) cells.push_back(v);
        }
    // Arguments are taken from the last one back.
    std::reverse(cells.begin(), cells.end());
    for (int opcode : opcodes) {
      const ValueRecord by_range =
          stat(opcode, {range(a.sheet1, a.sheet2, a.row1, a.row2, a.column1, a.column2)});
      const ValueRecord one_by_one = stat(opcode, cells);
      const auto where = ::testing::Message()
                         << "opcode " << opcode << " rows " << a.row1 << ".." << a.row2
                         << " columns " << a.column1 << ".." << a.column2;
      ASSERT_EQ(by_range.tag, one_by_one.tag) << where;
      if (by_range.tag == VAL_NUMBER)
        EXPECT_EQ(std::memcmp(&by_range.number, &one_by_one.number, sizeof(double)), 0)
            << where << ": " << by_range.number << " against " << one_by_one.number;
      else
        EXPECT_EQ(show(by_range), show(one_by_one)) << where;
    }
  }
}

TEST_F(StatsTest, RangesAcrossSheetsAndWholeColumns) {
  number_cell(0, 0, 0, 1);
  number_cell(0, 0, 1, 2);
  number_cell(1, 3, 1, 10);
  EXPECT_EQ(show(stat(OP_SUM, {range(0, 1, 0, 9, 0, 1)})), "13.000000");
  // A whole-sheet range reads only what the rows hold.
  EXPECT_EQ(show(stat(OP_COUNT, {range(0, 1, 0, 32767, 0, 255)})), "3.000000");
  EXPECT_EQ(show(stat(OP_SUM, {range(0, 0, 0, 0, 0, 0), number(5)})), "6.000000");
}

TEST_F(StatsTest, ARangeWithoutADocumentIsError13) {
  RangeRef r = {0, 0, 0, 0, nullptr, 0, 0};
  const uint8_t bytes[4] = {0, 0, 0, 0};
  ValueRecord position{};
  val_set_position_ref(&position, &r, bytes);
  current_document = nullptr;
  EXPECT_EQ(show(stat(OP_SUM, {position})), "error 13");
  current_document = book_;
  number_cell(0, 0, 0, 6);
  EXPECT_EQ(show(stat(OP_SUM, {position})), "6.000000");
}

// The database statistics over the records fill_database makes.
TEST_F(StatsTest, DatabaseStatisticsOfTheMatchingRecords) {
  fill_database();
  struct Case {
    int opcode;
    ValueRecord database;
    double field;
    const char *expected;
  };
  const Case cases[] = {
      {OP_DSUM, range(0, 0, 0, 3, 0, 1), 1, "14.000000"},
      {OP_DAVERAGE, range(0, 0, 0, 3, 0, 1), 1, "7.000000"},
      {OP_DCOUNT, range(0, 0, 0, 3, 0, 1), 1, "2.000000"},
      {OP_DMIN, range(0, 0, 0, 3, 0, 1), 1, "5.000000"},
      {OP_DSUM, range(0, 0, 0, 3, 0, 1), 2, "error 12"},    // beyond the database
      {OP_DSUM, range(1, 1, 0, 3, 0, 1), 1, "error 1396"},  // not the current sheet
      {OP_DSUM, number(4), 1, "error 13"},                  // not a reference
  };
  for (const Case &c : cases) {
    ValueRecord v = call(stats_database, c.opcode,
                         {c.database, number(c.field), range(0, 0, 0, 1, 3, 3)}, false);
    EXPECT_EQ(show(v), c.expected) << c.opcode << " " << c.expected;
  }
}

// A database or criteria range in a document that has closed since the
// reference was made: error 23, after the database's own error.
TEST_F(StatsTest, DatabaseOfAClosedDocument) {
  fill_database();
  const ValueRecord closed = closed_range(0, 0, 0, 3, 0, 1);
  const ValueRecord database = range(0, 0, 0, 3, 0, 1);
  const ValueRecord criteria = range(0, 0, 0, 1, 3, 3);
  const struct {
    ValueRecord database, criteria;
    const char *expected;
  } cases[] = {
      {closed, criteria, "error 23"},
      {database, closed, "error 23"},
      {number(4), closed, "error 13"},  // the database's error first
      {closed, number(4), "error 23"},
  };
  for (const auto &c : cases) {
    ValueRecord v = call(stats_database, OP_DSUM, {c.database, number(1), c.criteria}, false);
    EXPECT_EQ(show(v), c.expected);
  }
}

// A range in a document that has closed since the reference was made
// reads no cell: the statistic gives the no-document error, except count,
// which counts what the other arguments hold and ignores every error.
TEST_F(StatsTest, RangeOfAClosedDocument) {
  const ValueRecord closed = closed_range(0, 0, 0, 3, 0, 1);
  number_cell(0, 0, 0, 4);
  const struct {
    int opcode;
    const char *expected;
  } cases[] = {
      {OP_SUM, "error 13"},   {OP_MAX, "error 13"},   {OP_AVERAGE, "error 13"},
      {OP_STDEV, "error 13"}, {OP_COUNT, "1.000000"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(show(stat(c.opcode, {range(0, 0, 0, 0, 0, 0), closed})), c.expected)
        << "opcode " << c.opcode;
  }
}

// Texts that name ranges (a defined name runs its code on the stack) with
// the arguments at the stack's edge. A database function parses them;
// the name must neither overwrite the field number nor leave the function
// reading the stack where it was, and the texts leave the string heap
// with the arguments. A list statistic takes a text as 0.
TEST_F(StatsTest, TextsNamingRangesAtTheStacksEdge) {
  fill_database();
  ASSERT_EQ(name_define(pstr_temp("Data"), pstr_temp("A1..B4")), 1);
  ASSERT_EQ(name_define(pstr_temp("Criteria"), pstr_temp("D1..D2")), 1);
  const struct {
    const char *database;  // null: A1..B4 as a reference
    const char *criteria;  // null: D1..D2 as a reference
    double field;
    const char *expected;
  } cases[] = {
      {"Data", nullptr, 1, "14.000000"},    {nullptr, "Criteria", 1, "14.000000"},
      {"Data", "Criteria", 1, "14.000000"}, {"Data", "Criteria", 2, "error 12"},
      {"A1..B4", "D1..D2", 1, "14.000000"}, {"Nothing", "Criteria", 1, "error 13"},
  };
  for (const auto &c : cases) {
    // Texts are made in argument order; the call gives their room back.
    const uint32_t mark = vm_string_heap.used;
    const ValueRecord database = c.database ? text(c.database) : range(0, 0, 0, 3, 0, 1);
    const ValueRecord criteria = c.criteria ? text(c.criteria) : range(0, 0, 0, 1, 3, 3);
    ValueRecord v =
        call_at_stack_edge(stats_database, OP_DSUM, {database, number(c.field), criteria}, false);
    EXPECT_EQ(show(v), c.expected) << (c.database ? c.database : "A1..B4") << " "
                                   << (c.criteria ? c.criteria : "D1..D2") << " " << c.field;
    EXPECT_EQ(vm_string_heap.used, mark);
  }
  // The same through a compiled formula.
  EXPECT_EQ(run_formula("dsum(\"Data\",1,\"Criteria\")", show), "14.000000");
  // No room for the parse above the arguments: error 21.
  const uint32_t limit = vstack_limit;
  vstack_limit = vm_stack.capacity;
  ValueRecord full = call_at_stack_edge(
      stats_database, OP_DSUM, {range(0, 0, 0, 3, 0, 1), number(1), text("Criteria")}, false);
  vstack_limit = limit;
  EXPECT_EQ(show(full), "error 21");
  ValueRecord sum = call_at_stack_edge(fn_list_statistic, OP_SUM,
                                       {text("Data"), range(0, 0, 1, 3, 1, 1), number(2)}, true);
  EXPECT_EQ(show(sum), "23.000000");
}

TEST_F(StatsTest, ArraysAreWalkedElementByElement) {
  ValueRecord a{};
  const uint16_t extents[] = {2, 2};
  ASSERT_EQ(val_make_array(&a, 2, extents), 1);
  const double xs[] = {1, 2, 3, 10};
  for (uint16_t i = 0; i < 4; i++) {
    const uint16_t subs[] = {static_cast<uint16_t>(i / 2), static_cast<uint16_t>(i % 2)};
    ASSERT_EQ(val_array_set_number(&a, subs, &xs[i]), 1);
  }
  EXPECT_EQ(show(stat(OP_MAX, {a})), "10.000000");  // the call frees the array
}

// Sum of squares minus the squared sum loses every digit of the variance
// of data far from zero; the running form keeps them.
TEST_F(StatsTest, VarianceOfDataWithALargeMean) {
  std::vector<ValueRecord> args;
  for (double d : {4.0, 7.0, 13.0, 16.0}) args.push_back(number(1e9 + d));
  ValueRecord v = stat(OP_VAR, args);
  ASSERT_EQ(v.tag, VAL_NUMBER);
  EXPECT_DOUBLE_EQ(v.number, 30.0);
  v = stat(OP_STDEVP, args);
  ASSERT_EQ(v.tag, VAL_NUMBER);
  EXPECT_DOUBLE_EQ(v.number, std::sqrt(22.5));
}

TEST_F(StatsTest, Factorial) {
  struct Case {
    ValueRecord arg;
    const char *expected;
  };
  const Case cases[] = {
      {number(3.7), "6.000000"}, {number(0), "1.000000"}, {number(-1), "error 12"},
      {number(171), "error 12"}, {error(9), "error 9"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(show(call(fn_factorial, OP_FACT, {c.arg}, false)), c.expected);
  EXPECT_EQ(show(call(fn_factorial, OP_FACT, {text("abc")}, false)), "1.000000");
  ValueRecord largest = call(fn_factorial, OP_FACT, {number(170)}, false);
  ASSERT_EQ(largest.tag, VAL_NUMBER);
  EXPECT_NEAR(largest.number / 7.257415615307999e306, 1.0, 1e-14);
  EXPECT_TRUE(std::isinf(math_factorial(171)));
}

TEST_F(StatsTest, GeneratorReplaysAFixedSeed) {
  vm_random_seed = 1;
  EXPECT_DOUBLE_EQ(vm_random_next(), 112541.0 / 1073823.0);
  EXPECT_EQ(vm_random_seed, 8703125);
  // The next multiply wraps past 2^31: computed unsigned, as two's
  // complement would, then made positive.
  int64_t wrapped = (int64_t{8703125} * 8703125) % (int64_t{1} << 32);
  if (wrapped >= (int64_t{1} << 31)) wrapped -= int64_t{1} << 32;
  if (wrapped < 0) wrapped = -wrapped;
  EXPECT_DOUBLE_EQ(vm_random_next(), static_cast<double>(wrapped % 1073823) / 1073823.0);
  // The most negative seed stays negative.
  vm_random_seed = INT32_MIN;
  EXPECT_LT(vm_random_next(), 0.0);
  EXPECT_EQ(vm_random_seed, INT32_MIN);
}

TEST_F(StatsTest, RandomFunctions) {
  vm_random_seed = 1;
  ValueRecord r = call(fn_random, OP_RAND, {}, false);
  ASSERT_EQ(r.tag, VAL_NUMBER);
  EXPECT_DOUBLE_EQ(r.number, 112541.0 / 1073823.0);

  vm_random_seed = 1;
  r = call(fn_random, OP_RANDUNIFORM, {number(10)}, false);
  EXPECT_DOUBLE_EQ(r.number, 10 * 112541.0 / 1073823.0);

  vm_random_seed = 1;
  r = call(fn_random, OP_RANDEXP, {number(2)}, false);
  EXPECT_DOUBLE_EQ(r.number, -2 * std::log(112541.0 / 1073823.0));

  vm_random_seed = 1;
  double u1 = vm_random_next(), u2 = vm_random_next();
  vm_random_seed = 1;
  r = call(fn_random, OP_RANDNORMAL, {number(3)}, false);
  EXPECT_DOUBLE_EQ(r.number, 3 * std::sqrt(-2 * std::log(u1)) * std::cos(6.2831853071796 * u2));

  EXPECT_EQ(show(call(fn_random, OP_RANDUNIFORM, {error(9)}, false)), "error 9");
}

// A seed whose next output is 0 would give the logarithm nothing finite:
// the exponential form draws again.
TEST_F(StatsTest, LogarithmicFormsRedrawOnZero) {
  // The seed that the generator multiplies into 1073823 * 2: its output
  // is 0. 8703125 is odd, so it has an inverse modulo 2^32.
  uint32_t inverse = 8703125;
  for (int k = 0; k < 5; k++) inverse *= 2 - 8703125u * inverse;
  vm_random_seed = static_cast<int32_t>(1073823u * 2 * inverse);
  int32_t zero_seed = vm_random_seed;
  EXPECT_EQ(vm_random_next(), 0.0);
  vm_random_seed = zero_seed;
  ValueRecord r = call(fn_random, OP_RANDEXP, {number(1)}, false);
  ASSERT_EQ(r.tag, VAL_NUMBER);
  EXPECT_GT(r.number, 0.0);
}

}  // namespace
