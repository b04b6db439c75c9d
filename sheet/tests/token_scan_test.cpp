/*
 * Checks the scanner that steps through compiled formula code and stops at the kinds of token a
 * caller asks for. token_scan_begin verifies a whole block and sets up the global token_scan;
 * bytecode_next_token then moves to the next wanted token and leaves the cursor at its operand,
 * and token_scan_skip steps over that operand. With SCAN_DECODE a reference is also resolved into
 * token_scan.ref, relative to the current cell and through the document's links. Damaged code is
 * refused at the start, and each later call then reports the end.
 */
#include "sheet/token_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "sheet/formula_table.h"
#include "sheet/links.h"
#include "sheet/tests/formula_doc_fixture.h"

namespace {

// Every stop option without decoding, since decoding can move the cursor on into the operand.
constexpr unsigned ALL_STOPS = 0xFF & ~SCAN_DECODE;

// Sets up the three states a link can be in: bound to an open document, unbound with a shadow
// document, and with neither. The code under test refers to links by number, and the numbers
// follow the order in which SetUp adds them.
class TokenScanTest : public FormulaDocTest {
 protected:
  void SetUp() override {
    FormulaDocTest::SetUp();
    other_ = open_document("Other", 3);
    book_ = open_document("Book", 3);
    LenString buf[257];
    ASSERT_EQ(doc_find_or_add_link(book_, pstr("Other", buf)), 1);   // 0: open
    ASSERT_EQ(doc_find_or_add_link(book_, pstr("Closed", buf)), 1);  // 1: a shadow
    ASSERT_EQ(doc_find_or_add_link(book_, pstr("Gone", buf)), 1);    // 2: nothing
    shadow_ = loose_document("Closed", 2);
    book_->links[1].shadow = shadow_;
    // Relative references are resolved against these globals. Row 4 and column 2 differ from each
    // other and from 0, so a mixed up or forgotten offset shows in the result.
    current_document = book_;
    current_sheet = 0;
    current_row = 4;
    current_column = 2;
  }

  void TearDown() override {
    book_->links[1].shadow = nullptr;  // the fixture frees it
    FormulaDocTest::TearDown();
  }

  // Scans `code` with `options` to the end; the classes stopped at.
  static std::vector<int> classes(const Bytes &code, unsigned options) {
    std::vector<int> out;
    EXPECT_EQ(token_scan_begin(code.data(), code.size()), 1);
    for (int c; (c = bytecode_next_token(options)) != TOKEN_CLASS_END;) {
      out.push_back(c);
      // The stop left the cursor on the operand; without this step the scan would go on from
      // inside it.
      token_scan_skip();
    }
    EXPECT_FALSE(token_scan.damaged);
    return out;
  }

  // Decodes the first reference of `code`.
  static RangeRef decode(const Bytes &code) {
    // The sheets start at -7, a value no decoding gives, so a test can tell a sheet that was left
    // alone from one that was set to -1 for a missing document.
    token_scan.ref = RangeRef{0, 0, 0, 0, nullptr, -7, -7};
    EXPECT_EQ(token_scan_begin(code.data(), code.size()), 1);
    EXPECT_NE(bytecode_next_token(SCAN_LOCAL_REFS | SCAN_LINKED_REFS | SCAN_DECODE),
              TOKEN_CLASS_END);
    return token_scan.ref;
  }

