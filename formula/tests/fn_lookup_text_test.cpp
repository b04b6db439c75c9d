/*
 * Runs the lookup, reference, text, date and document-state handlers of one function list and
 * compares what each result reads as with an expected string. Handlers are picked by opcode and
 * get hand-made arguments; a last table reaches the same handlers through compiled formulas. The
 * rows share the cells that SetUp writes into a Book made afresh for each test, so a test may add
 * cells or change the document without upsetting the next. The fixture's call also checks the
 * result slot and the string heap, so a wrong stack position or a leftover text fails a row too.
 */
#include "formula/fn_lookup_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formula/tests/fn_fixture.h"
#include "foundation/datetime.h"

namespace {

// Sheet1 of Book holds a table in A1:C4:
//   A: 1, 3, 7, "Pear"    B: "one", "three", "seven", "pear row"
//   C: 10, 30, 70, 40
// and a row table in E1:H2: E1..G1 2, 4, 6 (H1 "kiwi"), E2..H2 20, 40, 60, 80.
class FnLookupTextTest : public FnCallTest {
 protected:
  // The base SetUp has to run first, because it makes the Book that the cell makers write to. Many
  // expected results below depend on these exact cells, so a changed value here must be followed
  // through the tables.
  void SetUp() override {
    FnCallTest::SetUp();
    number_cell(0, 0, 0, 1);
    number_cell(0, 1, 0, 3);
    number_cell(0, 2, 0, 7);
    text_cell(0, 3, 0, "Pear");
    text_cell(0, 0, 1, "one");
    text_cell(0, 1, 1, "three");
    text_cell(0, 2, 1, "seven");
    text_cell(0, 3, 1, "pear row");
    number_cell(0, 0, 2, 10);
    number_cell(0, 1, 2, 30);
    number_cell(0, 2, 2, 70);
    number_cell(0, 3, 2, 40);
    for (int i = 0; i < 3; i++) number_cell(0, 0, 4 + i, 2 + 2 * i);
    text_cell(0, 0, 7, "kiwi");
    // One column further than the keys above: i = 3 puts 80 in H2, under the text key "kiwi".
    for (int i = 0; i < 4; i++) number_cell(0, 1, 4 + i, 20 + 20 * i);
  }
  std::string run(int opcode, std::vector<Maker> args) {
    return call(fn_lookup_text_function_list, opcode, std::move(args));
  }
};

// The arguments are makers, not values, because a text takes string heap space when it is made.
// call notes the heap height first and makes them afterwards, so one row's texts cannot disturb
// the heap check of another.
struct Case {
  int opcode;
  std::vector<FnCallTest::Maker> args;
  std::string expected;
};

// A failed row does not stop the loop; the 0-based row number in the message tells which entry of
// the table it was.
void run_cases(FnLookupTextTest *t, const std::vector<Case> &cases) {
  for (size_t i = 0; i < cases.size(); i++) {
    EXPECT_EQ(t->call(fn_lookup_text_function_list, cases[i].opcode, cases[i].args),
              cases[i].expected)
        << "row " << i << ", opcode " << cases[i].opcode;
  }
}

// The arguments are key, table and a 0-based column offset. A numeric key takes the largest number
// not above it: 5 stops at 3 in A2, so offset 1 gives "three". A text key must match whole,
// ignoring case. Offset 0 gives the key cell itself for a number, but the position of the match
// for a text.
TEST_F(FnLookupTextTest, VerticalLookup) {
  // This maker takes row, column, row, column, so the numbers mean A1..C4; ref and closed_range
  // take both rows before both columns.
  auto table = range(0, 0, 3, 2);
  run_cases(this, {
                      {215, {num(5), table, num(1)}, "text three"},
                      {215, {num(5), table, num(2)}, "30"},
                      {215, {num(0), table, num(1)}, "error 6"},
                      {215, {num(100), table, num(2)}, "70"},  // the text row is passed over
                      {215, {num(3), table, num(0)}, "3"},
                      {215, {blank(), table, num(1)}, "error 6"},  // empty counts as 0
                      {215, {text("pear"), table, num(0)}, "3"},   // the 0-based row of the match
                      {215, {text("PEAR"), table, num(1)}, "text pear row"},
                      {215, {text("fig"), table, num(1)}, "error 6"},
                      {215, {num(5), table, num(3)}, "error 25"},
                      {215, {num(5), table, num(-1)}, "error 25"},
                      {215, {num(5), table, err(9)}, "error 9"},
                      {215, {err(7), table, num(1)}, "error 7"},
                      {215, {num(5), num(1), num(1)}, "error 23"},
                      {215, {num(5), text("A1..C4"), num(2)}, "30"},
                      {215, {num(5), table, num(70000)}, "error 12"},
                  });
}

// The keys lie across the first row and the offset counts rows down: 5 stops at 4 in F1, and
// offset 1 gives 40 from F2. The table has two rows, so offset 2 is error 25.
TEST_F(FnLookupTextTest, HorizontalLookup) {
  auto table = range(0, 4, 1, 7);
  run_cases(this, {
                      {213, {num(5), table, num(1)}, "40"},
                      {213, {num(6), table, num(1)}, "60"},
                      {213, {num(1), table, num(1)}, "error 6"},
                      {213, {text("KIWI"), table, num(0)}, "3"},
                      {213, {text("kiwi"), table, num(1)}, "80"},
                      {213, {num(5), table, num(2)}, "error 25"},
                  });
}

TEST_F(FnLookupTextTest, LookupAcrossSheetsTakesTheSheetOfTheMatch) {
  number_cell(1, 0, 0, 20);
  number_cell(1, 0, 1, 99);
  // Built by hand because the range maker covers a single sheet. The fields are rows, columns,
  // document, sheets: A1..B1 on Sheet1 and Sheet2. Key 25 stops at 20 on Sheet2 and must read 99
  // there, not "one" from Sheet1.
  RangeRef r = {0, 0, 0, 1, book_, 0, 1};
  Maker both = [r] {
    ValueRecord v = {};
    val_set_reference(&v, &r);
    return v;
  };
  EXPECT_EQ(run(215, {num(25), both, num(1)}), "99");
  EXPECT_EQ(run(215, {num(2), both, num(1)}), "text one");
}

// For 214 the column offset comes before the row offset: 2, 1 is C2, which holds 30, while the
// swapped order would reach "seven" in B3. 231 and 232 read the first cell as text or as number,
// and give an empty text or 0 when it holds the other kind.
TEST_F(FnLookupTextTest, CellAtOffsetAndFirstCell) {
  auto table = range(0, 0, 3, 2);
  run_cases(this, {
                      {214, {table, num(2), num(1)}, "30"},
                      {214, {table, num(0), num(0)}, "1"},
                      {214, {table, num(3), num(0)}, "error 25"},
                      {214, {table, num(0), num(-1)}, "error 25"},
                      {214, {num(4), num(0), num(0)}, "error 23"},
                      {214, {table, err(9), num(0)}, "error 9"},
                      {231, {range(0, 1, 3, 2)}, "text one"},
                      {231, {range(0, 0, 3, 2)}, "text "},
                      {232, {range(0, 0, 3, 2)}, "1"},
                      {232, {range(0, 1, 3, 2)}, "0"},
                      {232, {range(9, 9, 9, 9)}, "0"},
                      {231, {num(1)}, "error 23"},
                  });
  // The cell stores error 9, yet reading it through the range gives error 5: the stored code is
  // not passed on.
  error_cell(0, 9, 0, 9);
  EXPECT_EQ(run(232, {range(9, 0, 9, 0)}), "error 5");
  // A1 on two sheets. One cell per sheet is still refused, as the range spans more than one sheet.
  RangeRef r = {0, 0, 0, 0, book_, 0, 1};
  Maker two_sheets = [r] {
    ValueRecord v = {};
    val_set_reference(&v, &r);
    return v;
  };
  EXPECT_EQ(run(232, {two_sheets}), "error 1019");
  EXPECT_EQ(run(214, {two_sheets, num(0), num(0)}), "error 1019");
}

// Ranges of a document that has closed since the references were made:
// error 13, after the checks of the argument's kind and sheets.
TEST_F(FnLookupTextTest, RangesOfAClosedDocument) {
  const ValueRecord one_sheet = closed_range(0, 0, 0, 3, 0, 2);
  const ValueRecord two_sheets = closed_range(0, 1, 0, 3, 0, 2);
  // The reference is made once, and each use of the maker hands out a copy of that record.
  const Maker closed = [one_sheet] { return one_sheet; };
  const Maker closed_sheets = [two_sheets] { return two_sheets; };
  // The order of the checks shows where two errors compete: an error in the offset gives 9 and a
  // two-sheet range gives 1019, both ahead of 13.
  run_cases(this, {
                      {215, {num(1), closed, num(1)}, "error 13"},
                      {213, {num(1), closed, num(1)}, "error 13"},
                      {215, {text("a"), closed, num(0)}, "error 13"},
                      {215, {num(1), closed, err(9)}, "error 9"},
                      {214, {closed, num(0), num(0)}, "error 13"},
                      {214, {closed_sheets, num(0), num(0)}, "error 1019"},
                      {231, {closed}, "error 13"},
                      {232, {closed}, "error 13"},
                      {232, {closed_sheets}, "error 1019"},
                  });
}

// The arguments are 1-based column, row, column, row, and the corners may come in either order.
// The last two rows truncate to the lowest and highest 32-bit integers, where a step of one could
// wrap round; they must give error 12.
TEST_F(FnLookupTextTest, RangeText) {
  run_cases(this, {
                      {216, {num(1), num(1), num(2), num(3)}, "text A1..B3"},
                      {216, {num(2), num(3), num(1), num(1)}, "text A1..B3"},
                      {216, {num(0), num(1), num(2), num(3)}, "error 12"},
                      {216, {num(1), num(1), num(1), num(32769)}, "error 12"},
                      {216, {num(1), err(7), num(1), num(1)}, "error 7"},
                      {216, {num(1), num(1), num(-2147483648.5), num(1)}, "error 12"},
                      {216, {num(2147483647.5), num(1), num(1), num(1)}, "error 12"},
                  });
}

// The handler is called directly because the test looks inside the resulting reference, which call
// would turn into a string.
TEST_F(FnLookupTextTest, RangeWithParams) {
  FunctionHandler f = handler_of(fn_lookup_text_function_list, 227);
  ASSERT_NE(f, nullptr);
  ValueRecord *top = vm_sp;
  std::vector<ValueRecord> args(5);
  args[0] = range(1, 0, 2, 1)();
  // The four parameters become -5, 300, 14 and 21. The first two lie outside a byte and are
  // expected back as 0 and 255, the others unchanged.
  for (int i = 0; i < 4; i++) args[i + 1] = num(i == 0 ? -5 : i == 1 ? 300 : 7 * i)();
  for (ValueRecord &v : args) {
    // A push may move the stack, so top has to be taken from its return value each time.
    top = vstack_push(top);
    *top = v;
  }
  // This function has no count byte, so the handler gets a null cursor and must not read through
  // it.
  const uint8_t *cursor = nullptr;
  ValueRecord *result = f(top, &cursor, 227);
  ASSERT_EQ(result, vm_sp + 1);
  ASSERT_EQ(result->tag, VAL_LOCAL_REFERENCE);
  uint8_t bytes[4];
  val_position_bytes(result, bytes);
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[1], 255);
  EXPECT_EQ(bytes[2], 14);
  EXPECT_EQ(bytes[3], 21);
  // Storing the parameters must leave the range itself, A2..B3, as it was.
  RangeRef r;
  val_reference_range(result, &r);
  EXPECT_EQ(r.first_row, 1);
  EXPECT_EQ(r.last_column, 1);
  *result = ValueRecord{};
  EXPECT_EQ(run(227, {num(1), num(0), num(0), num(0), num(0)}), "error 23");
  // A text naming a range is accepted. "tag 5" is how show prints a value that is neither number,
  // error nor text.
  EXPECT_EQ(run(227, {text("A1..B2"), num(1), num(1), num(1), num(1)}), "tag 5");
  EXPECT_EQ(run(227, {text("no ref !"), num(1), num(1), num(1), num(1)}), "error 64");
  EXPECT_EQ(run(227, {range(0, 0, 0, 0), num(0), err(9), num(0), num(0)}), "error 9");
}

