// Script arrays at run time: the page-254 array opcodes run by the
// interpreter on a local array variable, reshaping, the search and the
// conversion of ranges.
#include "formula/array_ops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "formula/array_subscripts.h"
#include "formula/compile.h"
#include "formula/pages.h"
#include "formula/ref_operands.h"
#include "formula/tests/fn_fixture.h"
#include "foundation/byteorder.h"
#include "foundation/collate.h"
#include "foundation/mem_fault.h"
#include "foundation/tests/pstr_util.h"
#include "script/array_command.h"

namespace {

// A subscript descriptor of the given kinds.
uint16_t subscripts(std::initializer_list<int> kinds) {
  // The low nibble holds the number of subscripts and nibble k the kind of subscript k. For {ONE,
  // ALL} this gives 2 | ONE << 4 | ALL << 8. Three kinds fill the 16 bits; a fourth would be
  // shifted out by the cast.
  uint16_t d = static_cast<uint16_t>(kinds.size());
  int k = 1;
  for (int kind : kinds) d = static_cast<uint16_t>(d | kind << (4 * k++));
  return d;
}

// Code of one expression, ending with OP_END.
struct Code {
  // The building methods append here and return the object, so a chain reads in stack order: first
  // the value to store, then the subscript operands, then the opcode.
  std::vector<uint8_t> bytes;
  Code &num(double x) {
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    uint8_t b[8];
    // The constant takes nine bytes: the opcode, then the bits of the double in little-endian
    // order whatever the host's own order is.
    le_put_u64(b, bits);
    bytes.push_back(OP_NUMBER);
    bytes.insert(bytes.end(), b, b + 8);
    return *this;
  }
  Code &text(const std::string &s) {
    bytes.push_back(OP_TEXT);
    // The length is a single byte, so a text given here must not exceed 255 bytes.
    bytes.push_back(static_cast<uint8_t>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  // A page-254 array opcode; store and load name local 1, the first
  // local above the frame base.
  Code &op(int id, uint16_t desc) {
    bytes.push_back(OP_PAGE254);
    bytes.push_back(static_cast<uint8_t>(id));
    bytes.push_back(static_cast<uint8_t>(desc & 0xff));
    bytes.push_back(static_cast<uint8_t>(desc >> 8));
    // Making a new array names no variable, so its instruction ends after the descriptor with 4
    // bytes. A load or store adds the scope and the number of the variable, 6 bytes in all.
    if (id != PAGE254_ARRAY_NEW) {
      bytes.push_back(SCRIPT_VAR_LOCAL);
      bytes.push_back(1);
    }
    return *this;
  }
  Code &plain(int id) {
    bytes.push_back(OP_PAGE254);
    bytes.push_back(static_cast<uint8_t>(id));
    return *this;
  }
  // The argument count that the size opcode expects right behind it, so it has to follow
  // plain(PAGE254_ARRAY_SIZE) directly.
  Code &count(int n) {
    bytes.push_back(static_cast<uint8_t>(n));
    return *this;
  }
  // Call this once and last: a second call would add another OP_END, and a later append may move
  // the vector and leave the returned pointer dangling. Tests that call a handler directly add 2
  // to the result to skip the page byte and the opcode id, which puts the cursor on the
  // descriptor.
  const uint8_t *end() {
    bytes.push_back(OP_END);
    return bytes.data();
  }
};

// Runs code in a hand-made frame. Counted from base_, slot 0 is the frame base, slot 1 the array
// variable, slot 2 the stack top before an expression starts, and slot 3 receives the first value
// pushed, which is where run() finds the result.
class ArrayOpsTest : public FunctionTest {
 protected:
  void SetUp() override {
    FunctionTest::SetUp();
    ASSERT_EQ(vstack_reserve(16), 1);
    // The position is kept as an index and turned into a pointer with vstack_at at each use, so no
    // pointer into the stack is held between calls.
    base_ = vstack_index(vm_sp);
    // One local (the array variable) in a frame of its own.
    *local() = ValueRecord{};
    vm_frame_enter(vstack_at(base_ + 2), vstack_at(base_));
    vm_sp = vstack_at(base_ + 2);
  }
  void TearDown() override {
    vm_frame_leave();
    ValueRecord *var = local();
    // The elements are given back before the slot is cleared, the same order as where a test turns
    // the variable back into a plain number. A variable without an array skips this step.
    if (var->tag == VAL_ARRAY) array_free(&var->array.block, var->array.dims, var->array.extent);
    val_clear(var);
    *vstack_at(base_ + 2) = ValueRecord{};
    // The stack pointer goes back to where SetUp found it before the base fixture takes down its
    // own state.
    vm_sp = vstack_at(base_);
    FunctionTest::TearDown();
  }

  ValueRecord *local() const { return vstack_at(base_ + 1); }

  // Makes the variable an array of the extents, held by it.
  void declare(std::initializer_list<uint16_t> extents) {
    std::vector<uint16_t> e(extents);
    ValueRecord *var = local();
    // This sets the extents alone. Element storage appears with the first store, so array_root is
    // still null for a freshly declared array.
    ASSERT_EQ(val_make_array(var, static_cast<int>(e.size()), e.data()), 1);
    // Marks the array as belonging to the variable. A result of PAGE254_ARRAY_NEW has 0 here, and
    // the dimension command leaves 1.
    var->array.held = 1;
  }
  // Sets element (1-based) of the variable to a number.
  void put(std::initializer_list<int> at, double x) {
    uint16_t subs[3] = {0, 0, 0};
    int d = 0;
    // Scripts count elements from 1 and the value functions from 0, so {3, 2} becomes 2, 1, 0.
    // Unused dimensions stay 0, and there is room for three subscripts.
    for (int i : at) subs[d++] = static_cast<uint16_t>(i - 1);
    ASSERT_EQ(val_array_set_number(local(), subs, &x), 1);
  }
  // What element (1-based) of `v` reads as.
  static std::string at(const ValueRecord &v, std::initializer_list<int> where) {
    // Reads through val_array_get rather than the interpreter, so a test can check a variable or a
    // fetched array without relying on the load opcode. The outcome is text such as "5", "text
    // abc" or "error 30".
    uint16_t subs[3] = {0, 0, 0};
    int d = 0;
    for (int i : where) subs[d++] = static_cast<uint16_t>(i - 1);
    ValueRecord e;
    val_array_get(&v, subs, &e);
    return FnCallTest::describe(e);
  }

  // Runs the code in the frame and gives its value (the caller frees an
  // owned array with val_clear).
  ValueRecord run(Code &code) {
    // end() closes the code, so a Code object is meant to be run once.
    const uint8_t *pc = code.end();
    const uint8_t *saved_pc = vm_pc;
    // Starting from the same stack top every time puts the result at base_ + 3, whatever an
    // earlier direct handler call left behind in vm_sp.
    vm_sp = vstack_at(base_ + 2);
    vm_pc = pc;
    run_bytecode();
    ValueRecord *slot = vstack_at(base_ + 3);
    // The record is moved out and the slot blanked, so the returned copy is the sole owner of an
    // array or text and the stack cannot release it a second time.
    ValueRecord out = *slot;
    *slot = ValueRecord{};
    vm_sp = vstack_at(base_ + 2);
    vm_pc = saved_pc;
    return out;
  }
  std::string run_text(Code &code) {
    ValueRecord v = run(code);
    // Described before the release, because the text of the value lives in storage that the
    // release gives back.
    std::string seen = FnCallTest::describe(v);
    vm_release_value(&v);
    return seen;
  }
  // Runs a store followed by the number 1, and gives the pending error.
  int store(Code &code) {
    pending_error = PendingError{};
    // A store leaves no value on the stack, so the number supplies the result of the expression.
    // Reading 1 back also shows that the run went on past the store.
    code.num(1);
    ValueRecord v = run(code);
    EXPECT_EQ(FnCallTest::describe(v), "1");
    return pending_error.pending_code;
  }

  // The search handler's result for three arguments.
  static std::string describe_call(FunctionHandler f, ValueRecord a, ValueRecord b, ValueRecord c) {
    // The call frees its arguments. An array passed here is gone afterwards, so a test that needs
    // the same contents again has to build them again.
    ValueRecord r = call(f, 0, {a, b, c}, false);
    std::string seen = FnCallTest::describe(r);
    vm_release_value(&r);
    return seen;
  }

  uint32_t base_ = 0;
};

constexpr int ONE = SUBSCRIPT_ONE, RANGE = SUBSCRIPT_RANGE, ALL = SUBSCRIPT_ALL,
              FIT = SUBSCRIPT_FIT, FROM_FIT = SUBSCRIPT_FROM_FIT, RESIZE = SUBSCRIPT_RESIZE;

TEST_F(ArrayOpsTest, ExtentsMakeAnEmptyArray) {
  Code code;
  // Fractions are cut off, not rounded: 5.9 gives the extent 5. The unused third extent stays 0,
  // and no block exists until an element is stored.
  ValueRecord v = run(code.num(4).num(5.9).op(PAGE254_ARRAY_NEW, subscripts({ONE, ONE})));
  ASSERT_EQ(v.tag, VAL_ARRAY);
  EXPECT_EQ(v.array.dims, 2);
  EXPECT_EQ(v.array.extent[0], 4);
  EXPECT_EQ(v.array.extent[1], 5);
  EXPECT_EQ(v.array.extent[2], 0);
  EXPECT_EQ(v.array.held, 0);
  EXPECT_EQ(v.array.block, 0u);
  val_clear(&v);
  struct {
    Code code;
    const char *result;
  } rows[] = {
      {Code().num(0x8000), "tag 6"},
      {Code().num(0x8001), "error 30"},
      {Code().num(-1), "error 30"},
      {Code().text("3"), "error 30"},
  };
  // The rows stand on both sides of the limit: 0x8000 (32768) is accepted and shows as an array's
  // tag, while 0x8001 is refused. A text is not converted, even when it looks like a number.
  for (auto &row : rows) {
    ValueRecord r = run(row.code.op(PAGE254_ARRAY_NEW, subscripts({ONE})));
    EXPECT_EQ(FnCallTest::describe(r), row.result);
    val_clear(&r);
  }
}

TEST_F(ArrayOpsTest, FetchingARangeGivesANewArray) {
  declare({10});
  for (int i = 1; i <= 10; i++) put({i}, i * 10);
  Code code;
  // Both ends of the range belong to it, so 2..4 gives 4 - 2 + 1 = 3 elements. The result is
  // numbered from 1 again: its element 1 is element 2 of the variable.
  ValueRecord slice = run(code.num(2).num(4).op(PAGE254_ARRAY_LOAD, subscripts({RANGE})));
  ASSERT_EQ(slice.tag, VAL_ARRAY);
  EXPECT_EQ(slice.array.dims, 1);
  EXPECT_EQ(slice.array.extent[0], 3);
  EXPECT_EQ(at(slice, {1}), "20");
  EXPECT_EQ(at(slice, {3}), "40");
  val_clear(&slice);
  // One element; the extent itself is a valid index.
  Code one;
  EXPECT_EQ(run_text(one.num(10).op(PAGE254_ARRAY_LOAD, subscripts({ONE}))), "100");
}

TEST_F(ArrayOpsTest, FetchingAWholeDimensionGivesAColumn) {
  declare({5, 3});
  for (int r = 1; r <= 5; r++) put({r, 2}, r);
  // A marker outside the wanted column: if the fetch took column 1, the first element would read
  // 99 instead of 1.
  put({1, 1}, 99);
  Code code;
  // A whole-dimension subscript takes no operand, so the single number 2 belongs to the second
  // subscript. The dimension fixed to one index drops out, and a 5 x 3 array yields a
  // one-dimensional result of 5.
  ValueRecord column = run(code.num(2).op(PAGE254_ARRAY_LOAD, subscripts({ALL, ONE})));
  ASSERT_EQ(column.tag, VAL_ARRAY);
  EXPECT_EQ(column.array.dims, 1);
  EXPECT_EQ(column.array.extent[0], 5);
  for (int r = 1; r <= 5; r++) EXPECT_EQ(at(column, {r}), std::to_string(r));
  val_clear(&column);
}

TEST_F(ArrayOpsTest, IndexesAreChecked) {
  declare({4});
  struct {
    Code code;
    uint16_t desc;
    const char *result;
  } rows[] = {
      {Code().num(0), subscripts({ONE}), "error 30"},
      {Code().num(5), subscripts({ONE}), "error 30"},
      {Code().num(3).num(2), subscripts({RANGE}), "error 30"},
      {Code().text("1"), subscripts({ONE}), "error 30"},
      {Code().num(1).num(1), subscripts({ONE, ONE}), "error 32"},
      {Code().num(4), subscripts({ONE}), "0"},
  };
  // Valid indexes run from 1 to the extent, here 4, so 0 and 5 fail. A range running backwards and
  // an index given as text get the same error 30, while a wrong number of subscripts gets 32. The
  // last row shows that index 4 itself is accepted.
  for (auto &row : rows) EXPECT_EQ(run_text(row.code.op(PAGE254_ARRAY_LOAD, row.desc)), row.result);
  // A variable that holds no array.
  array_free(&local()->array.block, local()->array.dims, local()->array.extent);
  val_clear(local());
  // With the array gone the variable is a plain number, and subscripting it gives 33. TearDown
  // then finds no array to free.
  local()->number = 3;
  Code plain;
  EXPECT_EQ(run_text(plain.num(1).op(PAGE254_ARRAY_LOAD, subscripts({ONE}))), "error 33");
}

TEST_F(ArrayOpsTest, ElementsWithoutABlockAreZeroNotBlank) {
  declare({3, 3});
  // This store creates the block of row 1 and leaves rows 2 and 3 without one, which sets up the
  // two reads that follow.
  put({1, 1}, 5);
  Code code;
  ValueRecord v = run(code.num(3).num(3).op(PAGE254_ARRAY_LOAD, subscripts({ONE, ONE})));
  EXPECT_EQ(v.tag, VAL_NUMBER);
  EXPECT_EQ(v.number, 0);
  // A missing block reads as a plain 0 without the blank mark, unlike a never-stored element in a
  // row that does have a block. Code that tests for blanks sees this difference.
  EXPECT_EQ(v.flags & VAL_FLAG_BLANK, 0);
  // In a block that exists, a never-stored element keeps its blank mark.
  Code same_row;
  v = run(same_row.num(1).num(3).op(PAGE254_ARRAY_LOAD, subscripts({ONE, ONE})));
  EXPECT_EQ(v.flags & VAL_FLAG_BLANK, VAL_FLAG_BLANK);
}

TEST_F(ArrayOpsTest, TextsAreStoredAsCopiesAndFetchedIntoTheHeap) {
  declare({2});
  Code code;
  // The value goes on the stack before the subscripts, for every store in these tests.
  EXPECT_EQ(store(code.text("abc").num(2).op(PAGE254_ARRAY_STORE, subscripts({ONE}))), 0);
  uint16_t second[3] = {1, 0, 0};
  ValueRecord e;
  val_array_get(local(), second, &e);
  // The array keeps a text of its own kind, and the load gives a heap text instead. The fetched
  // value is released separately and leaves the element untouched.
  EXPECT_EQ(e.tag, VAL_OWNED_TEXT);
  Code fetch;
  ValueRecord v = run(fetch.num(2).op(PAGE254_ARRAY_LOAD, subscripts({ONE})));
  EXPECT_EQ(v.tag, VAL_HEAP_TEXT);
  EXPECT_EQ(FnCallTest::describe(v), "text abc");
  vm_release_value(&v);
}

TEST_F(ArrayOpsTest, StoringThroughAWholeDimension) {
  declare({4});
  for (int i = 1; i <= 4; i++) put({i}, i);
  Code zero;
  EXPECT_EQ(store(zero.num(0).op(PAGE254_ARRAY_STORE, subscripts({ALL}))), 0);
  for (int i = 1; i <= 4; i++) EXPECT_EQ(at(*local(), {i}), "0");
  // A two-element array changes only the first two.
  for (int i = 1; i <= 4; i++) put({i}, i);
  Code pair;
  pair.num(2).op(PAGE254_ARRAY_NEW, subscripts({ONE}));
  // The source is built outside the code stream and pushed by hand, since its elements have to be
  // set between making and storing it. The store handler is therefore called directly below.
  ValueRecord source = run(pair);
  double x = 7;
  uint16_t first[3] = {0, 0, 0}, second[3] = {1, 0, 0};
  val_array_set_number(&source, first, &x);
  val_array_set_number(&source, second, &x);
  // From here the stack slot owns the array, so the local record must not be cleared as well.
  ValueRecord *top = vstack_push(vstack_at(base_ + 2));
  *top = source;
  Code store_code;
  store_code.op(PAGE254_ARRAY_STORE, subscripts({ALL}));
  const uint8_t *cursor = store_code.end() + 2;
  // The handler is entered as the interpreter would enter it: vm_sp on the top value and the
  // cursor on the descriptor, two bytes into the code.
  vm_sp = top;
  ValueRecord *after = vm_array_store(top, &cursor);
  // The returned pointer is the new stack top. A whole-dimension subscript has no operand, so just
  // the stored value is taken off.
  EXPECT_EQ(after, vstack_at(base_ + 2));
  EXPECT_EQ(at(*local(), {1}), "7");
  EXPECT_EQ(at(*local(), {2}), "7");
  // A source shorter than the region is not repeated: elements 3 and 4 keep their values. The fill
  // command, by contrast, starts its list again.
  EXPECT_EQ(at(*local(), {3}), "3");
  EXPECT_EQ(at(*local(), {4}), "4");
}

TEST_F(ArrayOpsTest, FitSubscriptsRefitTheDimension) {
  declare({3});
  // Seven elements through "?": the dimension becomes 7.
  Code make;
  ValueRecord source = run(make.num(7).op(PAGE254_ARRAY_NEW, subscripts({ONE})));
  for (uint16_t i = 0; i < 7; i++) {
    double x = i + 1;
    uint16_t s[3] = {i, 0, 0};
    val_array_set_number(&source, s, &x);
  }
  ValueRecord *top = vstack_push(vstack_at(base_ + 2));
  *top = source;
  Code fit;
  fit.op(PAGE254_ARRAY_STORE, subscripts({FIT}));
  const uint8_t *cursor = fit.end() + 2;
  vm_sp = top;
  vm_array_store(top, &cursor);
  // The fit subscript takes the new extent from the number of elements in the source, so the
  // dimension grows from 3 to 7.
  EXPECT_EQ(local()->array.extent[0], 7);
  EXPECT_EQ(at(*local(), {7}), "7");
  // The number 5 through 3 .. "?": resized to 3, 5 at position 3.
  Code from;
  // The value 5 is pushed first, then the start 3. One value placed from position 3 needs an
  // extent of 3 + 1 - 1 = 3, so the array shrinks from 7 to 3.
  EXPECT_EQ(store(from.num(5).num(3).op(PAGE254_ARRAY_STORE, subscripts({FROM_FIT}))), 0);
  EXPECT_EQ(local()->array.extent[0], 3);
  EXPECT_EQ(at(*local(), {3}), "5");
  // Elements before the start position are kept through the refit.
  EXPECT_EQ(at(*local(), {2}), "2");
}

TEST_F(ArrayOpsTest, ResizeSubscriptTruncates) {
  declare({10});
  for (int i = 1; i <= 10; i++) put({i}, i);
  LenString buf[8];
  uint16_t last[3] = {9, 0, 0};
  // A text in the part about to be cut off, so the truncation has to deal with an element that
  // owns storage and not just with numbers.
  ASSERT_EQ(val_array_set_string(local(), last, to_pstr("gone", buf)), 1);
  Code code;
  // This load changes the variable: the dimension is resized to 3 first, then the whole of it is
  // fetched as an array of its own, which the test frees separately.
  ValueRecord v = run(code.num(3).op(PAGE254_ARRAY_LOAD, subscripts({RESIZE})));
  EXPECT_EQ(local()->array.extent[0], 3);
  ASSERT_EQ(v.tag, VAL_ARRAY);
  EXPECT_EQ(v.array.extent[0], 3);
  EXPECT_EQ(at(v, {3}), "3");
  val_clear(&v);
  // Growing again brings zeros, not the old elements.
  EXPECT_EQ(array_resize_dim(local(), 1, 10), 0);
  EXPECT_EQ(at(*local(), {10}), "0");
}

TEST_F(ArrayOpsTest, FailedStoresAreReportedAndEndTheRun) {
  declare({2});
  pending_error = PendingError{};
  // Leaves an older error pending, so the checks can tell whether the store's own error takes its
  // place.
  report_error(12);
  Code code;
  code.num(1).num(3).op(PAGE254_ARRAY_STORE, subscripts({ONE}));
  code.num(1);
  // The store's error replaces the pending one and is reported; what
  // follows the store does not run.
  ValueRecord v = run(code);
  EXPECT_EQ(FnCallTest::describe(v), "error 30");
  EXPECT_EQ(pending_error.last_code, 30);
  // The interpreter consumes the error: it becomes the value of the expression and the last
  // reported code, and nothing stays pending.
  EXPECT_EQ(pending_error.pending_code, 0);
  // A range is no element value.
  Code range_value;
  // The reference is pushed as the value and the number 1 as the subscript, in the order compiled
  // code would leave them.
  ValueRecord *top = vstack_push(vstack_at(base_ + 2));
  *top = FunctionValuesTest::ref(book_, 0, 0, 0, 1, 0, 1);
  top = vstack_push(top);
  top->number = 1;
  range_value.op(PAGE254_ARRAY_STORE, subscripts({ONE}));
  const uint8_t *cursor = range_value.end() + 2;
  vm_sp = top;
  pending_error = PendingError{};
  // Both operands come off the stack even though the store fails. Called directly, the handler
  // just posts its error, so 12 is still pending here, unlike after a full run.
  EXPECT_EQ(vm_array_store(top, &cursor), vstack_at(base_ + 2));
  EXPECT_EQ(pending_error.pending_code, 12);
}

TEST_F(ArrayOpsTest, DimensionsAndSizes) {
  declare({4, 5});
  struct {
    Code code;
    const char *result;
  } rows[] = {
      {std::move(Code()
                     .op(PAGE254_ARRAY_LOAD, subscripts({ALL, ALL}))
                     .plain(PAGE254_ARRAY_SIZE)
                     .count(1)),
       "20"},
      {std::move(Code()
                     .op(PAGE254_ARRAY_LOAD, subscripts({ALL, ALL}))
                     .num(2)
                     .plain(PAGE254_ARRAY_SIZE)
                     .count(2)),
       "5"},
      {std::move(Code()
                     .op(PAGE254_ARRAY_LOAD, subscripts({ALL, ALL}))
                     .num(3)
                     .plain(PAGE254_ARRAY_SIZE)
                     .count(2)),
       "error 32"},
      {std::move(Code()
                     .op(PAGE254_ARRAY_LOAD, subscripts({ALL, ALL}))
                     .num(0)
                     .plain(PAGE254_ARRAY_SIZE)
                     .count(2)),
       "error 30"},
      {std::move(Code().num(3).plain(PAGE254_ARRAY_SIZE).count(1)), "error 33"},
      {std::move(Code().op(PAGE254_ARRAY_LOAD, subscripts({ALL, ALL})).plain(PAGE254_ARRAY_DIMS)),
       "2"},
      {std::move(Code().text("x").plain(PAGE254_ARRAY_DIMS)), "0"},
  };
  // Without a second argument the size is the product of the extents, 4 * 5 = 20; with 2 it is the
  // extent of dimension 2. Dimension 3 is past the count (32) and dimension 0 is no dimension
  // (30). Asking the size of a non-array is an error, but asking its number of dimensions gives 0.
  for (auto &row : rows) EXPECT_EQ(run_text(row.code), row.result);
}

TEST_F(ArrayOpsTest, RedimensionKeepsTheCommonRegion) {
  declare({3, 4});
  for (int r = 1; r <= 3; r++)
    for (int c = 1; c <= 4; c++) put({r, c}, r * 10 + c);
  // From 3 x 4 to 5 x 2 the common region is 3 x 2: column 3 onwards is dropped, and rows 4 and 5
  // appear as zeros.
  const uint16_t wide[] = {5, 2};
  ASSERT_EQ(array_redim(local(), 2, wide), 0);
  EXPECT_EQ(at(*local(), {3, 2}), "32");
  EXPECT_EQ(at(*local(), {5, 1}), "0");
  EXPECT_EQ(local()->array.extent[1], 2);
  // With fewer dimensions the dropped one is taken at its first index, so the line gets column 1:
  // 11, 21, 31, followed by zeros.
  const uint16_t line[] = {6};
  ASSERT_EQ(array_redim(local(), 1, line), 0);
  EXPECT_EQ(local()->array.dims, 1);
  EXPECT_EQ(at(*local(), {1}), "11");
  EXPECT_EQ(at(*local(), {3}), "31");
  EXPECT_EQ(at(*local(), {4}), "0");
  // Reshaping keeps the array marked as the variable's own.
  EXPECT_EQ(local()->array.held, 1);
  // Texts move with their elements.
  LenString buf[8];
  uint16_t first[3] = {0, 0, 0};
  ASSERT_EQ(val_array_set_string(local(), first, to_pstr("t", buf)), 1);
  // Added dimensions start at index 1, so element 1 of the line lands at 1, 1, 1 together with its
  // text.
  const uint16_t cube[] = {2, 2, 2};
  ASSERT_EQ(array_redim(local(), 3, cube), 0);
  EXPECT_EQ(at(*local(), {1, 1, 1}), "text t");
}

TEST_F(ArrayOpsTest, SearchFollowsRowOrderFromTheStart) {
  FunctionHandler search = vm_array_search;
  ValueRecord texts{};
  uint16_t three = 3;
  ASSERT_EQ(val_make_array(&texts, 1, &three), 1);
  LenString buf[16];
  const char *words[] = {"apple", "Pear", "plum"};
  for (uint16_t i = 0; i < 3; i++) {
    uint16_t s[3] = {i, 0, 0};
    ASSERT_EQ(val_array_set_string(&texts, s, to_pstr(words[i], buf)), 1);
  }
  // The arguments are the array, the value looked for and the start position. A hit comes back as
  // an array with one subscript per dimension, here the single number 3.
  ValueRecord found = call(search, 0, {texts, FunctionValuesTest::text("plum"), number(1)}, false);
  ASSERT_EQ(found.tag, VAL_ARRAY);
  EXPECT_EQ(at(found, {1}), "3");
  val_clear(&found);
  // The texts array was freed with the arguments; an empty 2 x 3 array
  // finds 0 at the start position itself.
  ValueRecord empty{};
  const uint16_t shape[] = {2, 3};
  ASSERT_EQ(val_make_array(&empty, 2, shape), 1);
  ValueRecord start{};
  uint16_t two = 2;
  ASSERT_EQ(val_make_array(&start, 1, &two), 1);
  double row = 2, column = 2;
  uint16_t s0[3] = {0, 0, 0}, s1[3] = {1, 0, 0};
  val_array_set_number(&start, s0, &row);
  val_array_set_number(&start, s1, &column);
  // For two dimensions the start is an array of row and column. Elements without a block compare
  // equal to 0, so the search succeeds at once at 2, 2: the start position is itself examined.
  found = call(search, 0, {empty, number(0), start}, false);
  ASSERT_EQ(found.tag, VAL_ARRAY);
  EXPECT_EQ(at(found, {1}), "2");
  EXPECT_EQ(at(found, {2}), "2");
  val_clear(&found);
  // Not found, and the errors of the start position.
  ValueRecord grid{};
  ASSERT_EQ(val_make_array(&grid, 2, shape), 1);
  double x = 4;
  uint16_t cell[3] = {0, 2, 0};
  val_array_set_number(&grid, cell, &x);
  // A plain number is accepted as the start for a one-dimensional array, but with two dimensions
  // it is refused with 33.
  EXPECT_EQ(describe_call(search, grid, number(4), number(1)), "error 33");
  // Built anew, because the previous call freed the grid along with its other arguments.
  ASSERT_EQ(val_make_array(&grid, 2, shape), 1);
  val_array_set_number(&grid, cell, &x);
  ValueRecord from_second_row{};
  ASSERT_EQ(val_make_array(&from_second_row, 1, &two), 1);
  double second = 2, first_col = 1;
  val_array_set_number(&from_second_row, s0, &second);
  val_array_set_number(&from_second_row, s1, &first_col);
  // The value 4 sits at 1, 3 and the search starts at 2, 1. It goes on to the end without wrapping
  // round to the first row, so the answer is the number 0 and not an array.
  EXPECT_EQ(describe_call(search, grid, number(4), from_second_row), "0");
  ValueRecord line{};
  ASSERT_EQ(val_make_array(&line, 1, &three), 1);
  // The start 4 lies past the extent 3, which is an error and not a failed search.
  EXPECT_EQ(describe_call(search, line, number(1), number(4)), "error 30");
  EXPECT_EQ(describe_call(search, number(1), number(1), number(1)), "error 33");
}

TEST_F(ArrayOpsTest, RangesBecomeArrays) {
  number_cell(0, 0, 0, 1);
  number_cell(0, 0, 4, 5);
  text_cell(0, 0, 2, "mid");
  ValueRecord v;
  // The first four fields are the first and last row and the first and last column, counted from 0
  // with both ends included. One row of five cells becomes a one-dimensional array.
  RangeRef row = {0, 0, 0, 4, book_, 0, 0};
  range_to_array(&v, &row);
  ASSERT_EQ(v.tag, VAL_ARRAY);
  EXPECT_EQ(v.array.dims, 1);
  EXPECT_EQ(v.array.extent[0], 5);
  EXPECT_EQ(at(v, {1}), "1");
  EXPECT_EQ(at(v, {3}), "text mid");
  EXPECT_EQ(at(v, {5}), "5");
  val_clear(&v);
  number_cell(1, 1, 1, 9);
  // The last two fields are the first and last sheet. Spanning two sheets adds a third dimension,
  // and the cell at sheet 1, row 1, column 1, counted from 0, is element 2, 2, 2.
  RangeRef two_sheets = {0, 1, 0, 1, book_, 0, 1};
  range_to_array(&v, &two_sheets);
  ASSERT_EQ(v.tag, VAL_ARRAY);
  EXPECT_EQ(v.array.dims, 3);
  EXPECT_EQ(v.array.extent[0], 2);
  EXPECT_EQ(at(v, {2, 2, 2}), "9");
  EXPECT_EQ(at(v, {1, 1, 1}), "1");
  val_clear(&v);
  RangeRef block = {0, 2, 0, 1, book_, 0, 0};
  range_to_array(&v, &block);
  EXPECT_EQ(v.array.dims, 2);
  EXPECT_EQ(v.array.extent[0], 3);
  EXPECT_EQ(v.array.extent[1], 2);
  val_clear(&v);
  // With no book to read from, the result is an error value instead of an array.
  RangeRef nowhere = {0, 2, 0, 1, nullptr, 0, 0};
  range_to_array(&v, &nowhere);
  EXPECT_EQ(FnCallTest::describe(v), "error 13");
}

}  // namespace

namespace {

// Argument blocks of the array command on local 1.
std::vector<uint8_t> command(int sub, std::vector<uint8_t> rest) {
  // A block starts with the subcommand, then the scope and number of the variable. What follows
  // depends on the subcommand.
  std::vector<uint8_t> block = {static_cast<uint8_t>(sub), SCRIPT_VAR_LOCAL, 1};
  block.insert(block.end(), rest.begin(), rest.end());
  return block;
}
// A small whole number packed into one byte as an argument item: small(3) is 0x83. It works for 0
// to 127; beyond that the cast would wrap.
constexpr uint8_t small(int n) { return static_cast<uint8_t>(0x80 + n); }

TEST_F(ArrayOpsTest, FillRepeatsAShortList) {
  declare({2, 3});
  // No subscripts; the list 1, 2.
  std::vector<uint8_t> block = command(0, {0, 2, small(1), 1, small(2), 0});
  pending_error = PendingError{};
  EXPECT_EQ(array_command(block.data()), 1);
  // The list runs through the region row by row and starts over when used up, giving 1 2 1 in the
  // first row and 2 1 2 in the second.
  EXPECT_EQ(at(*local(), {1, 1}), "1");
  EXPECT_EQ(at(*local(), {1, 2}), "2");
  EXPECT_EQ(at(*local(), {1, 3}), "1");
  EXPECT_EQ(at(*local(), {2, 1}), "2");
  EXPECT_EQ(at(*local(), {2, 3}), "2");
  // A subscripted region: row 2, every column, from a text.
  uint16_t desc = subscripts({ONE, ALL});
  // With subscripts the descriptor takes two bytes, low byte first, followed by an item for each
  // index value. The whole-dimension subscript adds no item. Without subscripts a single 0 byte
  // stands in this place.
  block = command(0, {static_cast<uint8_t>(desc & 0xff), static_cast<uint8_t>(desc >> 8), small(2),
                      1, 0, 1, 'x', 0});
  EXPECT_EQ(array_command(block.data()), 1);
  EXPECT_EQ(at(*local(), {2, 2}), "text x");
  EXPECT_EQ(at(*local(), {1, 2}), "2");
  // An empty list changes nothing.
  block = command(0, {0, 0});
  EXPECT_EQ(array_command(block.data()), 1);
  EXPECT_EQ(at(*local(), {1, 1}), "1");
}

TEST_F(ArrayOpsTest, DimensionCommandMakesOrReshapesTheArray) {
  // The variable starts as a plain number, so the first dimension command has to replace it with
  // an array; the second one finds an array and reshapes it.
  local()->number = 5;
  uint16_t two = subscripts({ONE, ONE});
  std::vector<uint8_t> block = command(
      1, {static_cast<uint8_t>(two & 0xff), static_cast<uint8_t>(two >> 8), small(3), small(4)});
  pending_error = PendingError{};
  EXPECT_EQ(array_command(block.data()), 1);
  ASSERT_EQ(local()->tag, VAL_ARRAY);
  EXPECT_EQ(local()->array.held, 1);
  EXPECT_EQ(local()->array.extent[0], 3);
  EXPECT_EQ(local()->array.extent[1], 4);
  put({3, 2}, 32);
  block = command(
      1, {static_cast<uint8_t>(two & 0xff), static_cast<uint8_t>(two >> 8), small(5), small(2)});
  EXPECT_EQ(array_command(block.data()), 1);
  EXPECT_EQ(local()->array.extent[0], 5);
  // Element 3, 2 lies inside both 3 x 4 and 5 x 2, so it survives the reshape.
  EXPECT_EQ(at(*local(), {3, 2}), "32");
  // An extent out of range is posted.
  // 40000 as a 16-bit unsigned item (kind 5).
  block = command(1, {static_cast<uint8_t>(two & 0xff), static_cast<uint8_t>(two >> 8), 5, 0x40,
                      0x9c, small(1)});
  // A refused command returns 0 and leaves its code pending, where a successful one returns 1. The
  // caller of array_command has to look at both.
  EXPECT_EQ(array_command(block.data()), 0);
  EXPECT_EQ(pending_error.pending_code, 30);
}

TEST_F(ArrayOpsTest, ArrayCommandErrorsArePosted) {
  local()->number = 1;
  std::vector<uint8_t> fill = command(0, {0, 1, small(1), 0});
  pending_error = PendingError{};
  EXPECT_EQ(array_command(fill.data()), 0);
  // The fill needs an existing array and does not turn a plain number into one; the dimension
  // command does.
  EXPECT_EQ(pending_error.pending_code, 33);
  pending_error = PendingError{};
  // This block is the bare subcommand, with no variable behind it, and the command still succeeds.
  const uint8_t nothing[] = {2};
  EXPECT_EQ(array_command(nothing), 1);
  const uint8_t sort[] = {3, SCRIPT_VAR_LOCAL, 1, 0, 0, 0};
  EXPECT_EQ(array_command(sort), 0);
  EXPECT_EQ(pending_error.pending_code, 33);
  pending_error = PendingError{};
  const uint8_t unknown[] = {5, 0};
  EXPECT_EQ(array_command(unknown), 0);
  // An unknown subcommand gets a code of its own, 35, distinct from the 33 for a variable that
  // holds no array.
  EXPECT_EQ(pending_error.pending_code, 35);
  pending_error = PendingError{};
}

// The fill makes every block of the region before it stores anything.
TEST_F(ArrayOpsTest, FillMakesTheBlocksFirst) {
  declare({2, 3});
  std::vector<uint8_t> fill = command(0, {0, 2, small(0), 0});
  pending_error = PendingError{};
  EXPECT_EQ(array_command(fill.data()), 1);
  // With two dimensions the root is a table of pointers, one for each row, so both rows can be
  // checked for a block.
  void **root = static_cast<void **>(array_root(&local()->array));
  ASSERT_NE(root, nullptr);
  EXPECT_NE(root[0], nullptr);
  EXPECT_NE(root[1], nullptr);
  EXPECT_EQ(at(*local(), {2, 3}), "0");
}

// Filling, or storing one value into, every element of a region that
// cannot fit in memory is refused with 21 before any block is made.
TEST_F(ArrayOpsTest, ARegionThatCannotFitIsRefusedWithoutAllocating) {
  // About 35 million million elements. Declaring them costs nothing because blocks are made on
  // demand, but filling them would need every block.
  declare({32767, 32767, 32767});
  std::vector<uint8_t> fill = command(0, {0, 1, small(1), 0});
  pending_error = PendingError{};
  EXPECT_EQ(array_command(fill.data()), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_OUT_OF_MEMORY);
  EXPECT_EQ(array_root(&local()->array), nullptr);
  Code every;
  every.num(5).op(PAGE254_ARRAY_STORE, subscripts({ALL, ALL, ALL})).num(1);
  // A failed store ends the run, so the result is the error 21 and not the number 1 that follows
  // the store in the code.
  ValueRecord v = run(every);
  EXPECT_EQ(FnCallTest::describe(v), "error 21");
  EXPECT_EQ(array_root(&local()->array), nullptr);
  // One plane of it fits.
  declare({2, 3, 32767});
  fill = command(0, {0, 1, small(4), 0});
  EXPECT_EQ(array_command(fill.data()), 1);
  EXPECT_EQ(at(*local(), {2, 3, 32767}), "4");
}

// A longer list, with many runs to merge and many equal keys: the key
// (first column) ascends, and rows of one key keep their order.
TEST_F(ArrayOpsTest, SortMergesLongListsStably) {
  const int n = 100;
  declare({static_cast<uint16_t>(n), 2});
  for (int i = 1; i <= n; i++) {
    // Since 37 leaves 2 when divided by 7, the keys run 2, 4, 6, 1, 3, 5, 0 and repeat. Seven keys
    // over 100 rows give 14 or 15 rows to a key, in scattered places.
    put({i, 1}, (i * 37) % 7);
    // The second column records the original row number, so after the sort it shows the order in
    // which equal keys stood before.
    put({i, 2}, i);
  }
  std::vector<uint8_t> sort = command(3, {0, 1, small(1), 2, 0});
  pending_error = PendingError{};
  EXPECT_EQ(array_command(sort.data()), 1);
  // Lower than any key, so the first row passes the comparison and is not taken for a tie.
  double last_key = -1, last_row = 0;
  for (int i = 1; i <= n; i++) {
    double key = std::stod(at(*local(), {i, 1}));
    double row = std::stod(at(*local(), {i, 2}));
    ASSERT_GE(key, last_key) << i;
    if (key == last_key) {
      EXPECT_GT(row, last_row) << i;
    }
    last_key = key;
    last_row = row;
  }
}

// The sort of mixed kinds, with ties, in both directions, by the merge
// sort and by the insertion sort that runs when no work buffer can be had:
// kinds keep their order (numbers, texts, errors, empty) and equal values
// keep theirs. The two ones differ only in their lowest mantissa bits,
// which the label shows; with case ignored "b" and "B" are equal.
TEST_F(ArrayOpsTest, SortKeepsKindOrderAndTiesWithOrWithoutWorkBuffers) {
  const int saved_mode = collate_get_mode();
  // The comparison mode is global state; it is saved above and put back at the end so that other
  // tests are not affected.
  collate_set_mode(-1);
  auto one = [](int bits) {
    ValueRecord v{};
    v.number = 1;
    uint64_t raw;
    std::memcpy(&raw, &v.number, sizeof raw);
    // The mantissa of 1.0 is all zeros, so flipping low bits writes the label straight into them:
    // one(2) differs from 1 by about 4e-16, which the sort treats as equal.
    raw ^= static_cast<uint64_t>(bits);
    std::memcpy(&v.number, &raw, sizeof raw);
    return v;
  };
  auto label = [](const ValueRecord &v) {
    uint64_t raw;
    std::memcpy(&raw, &v.number, sizeof raw);
    // The tolerance catches both marked ones and leaves 3 to the ordinary description. The low
    // three bits then tell them apart in the expected strings.
    if (v.tag == VAL_NUMBER && std::fabs(v.number - 1) < 1e-9)
      return "1#" + std::to_string(raw & 7);
    return FnCallTest::describe(v);
  };
  struct Case {
    int direction;  // 0 ascending
    long fail_nth;  // the allocation that fails (the work buffer), 0 none
    const char *order;
  } cases[] = {
      {0, 0, "1#1 1#2 3 text A text b text B error 7 tag 11"},
      {0, 1, "1#1 1#2 3 text A text b text B error 7 tag 11"},
      {1, 0, "tag 11 error 7 text b text B text A 3 1#1 1#2"},
      {1, 1, "tag 11 error 7 text b text B text A 3 1#1 1#2"},
  };
  // Descending order is not the ascending one reversed: ties keep their original order both ways.
  // The items hold "b" before "B" and 1#1 before 1#2, and they stay so in every row.
  for (const Case &c : cases) {
    declare({8});
    LenString buf[8];
    ValueRecord items[8] = {};
    items[0].number = 3;
    val_set_text_copy(&items[1], to_pstr("b", buf));
    val_set_error(&items[2], 7);
    items[3] = one(1);
    val_set_text_copy(&items[4], to_pstr("A", buf));
    items[5].tag = VAL_EMPTY;
    items[6] = one(2);
    val_set_text_copy(&items[7], to_pstr("B", buf));
    // The array has one dimension, so the address of i serves as its complete subscript list.
    for (uint16_t i = 0; i < 8; i++) ASSERT_EQ(val_array_set(local(), &i, &items[i]), 1);
    std::vector<uint8_t> sort = command(3, {0, 0, static_cast<uint8_t>(c.direction)});
    pending_error = PendingError{};
    // Armed after the array and its texts exist, because allocations are counted from here and the
    // setup must not use up the count.
    if (c.fail_nth) mem_fault_arm(c.fail_nth, false);
    EXPECT_EQ(array_command(sort.data()), 1);
    if (c.fail_nth) {
      EXPECT_EQ(mem_fault_disarm(), 1);
    }
    std::string seen;
    for (uint16_t i = 0; i < 8; i++) {
      ValueRecord e{};
      val_array_get(local(), &i, &e);
      seen += (i ? " " : "") + label(e);
    }
    EXPECT_EQ(seen, c.order) << c.direction << " " << c.fail_nth;
    // The elements are freed at the end of the round, since the next one declares a new array in
    // the same variable.
    array_free(&local()->array.block, 1, local()->array.extent);
  }
  collate_set_mode(saved_mode);
}

// Lines across the sort dimension move together, also in the insertion
// sort: rows of 3 x 2 by column 1 (the root's pointers; the first
// allocation is the work buffer), columns of 2 x 4 by row 1 (the index
// comes first, then the work buffer). Equal keys keep their order.
TEST_F(ArrayOpsTest, SortMovesLinesTogetherWithOrWithoutWorkBuffers) {
  struct Case {
    std::initializer_list<uint16_t> extents;
    uint8_t along;
    int direction;
    long fail_nth;
    const char *after;  // the elements row by row
  } cases[] = {
      {{3, 2}, 1, 0, 0, "2 20 5 10 5 30"},      {{3, 2}, 1, 0, 1, "2 20 5 10 5 30"},
      {{3, 2}, 1, 1, 0, "5 10 5 30 2 20"},      {{3, 2}, 1, 1, 1, "5 10 5 30 2 20"},
      {{2, 4}, 2, 0, 0, "1 2 2 4 40 20 30 10"}, {{2, 4}, 2, 0, 2, "1 2 2 4 40 20 30 10"},
      {{2, 4}, 2, 1, 0, "4 2 2 1 10 20 30 40"}, {{2, 4}, 2, 1, 2, "4 2 2 1 10 20 30 40"},
  };
  for (const Case &c : cases) {
    declare(c.extents);
    const uint16_t rows = local()->array.extent[0], columns = local()->array.extent[1];
    if (c.along == 1) {  // key column 1: 5, 2, 5
      // The rows are (5, 10), (2, 20), (5, 30). Ascending gives (2, 20), (5, 10), (5, 30), and
      // descending leaves the two fives in front, 10 still before 30.
      const double keys[] = {5, 2, 5}, rest[] = {10, 20, 30};
      for (int r = 1; r <= 3; r++) {
        put({r, 1}, keys[r - 1]);
        put({r, 2}, rest[r - 1]);
      }
    } else {  // key row 1: 4, 2, 1, 2
      // The columns are (4, 10), (2, 20), (1, 40), (2, 30). Ascending by row 1 gives 1 2 2 4 over
      // 40 20 30 10: the second row shows that whole columns moved and that the twos kept their
      // order.
      const double keys[] = {4, 2, 1, 2}, rest[] = {10, 20, 40, 30};
      for (int k = 1; k <= 4; k++) {
        put({1, k}, keys[k - 1]);
        put({2, k}, rest[k - 1]);
      }
    }
    std::vector<uint8_t> sort =
        command(3, {0, c.along, small(1), 2, static_cast<uint8_t>(c.direction)});
    pending_error = PendingError{};
    if (c.fail_nth) mem_fault_arm(c.fail_nth, false);
    EXPECT_EQ(array_command(sort.data()), 1);
    if (c.fail_nth) {
      EXPECT_EQ(mem_fault_disarm(), 1);
    }
    std::string seen;
    for (int r = 1; r <= rows; r++)
      for (int k = 1; k <= columns; k++) seen += (seen.empty() ? "" : " ") + at(*local(), {r, k});
    EXPECT_EQ(seen, c.after) << int(c.along) << " " << c.direction << " " << c.fail_nth;
    array_free(&local()->array.block, 2, local()->array.extent);
  }
}

// A sort dimension outside 1 to the dimension count is refused with 32,
// whatever follows it.
TEST_F(ArrayOpsTest, SortDimensionOutsideTheArrayIsRefused) {
  // With two dimensions, 0 lies just below the valid range and 3 just above it; 255 is the largest
  // value the byte can hold.
  for (uint8_t along : {0, 3, 4, 255}) {
    declare({2, 2});
    // Column 1 holds 2 above 1, so a sort carried out in spite of the error would put 1 on top.
    // Reading 2 afterwards shows that nothing moved.
    put({1, 1}, 2);
    put({2, 1}, 1);
    std::vector<uint8_t> sort = command(3, {0, along, small(1), 2, 0});
    pending_error = PendingError{};
    EXPECT_EQ(array_command(sort.data()), 0) << int(along);
    EXPECT_EQ(pending_error.pending_code, 32) << int(along);
    EXPECT_EQ(at(*local(), {1, 1}), "2") << int(along);
    array_free(&local()->array.block, 2, local()->array.extent);
  }
}

// The order of the sort between kinds and within each kind.
TEST(ArraySortOrder, KindsAndValues) {
  ValueRecord one{}, same{}, two{}, err7{}, err9{}, na{}, empty{};
  one.number = 1;
  same.number = 1;
  uint64_t bits;
  std::memcpy(&bits, &same.number, sizeof bits);
  bits ^= 5;  // the three lowest mantissa bits only
  std::memcpy(&same.number, &bits, sizeof bits);
  two.number = 2;
  val_set_error(&err7, 7);
  val_set_error(&err9, 9);
  // Error codes are ordered by their signed value, so -1 comes before 7 in ascending order.
  val_set_error(&na, -1);
  empty.tag = VAL_EMPTY;
  LenString buf[8];
  ValueRecord text{};
  ASSERT_EQ(val_set_text_copy(&text, to_pstr("a", buf)), 1);
  struct Case {
    const ValueRecord *a, *b;
    bool ascending, descending;
  };
  const Case cases[] = {
      {&one, &two, true, false},   {&two, &one, false, true},   {&one, &same, true, true},
      {&two, &text, true, false},  {&text, &err7, true, false}, {&err7, &empty, true, false},
      {&err9, &err7, false, true}, {&na, &err7, true, false},   {&empty, &empty, true, true},
      {&text, &text, true, true},
  };
  // A comparison is true when the first value may stand before the second, which includes ties:
  // equal pairs are true in both directions. That is what lets the sort leave equal elements in
  // place. Kinds rank as numbers, texts, errors, empty.
  for (const Case &c : cases) {
    EXPECT_EQ(sort_before_ascending(c.a, c.b), c.ascending) << (&c - cases);
    EXPECT_EQ(sort_before_descending(c.a, c.b), c.descending) << (&c - cases);
  }
  val_clear(&text);
}

}  // namespace

namespace {

// Compiles the subscripts `text` for local 1 with `op` and gives the code
// (ending with OP_END) or the compile error.
struct Compiled {
  // Stays empty when the compile fails, so check the error before using it.
  std::vector<uint8_t> code;
  int error;
};
Compiled compile_for(const char *text, int op) {
  // The compiler works on global state. The error is cleared, the code buffer started, and source
  // and cursor set to the text before the call.
  compile_error = 0;
  compile_begin_code();
  compile_source = compile_cursor = text;
  int error = compile_subscripts(0, 0, op, SCRIPT_VAR_LOCAL, 1, nullptr, SUBSCRIPTS_CODE);
  Compiled out{{}, error};
  if (error == 0) {
    // Copied out of the compiler's buffer, so the result can be kept while further texts are
    // compiled.
    out.code.assign(compile_code_start, compile_code_start + compile_code_length());
    out.code.push_back(OP_END);
  }
  // Cleared again so that a refused text leaves no error behind for whatever compiles next.
  compile_error = 0;
  return out;
}

TEST_F(ArrayOpsTest, SubscriptListsCompileToTheirDescriptors) {
  struct {
    const char *text;
    uint16_t desc;
  } rows[] = {
      {"[3]", subscripts({ONE})},
      {"[ 2 .. 4 ]", subscripts({RANGE})},
      {"[*]", subscripts({ALL})},
      {"[2..*]", subscripts({SUBSCRIPT_FROM})},
      {"[?]", subscripts({FIT})},
      {"[3...?]", subscripts({FROM_FIT})},
      {"[*3]", subscripts({RESIZE})},
      {"[1..*4]", subscripts({SUBSCRIPT_RANGE_RESIZE})},
      {"[1,2,*]", subscripts({ONE, ONE, ALL})},
  };
  for (const auto &row : rows) {
    Compiled c = compile_for(row.text, OP_ARRAY_LOAD);
    ASSERT_EQ(c.error, 0) << row.text;
    size_t n = c.code.size();
    // The instruction is found by counting back from the end, because the code of the index
    // expressions before it varies in length. For "[*]" and "[?]" there are none, and 6 bytes plus
    // OP_END make the minimum of 7.
    ASSERT_GE(n, 7u) << row.text;
    // 254, 168, the descriptor, the variable, the end.
    EXPECT_EQ(c.code[n - 7], OP_PAGE254) << row.text;
    EXPECT_EQ(c.code[n - 6], PAGE254_ARRAY_LOAD) << row.text;
    EXPECT_EQ(le_get_u16(&c.code[n - 5]), row.desc) << row.text;
    EXPECT_EQ(c.code[n - 3], SCRIPT_VAR_LOCAL);
    EXPECT_EQ(c.code[n - 2], 1);
  }
  struct {
    const char *text;
    int op;
    int error;
  } errors[] = {
      {"[]", OP_ARRAY_LOAD, 17},   {"[1,2,3,4]", OP_ARRAY_LOAD, 17},
      {"[1", OP_ARRAY_LOAD, 17},   {"[1;2]", OP_ARRAY_LOAD, 4},  // not an expression
      {"[*]", OP_ARRAY_NEW, 1309}, {"[?]", OP_ARRAY_NEW, 1309},
  };
  // A list needs one to three subscripts and a closing bracket, otherwise the error is 17. A new
  // array has no extent yet to which "*" or "?" could refer, so these are refused with 1309 for
  // OP_ARRAY_NEW although a load accepts them.
  for (const auto &row : errors)
    EXPECT_EQ(compile_for(row.text, row.op).error, row.error) << row.text;
}

TEST_F(ArrayOpsTest, CompiledSubscriptsRunOnTheVariable) {
  declare({10});
  for (int i = 1; i <= 10; i++) put({i}, i * 10);
  // Each bound is a full expression: 2+1 to 1+3 is 3..4, so two elements come back and the first
  // is 30.
  Compiled c = compile_for("[2+1..1+3]", OP_ARRAY_LOAD);
  ASSERT_EQ(c.error, 0);
  Code code;
  // The closing OP_END is left out, since run() adds its own.
  code.bytes.assign(c.code.begin(), c.code.end() - 1);
  ValueRecord slice = run(code);
  ASSERT_EQ(slice.tag, VAL_ARRAY);
  EXPECT_EQ(slice.array.extent[0], 2);
  EXPECT_EQ(at(slice, {1}), "30");
  val_clear(&slice);
  // A new array from extents: the descriptor only.
  c = compile_for("[2,3]", OP_ARRAY_NEW);
  ASSERT_EQ(c.error, 0);
  Code make;
  make.bytes.assign(c.code.begin(), c.code.end() - 1);
  ValueRecord made = run(make);
  ASSERT_EQ(made.tag, VAL_ARRAY);
  EXPECT_EQ(made.array.dims, 2);
  EXPECT_EQ(made.array.extent[1], 3);
  val_clear(&made);
}

TEST_F(ArrayOpsTest, SubscriptsAsArgumentItems) {
  compile_error = 0;
  const char *text = "[2, *]";
  compile_source = compile_cursor = text;
  uint8_t items[COMPILE_CODE_MAX];
  uint8_t *end = items;
  // In argument mode the output goes through the end pointer into the caller's buffer and not into
  // the code buffer. The pointer is moved past what was written.
  ASSERT_EQ(compile_subscripts(0, 0, 0, SCRIPT_VAR_LOCAL, 1, &end, SUBSCRIPTS_ARGUMENT), 0);
  EXPECT_EQ(le_get_u16(items), subscripts({ONE, ALL}));
  // One embedded expression for the one index value.
  EXPECT_EQ(items[2], 1);
  // The expression starts at offset 2 with its kind byte. The length at offset 3 counts from
  // itself onwards, so the kind byte adds the final 1.
  EXPECT_EQ(end, items + 2 + items[3] + 1);
  // The closing bracket has been consumed and the cursor rests on the end of the text.
  EXPECT_EQ(*compile_cursor, '\0');
}

}  // namespace

namespace {

TEST_F(ArrayOpsTest, TheSearchIsInTheFunctionTable) {
  EXPECT_EQ(function_table_handler(OP_ARRAYSEARCH), &vm_array_search);
  OpcodeDescriptor d;
  ASSERT_TRUE(opcode_descriptor(OP_ARRAYSEARCH, &d));
  // The array, the value and the start position must all be given; the start has no default.
  EXPECT_EQ(d.min_args, 3);
}

}  // namespace
