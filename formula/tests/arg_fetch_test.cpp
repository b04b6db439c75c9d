/*
 * Checks how formula values are turned into C arguments and how C results are turned back into
 * values. The test class builds two small documents, points the current-cell globals at one of
 * them and puts the shared state back afterwards. Many tests walk a table of cases whose values
 * come from closures, so heap text, arrays and references are made when the case runs, after the
 * documents exist. The calls under test rewrite the records they are given and leave C values in
 * shared slots such as vm_num_args, so a case looks at the return value, the slot and what the
 * record has become.
 */
#include "formula/arg_fetch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "formula/bytecode.h"
#include "formula/cmdfile.h"
#include "formula/tests/fn_fixture.h"
#include "foundation/datetime.h"
#include "foundation/errors.h"
#include "foundation/tests/pstr_util.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/links.h"
#include "sheet/reference.h"
#include "sheet/sheets.h"

namespace {

// Two open documents. "Book" is current, on Sheet1 at C5, with the cells
//   Sheet1: A1 3, A2 "abc", A3 the not-available error, A4 error 9 (read
//           as error 5), B1 5;
//   Sheet2: A1 7.
// "Other" has Sheet1: A1 11.
class ArgFetchTest : public FunctionValuesTest {
 protected:
  // The heap mark is noted before anything else, so TearDown can drop whatever text a test leaves
  // on the string heap.
  void SetUp() override {
    heap_mark_ = vm_string_heap.used;
    pending_error = PendingError{};
    current_document = nullptr;
    other_ = make_document("Other", {"Sheet1"});
    book_ = make_document("Book", {"Sheet1", "Sheet2"});
    // Book heads the list and Other follows it, so a test that frees Other itself has to cut this
    // link as well.
    book_->next = other_;
    doc_list = book_;
    current_document = book_;
    current_sheet = 0;
    // Rows and columns count from 0, so row 4 and column 2 are C5.
    current_row = 4;
    current_column = 2;
    number_cell(book_, 0, 0, 0, 3);
    text_cell(book_, 0, 1, 0, "abc");
    // This code reads back as error -1: 0xFFFF taken as a signed 16-bit number. The 9 stored in
    // the next cell reads back as error 5, so a stored code and the error a formula sees can
    // differ.
    error_cell(book_, 0, 2, 0, 0xFFFF);
    error_cell(book_, 0, 3, 0, 9);
    number_cell(book_, 0, 0, 1, 5);
    number_cell(book_, 1, 0, 0, 7);
    number_cell(other_, 0, 0, 0, 11);
  }

  // Frees the documents first and restores the saved globals after, so current_document does not
  // stay pointed at a freed record. A test that closes Other itself sets other_ to null, which
  // keeps it from being freed twice here.
  void TearDown() override {
    doc_free(book_, 1);
    if (other_ != nullptr) doc_free(other_, 1);
    saved_cell_.restore();
    vm_string_heap.used = heap_mark_;
    string_heap_limit = STRING_HEAP_DEFAULT_LIMIT;
    pending_error = PendingError{};
  }

  // Values besides the fixture's

  static ValueRecord owned(const std::string &s) {
    // Holds a length byte, up to PSTR_MAX_LEN characters and a closing NUL. The buffer ends with
    // this function, so the returned value has to carry its own copy of the text.
    LenString buf[PSTR_MAX_LEN + 2];
    ValueRecord v = {};
    EXPECT_EQ(val_set_text_copy(&v, to_pstr(s, buf)), 1);
    return v;
  }
  // A reference to a single cell of Book's Sheet1, not the cell's content: the call under test has
  // to do the reading. Row and column count from 0, so cell(3, 0) is A4.
  ValueRecord cell(int row, int column) { return ref(book_, 0, 0, row, row, column, column); }
  // A reference that names neither document nor sheet and carries four extra bytes. It resolves
  // against the current document and sheet, and the bytes show up again when the reference is
  // written as text.
  static ValueRecord position_ref(int row1, int row2, int column1, int column2,
                                  std::vector<uint8_t> bytes) {
    // Both rows come before both columns, so position_ref(0, 1, 0, 2) covers rows 0 to 1 and
    // columns 0 to 2, which is A1..C2.
    RangeRef r = {static_cast<int16_t>(row1),
                  static_cast<int16_t>(row2),
                  static_cast<int16_t>(column1),
                  static_cast<int16_t>(column2),
                  nullptr,
                  0,
                  0};
    ValueRecord v = {};
    val_set_position_ref(&v, &r, bytes.data());
    return v;
  }
  // A one-dimensional array of numbers; a text element where `texts` says.
  static ValueRecord array(std::vector<double> numbers, const char *first_text = nullptr) {
    ValueRecord a = {};
    uint16_t extent = static_cast<uint16_t>(numbers.size());
    EXPECT_EQ(val_make_array(&a, 1, &extent), 1);
    // The loop variable doubles as the subscript list: the array has one dimension, so the address
    // of a single uint16_t is enough to name an element.
    for (uint16_t i = 0; i < numbers.size(); i++) {
      EXPECT_EQ(val_array_set_number(&a, &i, &numbers[i]), 1);
    }
    // The text replaces element 0 and therefore has to be stored after the numbers. The array
    // needs at least one number to have that element: array({0}, "x") holds just the text.
    if (first_text != nullptr) {
      uint16_t first = 0;
      LenString buf[PSTR_MAX_LEN + 2];
      EXPECT_EQ(val_array_set_string(&a, &first, to_pstr(first_text, buf)), 1);
    }
    return a;
  }

  // The text a value reads as, or a description of what else it is.
  static std::string describe(const ValueRecord &v) {
    // Numbers are written with six decimals, so 3 reads "number 3.000000" and a difference below
    // that precision does not show. Tests that need the exact value compare v.number instead.
    return v.tag == VAL_NUMBER ? "number " + std::to_string(v.number) : show(v);
  }

