/*
 * Tests walks over list arguments, and the joiners and collectors that take such lists. A test
 * stores cells, builds a block with list(), and either lets walk() turn every step into a text or
 * drives an ArgIterator by hand. The order is arg_iter_begin, then arg_iter_next until it gives 0,
 * with getters on the current item in between, and arg_iter_end last. The cursor is compared with
 * the block's end only after that final call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formula/tests/fn_fixture.h"
#include "formula/tests/interrupt_standin.h"
#include "foundation/memory.h"
#include "script/args.h"
#include "script/tests/arg_test_util.h"

namespace {

// Walks over list arguments on the test document "Book".
class ArgIterTest : public FunctionTest {
 protected:
  // A list of the given items (each a ArgBlock of one item).
  static ArgBlock list(const std::vector<ArgBlock> &items) {
    ArgBlock b;
    for (size_t i = 0; i < items.size(); i++) {
      // The first item is preceded by the item count, each later one by 1, and a 0 closes the
      // list. Three items become 3, item, 1, item, 1, item, 0, and an empty list is the single 0.
      // The count is cut to a byte, so 256 items would start with the end marker.
      b.raw({static_cast<uint8_t>(i == 0 ? items.size() : 1)});
      b.bytes.insert(b.bytes.end(), items[i].bytes.begin(), items[i].bytes.end());
    }
    b.raw({0});
    return b;
  }

  // The texts of every step of a walk ("-" for a step without an item).
  std::vector<std::string> walk(const ArgBlock &block, int keep_references = 0,
                                int skip_empty = 1) {
    std::vector<std::string> seen;
    const uint8_t *cursor = block.data();
    ArgIterator it;
    arg_iter_begin(&cursor, &it, keep_references);
    // Set after arg_iter_begin, which prepares the iterator, and before the first step, so that it
    // holds for the whole walk.
    it.skip_empty = static_cast<int16_t>(skip_empty);
    // A step counts even when its item cannot be read; then arg_iter_text gives 0 and the step is
    // noted as "-".
    while (arg_iter_next(&it)) {
      LenString text[PSTR_MAX_LEN + 2];
      seen.push_back(arg_iter_text(&it, text) ? from_pstr(text) : "-");
    }
    arg_iter_end(&it);
    EXPECT_EQ(cursor, block.end()) << "the walk ends after the end marker";
    return seen;
  }

  void fill_a1_b2() {
    number_cell(0, 0, 0, 1);  // A1
    number_cell(0, 1, 0, 3);  // A2
    number_cell(0, 1, 1, 4);  // B2; B1 stays empty
  }
};

using Texts = std::vector<std::string>;

TEST_F(ArgIterTest, LiteralItemsInOrder) {
  // Joining "a" and "b" builds a text while the expression runs; the heap mark must be back where
  // it was after the walk.
  const uint32_t heap = vm_string_heap.used;
  EXPECT_EQ(walk(list({ArgBlock().raw({0x85}), ArgBlock().text("x"), ArgBlock().number(2.5),
                       ArgBlock().expr("\"a\"&\"b\"")})),
            (Texts{"5", "x", "2.5", "ab"}));
  EXPECT_EQ(vm_string_heap.used, heap) << "texts are copied out of the heap";
  EXPECT_EQ(walk(list({})), Texts{});
}

TEST_F(ArgIterTest, RangesWalkCellByCellSkippingEmptyCells) {
  fill_a1_b2();
  // Cells come row by row: A1, B1, A2, B2. With skipping off, the empty B1 appears as "0".
  const ArgBlock b = list({ArgBlock().expr("A1..B2", true)});
  EXPECT_EQ(walk(b), (Texts{"1", "3", "4"}));
  EXPECT_EQ(walk(b, 0, 0), (Texts{"1", "0", "3", "4"}));
  // Kept whole when asked.
  const uint8_t *cursor = b.data();
  // With references kept, the whole range is a single step, and the second call already gives 0.
  // Rows and columns count from 0, so B2 is row 1, column 1.
  ArgIterator it;
  arg_iter_begin(&cursor, &it, 1);
  ASSERT_EQ(arg_iter_next(&it), 1);
  RangeRef r;
  ASSERT_EQ(arg_iter_range(&it, &r), 1);
  EXPECT_EQ(r.last_row, 1);
  EXPECT_EQ(r.last_column, 1);
  EXPECT_EQ(arg_iter_next(&it), 0);
  arg_iter_end(&it);
}

TEST_F(ArgIterTest, SheetsMoveFastest) {
  // The arguments are sheet, row, column and value. A1 is visited on both sheets before the walk
  // moves on, giving 1, 2, then 3, 4 for A2; B2 holds only the text on the second sheet.
  number_cell(0, 0, 0, 1);
  number_cell(1, 0, 0, 2);
  number_cell(0, 1, 0, 3);
  number_cell(1, 1, 0, 4);
  text_cell(1, 1, 1, "t");
  EXPECT_EQ(walk(list({ArgBlock().expr("Sheet1!A1..Sheet2!B2", true)})),
            (Texts{"1", "2", "3", "4", "t"}));
}

TEST_F(ArgIterTest, RowsPastTheLastStoredCellAreSkippedWhole) {
  // Only A1 and F3 are filled, so rows 4 to 9 have nothing to give. The 7 after the range shows
  // that the walk still reaches the next list item.
  number_cell(0, 0, 0, 1);
  number_cell(0, 2, 5, 2);
  EXPECT_EQ(walk(list({ArgBlock().expr("A1..Z9", true), ArgBlock().raw({0x87})})),
            (Texts{"1", "2", "7"}));
}

TEST_F(ArgIterTest, ArraysWalkEveryElement) {
  // The expression's result is walked as an array, and there the empty B1 counts as an element
  // with the value 0, although walk() asks for empty cells to be skipped.
  fill_a1_b2();
  EXPECT_EQ(walk(list({ArgBlock().expr("indirect(\"A1..B2\")"), ArgBlock().raw({0x89})})),
            (Texts{"1", "0", "3", "4", "9"}));
}

TEST_F(ArgIterTest, AnUnreadableEntryGivesAStepWithoutAnItem) {
  // The division fails with code 9, yet the walk goes on to the item after it.
  EXPECT_EQ(walk(list({ArgBlock().raw({0x81}), ArgBlock().expr("1/0"), ArgBlock().raw({0x82})})),
            (Texts{"1", "-", "2"}));
  EXPECT_EQ(pending_error.pending_code, 9);
}

TEST_F(ArgIterTest, GettersCoerceTheItem) {
  const ArgBlock b =
      list({ArgBlock().text(" 12x"), ArgBlock().number(1e10), ArgBlock().text("B3..A1")});
  const uint8_t *cursor = b.data();
  ArgIterator it;
  arg_iter_begin(&cursor, &it, 0);
  ASSERT_EQ(arg_iter_next(&it), 1);
  int32_t n;
  EXPECT_EQ(arg_iter_int(&it, &n), 1);
  EXPECT_EQ(n, 12);
  ValueRecord v;
  LenString text[PSTR_MAX_LEN + 2];
  // Reading an item does not use it up: the text just read as the number 12 is still there in full
  // for the next getter.
  EXPECT_EQ(arg_iter_value(&it, &v, text), 1);
  EXPECT_EQ(from_pstr(text), " 12x");
  ASSERT_EQ(arg_iter_next(&it), 1);
  int16_t n16;
  EXPECT_EQ(arg_iter_int16(&it, &n16), 1);
  EXPECT_EQ(n16, 32767);
  ASSERT_EQ(arg_iter_next(&it), 1);
  RangeRef r;
  ASSERT_EQ(arg_iter_range(&it, &r), 1);
  EXPECT_EQ(r.first_row, 0);
  EXPECT_EQ(r.last_row, 2);
  // A counter, not a switch, so each increment needs its decrement. While it is above 0, "B3..A1"
  // keeps row 2 as its first row.
  arg_range_order_suspended++;
  ASSERT_EQ(arg_iter_range(&it, &r), 1);
  arg_range_order_suspended--;
  EXPECT_EQ(r.first_row, 2) << "written order kept while ordering is suspended";
  SheetBounds bounds;
  EXPECT_EQ(arg_iter_current_sheet_range(&it, &bounds), 1);
  AnchoredRange anchored;
  ASSERT_EQ(arg_iter_range_ref(&it, &anchored), 1);
  EXPECT_EQ(anchored.fractions[FRACTION_FIRST_ROW], 0);
  EXPECT_EQ(arg_iter_next(&it), 0);
  // Once the walk is over, a getter fails and also sets its output to 0, so the old 12 does not
  // linger.
  EXPECT_EQ(arg_iter_int(&it, &n), 0) << "no item gives 0";
  EXPECT_EQ(n, 0);
  arg_iter_end(&it);
}

TEST_F(ArgIterTest, AnInterruptEndsTheWalk) {
  // With the flag raised before the first step, neither of the two items is delivered.
  InterruptStandIn interrupt;
  InterruptStandIn::flag = 1;
  const ArgBlock b = list({ArgBlock().raw({0x81}), ArgBlock().raw({0x82})});
  const uint8_t *cursor = b.data();
  ArgIterator it;
  arg_iter_begin(&cursor, &it, 0);
  EXPECT_EQ(arg_iter_next(&it), 0);
  arg_iter_end(&it);
}

TEST_F(ArgIterTest, JoinedTextsSkipEmptyItems) {
  const ArgBlock b = list({ArgBlock().text("a"), ArgBlock().text(""), ArgBlock().text("b")});
  // Mode 0 adds nothing, mode 1 a space and mode 2 a carriage return after each text, the last
  // included. The empty text adds no separator either, so mode 1 gives "a b " with one space in
  // the middle. The length leaves out the terminating zero, and the caller frees the buffer.
  for (int mode : {0, 1, 2}) {
    const uint8_t *cursor = b.data();
    char *joined = nullptr;
    long length = -1;
    ASSERT_EQ(arg_join_texts(&cursor, &joined, &length, mode), 1);
    const std::string expected[] = {"ab", "a b ", "a\rb\r"};
    EXPECT_EQ(std::string(joined), expected[mode]);
    EXPECT_EQ(length, static_cast<long>(expected[mode].size()));
    EXPECT_EQ(cursor, b.end());
    mem_free_and_null(&joined);
  }
  const ArgBlock none = list({});
  const uint8_t *cursor = none.data();
  char *joined = nullptr;
  long length = -1;
  // An empty list still yields an allocated empty string, not a null pointer.
  ASSERT_EQ(arg_join_texts(&cursor, &joined, &length, 2), 1);
  EXPECT_EQ(std::string(joined), "");
  EXPECT_EQ(length, 0);
  mem_free_and_null(&joined);
}

TEST_F(ArgIterTest, CollectorsGatherEveryItem) {
  fill_a1_b2();
  const ArgBlock b = list({ArgBlock().expr("A1..B2", true), ArgBlock().text("7x")});
  const uint8_t *cursor = b.data();
  int32_t *ints = nullptr;
  int count = -1;
  ASSERT_EQ(arg_collect_ints(&cursor, &ints, &count), 1);
  EXPECT_EQ(cursor, b.end());
  ASSERT_EQ(count, 4);
  // A1, A2 and B2 give 1 + 3 + 4; the empty B1 is left out, which makes the count 4 with the
  // text's 7.
  EXPECT_EQ(ints[0] + ints[1] + ints[2], 8);
  EXPECT_EQ(ints[3], 7);
  mem_free_and_null(&ints);

  // The first collector moved the cursor to the end, so it is set back for the second.
  cursor = b.data();
  LenString **texts = nullptr;
  ASSERT_EQ(arg_collect_strings(&cursor, &texts, &count), 1);
  ASSERT_EQ(count, 4);
  EXPECT_EQ(from_pstr(texts[3]), "7x");
  free_pointer_array(reinterpret_cast<void ***>(&texts), count);
  EXPECT_EQ(texts, nullptr);

  const ArgBlock none = list({});
  cursor = none.data();
  // ints is already null from the free above; an empty list must leave it so.
  ASSERT_EQ(arg_collect_ints(&cursor, &ints, &count), 1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(ints, nullptr);
}

TEST_F(ArgIterTest, NoFrontWindowCollectsNoSelection) {
  // Without a front window there is nothing to gather, and freeing must cope with that as well.
  EXPECT_EQ(sel_collect_ranges(), 0);
  EXPECT_EQ(sel_next_range(), nullptr);
  sel_free_ranges();
}

}  // namespace