// Blank and empty values add nothing, and a range is written as its address with the sheet name.
// The result is cut at 255 characters: 200 of "a" leave room for 55 of the 100 "b".
TEST_F(FnLookupTextTest, Concatenation) {
  run_cases(this, {
                      {53, {num(1.5), text("abc")}, "text 1.5abc"},
                      {53, {text("ab"), blank()}, "text ab"},
                      {53, {empty(), num(2)}, "text 2"},
                      {53, {range(0, 0, 1, 1), num(2)}, "text Sheet1!A1..B2"},
                      {53, {err(9), text("x")}, "error 9"},
                      {53, {text("x"), err(7)}, "error 7"},
                      {53,
                       {text(std::string(200, 'a')), text(std::string(100, 'b'))},
                       "text " + std::string(200, 'a') + std::string(55, 'b')},
                  });
}

// The start is 0-based: 1, 2 keeps "a", drops "bc" and puts "XY" in their place. A start past the
// end appends, negative numbers count as 0, and a count running past the end stops there.
TEST_F(FnLookupTextTest, TextReplacement) {
  run_cases(this, {
                      {191, {text("abcdef"), num(1), num(2), text("XY")}, "text aXYdef"},
                      {191, {text("abcdef"), num(10), num(2), text("XY")}, "text abcdefXY"},
                      {191, {text("abcdef"), num(0), num(0), text("XY")}, "text XYabcdef"},
                      {191, {text("abcdef"), num(-3), num(-1), text("XY")}, "text XYabcdef"},
                      {191, {text("abcdef"), num(4), num(100), text("")}, "text abcd"},
                      {191, {text("abc"), err(9), num(0), text("x")}, "error 9"},
                  });
}