  // Owned by the fixture and freed in TearDown; other_ is null once a test has closed that
  // document.
  WorksheetDocument *book_ = nullptr, *other_ = nullptr;
  uint32_t heap_mark_ = 0;

 private:
  // Constructed with the fixture and so before SetUp runs, which is why it can hold the state from
  // before SetUp changed the current document and cell.
  DocumentStateGuard saved_cell_;
};

using Maker = std::function<ValueRecord()>;

// Numeric coercion

TEST_F(ArgFetchTest, NumericCoercionOfEveryKind) {
  // Text counts as 0 whatever it spells, so "12" gives 0 and not 12. A reference or an array is
  // accepted when it comes down to one cell or one element; two cells give error 1019, while two
  // elements give error 34. Numbers that are not finite are refused with error 12, even when they
  // arrive ready-made.
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char *what;
    Maker make;
    int ok;
    double slot;
    int error;
  } cases[] = {
      {"number", [] { return number(2.5); }, 1, 2.5, 0},
      {"empty", [] { return empty(); }, 1, 0, 0},
      {"text counts as 0", [] { return text("12"); }, 1, 0, 0},
      {"owned text", [] { return owned("12"); }, 1, 0, 0},
      {"error", [] { return error(7); }, 0, 0, 7},
      {"one cell", [&] { return cell(0, 0); }, 1, 3, 0},
      {"cell of another sheet", [&] { return ref(book_, 1, 1, 0, 0, 0, 0); }, 1, 7, 0},
      {"cell of another document", [&] { return ref(other_, 0, 0, 0, 0, 0, 0); }, 1, 11, 0},
      {"text cell", [&] { return cell(1, 0); }, 1, 0, 0},
      {"not-available cell", [&] { return cell(2, 0); }, 0, 0, -1},
      {"error cell", [&] { return cell(3, 0); }, 0, 0, 5},
      {"empty cell", [&] { return cell(9, 9); }, 1, 0, 0},
      {"two cells", [&] { return ref(book_, 0, 0, 0, 0, 0, 1); }, 0, 0, 1019},
      {"two sheets", [&] { return ref(book_, 0, 1, 0, 0, 0, 0); }, 0, 0, 1019},
      {"one cell of the current sheet",
       [] {
         // Row 0, column 1 of the current sheet is B1, which holds 5; the four extra bytes play no
         // part in the number.
         return position_ref(0, 0, 1, 1, {1, 2, 3, 4});
       },
       1, 5, 0},
      {"one element", [] { return array({4}); }, 1, 4, 0},
      {"one text element", [] { return array({0}, "x"); }, 1, 0, 0},
      {"two elements",
       [] {
         return array({4, 5});
       },
       0, 0, 34},
      {"NaN from outside", [] { return number(std::nan("")); }, 0, 0, 12},
      {"infinity from outside", [=] { return number(-inf); }, 0, 0, 12},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ValueRecord v = c.make();
    // Several cases expect 0, so the slot starts with a value that no case expects: a fetch that
    // failed to write it would be noticed.
    vm_num_args[0] = -99;
    EXPECT_EQ(val_fetch_numbers(&v, 1), c.ok);
    if (c.ok) {
      // Success is seen twice: the record itself has become a number, and the slot holds the same
      // coerced value as a double.
      EXPECT_EQ(v.tag, VAL_NUMBER);
      EXPECT_EQ(vm_num_args[0], c.slot);
    } else {
      // On failure the record is overwritten with the error, and that record is where a caller
      // finds the reason.
      EXPECT_EQ(describe(v), "error " + std::to_string(c.error));
    }
    val_clear(&v);
  }
}

TEST_F(ArgFetchTest, EmptyCellReadsAsABlankZero) {
  // Row 9, column 9 was never filled. It reads as the number 0 like a cell holding 0 would, and
  // the blank flag is what still tells the two apart.
  ValueRecord v = cell(9, 9);
  ASSERT_EQ(val_fetch_numbers(&v, 1), 1);
  EXPECT_EQ(v.flags & VAL_FLAG_BLANK, VAL_FLAG_BLANK);
  ValueRecord w = cell(0, 0);
  ASSERT_EQ(val_fetch_numbers(&w, 1), 1);
  EXPECT_EQ(w.flags & VAL_FLAG_BLANK, 0);
}

TEST_F(ArgFetchTest, TheLeftmostErrorWins) {
  // Three of the four arguments fail: error 7, the cell that reads as error 5, and error 9. The
  // first of them from the left, 7, is moved into args[0], over the good number that stood there.
  ValueRecord args[4] = {number(1), error(7), cell(3, 0), error(9)};
  EXPECT_EQ(val_fetch_numbers(args, 4), 0);
  EXPECT_EQ(describe(args[0]), "error 7");

  // The two-cell range fails with 1019 before the ready-made error 9 is reached, so an error found
  // by coercion ranks by position just like one passed in.
  ValueRecord more[3] = {ref(book_, 0, 0, 0, 1, 0, 0), number(2), error(9)};
  EXPECT_EQ(val_fetch_numbers(more, 3), 0);
  EXPECT_EQ(describe(more[0]), "error 1019");
}

TEST_F(ArgFetchTest, ValuesBeyondTheTwelfthAreNotExamined) {
  // There are twelve number slots. The thirteenth value is an error, yet the call succeeds and
  // leaves that record as it was, so a caller with more than twelve values cannot rely on this
  // call to find their errors.
  std::vector<ValueRecord> args;
  for (int i = 0; i < 12; i++) args.push_back(number(i + 1));
  args.push_back(error(7));
  vm_num_args[11] = 0;
  EXPECT_EQ(val_fetch_numbers(args.data(), 13), 1);
  EXPECT_EQ(vm_num_args[0], 1);
  EXPECT_EQ(vm_num_args[11], 12);
  EXPECT_EQ(describe(args[12]), "error 7");
}

