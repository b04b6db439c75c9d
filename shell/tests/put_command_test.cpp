// The put command: a value over a range, an array spread over a range
// (repeated or cut to its size), texts entered, old content given back,
// protection, and the command read through its argument decoders.
#include "script/put_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/tests/pstr_util.h"
#include "foundation/value.h"
#include "script/args.h"
#include "sheet/cell_entry.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/formula_table.h"
#include "sheet/listeners.h"
#include "sheet/oprec.h"
#include "sheet/put_command.h"
#include "sheet/range_walk.h"
#include "sheet/sheets.h"
#include "sheet/tests/model_fixture.h"
#include "shell/event_loop.h"

namespace {

// The argument decoders as a test double: they hand out the value and the
// range a test set up, and note the evaluation depth they ran at.
struct FakeArguments {
  ValueRecord value;
  std::string text;
  RangeRef range;
  int depth_seen;
};
FakeArguments fake;

int fake_as_value(const unsigned char **cursor, ValueRecord *out, LenString *text) {
  fake.depth_seen = arg_eval_depth;
  *out = fake.value;
  to_pstr(fake.text, text);
  (*cursor)++;
  return 1;
}
int fake_as_range(const unsigned char **cursor, RangeRef *out) {
  *out = fake.range;
  (*cursor)++;
  return 1;
}
const PutArgReaders kFakeReaders = {fake_as_value, fake_as_range};

class PutCommandTest : public BuiltCommandsTest {
 protected:
  void SetUp() override {
    saved_handles_ = value_handle_live_count();
    pending_error = PendingError{};
    ASSERT_EQ(new_test_document("Book", 2, &doc_), 1);
    current_document = doc_;
    current_sheet = 0;
    current_row = current_column = 1000;
  }

  void TearDown() override {
    entry_release_held(nullptr);
    list_free_all(&operation_record.saved_selection);
    operation_record = OperationRecord{};
    doc_free(doc_, 1);
    EXPECT_EQ(value_handle_live_count(), saved_handles_);
    pending_error = PendingError{};
    interrupt_flag = 0;
  }

  RangeRef range(int first_row, int last_row, int first_column, int last_column) const {
    RangeRef r{};
    r.first_row = static_cast<int16_t>(first_row);
    r.last_row = static_cast<int16_t>(last_row);
    r.first_column = static_cast<int16_t>(first_column);
    r.last_column = static_cast<int16_t>(last_column);
    r.document = doc_;
    r.first_sheet = r.last_sheet = 0;
    return r;
  }

  // An owned array of numbers 0, 1, 2 ... in row order.
  static ValueRecord number_array(std::vector<uint16_t> extents) {
    ValueRecord a{};
    EXPECT_EQ(val_make_array(&a, static_cast<int>(extents.size()), extents.data()), 1);
    uint16_t rows = extents[0], columns = extents.size() > 1 ? extents[1] : 1;
    for (uint16_t r = 0; r < rows; r++) {
      for (uint16_t c = 0; c < columns; c++) {
        uint16_t subs[3] = {r, c, 0};
        double n = r * columns + c;
        EXPECT_EQ(val_array_set_number(&a, subs, &n), 1);
      }
    }
    return a;
  }

  // What a cell shows: its number, its text, "empty", or "blank".
  std::string at(int row, int column, int sheet = 0) {
    cell_lookup(doc_, sheet, row, column);
    const CellImage &c = cell_lookup_state.image;
    switch (cell_kind(c.state)) {
      case CELL_NUMBER:
        return std::to_string(static_cast<int>(c.value.number));
      case CELL_SHORT_TEXT:
      case CELL_LONG_TEXT:
        return from_pstr(cell_image_text(&c));
      case CELL_ERROR:
        return "#" + std::to_string(c.value.error);
      case CELL_BLANK:
        return "blank";
      default:
        return c.state == 0 ? "empty" : "?";
    }
  }
  std::string row_text(int row, int first_column, int last_column) {
    std::string s;
    for (int c = first_column; c <= last_column; c++)
      s += (c > first_column ? " " : "") + at(row, c);
    return s;
  }

