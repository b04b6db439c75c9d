/*
 * Calls the handlers in fn_base_function_list on hand-built arguments and compares what comes back
 * as text such as "3", "text abc" or "error 12". Most tests are tables of opcode, arguments and
 * expected text that run_cases passes to call(), which also checks the result's stack slot and the
 * height of the string heap. Array results go through indirect() and element() instead, because
 * describe() shows nothing of an array but its tag. Tests that use references store cells in the
 * fixture's Book first. The closing test reaches the functions by compiling formulas and running
 * the bytecode.
 */
#include "formula/fn_base.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "formula/recalc_poll.h"
#include "formula/tests/fn_fixture.h"
#include "foundation/datetime.h"
#include "graphics/colour_settings.h"

namespace {

// Adds shortcuts for one function list to the fixture. indirect() exists because call() releases
// its result before returning, too early to look at the elements of an array.
class FnBaseTest : public FnCallTest {
 protected:
  // Passes no argument count: the handler's cursor points at a zero byte. A function with a
  // variable number of arguments has to use call() with count_byte set, as the Choose test does.
  std::string run(int opcode, std::vector<Maker> args) {
    return call(fn_base_function_list, opcode, std::move(args));
  }
  // The value indirect() gives for `ref`, in the stack slot of its
  // argument (the caller releases it).
  ValueRecord *indirect(const Maker &ref) {
    // vm_sp itself does not move, so the value sits in the slot just above it and the next call
    // uses that same slot. Release the value before then.
    ValueRecord *top = vstack_push(vm_sp);
    *top = ref();
    // Opcode 210 has one fixed argument and needs no bytes from the code, so a null cursor will do
    // here.
    const uint8_t *cursor = nullptr;
    ValueRecord *v = handler_of(fn_base_function_list, 210)(top, &cursor, 210);
    EXPECT_EQ(v, top);
    return v;
  }
  // What element (row, column) of a two-dimensional array reads as.
  static std::string element(const ValueRecord *v, uint16_t row, uint16_t column) {
    // Subscripts are 0-based with the row first, in the order of extent[0] and extent[1].
    const uint16_t subs[2] = {row, column};
    ValueRecord e;
    val_array_get(v, subs, &e);
    return describe(e);
  }
};

// One table row. The arguments are makers, not values: call() runs them after it has noted the
// heap height, so a table holds no live stack or heap data.
struct Case {
  int opcode;
  std::vector<FnCallTest::Maker> args;
  std::string expected;
};

// Uses EXPECT so that a failing row does not hide the later ones, and prints the 0-based row index
// because all rows fail at the same source line. It goes through call() since run() is protected
// and out of reach for a free function.
void run_cases(FnBaseTest *t, const std::vector<Case> &cases) {
  for (size_t i = 0; i < cases.size(); i++) {
    EXPECT_EQ(t->call(fn_base_function_list, cases[i].opcode, cases[i].args), cases[i].expected)
        << "row " << i << ", opcode " << cases[i].opcode;
  }
}

// Opcode 80 answers 1 for error -1 and opcode 79 for error 12, so the two split the errors between
// them. blank() differs from num(0) just by VAL_FLAG_BLANK, yet it passes both the number test
// (81) and the text test (82); the two are therefore not opposites.
TEST_F(FnBaseTest, TypeTests) {
  run_cases(this, {
                      {79, {err(12)}, "1"},
                      {79, {err(-1)}, "0"},
                      {80, {err(-1)}, "1"},
                      {80, {err(12)}, "0"},
                      {79, {num(3)}, "0"},
                      {81, {num(3)}, "1"},
                      {81, {blank()}, "1"},
                      {81, {empty()}, "1"},
                      {81, {text("3")}, "0"},
                      {82, {text("a")}, "1"},
                      {82, {blank()}, "1"},
                      {82, {num(1)}, "0"},
                      {82, {err(9)}, "0"},
                  });
}

// The range of rows 1 to 2 gives 0 because its first cell, A2, holds "x", although A3 below it is
// empty. A text such as "A1" is refused with 23 here, whereas opcode 210 reads it as a reference.
TEST_F(FnBaseTest, IsBlankReadsTheFirstCellOfAReference) {
  number_cell(0, 0, 0, 3);
  text_cell(0, 1, 0, "x");
  run_cases(this, {
                      {83, {range(0, 0, 0, 0)}, "0"},
                      {83, {range(1, 0, 2, 0)}, "0"},
                      {83, {range(2, 0, 2, 0)}, "1"},
                      {83, {num(1)}, "error 23"},
                      {83, {text("A1")}, "error 23"},
                      {83, {err(7)}, "error 7"},
                      {83, {[] { return closed_range(0, 0, 0, 0, 0, 0); }}, "error 13"},
                  });
}

// A text counts as 0, so the result depends on whether 0 is in the function's domain: opcode 196
// gives 0 for "16", but 193 gives error 12 for "abc", just as it does for num(0). Opcodes 193 and
// 151 pass on the code of an error argument; 154 answers 12 even when given error 9.
TEST_F(FnBaseTest, Mathematics) {
  // Opcode 149 cuts towards zero (-2.5 gives -2) while 150 goes down (-0.1 gives -1). The
  // remainder of 154 takes the sign of the dividend: -7 and 3 give -1. e to the power 710 is
  // beyond the largest double, hence error 12. Base 1 is refused by 195 because its logarithm, the
  // divisor, is 0. For 151 to 153, 12 is 1100 and 10 is 1010 in binary, giving 1000, 1110 and
  // 0110.
  run_cases(this, {
                      {149, {num(-2.5)}, "-2"},
                      {149, {num(2.5)}, "2"},
                      {147, {num(-4)}, "4"},
                      {150, {num(-0.1)}, "-1"},
                      {150, {blank()}, "0"},
                      {136, {num(1)}, "0"},
                      {136, {num(0.5)}, "error 12"},
                      {136, {text("2")}, "error 12"},
                      {138, {num(1)}, "error 12"},
                      {138, {num(0)}, "0"},
                      {192, {num(0)}, "1"},
                      {192, {num(710)}, "error 12"},
                      {193, {text("abc")}, "error 12"},
                      {193, {num(0)}, "error 12"},
                      {193, {err(9)}, "error 9"},
                      {194, {num(1000)}, "3"},
                      {194, {num(-1)}, "error 12"},
                      {196, {num(16)}, "4"},
                      {196, {num(-1)}, "error 12"},
                      {196, {text("16")}, "0"},  // a text is 0 in a numeric context
                      {197, {num(1.5)}, "error 12"},
                      {198, {num(1)}, "1.5707963267949"},
                      {204, {num(1.5707963267948966)}, "error 12"},
                      {201, {num(M_PI)}, "180"},
                      {202, {num(180)}, "3.14159265358979"},
                      {195, {num(8), num(2)}, "3"},
                      {195, {num(8), num(1)}, "error 12"},
                      {195, {num(0), num(2)}, "error 12"},
                      {154, {num(-7), num(3)}, "-1"},
                      {154, {num(7), num(0)}, "error 12"},
                      {154, {err(9), num(2)}, "error 12"},
                      {155, {num(2.345), num(2)}, "2.35"},
                      {155, {num(1e300), num(5)}, "1e+300"},
                      {205, {num(1), num(1)}, "0.785398163397448"},
                      {151, {num(12), num(10)}, "8"},
                      {152, {num(12), num(10)}, "14"},
                      {153, {num(12), num(10)}, "6"},
                      {151, {num(1), err(7)}, "error 7"},
                  });
}

TEST_F(FnBaseTest, Choose) {
  // The final true makes call() put the number of arguments in a count byte and check that the
  // handler moved the cursor past it.
  auto choose = [this](std::vector<Maker> args) {
    return call(fn_base_function_list, 143, args, true);
  };
  // The index is 0-based and counts from the argument after it: 0 picks the 10, and with three
  // choices 3 is already out of range (error 20).
  EXPECT_EQ(choose({num(0), num(10), text("b"), num(30)}), "10");
  EXPECT_EQ(choose({num(1), num(10), text("b"), num(30)}), "text b");
  EXPECT_EQ(choose({num(2), num(10), text("b"), num(30)}), "30");
  EXPECT_EQ(choose({num(3), num(10), text("b"), num(30)}), "error 20");
  EXPECT_EQ(choose({num(-1), text("a"), text("b")}), "error 20");
  EXPECT_EQ(choose({num(65536), num(1), num(2)}), "error 12");     // no 16-bit wrap to 0
  // Besides the choice, this checks the heap. "x" is made before "a", and call() wants a heap text
  // result to start at the old heap height, so the chosen text has to move down over the index
  // text and "b" has to go.
  EXPECT_EQ(choose({text("x"), text("a"), text("b")}), "text a");  // a text index is 0
  EXPECT_EQ(choose({err(9), text("a")}), "error 9");
  // The error comes back because it is the chosen value, not because an argument was bad.
  EXPECT_EQ(choose({num(1), text("a"), err(7)}), "error 7");
}

// Positions are 1-based: SetUp makes row 4, column 2 current, so 207 gives 5 and 206 gives 3.
// Opcode 212 takes the column before the row, so 2 and 3 make B3. Opcode 217 packs its parts
// lowest byte first: 1 + 2*256 + 3*65536 = 197121, and a part of 256 is refused.
TEST_F(FnBaseTest, ErrorValuesAndPositions) {
  run_cases(this, {
                      {144, {}, "error 26"},
                      {145, {}, "error -1"},
                      {206, {}, "3"},
                      {207, {}, "5"},
                      {208, {range(0, 0, 4, 2)}, "3"},
                      {209, {range(0, 0, 4, 2)}, "5"},
                      {208, {num(1)}, "error 23"},
                      {212, {num(2), num(3)}, "text B3"},
                      {212, {num(0), num(3)}, "error 12"},
                      {212, {num(1), num(32769)}, "error 12"},
                      {217, {num(1), num(2), num(3)}, "197121"},
                      {217, {num(256), num(0), num(0)}, "error 12"},
                  });
  // Row 4, column 2 is C5, the current cell, which opcode 233 reads without an argument.
  number_cell(0, 4, 2, 42);
  EXPECT_EQ(run(233, {}), "42");
}

// A whole-sheet range reads only the cells the sheet stores, each once
// (every cell read counts down the recalculation poll counter).
TEST_F(FnBaseTest, IndirectOfAWholeSheetReadsOnlyStoredCells) {
  number_cell(0, 0, 0, 3);
  number_cell(0, 5000, 200, 7);
  number_cell(0, 0x7fff, 0x7fff, 9);
  // Taken after the cells are stored, so that the difference counts just the reads made by the
  // call.
  const int32_t countdown = recalc_poll_countdown;
  ValueRecord *v = indirect(range(0, 0, 0x7fff, 0x7fff));
  // Three reads for a range of 32768 by 32768 cells; visiting all the positions would take over a
  // thousand million.
  EXPECT_EQ(countdown - recalc_poll_countdown, 3);
  ASSERT_EQ(v->tag, VAL_ARRAY);
  // The last index is 0x7fff, so the extent is 32768, one more than a signed 16-bit number can
  // hold.
  EXPECT_EQ(v->array.extent[0], 0x8000);
  EXPECT_EQ(v->array.extent[1], 0x8000);
  EXPECT_EQ(element(v, 0, 0), "3");
  EXPECT_EQ(element(v, 5000, 200), "7");
  EXPECT_EQ(element(v, 0x7fff, 0x7fff), "9");
  vm_release_value(v);
  *v = ValueRecord{};
}

// Opcode 210 gives the value behind a reference or a reference text. 211 answers something
// describe() can show only as tag 3, and does so even for a closed document, where 210 gives error
// 13.
TEST_F(FnBaseTest, IndirectReferences) {
  number_cell(0, 0, 0, 3);
  text_cell(0, 0, 1, "abc");
  number_cell(0, 1, 1, 5);
  run_cases(this, {
                      {210, {text("A1")}, "3"},
                      {210, {text("B1")}, "text abc"},
                      {210, {range(0, 1, 0, 1)}, "text abc"},
                      {210, {text("no ref !")}, "error 64"},
                      {210, {num(4)}, "error 23"},
                      {210, {err(9)}, "error 9"},
                      {211, {text("B2")}, "tag 3"},
                      {211, {text("no ref !")}, "error 64"},
                      // A reference of a closed document has no value.
                      {210, {[] { return closed_range(0, 0, 0, 0, 0, 0); }}, "error 13"},
                      {210, {[] { return closed_range(0, 0, 0, 1, 0, 1); }}, "error 13"},
                      {211, {[] { return closed_range(0, 0, 0, 0, 0, 0); }}, "tag 3"},
                  });
  // A larger range gives its values as an array, rows by columns.
  ValueRecord *v = indirect(range(0, 0, 1, 1));
  // An ASSERT, since v->array means something only under this tag.
  ASSERT_EQ(v->tag, VAL_ARRAY);
  EXPECT_EQ(v->array.dims, 2);
  EXPECT_EQ(v->array.extent[0], 2);
  EXPECT_EQ(v->array.extent[1], 2);
  EXPECT_EQ(element(v, 0, 1), "text abc");
  EXPECT_EQ(element(v, 1, 1), "5");
  // A2 was not stored. It is read here without element(), whose text "0" would not tell a blank
  // from a stored zero.
  const uint16_t a2[2] = {1, 0};
  ValueRecord e;
  val_array_get(v, a2, &e);
  // Masks the flag so that other bits in flags do not matter.
  EXPECT_EQ(e.flags & VAL_FLAG_BLANK, VAL_FLAG_BLANK);
  vm_release_value(v);
  *v = ValueRecord{};
}

// The item functions give the error the controls' layer answers: without
// it, no current control (66).
TEST_F(FnBaseTest, ControlItemsWithoutAControl) {
  // An error argument keeps its own code, 9, instead of turning into 66.
  run_cases(this, {
                      {228, {num(0)}, "error 66"},
                      {229, {num(1)}, "error 66"},
                      {228, {err(9)}, "error 9"},
                  });
}

// SetUp clears pending_error, so the first call finds no message and gives an empty text, shown as
// "text " with its trailing space. The 42 passed with the message does not appear in the result.
TEST_F(FnBaseTest, PendingErrorText) {
  EXPECT_EQ(run(230, {}), "text ");
  report_error_cstr("Disk full", 42);
  EXPECT_EQ(run(230, {}), "text Disk full");
}

// Opcode 185 takes a number of decimals, and a negative one drops digits before the point: 1234
// with -2 is 12.34 hundreds, shown as 12. Opcode 182 takes a format as a number or a text; a text
// with an unclosed quote gives error 12.
TEST_F(FnBaseTest, NumberFormats) {
  run_cases(this, {
                      {185, {num(1.236), num(2)}, "text 1.24"},
                      {185, {num(1.236), num(0)}, "text 1"},
                      {185, {num(1234), num(-2)}, "text 12"},  // shown in hundreds
                      {185, {err(9), num(2)}, "error 9"},
                      {182, {num(1.5), num(0xE0)}, "error 12"},
                      {182, {num(1.5), text("0.00")}, "text 1.50"},
                      {182, {num(1.5), text("0.0\"")}, "error 12"},
                      {182, {err(7), text("0.00")}, "error 7"},
                      {182, {num(1), err(9)}, "error 9"},
                  });
}

TEST_F(FnBaseTest, FileExists) {
  std::string path = ::testing::TempDir() + "fn_base_exists.txt";
  std::FILE *f = std::fopen(path.c_str(), "w");
  // Stops here if the file could not be made, because fclose must not be given a null pointer.
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  // The file is empty, so existing is enough; it need not have contents.
  EXPECT_EQ(run(84, {text(path)}), "1");
  std::remove(path.c_str());
  EXPECT_EQ(run(84, {text(path)}), "0");
  EXPECT_EQ(run(84, {err(9)}), "error 9");
}

TEST_F(FnBaseTest, ColourSettings) {
  // colour_settings is global and the fixture does not restore it, so the test does. EXPECT does
  // not leave the function, so the restoring line is reached even after a mismatch.
  uint32_t saved = colour_settings[2];
  colour_settings[2] = 0x123456;
  EXPECT_EQ(run(220, {}), std::to_string(0x123456));
  colour_settings[2] = saved;
}

TEST_F(FnBaseTest, DatesAndTimes) {
  // Takes day, month, year, whereas opcode 108 takes year, month, day.
  double jan31_2024 = date_to_serial(31, 1, 2024);
  // Weekdays repeat every 7 serials below zero too: 1 and -6 are both Sunday and 0 is Saturday.
  // Month 13 wraps to January, but month 0 is an error. Error 18 marks a bad date, 19 a bad time.
  // Times are fractions of a day, so 0.75 + 30/1440 is 18:30, and adding 12 hours or 720 minutes
  // to 1 gives 1.5 both ways.
  run_cases(this,
            {
                {96, {num(1)}, "text Jan"},
                {96, {num(13)}, "text Jan"},
                {96, {num(0)}, "error 12"},
                {97, {num(1)}, "text Sun"},
                {97, {num(0)}, "text Sat"},
                {97, {num(-6)}, "text Sun"},
                {97, {num(401769)}, "error 12"},
                {100, {num(jan31_2024)}, "text Wed"},
                {99, {num(jan31_2024)}, "31"},
                {101, {num(jan31_2024)}, "1"},
                {103, {num(jan31_2024 + 0.5)}, "2024"},
                {102, {num(jan31_2024)}, "text Jan"},
                {99, {text("no date")}, "error 12"},
                {98, {num(5)}, "5"},
                {98, {text("nonsense")}, "error 18"},
                {98, {err(7)}, "error 7"},
                {108, {num(2024), num(1), num(31)}, std::to_string(static_cast<int>(jan31_2024))},
                {108, {num(2023), num(2), num(29)}, "error 18"},
                {117, {num(12), num(0), num(0)}, "0.5"},
                {117, {num(25), num(0), num(0)}, "error 19"},
                {112, {text("6:00")}, "0.25"},
                {112, {text("not a time")}, "error 19"},
                {109, {num(0.75)}, "18"},
                {110, {num(0.75 + 30.0 / 1440)}, "30"},
                {113, {num(1), num(12)}, "1.5"},
                {114, {num(1), num(720)}, "1.5"},
                {115, {num(-1), num(1)}, "error 12"},
            });
}

// Opcode 131 spreads 1000 - 100 = 900 by the sum of the years, 15: 900*5/15 = 300 in period 1 and
// 900*1/15 = 60 in period 5. Opcode 130 takes 2/5 of what is left: 400, 240, 144, 86.4. That
// leaves 129.6, and period 5 gives 29.6 instead of 51.84 so that the value stops at the salvage of
// 100.
TEST_F(FnBaseTest, Depreciation) {
  run_cases(this, {
                      {131, {num(1000), num(100), num(5), num(1)}, "300"},
                      {131, {num(1000), num(100), num(5), num(5)}, "60"},
                      {130, {num(1000), num(100), num(5), num(1)}, "400"},
                      {130, {num(1000), num(100), num(5), num(2)}, "240"},
                      {130, {num(1000), num(100), num(5), num(5)}, "29.6"},
                      {130, {num(1000), num(100), num(5), num(6)}, "error 12"},
                      {130, {num(1000), num(100), num(0), num(0)}, "error 12"},
                      {131, {num(100), num(200), num(5), num(1)}, "error 12"},
                      // A period count that would keep the walk busy for ever is refused.
                      {130, {num(1000), num(100), num(2e9), num(1e9)}, "error 12"},
                  });
}

// Opcode 188 takes the wanted text first and counts from 0, with error 12 when nothing is found;
// 189 takes it second and counts from 1, with 0 for nothing found. Opcode 181 respects case, while
// 186 ignores it: by bytes "abc" would come after "ABD", yet the answer is -1. 321 was picked for
// 171 because it would wrap to 65, the code of "A".
TEST_F(FnBaseTest, Texts) {
  run_cases(this, {
                      {171, {num(65)}, "text A"},
                      {171, {num(321)}, "error 12"},  // no byte: refused, not wrapped
                      {171, {num(70000)}, "error 12"},
                      {172, {text("abc")}, "97"},
                      {172, {text("")}, "0"},
                      {173, {text("abc")}, "3"},
                      {173, {num(12)}, "0"},  // a number is no text
                      {174, {text("AbC")}, "text abc"},
                      {180, {text("AbC")}, "text ABC"},
                      {179, {text("hello wORLD")}, "text Hello World"},
                      {176, {text("  a   b  ")}, "text a b"},
                      {175, {num(1.5)}, "text 1.5"},
                      {175, {text("x")}, "text x"},
                      {177, {text("  12.5")}, "12.5"},
                      {177, {num(3)}, "3"},
                      {177, {err(5)}, "error 5"},
                      {181, {text("abc"), text("abc")}, "1"},
                      {181, {text("abc"), text("ABC")}, "0"},
                      {181, {num(2), num(2)}, "1"},
                      {181, {err(9), num(2)}, "error 9"},
                      {183, {text("abcdef"), num(2)}, "text ab"},
                      {183, {text("abcdef"), num(-1)}, "text "},
                      {183, {text("abc"), num(9)}, "text abc"},
                      {184, {text("abcdef"), num(2)}, "text ef"},
                      {184, {err(7), num(2)}, "error 7"},
                      {184, {text("abc"), err(9)}, "error 9"},
                      {187, {text("ab"), num(3)}, "text ababab"},
                      {187,
                       {text("ab"), num(200)},
                       "text " + std::string(255, 'a').replace(0, 255,
                                                               [] {
                                                                 // 200 copies of "ab" make 400 characters, and the
                                                                 // result is cut at 255. The loop stops at 256, and
                                                                 // the cut leaves 127 pairs and a final "a". This
                                                                 // text replaces all of the 255 filler characters
                                                                 // around it.
                                                                 std::string s;
                                                                 while (s.size() < 255) s += "ab";
                                                                 return s.substr(0, 255);
                                                               }())},
                      {188, {text("b"), text("abc"), num(0)}, "1"},
                      {188, {text("b"), text("abc"), num(2)}, "error 12"},
                      {188, {text("b"), text("abc"), num(-1)}, "error 12"},
                      {189, {text("abc"), text("b"), num(1)}, "2"},
                      {189, {text("abc"), text("x"), num(1)}, "0"},
                      {189, {text("abc"), text("b"), num(0)}, "error 12"},
                      {190, {text("abcdef"), num(2), num(3)}, "text cde"},
                      {190, {text("abcdef"), num(4), num(9)}, "text ef"},
                      {190, {text("abcdef"), num(9), num(2)}, "text "},
                      {190, {text("abcdef"), num(-1), num(2)}, "error 12"},
                      {186, {text("abc"), text("ABD")}, "-1"},
                      {186, {text("b"), text("a")}, "1"},
                      {186, {text("abc"), text("abc")}, "0"},
                      {186, {text("abc"), err(9)}, "error 9"},
                      {234, {text("abcdef"), text("cd")}, "1"},
                      {234, {text("abcdef"), text("x")}, "0"},
                  });
}

}  // namespace