TEST_F(ArgFetchTest, FetchingATextArgumentReleasesItsHeapText) {
  ValueRecord args[2] = {number(1), text("gone")};
  // The text becomes a number, so its heap bytes are no longer needed and the used mark falls back
  // to where that text began.
  uint32_t offset = args[1].heap_offset;
  ASSERT_EQ(val_fetch_numbers(args, 2), 1);
  EXPECT_EQ(vm_string_heap.used, offset);
}

// Fractions are cut toward zero before the range counts: 2.9 gives 2, -2.9 gives -2, and
// 2147483647.5 still fits 32 bits as 2147483647. A number outside the range becomes error 12 and
// is not wrapped.
TEST_F(ArgFetchTest, IntegerFetchesRefuseNumbersOutsideTheirRange) {
  struct Case {
    double x;
    int ok16;
    int16_t as16;
    int ok32;
    int32_t as32;
  } cases[] = {
      {2.9, 1, 2, 1, 2},           {-2.9, 1, -2, 1, -2},
      {32767, 1, 32767, 1, 32767}, {-32768, 1, -32768, 1, -32768},
      {32768, 0, 0, 1, 32768},     {65536, 0, 0, 1, 65536},  // would be 0 in the low 16 bits
      {-32769, 0, 0, 1, -32769},   {2147483647.5, 0, 0, 1, 2147483647},
      {2147483648.0, 0, 0, 0, 0},  {-2147483649.0, 0, 0, 0, 0},
      {1e300, 0, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.x);
    ValueRecord v = number(c.x);
    EXPECT_EQ(val_fetch_int16s(&v, 1), c.ok16);
    if (c.ok16) {
      EXPECT_EQ(vm_int16_args[0], c.as16);
    } else {
      EXPECT_EQ(describe(v), "error 12");
    }
    // The 16-bit fetch may have turned the record into an error, so the number is made again for
    // the 32-bit fetch.
    v = number(c.x);
    EXPECT_EQ(val_fetch_ints(&v, 1), c.ok32);
    if (c.ok32) {
      EXPECT_EQ(vm_int_args[0], c.as32);
    } else {
      EXPECT_EQ(describe(v), "error 12");
    }
  }
  // The error of an argument comes before the range check.
  ValueRecord args[2] = {number(70000), error(7)};
  // 70000 does not fit 16 bits and stands first, but the range is looked at after the arguments
  // have been searched for errors, so error 7 is the one reported.
  EXPECT_EQ(val_fetch_int16s(args, 2), 0);
  EXPECT_EQ(describe(args[0]), "error 7");
}

// Text coercion

