// The page-239 functions of the current document, its sheets and names and
// of references, called through their handlers on the fixture's "Book".
#include <gtest/gtest.h>

#include <string>

#include "formula/bytecode.h"
#include "formula/extended_dispatch.h"
#include "formula/fn_system.h"
#include "formula/function_table.h"
#include "formula/tests/fn_fixture.h"
#include "foundation/memory.h"
#include "foundation/tests/pstr_util.h"
#include "sheet/links.h"
#include "sheet/names.h"
#include "sheet/sort_command.h"

namespace {

// The rows of document_function_list are keyed by full opcode, so the page-relative id needs the
// base added before handler_of can find it.
int op(int id) { return OP_PAGE239_BASE + id; }

class DocumentFunctionTest : public FnCallTest {
 protected:
  // Set count_byte for functions with a variable number of arguments, such as 179; otherwise the
  // handler sees no count.
  std::string fn(int id, std::vector<Maker> args = {}, bool count_byte = false) {
    return call(document_function_list, op(id), std::move(args), count_byte);
  }
  // A one-cell reference: a range whose two corners are the same, 0-based.
  Maker cell(int row, int column, int sheet = 0) { return range(row, column, row, column, sheet); }
};

TEST_F(DocumentFunctionTest, StoredRangesAreTextAndAnUnsetOneIsTheFirstCell) {
  // BOUNDS_UNSET in the first field is what marks the range as unset; the zeros after it are not
  // read as a range of their own.
  book_->stored_ranges[4] = {BOUNDS_UNSET, 0, 0, 0};  // 81: may be unset
  // The fields are first row, last row, first column, last column, 0-based: rows 1 to 3 and
  // columns 0 to 2 are A2..C4.
  book_->stored_ranges[SORT_RANGE_SLOT] = {1, 3, 0, 2};
  book_->print_area = {0, 9, 1, 1};
  EXPECT_EQ(fn(81), "text A1");
  EXPECT_EQ(fn(77), "text A2..C4");
  EXPECT_EQ(fn(83), "text B1..B10");
  book_->reference_style = REF_STYLE_R1C1;
  EXPECT_EQ(fn(81), "text R1C1");
  // Without a current document the answer is error 13. TearDown frees the document through book_,
  // so clearing this pointer loses nothing.
  current_document = nullptr;
  EXPECT_EQ(fn(81), "error 13");
}

TEST_F(DocumentFunctionTest, NamesByNumberCountAndReference) {
  // Names are numbered from 1 in the order they are defined, not by alphabet: Total is 1 although
  // Corner sorts before it.
  ASSERT_EQ(name_define(pstr_temp("Total"), pstr_temp("A1..B2")), 1);
  ASSERT_EQ(name_define(pstr_temp("Corner"), pstr_temp("Sheet2!C3")), 1);
  EXPECT_EQ(fn(105), "2");
  EXPECT_EQ(fn(88, {num(1)}), "text Total");
  EXPECT_EQ(fn(88, {num(0)}), "error 12");
  EXPECT_EQ(fn(88, {num(3)}), "error 12");
  EXPECT_EQ(fn(88, {err(7)}), "error 7");
  // The lookup ignores case, so "corner" finds Corner; an unknown name gives error 14.
  EXPECT_EQ(fn(137, {text("corner")}), "tag 3");
  EXPECT_EQ(fn(137, {text("nothing")}), "error 14");
  EXPECT_EQ(fn(203, {num(2)}), "1");
  EXPECT_EQ(fn(203, {text("Sheet1")}), "1");
  EXPECT_EQ(fn(203, {text("Sheet9")}), "error 12");
  EXPECT_EQ(fn(204, {num(3)}), "error 12");
  // A deleted name leaves its slot: the empty text.
  mem_free_and_null(&book_->names[0]);
  // Number 1 is still valid after the deletion, so the other names keep their numbers; error 12 is
  // for numbers outside the table.
  EXPECT_EQ(fn(88, {num(1)}), "text ");
}

TEST_F(DocumentFunctionTest, PartsOfAReference) {
  struct Case {
    int id;
    int selector;
    const char *want;
  };
  // The range passed below is B3..D6. Selectors 1 to 4 of function 151 give its first column 2,
  // first row 3, last column 4 and last row 6, all 1-based; an unknown selector gives error 16.
  const Case cases[] = {
      {151, 1, "2"},         {151, 2, "3"},           {151, 3, "4"},        {151, 4, "6"},
      {151, 0, "text Book"}, {151, 5, "text Sheet1"}, {151, 7, "error 16"}, {152, 1, "0"},
      {152, 3, "255"},       {152, 0, "error 16"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(fn(c.id, {range(2, 1, 5, 3), num(c.selector)}), c.want) << c.id << " " << c.selector;
  }
  EXPECT_EQ(fn(151, {num(4), num(1)}), "error 23");
  EXPECT_EQ(fn(151, {cell(0, 0), err(9)}), "error 9");
}

TEST_F(DocumentFunctionTest, ReferenceTextFromNumbers) {
  struct Case {
    Maker sheet;
    double column, row;
    const char *want;
  };
  const std::string long_name(33, 's');
  // The arguments are sheet, column, row, so 3 and 2 make C2, and an empty sheet leaves out the
  // prefix. Sheet number 3 is a possible number that Book does not have (16), while 0 is no sheet
  // number at all (12).
  const Case cases[] = {
      {empty(), 3, 2, "text C2"},          {text("Sheet2"), 1, 1, "text Sheet2!A1"},
      {empty(), 1, 0, "error 12"},         {empty(), 0, 1, "error 12"},
      {text(long_name), 1, 1, "error 12"}, {num(3), 1, 1, "error 16"},
      {num(0), 1, 1, "error 12"},          {err(5), 1, 1, "error 5"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(fn(178, {c.sheet, num(c.column), num(c.row)}), c.want) << c.want;
  }
  // Each bound and one past it: the last row and column, the last sheet
  // number, the longest sheet name.
  const std::string longest(32, 's'), longest_ref = "text " + longest + "!A1";
  // Case keeps a bare pointer, so longest_ref has to be a named string that outlives the loop
  // below.
  const Case bounds[] = {
      {empty(), 1, 32768, "text A32768"}, {empty(), 1, 32769, "error 12"},
      {empty(), 32769, 1, "error 12"},    {num(32767), 1, 1, "error 16"},
      {num(32768), 1, 1, "error 12"},     {text(longest), 1, 1, longest_ref.c_str()},
  };
  for (const Case &c : bounds) {
    EXPECT_EQ(fn(178, {c.sheet, num(c.column), num(c.row)}), c.want) << c.column << "," << c.row;
  }
  // Two groups of sheet, column and row, six arguments in all, give the corners A1 and B3.
  EXPECT_EQ(fn(179, {empty(), num(1), num(1), empty(), num(2), num(3)}, true), "text A1..B3");
  EXPECT_EQ(fn(179, {empty(), num(1), num(0), empty(), num(2), num(-1)}, true), "error 12");
}

// Either side may be a reference or its text, and the whole extent has to match: A1 is not A1..B1.
// Text that does not parse gives 64, a number 23.
TEST_F(DocumentFunctionTest, SameRangeTakesReferencesAndReferenceText) {
  EXPECT_EQ(fn(191, {text("A1"), cell(0, 0)}), "1");
  EXPECT_EQ(fn(191, {cell(0, 0), text("A1..B1")}), "0");
  EXPECT_EQ(fn(191, {text("zz zz"), cell(0, 0)}), "error 64");
  EXPECT_EQ(fn(191, {cell(0, 0), num(4)}), "error 23");
}

TEST_F(DocumentFunctionTest, SheetsTheirNamesAndCounts) {
  number_cell(1, 0, 0, 1);
  number_cell(1, 4, 2, 2);
  EXPECT_EQ(fn(171), "2");
  // A sheet is found by 1-based number or by name regardless of case; an empty argument gives 0
  // instead of an error.
  EXPECT_EQ(fn(160, {num(2)}), "2");
  EXPECT_EQ(fn(160, {text("sheet2")}), "2");
  EXPECT_EQ(fn(160, {empty()}), "0");
  EXPECT_EQ(fn(160, {num(3)}), "error 12");
  EXPECT_EQ(fn(170), "tag 6");
  EXPECT_EQ(fn(176, {[this] { return ref(book_, 0, 1, 0, 0, 0, 0); }}), "2");
  EXPECT_EQ(fn(177, {cell(0, 0, 1)}), "text Sheet2");
  EXPECT_EQ(fn(116, {cell(0, 0)}), "text Book");
}

TEST_F(DocumentFunctionTest, KeyTableIsTheKeyCellsAndValues) {
  book_->stored_ranges[SORT_RANGE_SLOT] = {1, 5, 1, 3};
  book_->sort_keys = static_cast<int16_t *>(mem_alloc_zero(4 * sizeof(int16_t)));
  // Two numbers per key: an offset into the sort range and a value. The range starts at B2, so the
  // second key, offset 2, is cell B4 with value 0.
  const int16_t keys[] = {0, 1, 2, 0};
  std::copy(keys, keys + 4, book_->sort_keys);
  book_->sort_key_count = 2;
  book_->sort_orientation = 0;
  EXPECT_EQ(fn(106), "2");
  // Uses run_handler because the array has to stay alive while its elements are read; val_clear at
  // the end gives it up.
  ValueRecord *v =
      run_handler(FnCallTest::handler_of(document_function_list, op(107)), op(107), {}, false);
  ASSERT_EQ(v->tag, VAL_ARRAY);
  const uint16_t second[2] = {1, 0};
  ValueRecord element{};
  ASSERT_EQ(val_array_get(v, second, &element), 1);
  EXPECT_EQ(from_pstr(val_owned_text(&element)), "B4");
  const uint16_t value[2] = {1, 1};
  ASSERT_EQ(val_array_get(v, value, &element), 1);
  EXPECT_EQ(element.number, 0);
  val_clear(v);
}

TEST_F(DocumentFunctionTest, ASelfLinkingDocumentIsListedOnce) {
  // Book links to itself, so it could turn up both as the current document and as a link target;
  // the list must still have one entry.
  ASSERT_EQ(doc_find_or_add_link(book_, pstr_temp("Book")), 1);
  doc_resolve_links();
  ValueRecord *v =
      run_handler(FnCallTest::handler_of(document_function_list, op(0)), op(0), {}, false);
  ASSERT_EQ(v->tag, VAL_ARRAY);
  EXPECT_EQ(v->array.extent[0], 1);
  val_clear(v);
}

TEST_F(DocumentFunctionTest, AFailingBracketedCallLeavesTheRegistersAsTheyWere) {
  const uint8_t code[] = {OP_END};
  // Gives vm_pc a known place to compare with. Looking up the text must leave vm_pc and vm_sp as
  // they were even when it fails, since the interpreter carries on from them.
  vm_pc = code;
  ValueRecord *sp = vm_sp;
  EXPECT_EQ(fn(137, {text("nothing")}), "error 14");
  EXPECT_EQ(fn(191, {text("zz zz"), text("A1")}), "error 64");
  EXPECT_EQ(vm_sp, sp);
  EXPECT_EQ(vm_pc, code);
}

TEST_F(DocumentFunctionTest, AVacantIdPopsItsCountedArgumentsIntoOneError35) {
  ValueRecord *top = vm_sp;
  for (double x : {1.0, 2.0}) {
    top = vstack_push(top);
    *top = number(x);
  }
  // The id comes low byte first (63, 0), followed by the argument count 2. All three bytes must be
  // consumed and both arguments replaced by one result.
  const uint8_t code[] = {63, 0, 2};
  const uint8_t *cursor = code;
  ValueRecord *result = dispatch_extended_function(top, &cursor);
  EXPECT_EQ(result, vm_sp + 1);
  EXPECT_EQ(cursor, code + 3);
  EXPECT_EQ(show(*result), "error 35");
  // Id 0x7fff with no count byte after it: nothing is popped, and error 35 goes into a new slot
  // above vm_sp.
  const uint8_t beyond[] = {0xff, 0x7f};
  cursor = beyond;
  result = dispatch_extended_function(vm_sp, &cursor);
  EXPECT_EQ(result, vm_sp + 1);
  EXPECT_EQ(show(*result), "error 35");
  EXPECT_FALSE(extended_id_available(173));
  EXPECT_TRUE(extended_id_available(0));
}

}  // namespace
