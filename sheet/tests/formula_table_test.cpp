/*
 * Exercises a document's formula table, which keeps compiled code in numbered slots and shares one
 * record among equal uses. Storing verifies the code, finds or makes a record, and counts the use
 * on the record, the document and a sheet; releasing undoes those counts and frees the record with
 * its last use. The tests build code by compiling text or by hand, then follow slot numbers and
 * counts through sharing, reuse, refusal, a full table and the freeing of the whole table.
 */
#include "sheet/formula_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "sheet/tests/formula_doc_fixture.h"

namespace {

class FormulaTableTest : public FormulaDocTest {
 protected:
  void SetUp() override {
    // The base must run first, because it empties the document list and clears the current
    // document. The document opened next goes into that list, and the base TearDown frees it from
    // there.
    FormulaDocTest::SetUp();
    doc_ = open_document("Book", 3);
    current_document = doc_;
    current_sheet = 0;
  }

  // Returns 1 on success and 0 on refusal, as formula_store does. The sheet comes last here,
  // unlike in formula_store, so that most calls can leave it out.
  int store(const Bytes &code, uint16_t *index, unsigned flags = 0, int sheet = 0) {
    return formula_store(doc_, sheet, code.data(), code.size(), index, flags);
  }

  int32_t sheet_count(int sheet) const { return doc_->sheet_index[sheet].formula_cell_count; }

  WorksheetDocument *doc_ = nullptr;
};

TEST_F(FormulaTableTest, IdenticalCodeSharesOneRecordUntilTheLastUseGoes) {
  Bytes code = compile("A1+B2*2");
  uint16_t first, second;
  ASSERT_EQ(store(code, &first, FORMULA_FLAG_CELLS, 0), 1);
  ASSERT_EQ(store(code, &second, FORMULA_FLAG_CELLS, 1), 1);
  EXPECT_EQ(first, second);
  const FormulaRecord *record = formula_record(doc_, first);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->use_count, 2);
  EXPECT_EQ(record->flags, FORMULA_FLAG_CELLS);
  EXPECT_EQ(record->translation, -1);
  ASSERT_EQ(record->length, code.size());
  EXPECT_EQ(std::memcmp(formula_record_code(record), code.data(), code.size()), 0);
  EXPECT_EQ(doc_->formula_cell_count, 2);
  EXPECT_EQ(sheet_count(0), 1);
  EXPECT_EQ(sheet_count(1), 1);

  formula_release(doc_, 0, first);
  EXPECT_EQ(formula_record(doc_, first), record);
  // The pointer may still be read because one use is left; after the next release it must not be
  // followed.
  EXPECT_EQ(record->use_count, 1);
  formula_release(doc_, 1, second);
  EXPECT_EQ(formula_record(doc_, first), nullptr);
  EXPECT_EQ(doc_->formula_cell_count, 0);
  EXPECT_EQ(sheet_count(0), 0);
  EXPECT_EQ(sheet_count(1), 0);
  // A free slot is ignored.
  formula_release(doc_, 0, first);
  EXPECT_EQ(doc_->formula_cell_count, 0);

  // Storing the code again makes a new record.
  uint16_t again;
  ASSERT_EQ(store(code, &again, FORMULA_FLAG_CELLS), 1);
  EXPECT_EQ(formula_record(doc_, again)->use_count, 1);
}

// The flags are part of what makes two records equal, so identical bytes are not shared across
// different flags.
TEST_F(FormulaTableTest, TheSameCodeWithOtherFlagsIsAnotherRecord) {
  Bytes code = Code().num(1).end();
  uint16_t plain, script;
  ASSERT_EQ(store(code, &plain, 0), 1);
  ASSERT_EQ(store(code, &script, FORMULA_FLAG_SCRIPT), 1);
  EXPECT_NE(plain, script);
  EXPECT_EQ(doc_formula_flags(doc_, script), FORMULA_FLAG_SCRIPT);
  EXPECT_EQ(doc_formula_flags(doc_, plain), 0);
}

TEST_F(FormulaTableTest, AFreedSlotZeroIsNeverReused) {
  uint16_t a, b, c, d;
  ASSERT_EQ(store(Code().num(1).end(), &a), 1);
  ASSERT_EQ(store(Code().num(2).end(), &b), 1);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  formula_release(doc_, 0, a);
  ASSERT_EQ(store(Code().num(3).end(), &c), 1);
  EXPECT_EQ(c, 2);  // slot 0 stays free
  formula_release(doc_, 0, b);
  ASSERT_EQ(store(Code().num(4).end(), &d), 1);
  EXPECT_EQ(d, 1);  // the first free slot above 0
  // This counts slots ever opened, free ones included: two records are live here, in slots 1 and
  // 2, but the count stays 3.
  EXPECT_EQ(doc_->formula_slot_count, 3);
  EXPECT_EQ(formula_record(doc_, 0), nullptr);
}