TEST_F(ArgFetchTest, TextCoercionOfEveryKind) {
  // A reference is not read here: it gives its own address as text, with the sheet named, and the
  // document too when it is not the current one. An array still has to come down to one element.
  struct Case {
    const char *what;
    Maker make;
    int ok;
    std::string expected;  // the slot's text, or the error
  } cases[] = {
      {"text", [] { return text("Abc"); }, 1, "Abc"},
      {"owned text", [] { return owned("Own"); }, 1, "Own"},
      {"number", [] { return number(12); }, 1, ""},
      {"empty", [] { return empty(); }, 1, ""},
      {"error", [] { return error(9); }, 0, "error 9"},
      {"range", [&] { return ref(book_, 0, 0, 0, 1, 0, 1); }, 1, "Sheet1!A1..B2"},
      {"cell", [&] { return cell(4, 2); }, 1, "Sheet1!C5"},
      {"range over sheets", [&] { return ref(book_, 0, 1, 0, 0, 0, 0); }, 1,
       "Sheet1!A1..Sheet2!A1"},
      {"range of another document", [&] { return ref(other_, 0, 0, 0, 0, 0, 0); }, 1,
       "Other:Sheet1!A1"},
      {"range with position bytes",
       [] {
         // Without a sheet of its own the range is written bare, and the four bytes follow it as
         // decimal numbers.
         return position_ref(0, 1, 0, 2, {0, 1, 128, 255});
       },
       1, "A1..C2,0,1,128,255"},
      {"one text element", [] { return array({0}, "elem"); }, 1, "elem"},
      {"one number element", [] { return array({3}); }, 1, ""},
      {"two elements",
       [] {
         return array({1, 2});
       },
       0, "error 34"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ValueRecord v = c.make();
    // Cleared so that the text compared below cannot be one left over from the case before.
    vm_text_args[0] = nullptr;
    EXPECT_EQ(val_fetch_strings(&v, 1), c.ok);
    if (c.ok) {
      EXPECT_EQ(from_pstr(vm_text_args[0]), c.expected);
    } else {
      EXPECT_EQ(describe(v), c.expected);
    }
    val_clear(&v);
  }
}

TEST_F(ArgFetchTest, ATextArgumentStaysAndTheMarkDropsToTheLowest) {
  // The mark ends at the offset of the first text, the lowest of the heap texts. That text and
  // "third" then lie above the mark while their slots still read them, so they have to be used
  // before new text is put on the heap.
  ValueRecord args[3] = {text("first"), number(1), text("third")};
  uint32_t first = args[0].heap_offset;
  ASSERT_EQ(val_fetch_strings(args, 3), 1);
  EXPECT_EQ(vm_string_heap.used, first);
  EXPECT_EQ(from_pstr(vm_text_args[0]), "first");
  EXPECT_EQ(from_pstr(vm_text_args[1]), "");
  EXPECT_EQ(from_pstr(vm_text_args[2]), "third");
  EXPECT_EQ(args[0].tag, VAL_HEAP_TEXT);
  EXPECT_EQ(args[0].heap_offset, first);
  // The number became a text value at the used mark.
  EXPECT_EQ(args[1].tag, VAL_HEAP_TEXT);
}

TEST_F(ArgFetchTest, ReferenceTextsSurviveTheHeapGrowing) {
  // Each text is made where the heap ends; both make it grow, and the
  // first slot must still read its text after the second growth.
  ASSERT_EQ(string_heap_ensure(vm_string_heap.used + 1), 1);
  // One byte is left free, so the very first reference text has to make the heap grow. The call
  // before made the heap larger than its mark, so this position lies inside it.
  vm_string_heap.used = vm_string_heap.size - 1;
  std::string long_name(200, 'n');
  LenString buf[PSTR_MAX_LEN + 2];
  // Gives the sheet a name of 31 characters, so the texts differ clearly in length and a slot that
  // read the wrong place would show it.
  ASSERT_EQ(sheet_rename(book_, 1, to_pstr(long_name.substr(0, 31), buf), 0), 1);
  std::vector<ValueRecord> args(4);
  args[0] = ref(book_, 1, 1, 0, 0, 0, 0);
  args[1] = ref(book_, 0, 0, 2, 2, 2, 2);
  args[2] = number(0);
  args[3] = ref(other_, 0, 0, 1, 1, 1, 1);
  // Taken before the fetch makes the heap grow; size - 1 is therefore the mark that was set by
  // hand, and it must come out unchanged.
  uint32_t size = vm_string_heap.size;
  ASSERT_EQ(val_fetch_strings(args.data(), 4), 1);
  EXPECT_GT(vm_string_heap.size, size);
  EXPECT_EQ(from_pstr(vm_text_args[0]), long_name.substr(0, 31) + "!A1");
  EXPECT_EQ(from_pstr(vm_text_args[1]), "Sheet1!C3");
  EXPECT_EQ(from_pstr(vm_text_args[3]), "Other:Sheet1!B2");
  // Made above the used mark, which they leave alone.
  EXPECT_EQ(vm_string_heap.used, size - 1);
}

TEST_F(ArgFetchTest, AReferenceTextOf255CharactersFitsWithItsNul) {
  // A document name long enough to fill the text; the heap ends right
  // behind the used mark.
  std::string name(250, 'd');
  // The 250 characters and ":Sheet1!A1" make 260, five more than a text can hold, so the result is
  // cut after ":Shee". With its length byte and closing NUL it takes 257 bytes, far more than the
  // two left free below.
  LenString buf[PSTR_MAX_LEN + 2];
  pstr_assign(&other_->stream.base_name, to_pstr(name, buf));
  ASSERT_EQ(string_heap_ensure(vm_string_heap.used + 1), 1);
  vm_string_heap.used = vm_string_heap.size - 2;
  ValueRecord v = ref(other_, 0, 0, 0, 0, 0, 0);
  ASSERT_EQ(val_fetch_strings(&v, 1), 1);
  const LenString *made = vm_text_args[0];
  ASSERT_EQ(made[0], PSTR_MAX_LEN);
  EXPECT_EQ(from_pstr(made), (name + ":Sheet1!A1").substr(0, PSTR_MAX_LEN));
  // Index 0 is the length byte and the characters fill 1 to 255, which puts the NUL at index 256.
  EXPECT_EQ(made[PSTR_MAX_LEN + 1], 0);
}

TEST_F(ArgFetchTest, TextsBeyondTheFourthAreLeftAlone) {
  // There are four text slots. The fifth value stays a number where a fetched one would have
  // become text, and the sixth has to match its saved copy byte for byte.
  std::vector<ValueRecord> args = {text("a"), text("b"), text("c"),
                                   text("d"), number(5), text("f")};
  ValueRecord sixth = args[5];
  ASSERT_EQ(val_fetch_strings(args.data(), 6), 1);
  EXPECT_EQ(from_pstr(vm_text_args[3]), "d");
  EXPECT_EQ(args[4].tag, VAL_NUMBER);
  EXPECT_EQ(std::memcmp(&args[5], &sixth, sizeof sixth), 0);
}

// Results

TEST_F(ArgFetchTest, ResultSetters) {
  ValueRecord v = {};
  v.flags = VAL_FLAG_BLANK;
  val_set_int16(&v, -5);
  EXPECT_EQ(describe(v), "number -5.000000");
  EXPECT_EQ(v.flags, VAL_FLAG_BLANK) << "setters keep the flags";
  // Only the low 24 bits count: 0xFF123456 loses its top byte and gives 0x123456.
  val_set_uint24(&v, 0xFF123456u);
  EXPECT_EQ(v.number, 0x123456);
  // The low word comes first, then the high word. 0x3ff80000 holds the exponent for 1 and a
  // fraction of one half, so the double is 1.5.
  val_set_real_bits(&v, 0, 0x3ff80000u);
  EXPECT_EQ(v.number, 1.5);
  // This high word with a zero low word is infinity, which the setter turns into error 12 as it
  // does for NaN.
  val_set_real_bits(&v, 0, 0x7ff00000u);
  EXPECT_EQ(describe(v), "error 12");
  EXPECT_EQ(val_set_real(&v, std::nan("")), 0);
  EXPECT_EQ(describe(v), "error 12");
  // The flag is set again first, so that its absence afterwards is the work of val_set_real. The
  // integer setter above left it standing.
  v.flags = VAL_FLAG_BLANK;
  EXPECT_EQ(val_set_real(&v, 2), 1);
  EXPECT_EQ(v.flags, 0) << "a computed number is no blank";
  EXPECT_EQ(val_set_string(&v, nullptr), 1);
  EXPECT_EQ(describe(v), "text ");
  // A text's length has to fit its one length byte, so the 300 characters are cut to 255.
  EXPECT_EQ(val_set_cstring(&v, std::string(300, 'z').c_str()), 1);
  EXPECT_EQ(describe(v), "text " + std::string(255, 'z'));
}

// Arrays

TEST_F(ArgFetchTest, ASingleElementArrayBecomesItsElement) {
  // Counted before the array exists; an equal count later means that the array's handle was
  // released.
  size_t handles = value_handle_live_count();
  ValueRecord a = array({0}, "only");
  ASSERT_EQ(val_array_single(&a), 1);
  EXPECT_EQ(describe(a), "text only");
  EXPECT_EQ(a.tag, VAL_HEAP_TEXT);
  EXPECT_EQ(value_handle_live_count(), handles) << "the array was freed";

  // A borrowed array stays its owner's.
  ValueRecord owner = array({8});
  // Both records name the same array. Marking the copy as held makes it a borrower, so reducing it
  // to its element must not free the storage that owner still uses; reading owner again below
  // proves that.
  ValueRecord borrowed = owner;
  borrowed.array.held = 1;
  ASSERT_EQ(val_array_single(&borrowed), 1);
  EXPECT_EQ(borrowed.number, 8);
  uint16_t s = 0;
  ValueRecord element;
  ASSERT_EQ(val_array_get(&owner, &s, &element), 1);
  EXPECT_EQ(element.number, 8);
  val_clear(&owner);

  // With two elements the call returns 0 and leaves the array whole, without turning it into an
  // error. The caller therefore still owns it and has to clear it.
  ValueRecord two = array({1, 2});
  EXPECT_EQ(val_array_single(&two), 0);
  EXPECT_EQ(two.tag, VAL_ARRAY);
  val_clear(&two);
  EXPECT_EQ(value_handle_live_count(), handles);
}

// Truth and comparison

TEST_F(ArgFetchTest, Truth) {
  // The result is the sign of the number, so -2 gives -1 and a caller should test for nonzero.
  // Errors also give 0; a caller that must tell an error from false has to look at the record,
  // which keeps the error.
  struct Case {
    const char *what;
    Maker make;
    int truth;
    std::string after;
  } cases[] = {
      {"0.5", [] { return number(0.5); }, 1, "number 0.500000"},
      {"-2", [] { return number(-2); }, -1, "number -2.000000"},
      {"0", [] { return number(0); }, 0, "number 0.000000"},
      {"empty", [] { return empty(); }, 0, "number 0.000000"},
      {"text 1", [] { return text("1"); }, 0, "number 0.000000"},
      {"error", [] { return error(9); }, 0, "error 9"},
      {"cell holding 3", [&] { return cell(0, 0); }, 1, "number 3.000000"},
      {"two cells", [&] { return ref(book_, 0, 0, 0, 1, 0, 0); }, 0, "error 1019"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ValueRecord v = c.make();
    EXPECT_EQ(val_truth(&v), c.truth);
    EXPECT_EQ(describe(v), c.after);
  }
}

// An error on either side decides the result and ends up in the first record: on the left it gives
// -1, on the right 1, even against text. Without errors, an empty value equals 0 and is greater
// than -1, letters compare without regard to case, and a number 1 ranks above "abc". The doubles
// 0.1 + 0.2 and 0.3 differ in their last bits and still compare equal.
TEST_F(ArgFetchTest, Comparison) {
  struct Case {
    const char *what;
    Maker a, b;
    int result;
    std::string a_after;  // "" when only the result counts
  } cases[] = {
      {"empty, empty", [] { return empty(); }, [] { return empty(); }, 0, ""},
      {"empty, empty text", [] { return empty(); }, [] { return text(""); }, 0, ""},
      {"empty text, empty", [] { return text(""); }, [] { return empty(); }, 0, ""},
      {"empty, abc", [] { return empty(); }, [] { return text("abc"); }, -1, ""},
      {"empty, 0", [] { return empty(); }, [] { return number(0); }, 0, ""},
      {"empty, -1", [] { return empty(); }, [] { return number(-1); }, 1, ""},
      {"abc, ABC", [] { return text("abc"); }, [] { return text("ABC"); }, 0, ""},
      {"ab, abc", [] { return text("ab"); }, [] { return text("abc"); }, -1, ""},
      {"b, abc", [] { return text("b"); }, [] { return owned("abc"); }, 1, ""},
      {"1, abc", [] { return number(1); }, [] { return text("abc"); }, 1, ""},
      {"abc, 1", [] { return text("abc"); }, [] { return number(1); }, -1, ""},
      {"0.1+0.2, 0.3", [] { return number(0.1 + 0.2); }, [] { return number(0.3); }, 0, ""},
      {"2, 10", [] { return number(2); }, [] { return number(10); }, -1, ""},
      {"cell 3, 3", [&] { return cell(0, 0); }, [] { return number(3); }, 0, ""},
      {"abc, cell abc", [] { return text("ABC"); }, [&] { return cell(1, 0); }, 0, ""},
      {"error, 1", [] { return error(7); }, [] { return number(1); }, -1, "error 7"},
      {"1, error", [] { return number(1); }, [] { return error(9); }, 1, "error 9"},
      {"abc, error", [] { return text("abc"); }, [] { return error(9); }, 1, "error 9"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The two records have to lie next to each other, the left operand first, since val_compare
    // receives just the address of the pair.
    ValueRecord pair[2] = {c.a(), c.b()};
    EXPECT_EQ(val_compare(pair), c.result);
    if (!c.a_after.empty()) {
      EXPECT_EQ(describe(pair[0]), c.a_after);
    }
    val_clear(&pair[0]);
    val_clear(&pair[1]);
  }
}

TEST_F(ArgFetchTest, ComparisonUsesTheUpperCaseTable) {
  // The table, not the C library, decides: after the letters, "_" (0x5F)
  // sorts above "Z" but "a" folds to "A".
  ValueRecord pair[2] = {text("_"), text("z")};
  EXPECT_EQ(val_compare(pair), 1);
}

// References and cells

TEST_F(ArgFetchTest, ValuesBecomeReferences) {
  // Whatever the source, the range comes out with its first row, column and sheet no greater than
  // its last, so "B2..A1" gives rows 0 to 1 and columns 0 to 1. An empty value stands for the
  // current cell, and a reference without a document for the current document.
  struct Case {
    const char *what;
    Maker make;
    int ok;
    int row1, row2, column1, column2, sheet1, sheet2;
    WorksheetDocument **document;
  } cases[] = {
      {"current cell", [] { return empty(); }, 1, 4, 4, 2, 2, 0, 0, &book_},
      {"position bytes",
       [] {
         // The corners are given in reverse, rows 3 to 1 and columns 2 to 0, and must come out as
         // 1 to 3 and 0 to 2.
         return position_ref(3, 1, 2, 0, {9, 9, 9, 9});
       },
       1, 1, 3, 0, 2, 0, 0, &book_},
      {"text", [] { return text("B2..A1"); }, 1, 0, 1, 0, 1, 0, 0, &book_},
      {"text with a sheet", [] { return text("Sheet2!C3"); }, 1, 2, 2, 2, 2, 1, 1, &book_},
      {"text of another document", [] { return owned("Other:A2"); }, 1, 1, 1, 0, 0, 0, 0, &other_},
      {"reversed range", [&] { return ref(book_, 1, 0, 5, 2, 4, 1); }, 1, 2, 5, 1, 4, 0, 1, &book_},
      {"no document named", [] { return ref(nullptr, 0, 0, 0, 0, 0, 0); }, 1, 0, 0, 0, 0, 0, 0,
       &book_},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ValueRecord v = c.make();
    ASSERT_EQ(val_to_reference(&v), c.ok);
    ASSERT_EQ(v.tag, VAL_REFERENCE);
    RangeRef r;
    val_reference_range(&v, &r);
    EXPECT_EQ(r.document, *c.document);
    EXPECT_EQ(r.first_row, c.row1);
    EXPECT_EQ(r.last_row, c.row2);
    EXPECT_EQ(r.first_column, c.column1);
    EXPECT_EQ(r.last_column, c.column2);
    EXPECT_EQ(r.first_sheet, c.sheet1);
    EXPECT_EQ(r.last_sheet, c.sheet2);
  }
}

TEST_F(ArgFetchTest, ValuesThatAreNoReferences) {
  // Text that does not parse, or that names a document that is not open, is refused, and so is a
  // number. The record keeps its content, so the caller can go on to use it as an ordinary value.
  ValueRecord v = text("no such thing here");
  EXPECT_EQ(val_to_reference(&v), 0);
  EXPECT_EQ(describe(v), "text no such thing here");
  v = text("Closed:A1");
  EXPECT_EQ(val_to_reference(&v), 0);
  v = number(4);
  EXPECT_EQ(val_to_reference(&v), 0);
  EXPECT_EQ(describe(v), "number 4.000000");
  // An empty value means the current cell, and without a current document there is none; this
  // refusal does change the record, to error 13.
  current_document = nullptr;
  v = empty();
  EXPECT_EQ(val_to_reference(&v), 0);
  EXPECT_EQ(describe(v), "error 13");
}

TEST_F(ArgFetchTest, AReferenceToAClosedDocumentNamesNone) {
  ValueRecord v = ref(other_, 0, 0, 0, 0, 0, 0);
  doc_free(other_, 1);
  // A null other_ tells TearDown that the document is already freed, and the cut link keeps the
  // list from leading to the freed record.
  other_ = nullptr;
  book_->next = nullptr;
  // The value is a reference already, so the conversion succeeds even though its document is gone.
  // The loss shows in the null document of the range and as error 13 when the cell is read.
  ASSERT_EQ(val_to_reference(&v), 1);
  RangeRef r;
  val_reference_range(&v, &r);
  EXPECT_EQ(r.document, nullptr) << "not the current document in its place";
  EXPECT_EQ(val_fetch_numbers(&v, 1), 0);
  EXPECT_EQ(describe(v), "error 13");
}

TEST_F(ArgFetchTest, AForgottenDocumentIsNamedByNoValue) {
  // As when a freed record's address comes back for a new document.
  ValueRecord before = ref(other_, 0, 0, 0, 0, 0, 0);
  // The record stays where it is, so the value made before and the one made after hold the same
  // address. Only the later one may still name the document, so comparing addresses alone would
  // not be enough.
  val_forget_document(other_);
  RangeRef r;
  val_reference_range(&before, &r);
  EXPECT_EQ(r.document, nullptr);
  ValueRecord after = ref(other_, 0, 0, 0, 0, 0, 0);
  val_reference_range(&after, &r);
  EXPECT_EQ(r.document, other_);
}

TEST_F(ArgFetchTest, ValidDocumentPointers) {
  WorksheetDocument *d = other_;
  EXPECT_EQ(doc_validate_ptr(&d), 1);
  EXPECT_EQ(d, other_);
  // A record that is neither in the document list nor kept by a link. The check takes the address
  // of the pointer because it sets a refused pointer to null.
  WorksheetDocument stray{};
  d = &stray;
  EXPECT_EQ(doc_validate_ptr(&d), 0);
  EXPECT_EQ(d, nullptr);
  // A record an open document keeps for a link counts.
  LenString buf[PSTR_MAX_LEN + 2];
  // The call leaves the index of the link it found or added in doc_current_link, which the next
  // lines use to reach that link.
  ASSERT_EQ(doc_find_or_add_link(book_, to_pstr("Linked", buf)), 1);
  book_->links[doc_current_link].shadow = &stray;
  d = &stray;
  EXPECT_EQ(doc_validate_ptr(&d), 1);
  // The record is a local of this test, so Book must not still point to it when TearDown frees
  // Book.
  book_->links[doc_current_link].shadow = nullptr;
}

TEST_F(ArgFetchTest, ReadingCells) {
  // The return value tells whether a cell is there, not whether it is usable: a cell holding an
  // error gives 1, an empty place gives 0 with a blank zero. A missing sheet gives error 10 and a
  // missing document error 13. The top bit of row and column is ignored, so 0x8000 and 0x8001 mean
  // row 0 and column 1, which is B1 with its 5.
  struct Case {
    const char *what;
    WorksheetDocument **document;
    int sheet, row, column;
    int ok;
    std::string value;
    bool blank;
  } cases[] = {
      {"number", &book_, 0, 0, 0, 1, "number 3.000000", false},
      {"text", &book_, 0, 1, 0, 1, "text abc", false},
      {"not available", &book_, 0, 2, 0, 1, "error -1", false},
      {"other error", &book_, 0, 3, 0, 1, "error 5", false},
      {"empty cell", &book_, 0, 5, 0, 0, "number 0.000000", true},
      {"beyond the row", &book_, 0, 0, 200, 0, "number 0.000000", true},
      {"beyond the sheet's rows", &book_, 0, 30000, 0, 0, "number 0.000000", true},
      {"absolute marks ignored", &book_, 0, 0x8000, 0x8001, 1, "number 5.000000", false},
      {"current sheet", &book_, SHEET_CURRENT, 0, 0, 1, "number 3.000000", false},
      {"document's own sheet", &other_, SHEET_CURRENT, 0, 0, 1, "number 11.000000", false},
      {"no such sheet", &book_, 5, 0, 0, 0, "error 10", false},
      {"no document", nullptr, 0, 0, 0, 0, "error 13", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ValueRecord v = number(1);
    // Starts out flagged blank, so a cell that holds a number has to clear the flag, not merely
    // leave it alone.
    v.flags = VAL_FLAG_BLANK;
    EXPECT_EQ(vm_push_cell_value(&v, c.document ? *c.document : nullptr, c.sheet, c.row, c.column),
              c.ok);
    EXPECT_EQ(describe(v), c.value);
    if (v.tag == VAL_NUMBER) {
      EXPECT_EQ((v.flags & VAL_FLAG_BLANK) != 0, c.blank);
    }
  }
  ValueRecord v;
  // Reading a cell also leaves the last filled column of its row in a global, counted from 0.
  vm_push_cell_value(&v, book_, 0, 0, 0);
  EXPECT_EQ(vm_cell_row_last_column, 1) << "row 1 holds columns A and B";
}

TEST_F(ArgFetchTest, TheCurrentCellsText) {
  ValueRecord v = {};
  ASSERT_EQ(val_set_current_cell_text(&v), 1);
  EXPECT_EQ(describe(v), "text Book:Sheet1!C5");
  // Without a current document the call still succeeds, so a caller cannot take a 1 to mean that a
  // cell was named.
  current_document = nullptr;
  ASSERT_EQ(val_set_current_cell_text(&v), 1);
  EXPECT_EQ(describe(v), "text ");
}

TEST_F(ArgFetchTest, StoredItemValues) {
  // Backs the text of `words`, which holds just a pointer, so it has to outlive the calls below.
  LenString buf[PSTR_MAX_LEN + 2];
  StoredItemValue on = {STORED_ITEM_ON, {}, nullptr};
  StoredItemValue words = {STORED_ITEM_TEXT, {}, to_pstr("header", buf)};
  // A kind that is neither on nor text gives the number 0, and so does a null item.
  StoredItemValue other = {3, {}, nullptr};
  ValueRecord v = {};
  val_from_item_value(&v, &on);
  EXPECT_EQ(describe(v), "number 1.000000");
  val_from_item_value(&v, &words);
  EXPECT_EQ(describe(v), "text header");
  val_from_item_value(&v, &other);
  EXPECT_EQ(describe(v), "number 0.000000");
  val_from_item_value(&v, nullptr);
  EXPECT_EQ(describe(v), "number 0.000000");
}

// Adapters

void add(const double *x, const double *y, double *out) { *out = *x + *y; }

// The result takes the place of the first operand. A root of -1, 0 to the power -1 and 10 to the
// power 400 give NaN or infinity in C, and all three come out as error 12. An error operand goes
// into the first record unchanged, even when it was the second.
TEST_F(ArgFetchTest, RealAdaptersNeverLeaveANaNOrAnInfinity) {
  struct Case {
    const char *what;
    Maker x, y;
    std::string result;
  } cases[] = {
      {"2^10", [] { return number(2); }, [] { return number(10); }, "number 1024.000000"},
      {"text base", [] { return text("x"); }, [] { return number(2); }, "number 0.000000"},
      {"(-1)^0.5", [] { return number(-1); }, [] { return number(0.5); }, "error 12"},
      {"0^-1", [] { return number(0); }, [] { return number(-1); }, "error 12"},
      {"10^400", [] { return number(10); }, [] { return number(400); }, "error 12"},
      {"error exponent", [] { return number(10); }, [] { return error(9); }, "error 9"},
      {"cell base", [&] { return cell(0, 0); }, [] { return number(2); }, "number 9.000000"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ValueRecord pair[2] = {c.x(), c.y()};
    vm_apply_real2(pair, math_pow);
    EXPECT_EQ(describe(pair[0]), c.result);
    // The first record now holds a plain number or an error; the second may still own something.
    val_clear(&pair[1]);
  }
  ValueRecord v = number(-4);
  EXPECT_EQ(vm_apply_real1(&v, math_sqrt), 0);
  EXPECT_EQ(describe(v), "error 12");
  v = number(1e308);
  // Each operand is finite but their sum, 2e308, is beyond the largest double (about 1.8e308), so
  // the check has to look at the result and not only at the operands.
  ValueRecord big[2] = {number(1e308), number(1e308)};
  EXPECT_EQ(vm_apply_real2(big, add), 0);
  EXPECT_EQ(describe(big[0]), "error 12");
  v = error(7);
  EXPECT_EQ(vm_apply_real1(&v, math_sqrt), 0);
  EXPECT_EQ(describe(v), "error 7");
}

// Shows the contract of a text function: it reads one length-prefixed text and writes its result
// to a separate buffer, leaving the input alone.
void shout(const LenString *in, LenString *out) {
  pstr_copy_n(out, in, PSTR_MAX_LEN);
  pstr_to_upper(out);
}

TEST_F(ArgFetchTest, TextAdapter) {
  ValueRecord v = text("quiet");
  // Remembered to show that the argument's heap text is given up before the result is stored, so
  // the heap does not grow by a second text.
  uint32_t offset = v.heap_offset;
  ASSERT_EQ(vm_apply_text_function(&v, shout), 1);
  EXPECT_EQ(describe(v), "text QUIET");
  EXPECT_EQ(v.heap_offset, offset) << "the result takes the argument's place";
  v = number(5);
  ASSERT_EQ(vm_apply_text_function(&v, shout), 1);
  EXPECT_EQ(describe(v), "text ");
  v = error(9);
  EXPECT_EQ(vm_apply_text_function(&v, shout), 0);
  EXPECT_EQ(describe(v), "error 9");
}

// Serials run from -657434 to 401768, both ends included. Every refusal reads error 12, even for a
// record that came in as error 9, so the original error is lost here. A one-cell reference is
// refused too and not read, although A1 holds a number; an empty value stands for now.
TEST_F(ArgFetchTest, DateAndTimeFields) {
  struct Case {
    const char *what;
    Maker make;
    bool time;
    int ok;
  } cases[] = {
      {"last serial", [] { return number(401768); }, false, 1},
      {"after the last", [] { return number(401769); }, false, 0},
      {"first serial", [] { return number(-657434); }, false, 1},
      {"before the first", [] { return number(-657435); }, false, 0},
      {"date text", [] { return text("3/15/2001"); }, false, 1},
      {"no date", [] { return text("soon"); }, false, 0},
      {"time text", [] { return text("13:45"); }, true, 1},
      {"no time", [] { return text("13h45"); }, true, 0},
      {"error", [] { return error(9); }, false, 0},
      {"now", [] { return empty(); }, false, 1},
      {"range", [&] { return cell(0, 0); }, false, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ValueRecord v = c.make();
    EXPECT_EQ(c.time ? val_load_time_fields(&v) : val_load_date_fields(&v), c.ok);
    if (c.ok) {
      EXPECT_EQ(v.tag, VAL_NUMBER);
    } else {
      EXPECT_EQ(describe(v), "error 12");
    }
  }
  ValueRecord v = number(401768);
  // The call fills the shared date_fields, which hold the result of the latest load, so they have
  // to be read before the next one.
  ASSERT_EQ(val_load_date_fields(&v), 1);
  EXPECT_EQ(date_fields.year, 2999);
  EXPECT_EQ(date_fields.month, 12);
  EXPECT_EQ(date_fields.day, 31);
  v = text("3/15/2001");
  ASSERT_EQ(val_load_date_fields(&v), 1);
  // The arguments go day, month, year. The text has been replaced by the serial number of its
  // date.
  EXPECT_EQ(v.number, date_to_serial(15, 3, 2001));
  v = text("13:45");
  ASSERT_EQ(val_load_time_fields(&v), 1);
  EXPECT_EQ(date_fields.hour, 13);
  EXPECT_EQ(date_fields.minute, 45);
}

TEST_F(ArgFetchTest, ListItemIndex) {
  ValueRecord v = number(3.7);
  ASSERT_EQ(val_list_item_index(nullptr, &v), 1);
  EXPECT_EQ(vm_int16_args[0], 3);
  v = empty();
  ASSERT_EQ(val_list_item_index(nullptr, &v), 1);
  EXPECT_EQ(vm_int16_args[0], 0);
  v = number(70000);
  EXPECT_EQ(val_list_item_index(nullptr, &v), 0);
  v = error(9);
  // Preset to show that a failed call writes 0 to the slot, so no index from an earlier call stays
  // behind.
  vm_int16_args[0] = 5;
  EXPECT_EQ(val_list_item_index(nullptr, &v), 0);
  EXPECT_EQ(vm_int16_args[0], 0);
}

TEST_F(ArgFetchTest, UnsupportedFunctionsPopTheirArgumentsAndGiveError21) {
  ValueRecord *base = vm_sp;
  // A function with a count byte (choose, 143) called with three arguments.
  ValueRecord *top = base;
  const char *words[] = {"one", "two", "three"};
  for (const char *w : words) {
    top = vstack_push(top);
    *top = text(w);
  }
  // The first argument's text lies lowest on the heap, so popping all three must bring the used
  // mark back to exactly this offset.
  uint32_t mark = base[1].heap_offset;
  // The first byte is the argument count that follows a function of variable arity in the code;
  // the cursor has to end just past it.
  const uint8_t code[] = {3, OP_END};
  const uint8_t *cursor = code;
  ValueRecord *result = vm_unsupported_function(top, 143, &cursor);
  // Three arguments are popped and one result takes the place of the first, so the stack ends one
  // slot above base.
  EXPECT_EQ(result, base + 1);
  EXPECT_EQ(cursor, code + 1);
  EXPECT_EQ(describe(*result), "error 21");
  EXPECT_EQ(vm_string_heap.used, mark);
  // The slot above the result held a text before; it has to be left as a plain number that no
  // longer names heap text.
  EXPECT_EQ(result[1].tag, VAL_NUMBER);

  // A fixed count (date, 108: three arguments).
  top = result;
  // The result of the first call serves as the first argument, and two more pushes make three. The
  // count is fixed, so no byte is read from the code and the cursor stays where it is.
  top = vstack_push(top);
  top = vstack_push(top);
  cursor = code;
  result = vm_unsupported_function(top, 108, &cursor);
  EXPECT_EQ(result, base + 1);
  EXPECT_EQ(cursor, code);

  // No arguments (pi, 78), and an index beyond the opcodes: a result is
  // pushed.
  result = vm_unsupported_function(base, 78, &cursor);
  EXPECT_EQ(result, base + 1);
  EXPECT_EQ(describe(*result), "error 21");
  // An index outside the opcode table counts as a function without arguments: nothing is popped
  // and the error is pushed one slot above base.
  result = vm_unsupported_function(base, 1300, &cursor);
  EXPECT_EQ(result, base + 1);
  vm_pop_values(base + 1, 1, 1);
}

}  // namespace