// 106 adds months and 107 adds years. The day is held to the length of the new month, so 31
// January plus one gives 28 or 29 February. Fractions are dropped: 1.9 months count as 1.
TEST_F(FnLookupTextTest, DateArithmetic) {
  // Expected serials are computed, so the table does not depend on the day numbering.
  auto serial = [](int d, int m, int y) { return std::to_string(date_to_serial(d, m, y)); };
  run_cases(this,
            {
                {106, {num(date_to_serial(31, 1, 2023)), num(1)}, serial(28, 2, 2023)},
                {106, {num(date_to_serial(31, 1, 2024)), num(1)}, serial(29, 2, 2024)},
                {106, {num(date_to_serial(15, 1, 2024)), num(-1)}, serial(15, 12, 2023)},
                {106, {num(date_to_serial(15, 12, 2024)), num(13)}, serial(15, 1, 2026)},
                {106, {num(date_to_serial(15, 1, 2024)), num(-12)}, serial(15, 1, 2023)},
                {106, {num(date_to_serial(15, 1, 2024) + 0.75), num(1.9)}, serial(15, 2, 2024)},
                {107, {num(date_to_serial(15, 6, 2020)), num(3)}, serial(15, 6, 2023)},
                {106, {num(-1), num(1)}, "error 12"},
                {106, {text("no date"), num(1)}, "error 12"},
                {106, {num(date_to_serial(15, 1, 2024)), num(1e12)}, "error 12"},
                {107, {num(date_to_serial(15, 1, 2024)), num(1000)}, "error 12"},
                {106, {num(100), err(9)}, "error 9"},
            });
}