TEST_F(FormulaTableTest, AddrefTakesAUseAndWritesTheIndex) {
  // The 0xFFFF shows that formula_addref really writes the index.
  uint16_t index, copy = 0xFFFF;
  ASSERT_EQ(store(Code().num(7).end(), &index), 1);
  formula_addref(doc_, 2, index, &copy);
  EXPECT_EQ(copy, index);
  EXPECT_EQ(formula_record(doc_, index)->use_count, 2);
  EXPECT_EQ(doc_->formula_cell_count, 2);
  EXPECT_EQ(sheet_count(2), 1);
  // Each release names the sheet its use was counted on, 0 for the store and 2 for the added use;
  // otherwise the sheet counts would drift apart from the document's.
  formula_release(doc_, 0, index);
  formula_release(doc_, 2, index);
  EXPECT_EQ(formula_record(doc_, index), nullptr);
}

// Both -2 and -1 stand for the current sheet at the time of the call, so current_sheet must be the
// same at the store and at its release.
TEST_F(FormulaTableTest, ANegativeSheetCountsOnTheCurrentSheet) {
  current_sheet = 2;
  uint16_t index;
  ASSERT_EQ(store(Code().num(1).end(), &index, 0, -2), 1);
  EXPECT_EQ(sheet_count(2), 1);
  formula_release(doc_, -1, index);
  EXPECT_EQ(sheet_count(2), 0);
}