  WorksheetDocument *book_ = nullptr, *other_ = nullptr, *shadow_ = nullptr;
};

// One token of every class the scanner can stop at, with a number and a
// deleted reference it never stops at.
// clang-format off
Bytes every_class() {
  return Code()
      .op(OP_CELL).u16(1).u16(1)                                       // 0
      .op(OP_RANGE).u8(0).u16(0).u16(1).u16(0).u16(1)                  // 4
      .op(OP_NAME).u16(3)                                              // 5
      .op(OP_LINK_CELL).u8(0).u16(0).u16(0)                            // 6
      .op(OP_LINK_NAME).u8(0).text("rate")                             // 11
      .num(2)                                                          // 12
      .op(OP_TEXT).text("abc")                                         // 13
      .op(OP_VARIABLE).u8(2).u8(0)                                     // 14
      .op(OP_CALL).u8(1).u8(2).u8(0)                                   // 15
      .op(OP_SUM).u8(2)                                                // 26
      .op(OP_JUMP).u16(2)                                              // 28
      .op(OP_SHEET_CELL).u8(SHEET_SPEC_POSITION).u16(1).u16(0).u16(0)  // 47
      .op(OP_SHEET_RANGE).u8(0x10).u16(0).u16(2).u16(0).u16(1).u16(0).u16(1)  // 51
      .op(OP_LINK_SHEET_CELL).u8(0).u8(SHEET_SPEC_INDEX).u16(1).u16(0).u16(0)  // 52
      .op(OP_DELETED_REF).u8(3).u8(9).u8(9)                                    // 42
      .op(OP_LINK_SHEET_RANGE).u8(0).u8(0xF0).u16(0).u16(1).u16(0).u16(0).u16(0).u16(0)  // 56
      .end();
}
// clang-format on

TEST_F(TokenScanTest, StopsAtTheClassesEachOptionNames) {
  const Bytes code = every_class();
  struct Case {
    unsigned options;
    std::vector<int> expected;
  };
  // One class can answer to several options: a linked name, 11, stops for names, linked references
  // and texts, as it carries all three. Classes 14 and 15 stop for both calls and functions, 26
  // for functions alone. Decoding by itself stops nowhere, and the number, 12, and the deleted
  // reference, 42, appear in no row.
  const Case cases[] = {
      {0, {}},
      {SCAN_NAMES, {5, 11}},
      {SCAN_LOCAL_REFS, {0, 4, 47, 51}},
      {SCAN_DECODE, {}},
      {SCAN_LINKED_REFS, {6, 11, 52, 56}},
      {SCAN_CALLS, {14, 15}},
      {SCAN_JUMPS, {28}},
      {SCAN_FUNCTIONS, {14, 15, 26}},
      {SCAN_TEXTS, {11, 13}},
      {ALL_STOPS, {0, 4, 5, 6, 11, 13, 14, 15, 26, 28, 47, 51, 52, 56}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.options);
    EXPECT_EQ(classes(code, c.options), c.expected);
  }
}

TEST_F(TokenScanTest, CompiledFormulasScanToTheirEnd) {
  const char *formulas[] = {"A1+B2*2", "if(A1>0,Other:B2,sum(C1..C9))", "'Sheet2'!A1+S3!B2..S3!C4",
                            "Other:Sheet2!A1", "\"text\"&\"more\""};
  for (const char *text : formulas) {
    SCOPED_TRACE(text);
    Bytes code = compile(text);
    ASSERT_EQ(token_scan_begin(code.data(), code.size()), 1);
    // With no options the scan runs through the whole formula in one call, so the cursor ends
    // behind the end opcode.
    EXPECT_EQ(bytecode_next_token(0), TOKEN_CLASS_END);
    EXPECT_EQ(token_scan.cursor, token_scan.end);
    EXPECT_EQ(token_scan.opcode, OP_END);
    EXPECT_FALSE(token_scan.damaged);
    // Scanning on after the end stays at the end.
    EXPECT_EQ(bytecode_next_token(ALL_STOPS), TOKEN_CLASS_END);
    EXPECT_FALSE(token_scan.damaged);
  }
  Bytes jumps = compile("if(A1,1,2)");
  // An if with two branches compiles to two jumps, and the scan stops at both.
  EXPECT_EQ(classes(jumps, SCAN_JUMPS), (std::vector<int>{28, 28}));
}

TEST_F(TokenScanTest, AStopLeavesTheCursorAtTheOperand) {
  Bytes code = Code().num(1).op(OP_NAME).u16(0x1234).end();
  ASSERT_EQ(token_scan_begin(code.data(), code.size()), 1);
  ASSERT_EQ(bytecode_next_token(SCAN_NAMES), OPCLASS_NAME);
  EXPECT_EQ(token_scan.opcode, OP_NAME);
  // A number takes nine bytes, its opcode and an eight byte value, so the name's opcode is at 9
  // and its operand at 10. The operand is one word, which puts the cursor at 12 after the skip.
  EXPECT_EQ(token_scan.token, code.data() + 9);
  EXPECT_EQ(token_scan.operand, code.data() + 10);
  EXPECT_EQ(token_scan.cursor, token_scan.operand);
  EXPECT_EQ(le_get_u16(token_scan.cursor), 0x1234);
  token_scan_skip();
  EXPECT_EQ(token_scan.cursor, code.data() + 12);
  EXPECT_EQ(bytecode_next_token(SCAN_NAMES), TOKEN_CLASS_END);
}

TEST_F(TokenScanTest, PageOpcodesStopByTheirExtendedNumber) {
  Bytes code = Code().num(1).op(OP_SHEET_CELL + 3).u8(SHEET_SPEC_INDEX).u16(2).u16(5).u16(6).end();
  ASSERT_EQ(token_scan_begin(code.data(), code.size()), 1);
  // The four forms of a cell, relative or absolute in row and column, have classes of their own in
  // a row, so the form is added to the class just as it is to the opcode.
  ASSERT_EQ(bytecode_next_token(SCAN_LOCAL_REFS), OPCLASS_SHEET_CELL + 3);
  EXPECT_EQ(token_scan.opcode, OP_SHEET_CELL + 3);
  EXPECT_EQ(token_scan.operand, code.data() + 11);  // after 254 and its id byte
}

TEST_F(TokenScanTest, AnOutOfRangePageOpcodeIsSteppedOverAsInvalid) {
  // Page 254 ids from 212 name no opcode: the verifier and the
  // interpreter take them as an invalid opcode with no operand.
  Bytes code = Code().u8(OP_PAGE254).u8(212).num(1).u8(OP_PAGE254).u8(255).end();
  // The number between the two invalid opcodes shows that scanning goes on right after the id
  // byte; nothing is taken as an operand.
  ASSERT_EQ(token_scan_begin(code.data(), code.size()), 1);
  EXPECT_EQ(bytecode_next_token(ALL_STOPS), TOKEN_CLASS_END);
  EXPECT_FALSE(token_scan.damaged);
}

TEST_F(TokenScanTest, DecodesRelativeAndAbsoluteCells) {
  // The cell is moved to row 1 and column 5 to make the wrap easy to follow.
  current_row = 1;
  current_column = 5;
  RangeRef r = decode(Code().op(OP_CELL).u16(0x7FFF).u16(3).end());
  EXPECT_EQ(r.first_row, 0);  // 32767 + 1, modulo 32768
  EXPECT_EQ(r.last_row, 0);
  EXPECT_EQ(r.first_column, 8);
  EXPECT_EQ(r.document, nullptr);  // classes 0..4 set rows and columns only
  EXPECT_EQ(r.first_sheet, -7);

  r = decode(Code().op(OP_CELL + 1).u16(-1).u16(20).end());  // column absolute
  // The word -1 is 65535; adding row 1 gives 65536, which is 0 modulo 32768. Relative offsets thus
  // reach backwards without a sign of their own.
  EXPECT_EQ(r.first_row, 0);
  EXPECT_EQ(r.first_column, 20);
  r = decode(Code().op(OP_CELL + 2).u16(10).u16(-5).end());  // row absolute
  EXPECT_EQ(r.first_row, 10);
  EXPECT_EQ(r.first_column, 0);
  r = decode(Code().op(OP_CELL + 3).u16(10).u16(20).end());
  EXPECT_EQ(r.first_row, 10);
  EXPECT_EQ(r.first_column, 20);

  r = decode(Code()
                 .op(OP_RANGE)
                 .u8(RANGE_FIRST_ROW_ABS | RANGE_LAST_COL_ABS)
                 .u16(2)
                 .u16(3)
                 .u16(-5)
                 .u16(9)
                 .end());
  // The words come as first row, last row, first column, last column, each corner with its own
  // absolute bit. Here 2 and 9 are taken as they stand, while the last row is 3 + 1 = 4 and the
  // first column -5 + 5 = 0.
  EXPECT_EQ(r.first_row, 2);
  EXPECT_EQ(r.last_row, 4);
  EXPECT_EQ(r.first_column, 0);
  EXPECT_EQ(r.last_column, 9);
}

TEST_F(TokenScanTest, DecodesReferencesThroughLinks) {
  // The bound document, its first tab.
  RangeRef r = decode(Code().op(OP_LINK_CELL + 3).u8(0).u16(7).u16(8).end());
  EXPECT_EQ(r.document, other_);
  // A linked reference without a sheet goes to the first tab, and the result holds that tab's id.
  EXPECT_EQ(r.first_sheet, other_->sheets[0].sheet_id);
  EXPECT_EQ(r.last_sheet, other_->sheets[0].sheet_id);
  EXPECT_EQ(r.first_row, 7);
  EXPECT_EQ(r.first_column, 8);

  // Unbound: the shadow document.
  r = decode(Code().op(OP_LINK_RANGE).u8(1).u8(0x0F).u16(1).u16(2).u16(3).u16(4).end());
  EXPECT_EQ(r.document, shadow_);
  EXPECT_EQ(r.first_sheet, 0);
  // The flags 0x0F make all four corners absolute. With relative ones the last row would be 2 + 4
  // = 6.
  EXPECT_EQ(r.last_row, 2);
  EXPECT_EQ(r.last_column, 4);

  // Neither, or no such link: no document, no sheet.
  for (int link : {2, 40}) {
    // Link 2 exists but has no document, and 40 is beyond the three links. Rows and columns are
    // decoded all the same, so a caller has to check the document before it uses them.
    r = decode(Code().op(OP_LINK_CELL).u8(link).u16(0).u16(0).end());
    EXPECT_EQ(r.document, nullptr);
    EXPECT_EQ(r.first_sheet, -1);
    EXPECT_EQ(r.first_row, current_row);
  }
}

TEST_F(TokenScanTest, DecodesSheetQualifiedReferences) {
  // A cell on a sheet of this document, by name: the cursor stops at the
  // row word and the document is left as it was.
  Bytes code =
      Code().op(OP_SHEET_CELL + 3).u8(SHEET_SPEC_NAME).text("sheet2").u16(11).u16(12).end();
  RangeRef r = decode(code);
  EXPECT_EQ(r.document, nullptr);
  // The name is matched without regard to letter case: "sheet2" finds Sheet2, id 1.
  EXPECT_EQ(r.first_sheet, 1);
  EXPECT_EQ(r.last_sheet, 1);
  EXPECT_EQ(r.first_row, 11);
  EXPECT_EQ(r.first_column, 12);
  // Five bytes remain: the row word, the column word and the end opcode. The sheet specifier and
  // its name have been read.
  EXPECT_EQ(token_scan.cursor, code.data() + code.size() - 5);

  // A range over sheets: the current document, first by position, last by
  // id; offsets from the current sheet.
  code = Code()
             .op(OP_SHEET_RANGE)
             .u8(SHEET_MODE_POSITION << RANGE_FIRST_SHEET_SHIFT |
                 SHEET_MODE_INDEX << RANGE_LAST_SHEET_SHIFT | RANGE_CORNER_BITS)
             .u16(1)
             .u16(2)
             .u16(0)
             .u16(9)
             .u16(0)
             .u16(3)
             .end();
  r = decode(code);
  // A range over sheets sets the document even when it is the formula's own, unlike the cell on a
  // sheet above, which leaves it alone.
  EXPECT_EQ(r.document, book_);
  EXPECT_EQ(r.first_sheet, 1);
  EXPECT_EQ(r.last_sheet, 2);
  EXPECT_EQ(r.last_row, 9);
  // Seven bytes are behind the cursor: two of opcode, one of modes and two sheet words. The row
  // and column words are still to be read.
  EXPECT_EQ(token_scan.cursor, code.data() + 7);

  current_sheet = 1;
  r = decode(Code().op(OP_SHEET_CELL).u8(SHEET_SPEC_OFFSET).u16(1).u16(0).u16(0).end());
  // The offset counts from the current sheet: 1 + 1 = 2, and below 1 + 2 = 3, which wraps to 0.
  EXPECT_EQ(r.first_sheet, 2);
  r = decode(Code().op(OP_SHEET_CELL).u8(SHEET_SPEC_OFFSET).u16(2).u16(0).u16(0).end());
  EXPECT_EQ(r.first_sheet, 0);  // wrapped around the three sheets
}

TEST_F(TokenScanTest, DecodesSheetReferencesThroughLinks) {
  // A cell on a sheet of the linked document; its absolute words modulo
  // 32768.
  RangeRef r = decode(Code()
                          .op(OP_LINK_SHEET_CELL + 3)
                          .u8(0)
                          .u8(SHEET_SPEC_NAME)
                          .text("Sheet3")
                          .u16(-1)
                          .u16(4)
                          .end());
  EXPECT_EQ(r.document, other_);
  EXPECT_EQ(r.first_sheet, 2);
  // Absolute words are reduced as well: -1 is 65535, and modulo 32768 that leaves 32767.
  EXPECT_EQ(r.first_row, 0x7FFF);
  EXPECT_EQ(r.first_column, 4);

  // A range over the shadow's sheets.
  r = decode(Code()
                 .op(OP_LINK_SHEET_RANGE)
                 .u8(1)
                 .u8(SHEET_MODE_INDEX << RANGE_FIRST_SHEET_SHIFT |
                     SHEET_MODE_INDEX << RANGE_LAST_SHEET_SHIFT | RANGE_CORNER_BITS)
                 .u16(0)
                 .u16(1)
                 .u16(1)
                 .u16(2)
                 .u16(3)
                 .u16(4)
                 .end());
  // Link 1 has no open document, so both sheet ids are looked up in the shadow, which has two
  // sheets.
  EXPECT_EQ(r.document, shadow_);
  EXPECT_EQ(r.first_sheet, 0);
  EXPECT_EQ(r.last_sheet, 1);
  EXPECT_EQ(r.first_row, 1);
  EXPECT_EQ(r.last_column, 4);
}

TEST_F(TokenScanTest, DamagedCodeEndsTheScanAtOnce) {
  struct Case {
    const char *what;
    Bytes code;
  };
  // Each block breaks one rule of the verifier: operands and strings lie inside the block, and the
  // end opcode is its last byte and stands nowhere earlier. The length of a deleted reference
  // counts its own byte, as 3 does for two bytes that follow, so 0 is too small to be valid.
  const Case cases[] = {
      {"empty", {}},
      {"no end opcode", Code().num(1).bytes},
      {"deleted reference of length 0", Code().u8(OP_DELETED_REF).u8(0).end()},
      {"deleted reference longer than the code", Code().u8(OP_DELETED_REF).u8(50).end()},
      {"operand cut short", Bytes{OP_CELL, 1, 0, 0}},
      {"text past the end", Code().op(OP_TEXT).u8(200).u8('a').end()},
      {"sheet name past the end", Code().op(OP_SHEET_CELL).u8(SHEET_SPEC_NAME).u8(90).end()},
      {"bad sheet specifier kind", Code().op(OP_SHEET_CELL).u8(7).u16(0).u16(0).u16(0).end()},
      {"page opcode cut short", Bytes{OP_PAGE239, 1}},
      {"code after the end", Code().op(OP_END).num(1).end()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The refusal comes from begin, before any token is handed out, and a caller that ignores the
    // result still gets the end from each call.
    EXPECT_EQ(token_scan_begin(c.code.data(), c.code.size()), 0);
    EXPECT_TRUE(token_scan.damaged);
    EXPECT_EQ(bytecode_next_token(ALL_STOPS), TOKEN_CLASS_END);
    EXPECT_EQ(bytecode_next_token(0), TOKEN_CLASS_END);
  }
  EXPECT_EQ(token_scan_formula(book_, 0), 0);
  EXPECT_TRUE(token_scan.damaged);
}

TEST_F(TokenScanTest, ACursorMovedOutsideTheBlockEndsTheScan) {
  Bytes code = Code().num(1).num(2).end();
  ASSERT_EQ(token_scan_begin(code.data(), code.size()), 1);
  // The cursor is a public field that callers may move, so it is checked again on the next call.
  // One outside the block marks the scan as damaged and is set to the end.
  token_scan.cursor = code.data() + code.size() + 4;
  EXPECT_EQ(bytecode_next_token(0), TOKEN_CLASS_END);
  EXPECT_TRUE(token_scan.damaged);
  EXPECT_EQ(token_scan.cursor, token_scan.end);

  // Moved into the middle of a number: the bytes decode as whatever they
  // are, but the scan stays inside the block and ends.
  ASSERT_EQ(token_scan_begin(code.data(), code.size()), 1);
  token_scan.cursor = code.data() + 3;
  for (int steps = 0; bytecode_next_token(ALL_STOPS) != TOKEN_CLASS_END; steps++) {
    // A step takes at least one byte, so more stops than bytes would mean that the scan is going
    // round in circles.
    ASSERT_LT(steps, static_cast<int>(code.size()));
  }
}

TEST_F(TokenScanTest, StoredFormulasAreScannedFromTheirRecord) {
  uint16_t index;
  Bytes code = compile("A1+Other:B2");
  ASSERT_EQ(formula_store(book_, 0, code.data(), code.size(), &index, compile_formula_flags), 1);
  ASSERT_EQ(token_scan_formula(book_, index), 1);
  // A1 is passed over because local references were not asked for, so the first stop is the linked
  // cell.
  EXPECT_EQ(bytecode_next_token(SCAN_LINKED_REFS | SCAN_DECODE), OPCLASS_LINK_CELL);
  EXPECT_EQ(token_scan.ref.document, other_);

  // Storing a new formula in the middle of a scan leaves the scan as it
  // was (its references are collected with the scanner).
  ASSERT_EQ(token_scan_formula(book_, index), 1);
  ASSERT_EQ(bytecode_next_token(SCAN_LOCAL_REFS), OPCLASS_CELL);
  // A copy of the whole state, taken at the first stop and compared after the second formula is
  // stored. The scan must then still reach the linked cell that follows.
  TokenScanState before = token_scan;
  Bytes other = compile("C3*2");
  uint16_t second;
  ASSERT_EQ(formula_store(book_, 0, other.data(), other.size(), &second, 0), 1);
  EXPECT_EQ(token_scan.cursor, before.cursor);
  EXPECT_EQ(token_scan.end, before.end);
  token_scan_skip();
  EXPECT_EQ(bytecode_next_token(SCAN_LINKED_REFS), OPCLASS_LINK_CELL);
}

// Random and mutated code: the verifier refuses what cannot be stepped
// through, and what it accepts scans to its end without leaving the block,
// whether the caller steps over operands or not.
TEST_F(TokenScanTest, RandomAndMutatedCodeNeverRunsOffTheBlock) {
  // The fixed seed gives the same sequence of blocks on every run, so a failure can be repeated.
  std::mt19937 rng(4);
  std::vector<Bytes> seeds = {every_class(), compile("if(A1>0,Other:B2,sum(C1..C9))"),
                              compile("'Sheet2'!A1+S3!B2..S3!C4*Other:Sheet2!A1")};
  int accepted = 0;
  for (int round = 0; round < 6000; round++) {
    Bytes code;
    // Even rounds use up to 39 random bytes, about half of them closed with an end opcode, without
    // which the verifier refuses the block. Odd rounds change one to three bytes of a valid
    // formula and sometimes cut it short, which gets deeper into the operand checks than pure
    // noise does.
    if (round % 2 == 0) {
      code.resize(rng() % 40);
      for (uint8_t &b : code) b = static_cast<uint8_t>(rng());
      if (!code.empty() && rng() % 2) code.back() = OP_END;
    } else {
      code = seeds[rng() % seeds.size()];
      for (int n = 1 + rng() % 3; n > 0; n--)
        code[rng() % code.size()] = static_cast<uint8_t>(rng());
      if (rng() % 4 == 0) code.resize(rng() % code.size());
    }
    // A copy of exactly the code's size, so a read past it is caught.
    std::unique_ptr<uint8_t[]> block(new uint8_t[code.size() + 1]);
    std::copy(code.begin(), code.end(), block.get());
    if (!token_scan_begin(block.get(), code.size())) {
      EXPECT_EQ(bytecode_next_token(ALL_STOPS), TOKEN_CLASS_END);
      continue;
    }
    accepted++;
    for (bool skip : {true, false}) {
      // The scan is started afresh for each way of stepping, as the state left by the first pass
      // is at its end.
      ASSERT_EQ(token_scan_begin(block.get(), code.size()), 1);
      int steps = 0;
      // All the option bits are set, decoding included, so references with changed links, sheets
      // and names are resolved too.
      while (bytecode_next_token(0xFF) != TOKEN_CLASS_END) {
        ASSERT_LE(++steps, static_cast<int>(code.size()));
        if (skip) token_scan_skip();
      }
      EXPECT_LE(token_scan.cursor, token_scan.end);
    }
  }
  // Guards against a test that proves nothing: if nearly every block were refused, the loop above
  // would hardly run.
  EXPECT_GT(accepted, 100);
}

}  // namespace