TEST_F(FnLookupTextTest, DocumentStatus) {
  EXPECT_EQ(run(75, {}), "0");
  book_->recalc_pending = 1;
  EXPECT_EQ(run(75, {}), "1");
  book_->recalc_substate = 3;
  EXPECT_EQ(run(76, {}), "3");
  // Only the global is cleared; book_ still holds the document, so TearDown can free it.
  current_document = nullptr;
  EXPECT_EQ(run(75, {}), "error 13");
  EXPECT_EQ(run(76, {}), "error 13");
}

}  // namespace

namespace {

// The same functions reached through compiled formulas and the interpreter.
TEST_F(FnLookupTextTest, Formulas) {
  struct Row {
    const char *formula;
    std::string expected;
  };
  // These rows also cover the path from function name to opcode and the order in which compiled
  // code pushes arguments. They are compiled in C5, the current cell, which lies outside both
  // tables.
  const Row rows[] = {
      {"vlookup(5,A1..C4,1)", "text three"},
      {"vlookup(0,A1..C4,1)", "error 6"},
      {"vlookup(\"pear\",A1..C4,0)", "3"},
      {"hlookup(5,E1..H2,1)", "40"},
      {"index(A1..C4,2,1)", "30"},
      {"s(B1..C2)", "text one"},
      {"n(A1..A2)", "1"},
      {"rangeref(1,1,2,3)", "text A1..B3"},
      {"1.5&\"abc\"", "text 1.5abc"},
      {"replace(\"abcdef\",1,2,\"XY\")", "text aXYdef"},
      {"addmonths(date(2024,1,31),1)", std::to_string(date_to_serial(29, 2, 2024))},
      {"addyears(date(2020,6,15),3)", std::to_string(date_to_serial(15, 6, 2023))},
      {"calcpending()", "0"},
  };
  for (const Row &r : rows) EXPECT_EQ(eval(r.formula), r.expected) << r.formula;
}

}  // namespace