TEST_F(FormulaTableTest, DamagedCodeIsRefusedWithError1003) {
  struct Case {
    const char *what;
    Bytes code;
  };
  // Each case breaks one rule of the verifier. For example, a number needs eight operand bytes,
  // but in the third case only three bytes follow the opcode, and the jump of 100 goes far beyond
  // its few bytes of code.
  const Case cases[] = {
      {"no end opcode", Code().num(1).bytes},
      {"deleted reference of length 0", Code().u8(OP_DELETED_REF).u8(0).end()},
      {"operand past the end", Bytes{OP_NUMBER, 0, 0, OP_END}},
      {"end opcode before the end", Code().op(OP_END).num(1).end()},
      {"jump past the end", Code().op(OP_JUMP).u16(100).end()},
      {"backward jump", Code().num(1).op(OP_JUMP).u16(-11).end()},
      {"a statement opcode", Code().op(OP_RETURN).end()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case so that an error left by the one before cannot satisfy the check. The
    // index 0x1234 must survive, since a refused store writes nothing to it.
    pending_error = PendingError{};
    uint16_t index = 0x1234;
    EXPECT_EQ(store(c.code, &index), 0);
    EXPECT_EQ(pending_error.pending_code, 1003);
    EXPECT_EQ(index, 0x1234);
  }
  EXPECT_EQ(doc_->formula_slot_count, 0);
  EXPECT_EQ(doc_->formula_cell_count, 0);
  uint16_t index;
  EXPECT_EQ(formula_store(doc_, 0, nullptr, 0, &index, 0), 0);
}

// Code as a damaged file may hold: stored only when the verifier accepts
// it, and then shared like any other.
TEST_F(FormulaTableTest, RandomCodeIsStoredOnlyWhenSound) {
  // The fixed seed makes every run try the same 3000 codes.
  std::mt19937 rng(11);
  Bytes seed = compile("if(A1>0,B2*3,sum(C1..C9))&\"x\"");
  int stored = 0;
  for (int round = 0; round < 3000; round++) {
    Bytes code = seed;
    // Overwrites one to three bytes, then cuts every third code to a length from 1 up to its full
    // size, so empty code does not arise here.
    for (int n = 1 + rng() % 3; n > 0; n--) code[rng() % code.size()] = static_cast<uint8_t>(rng());
    if (round % 3 == 0) code.resize(1 + rng() % code.size());
    pending_error = PendingError{};
    uint16_t index, again;
    if (!store(code, &index)) {
      EXPECT_EQ(pending_error.pending_code, 1003);
      continue;
    }
    stored++;
    ASSERT_EQ(store(code, &again), 1);
    EXPECT_EQ(again, index);
    formula_release(doc_, 0, index);
    formula_release(doc_, 0, again);
    EXPECT_EQ(formula_record(doc_, index), nullptr);
  }
  // Without this the test would also pass if every damaged code were refused and the sharing
  // checks never ran.
  EXPECT_GT(stored, 10);
  EXPECT_EQ(doc_->formula_cell_count, 0);
}

TEST_F(FormulaTableTest, RecordsMadeOutsideTheStoreAreFoundByTheirCode) {
  // A reader may fill the table itself; storing the same code then shares
  // the record it made.
  Bytes code = compile("sum(A1..B3)");
  doc_->formulas = static_cast<FormulaRecord **>(mem_alloc_zero(2 * sizeof(FormulaRecord *)));
  doc_->formula_deps = static_cast<RefList **>(mem_alloc_zero(2 * sizeof(RefList *)));
  // A record is one block, the header followed directly by the code bytes, so the size is the sum
  // of both.
  auto *record = static_cast<FormulaRecord *>(mem_alloc_zero(sizeof(FormulaRecord) + code.size()));
  record->use_count = 1;
  record->length = static_cast<uint16_t>(code.size());
  // The lookup must find the record by its code even though this hash was not computed from it.
  record->hash = 12345;  // whatever the reader left there
  std::memcpy(const_cast<uint8_t *>(formula_record_code(record)), code.data(), code.size());
  doc_->formulas[1] = record;
  doc_->formula_slot_count = 2;

  uint16_t index;
  ASSERT_EQ(store(code, &index), 1);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(record->use_count, 2);
  ASSERT_EQ(store(Code().num(5).end(), &index), 1);
  // Slot 0 is empty but is not used, so the new code goes to slot 2 and the table has to grow past
  // the two entries allocated above.
  EXPECT_EQ(index, 2);
}

TEST_F(FormulaTableTest, AFullTableRefusesNewCodeButStillShares) {
  uint16_t index;
  for (unsigned i = 0; i < FORMULA_SLOTS_MAX; i++) {
    // Every number makes different code, so nothing is shared and code i lands in slot i.
    ASSERT_EQ(store(Code().num(i).end(), &index), 1) << i;
  }
  EXPECT_EQ(doc_->formula_slot_count, FORMULA_SLOTS_MAX);
  EXPECT_EQ(index, FORMULA_SLOTS_MAX - 1);
  EXPECT_EQ(store(Code().num(-1).end(), &index), 0);
  EXPECT_EQ(pending_error.pending_code, 21);
  ASSERT_EQ(store(Code().num(77).end(), &index), 1);
  EXPECT_EQ(index, 77);
  formula_release(doc_, 0, 100);
  // The code refused above now fits, because releasing the only use of slot 100 left a free slot.
  ASSERT_EQ(store(Code().num(-1).end(), &index), 1);
  EXPECT_EQ(index, 100);
}

TEST_F(FormulaTableTest, CodeAndFlagsOfUnknownIndexes) {
  // Starts at 99 to show that a failed lookup sets the length to 0.
  size_t length = 99;
  EXPECT_EQ(doc_formula_code(doc_, 0, &length), nullptr);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(doc_formula_code(nullptr, 0, &length), nullptr);
  EXPECT_EQ(doc_formula_flags(doc_, 5), 0);
  uint16_t index;
  Bytes code = Code().num(2).end();
  ASSERT_EQ(store(code, &index, FORMULA_FLAG_VOLATILE), 1);
  const uint8_t *stored = doc_formula_code(doc_, index, &length);
  ASSERT_EQ(length, code.size());
  EXPECT_EQ(Bytes(stored, stored + length), code);
  EXPECT_EQ(formula_record(doc_, index + 1), nullptr);
}

TEST_F(FormulaTableTest, FreeingTheTableLeavesNothing) {
  uint16_t index;
  // Only ten different codes occur, so ten records hold four uses each. Freeing the table drops
  // them all without waiting for the 40 releases.
  for (int i = 0; i < 40; i++) ASSERT_EQ(store(Code().num(i % 10).end(), &index), 1);
  formula_table_free(doc_);
  EXPECT_EQ(doc_->formulas, nullptr);
  EXPECT_EQ(doc_->formula_deps, nullptr);
  EXPECT_EQ(doc_->formula_index, nullptr);
  EXPECT_EQ(doc_->formula_slot_count, 0);
  EXPECT_EQ(doc_->formula_cell_count, 0);
  // The table works again afterwards.
  ASSERT_EQ(store(Code().num(1).end(), &index), 1);
  // A new table starts at slot 0 again; the rule against reusing slot 0 holds only within one
  // table's life.
  EXPECT_EQ(index, 0);
}

}  // namespace