  WorksheetDocument *doc_ = nullptr;

 private:
  DocumentStateGuard saved_cell_;
  size_t saved_handles_ = 0;
};

TEST_F(PutCommandTest, CommandPutsANumberIntoEveryCellOfTheRange) {
  fake = FakeArguments{};
  fake.value.number = 4;
  fake.range = range(2, 1, 3, 1);  // rows in reverse: the command orders them
  doc_->sheet_index[0].untouched = 1;
  const int16_t changes = doc_->change_counter;
  const unsigned char args[4] = {};
  ASSERT_EQ(exec_put_command_with(args, &kFakeReaders), 1);
  EXPECT_EQ(fake.depth_seen, 1);
  EXPECT_EQ(arg_eval_depth, 0);
  EXPECT_EQ(row_text(1, 1, 3), "4 4 4");
  EXPECT_EQ(row_text(2, 1, 3), "4 4 4");
  EXPECT_EQ(doc_->cell_count, 6);
  EXPECT_EQ(doc_->modified, 1);
  EXPECT_EQ(doc_->change_counter, changes + 1);
  EXPECT_EQ(doc_->sheet_index[0].untouched, 0);
}

TEST_F(PutCommandTest, CommandPutsATextAndAnArray) {
  fake = FakeArguments{};
  fake.value.tag = VAL_HEAP_TEXT;
  fake.text = "a text of some length";
  fake.range = range(0, 0, 0, 1);
  const unsigned char args[4] = {};
  ASSERT_EQ(exec_put_command_with(args, &kFakeReaders), 1);
  EXPECT_EQ(row_text(0, 0, 1), "a text of some length a text of some length");

  fake.value = number_array({3});
  fake.range = range(1, 1, 0, 6);
  ASSERT_EQ(exec_put_command_with(args, &kFakeReaders), 1);  // the array repeats
  EXPECT_EQ(row_text(1, 0, 6), "0 1 2 0 1 2 0");
}

TEST_F(PutCommandTest, OneDimensionalArrayAlongARow) {
  ValueRecord a = number_array({3});
  RangeRef r = range(0, 0, 1, 7);
  const int16_t changes = doc_->change_counter;
  ASSERT_EQ(put_value_in_range(&a, &r, 1, nullptr), 1);
  EXPECT_EQ(row_text(0, 0, 8), "empty 0 1 2 0 1 2 0 empty");
  EXPECT_EQ(doc_->change_counter, changes + 1);  // one change for the whole put

  a = number_array({3});
  r = range(1, 1, 1, 7);
  ASSERT_EQ(put_value_in_range(&a, &r, 0, nullptr), 1);  // cut to the array
  EXPECT_EQ(row_text(1, 0, 8), "empty 0 1 2 empty empty empty empty empty");
  EXPECT_EQ(doc_->cell_count, 10);
}

TEST_F(PutCommandTest, OneDimensionalArrayDownAColumnRepeatsAcross) {
  ValueRecord a = number_array({3});
  RangeRef r = range(0, 3, 0, 1);
  ASSERT_EQ(put_value_in_range(&a, &r, 1, nullptr), 1);
  EXPECT_EQ(row_text(0, 0, 1), "0 0");
  EXPECT_EQ(row_text(1, 0, 1), "1 1");
  EXPECT_EQ(row_text(2, 0, 1), "2 2");
  EXPECT_EQ(row_text(3, 0, 1), "0 0");
}

TEST_F(PutCommandTest, TwoDimensionalArrays) {
  ValueRecord a = number_array({2, 3});
  RangeRef one = range(1, 1, 1, 1);  // a single cell stretches to the array
  ASSERT_EQ(put_value_in_range(&a, &one, 1, nullptr), 1);
  EXPECT_EQ(row_text(1, 1, 4), "0 1 2 empty");
  EXPECT_EQ(row_text(2, 1, 4), "3 4 5 empty");
  EXPECT_EQ(row_text(3, 1, 4), "empty empty empty empty");

  a = number_array({2, 2});
  RangeRef wide = range(5, 7, 0, 4);
  ASSERT_EQ(put_value_in_range(&a, &wide, 1, nullptr), 1);
  EXPECT_EQ(row_text(5, 0, 4), "0 1 0 1 0");
  EXPECT_EQ(row_text(6, 0, 4), "2 3 2 3 2");
  EXPECT_EQ(row_text(7, 0, 4), "0 1 0 1 0");

  a = number_array({2, 2});
  RangeRef cut = range(10, 12, 0, 4);
  ASSERT_EQ(put_value_in_range(&a, &cut, 0, nullptr), 1);
  EXPECT_EQ(row_text(10, 0, 2), "0 1 empty");
  EXPECT_EQ(row_text(11, 0, 2), "2 3 empty");
  EXPECT_EQ(row_text(12, 0, 2), "empty empty empty");
}

TEST_F(PutCommandTest, ArrayElementsReplaceOldContent) {
  // Old content of every kind: a long text, a formula, a blank with a format.
  LenString text[257];
  CellImage t{};
  ASSERT_EQ(store_cell(doc_, 0, 0, 0, to_pstr("a long old text", text), &t, STORE_TEXT, 0), 1);
  EntryRequest formula{range(0, 0, 1, 1), nullptr, nullptr, "=1+2"};
  ASSERT_EQ(enter_cell(&formula), 1);
  EXPECT_EQ(doc_->formula_cell_count, 1);

  ValueRecord a{};
  const uint16_t extents[1] = {4};
  ASSERT_EQ(val_make_array(&a, 1, extents), 1);
  uint16_t subs[3] = {};
  double n = 9;
  ASSERT_EQ(val_array_set_number(&a, subs, &n), 1);
  subs[0] = 1;
  ASSERT_EQ(val_array_set_string(&a, subs, to_pstr("a new long text", text)), 1);
  subs[0] = 2;
  ValueRecord error{};
  error.tag = VAL_ERROR;
  error.error = 7;
  ASSERT_EQ(val_array_set(&a, subs, &error), 1);
  // An empty element leaves a blank (a never-stored one reads as a zero).
  subs[0] = 3;
  ValueRecord empty{};
  empty.tag = VAL_EMPTY;
  ASSERT_EQ(val_array_set(&a, subs, &empty), 1);
  ASSERT_EQ(store_cell(doc_, 0, 0, 3, to_pstr("x", text), &t, STORE_TEXT, 0), 1);

  RangeRef r = range(0, 0, 0, 3);
  ASSERT_EQ(put_value_in_range(&a, &r, 1, nullptr), 1);
  EXPECT_EQ(row_text(0, 0, 3), "9 a new long text #7 blank");
  EXPECT_EQ(doc_->formula_cell_count, 0);
  EXPECT_EQ(doc_->cell_count, 4);
}

TEST_F(PutCommandTest, EmptyDimensionPutsNothing) {
  ValueRecord a{};
  const uint16_t extents[2] = {2, 0};
  ASSERT_EQ(val_make_array(&a, 2, extents), 1);
  RangeRef r = range(0, 1, 0, 1);
  EXPECT_EQ(put_value_in_range(&a, &r, 1, nullptr), 0);
  EXPECT_EQ(doc_->cell_count, 0);
  EXPECT_EQ(doc_->modified, 0);
}

TEST_F(PutCommandTest, LockedCellsInTheRangeStopThePut) {
  CellImage locked{};
  locked.state = CELL_LOCKED;
  locked.value.number = 1;
  ASSERT_EQ(store_cell(doc_, 0, 1, 1, nullptr, &locked, STORE_NUMBER, 0), 1);
  doc_->protection = 1;
  ValueRecord a = number_array({2});
  RangeRef r = range(0, 1, 0, 2);
  EXPECT_EQ(put_value_in_range(&a, &r, 1, nullptr), 0);
  EXPECT_EQ(pending_error.pending_code, MSG_LOCKED_CELLS);
  EXPECT_EQ(row_text(0, 0, 2), "empty empty empty");
  EXPECT_EQ(row_text(1, 0, 2), "empty 1 empty");
  EXPECT_EQ(doc_->modified, 0);
}

TEST_F(PutCommandTest, ArrayPastTheLastRowIsRefused) {
  ValueRecord a = number_array({3});
  RangeRef r = range(0x7ffe, 0x7ffe, 0, 0);
  EXPECT_EQ(put_value_in_range(&a, &r, 1, nullptr), 0);
  EXPECT_EQ(pending_error.pending_code, 1004);
  EXPECT_EQ(doc_->cell_count, 0);
}

// A put into every cell of a whole sheet cannot fit in memory: error 21
// before any cell of the range is made.
TEST_F(PutCommandTest, AWholeSheetPutIsRefusedBeforeItStores) {
  RangeRef sheet = range(0, 0x7fff, 0, 0x7fff);
  ValueRecord one{};
  one.number = 1;
  EXPECT_EQ(put_value_in_range(&one, &sheet, 1, nullptr), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_OUT_OF_MEMORY);
  EXPECT_EQ(doc_->cell_count, 1);  // the entered first cell only
  EXPECT_EQ(row_text(0, 0, 2), "1 empty empty");
  EXPECT_EQ(row_text(1, 0, 0), "empty");

  pending_error = PendingError{};
  ValueRecord a = number_array({2, 2});
  EXPECT_EQ(put_value_in_range(&a, &sheet, 1, nullptr), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_OUT_OF_MEMORY);
  EXPECT_EQ(row_text(1, 0, 1), "empty empty");
  EXPECT_EQ(doc_->sheets[0].last_row, 0);  // no rows were made for it
}

// Sets the interrupt flag when its cell is entered, as the interrupt key
// would during a long put.
int16_t interrupt_on_entry(int32_t, const ValueRecord *, void *) {
  interrupt_flag = 1;
  return 1;  // the entry goes ahead
}

// An interrupt key stops a put after the row it was pressed in: the rows
// before stay put, the rest keeps its old content, the rows made for them
// are trimmed again and the counts agree with the cells.
TEST_F(PutCommandTest, AnInterruptStopsAPutAfterARow) {
  ValueRecord a{};
  const uint16_t extents[2] = {6, 2};
  ASSERT_EQ(val_make_array(&a, 2, extents), 1);
  for (uint16_t r = 0; r < 6; r++)
    for (uint16_t c = 0; c < 2; c++) {
      uint16_t subs[3] = {r, c, 0};
      ASSERT_EQ(
          val_array_set_string(&a, subs, pstr_temp("t" + std::to_string(r) + std::to_string(c))),
          1);
    }
  const int32_t listener = add_cell_listener(doc_, 0, 3, 1, interrupt_on_entry, nullptr);
  ASSERT_GE(listener, 0);
  RangeRef r = range(0, 9, 0, 1);
  EXPECT_EQ(put_value_in_range(&a, &r, 1, nullptr), 0);
  remove_cell_listener(listener);
  EXPECT_EQ(pending_error.pending_code, ERR_INTERRUPTED);
  EXPECT_EQ(doc_->modified, 1);
  EXPECT_EQ(row_text(3, 0, 1), "t30 t31");
  EXPECT_EQ(row_text(4, 0, 1), "empty empty");
  EXPECT_EQ(doc_->cell_count, 8);
  EXPECT_EQ(doc_->sheets[0].last_row, 3);

  // A single value: the first row is copied, then the copy stops.
  pending_error = PendingError{};
  doc_->modified = 0;
  interrupt_flag = 1;
  ValueRecord seven{};
  seven.number = 7;
  r = range(10, 19, 0, 2);
  EXPECT_EQ(put_value_in_range(&seven, &r, 1, nullptr), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_INTERRUPTED);
  EXPECT_EQ(row_text(10, 0, 2), "7 7 7");
  EXPECT_EQ(row_text(11, 0, 2), "empty empty empty");
  EXPECT_EQ(doc_->cell_count, 11);
  EXPECT_EQ(doc_->modified, 1);
}

}  // namespace