namespace {

// The same functions reached through compiled formulas and the interpreter.
TEST_F(FnBaseTest, Formulas) {
  // A1 holds 3 and A2 "abc"; A9 stays empty, which is why isnumber(A9) gives 1.
  number_cell(0, 0, 0, 3);
  text_cell(0, 1, 0, "abc");
  struct Row {
    const char *formula;
    const char *expected;
  };
  // Relies on the current cell C5: row() + column() is 5 + 3 = 8. sqrt(A1*12) is the root of 36.
  const Row rows[] = {
      {"mid(\"abcdef\",2,3)", "text cde"},
      {"find(\"b\",\"abc\",0)", "1"},
      {"position(\"abc\",\"b\",1)", "2"},
      {"choose(1,10,20,30)", "20"},
      {"choose(3,10,20,30)", "error 20"},
      {"int(-2.5)", "-2"},
      {"exp(710)", "error 12"},
      {"ln(\"x\")", "error 12"},
      {"isnumber(A1)", "1"},
      {"istext(A2)", "1"},
      {"isnumber(A9)", "1"},
      {"len(A2)", "3"},
      {"upper(A2)", "text ABC"},
      {"sqrt(A1*12)", "6"},
      {"isna(na())", "1"},
      {"iserr(na())", "0"},
      {"ddb(1000,100,5,2)", "240"},
      {"ddb(1000,100,2e9,1e9)", "error 12"},
      {"char(321)", "error 12"},
      {"row()+column()", "8"},
      {"rows(A1..B4)", "4"},
  };
  // The formula is printed on a mismatch, since all rows share this line.
  for (const Row &r : rows) EXPECT_EQ(eval(r.formula), r.expected) << r.formula;
}

}  // namespace
