// Value records and arrays of values, with texts in the interpreter's
// string heap.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "formula/arg_fetch.h"
#include "formula/value_stack.h"
#include "foundation/errors.h"
#include "foundation/value.h"

namespace {

// Every test must give back each handle it took: a handle left live means a
// text or a tree was not freed.
class ValueTest : public ::testing::Test {
 protected:
  // Notes the handle count and heap position to return to. The compact mode is a global, so it is
  // reset here and in TearDown in case a failed ASSERT left a test while it was on.
  void SetUp() override {
    live_before_ = value_handle_live_count();
    heap_mark_ = vm_string_heap.used;
    compact_value_mode = 0;
  }
  void TearDown() override {
    compact_value_mode = 0;
    // Rewinding the heap drops the texts made by the test; handles are not affected by it and must
    // already have been released, which the count then checks.
    vm_string_heap.used = heap_mark_;
    EXPECT_EQ(value_handle_live_count(), live_before_);
  }

 private:
  size_t live_before_ = 0;
  uint32_t heap_mark_ = 0;
};

// Only the payload is set: the zeroed tag already reads as VAL_NUMBER, and the flags stay clear,
// so the value is not blank.
ValueRecord number(double n) {
  ValueRecord v = {};
  v.number = n;
  return v;
}

// The array has extents but no block yet; the first store that needs one allocates it.
ValueRecord array_of(std::initializer_list<uint16_t> extents) {
  ValueRecord v = {};
  EXPECT_EQ(val_make_array(&v, static_cast<int>(extents.size()), extents.begin()), 1);
  return v;
}

// The text lives in the interpreter's heap, so the record is good only until `used` is rewound
// below it.
ValueRecord heap_text(const char *text) {
  LenString buf[256];
  ValueRecord v = {};
  EXPECT_EQ(val_set_string(&v, c_to_pstr(text, buf)), 1);
  return v;
}

// Byte 0 holds the length and the characters follow. A null pointer gives "<null>", so that a dead
// text cannot pass for an empty one.
std::string text_of(const LenString *s) {
  return s ? std::string(reinterpret_cast<const char *>(s + 1), s[0]) : std::string("<null>");
}

// A blank is a number 0 with the flag set; a zero that was really stored lacks the flag, and
// several tests depend on that difference.
void expect_blank_zero(const ValueRecord &v) {
  EXPECT_EQ(v.tag, VAL_NUMBER);
  EXPECT_EQ(v.number, 0.0);
  EXPECT_EQ(v.flags & VAL_FLAG_BLANK, VAL_FLAG_BLANK);
}

// Layout: add-ins read the record in place.

TEST_F(ValueTest, FieldsSitAtTheirBytes) {
  // Writing raw bytes and reading the fields pins the layout: tag at 16, flags at 18, and the
  // array head from 4. Bytes 0x34, 0x12 at 6 and 7 must read as extent 0x1234.
  ValueRecord v = {};
  auto *bytes = reinterpret_cast<uint8_t *>(&v);
  bytes[16] = 6;
  bytes[18] = 1;
  bytes[4] = 1;     // held
  bytes[5] = 2;     // dimension count
  bytes[6] = 0x34;  // extent 1, little-endian
  bytes[7] = 0x12;
  EXPECT_EQ(v.tag, VAL_ARRAY);
  EXPECT_EQ(v.flags, VAL_FLAG_BLANK);
  EXPECT_EQ(v.array.held, 1);
  EXPECT_EQ(v.array.dims, 2);
  EXPECT_EQ(v.array.extent[0], 0x1234);
}

// Payload handles

TEST_F(ValueTest, ReleasedHandleReadsAsNullEvenAfterItsEntryIsReused) {
  int a = 0, b = 0;
  uint32_t first = value_handle_new(&a, VALUE_HANDLE_TEXT);
  ASSERT_NE(first, 0u);
  EXPECT_EQ(value_handle_get(first, VALUE_HANDLE_TEXT), &a);
  // A lookup with the wrong kind gives null even though the handle is live.
  EXPECT_EQ(value_handle_get(first, VALUE_HANDLE_ARRAY), nullptr);
  value_handle_release(first);
  EXPECT_EQ(value_handle_get(first, VALUE_HANDLE_TEXT), nullptr);
  value_handle_release(first);  // a dead handle: nothing happens

  // The new handle may take over the released entry, but its value must differ, or the stale
  // `first` would reach `b`.
  uint32_t second = value_handle_new(&b, VALUE_HANDLE_TEXT);
  EXPECT_NE(second, first);
  EXPECT_EQ(value_handle_get(first, VALUE_HANDLE_TEXT), nullptr);
  // Retargeting changes what the handle points to and leaves its value alone, so records that hold
  // it need no update.
  value_handle_retarget(second, &a);
  EXPECT_EQ(value_handle_get(second, VALUE_HANDLE_TEXT), &a);
  value_handle_release(second);
  EXPECT_EQ(value_handle_get(0, VALUE_HANDLE_TEXT), nullptr);
}

// Heap texts and makers

TEST_F(ValueTest, HeapTextsKeepTheirOffsetsWhenTheHeapGrows) {
  LenString buf[256];
  ValueRecord first = {};
  ASSERT_EQ(val_set_string(&first, c_to_pstr("first", buf)), 1);
  EXPECT_EQ(first.tag, VAL_HEAP_TEXT);
  // Enough texts to outgrow the heap's 8192-byte step at least once.
  LenString big[256];
  // Each text takes at least its length byte and 200 characters, so 60 of them need 60 * 201 =
  // 12060 bytes, more than one step of 8192.
  big[0] = 200;
  std::memset(big + 1, 'x', 200);
  ValueRecord filler = {};
  for (int i = 0; i < 60; i++) ASSERT_EQ(val_set_string(&filler, big), 1);
  EXPECT_GT(vm_string_heap.size, uint32_t{STRING_HEAP_GROWTH});
  EXPECT_EQ(text_of(val_text(&first)), "first");
  // "first" has its length at byte 0 and characters at 1 to 5, which puts the NUL at byte 6. The
  // pointer is fetched after the growth, since growing may move the heap.
  const LenString *stored = val_text(&first);
  EXPECT_EQ(stored[6], 0) << "a NUL follows a heap text";
}

TEST_F(ValueTest, NullHeapTextIsEmptyAndDeadTextIsNull) {
  ValueRecord v = {};
  uint32_t mark = vm_string_heap.used;
  ASSERT_EQ(val_set_string(&v, nullptr), 1);
  EXPECT_EQ(text_of(val_text(&v)), "");
  // With the heap rewound to where the text began, its offset lies outside the used part and the
  // lookup gives null.
  vm_string_heap.used = mark;
  EXPECT_EQ(val_text(&v), nullptr);
}

// The number makers leave flags and reserved as they were, so a caller reusing a record must clear
// a blank flag itself. val_set_error differs: it zeroes both and returns the error code.
TEST_F(ValueTest, MakersWriteTagAndPayloadOnly) {
  ValueRecord v = {};
  v.flags = VAL_FLAG_BLANK;
  v.reserved = 7;
  val_set_int(&v, -5);
  EXPECT_EQ(v.tag, VAL_NUMBER);
  EXPECT_EQ(v.number, -5.0);
  EXPECT_EQ(v.flags, VAL_FLAG_BLANK);
  val_set_int16(&v, -32768);
  EXPECT_EQ(v.number, -32768.0);
  val_set_uint16(&v, 65535);
  EXPECT_EQ(v.number, 65535.0);
  // The low word comes first. In the high word 0x3ff is the exponent of 1 and the next bit adds a
  // half, which makes 1.5.
  val_set_real_bits(&v, 0x00000000u, 0x3ff80000u);
  EXPECT_EQ(v.number, 1.5);
  EXPECT_EQ(v.reserved, 7u);
  EXPECT_EQ(val_set_error(&v, 21), 21);
  EXPECT_EQ(v.tag, VAL_ERROR);
  EXPECT_EQ(v.error, 21);
  EXPECT_EQ(v.flags, 0);
  EXPECT_EQ(v.reserved, 0u);
}

// Making arrays

TEST_F(ValueTest, MakeArrayChecksCountAndExtents) {
  // Counts 1 to 3 are accepted, and extents from 0 up to and including 0x8000. The case {2,
  // 0x8000, 0x8001} shows that every extent in use is checked, not just the first.
  struct Case {
    int dims;
    uint16_t extents[4];
    int result;
  } cases[] = {
      {1, {0x8000}, 1},  {1, {0}, 1},          {1, {0x8001}, 0},
      {0, {5}, 0},       {-1, {5}, 0},         {3, {2, 0x8000, 0x8001}, 0},
      {3, {1, 2, 3}, 1}, {4, {1, 1, 1, 1}, 0},
  };
  for (const Case &c : cases) {
    // Starting from 42 shows that a refused call leaves the record untouched.
    ValueRecord v = number(42);
    EXPECT_EQ(val_make_array(&v, c.dims, c.extents), c.result) << c.dims;
    if (c.result) {
      EXPECT_EQ(v.tag, VAL_ARRAY);
      EXPECT_EQ(v.array.dims, c.dims);
      EXPECT_EQ(v.array.block, 0u);
      EXPECT_EQ(v.array.held, 0);
      // Dimensions beyond the count get extent 1 here, whereas val_init_array_head gives them 0.
      for (int d = 0; d < 3; d++) EXPECT_EQ(v.array.extent[d], d < c.dims ? c.extents[d] : 1);
    } else {
      EXPECT_EQ(v.tag, VAL_NUMBER);
      EXPECT_EQ(v.number, 42.0);
    }
  }
  EXPECT_EQ(val_make_array(nullptr, 1, cases[0].extents), 0);
}

TEST_F(ValueTest, InitArrayHeadZeroesExtentsBeyondTheCount) {
  ValueRecord v = {};
  uint16_t extents[] = {4, 5};
  val_init_array_head(&v, 1, 2, extents);
  EXPECT_EQ(v.tag, VAL_ARRAY);
  EXPECT_EQ(v.array.held, 1);
  EXPECT_EQ(v.array.extent[1], 5);
  EXPECT_EQ(v.array.extent[2], 0);
}

// Storing and fetching

TEST_F(ValueTest, StoringZeroWhereNoBlockIsAllocatesNothing) {
  ValueRecord a = array_of({5});
  uint16_t s2[] = {2}, s5[] = {5};
  ValueRecord zero = number(0);
  EXPECT_EQ(val_array_set(&a, s2, &zero), 1);
  EXPECT_EQ(a.array.block, 0u);
  // Minus zero compares equal to zero, so it takes the same path and allocates nothing.
  ValueRecord minus_zero = number(-0.0);
  EXPECT_EQ(val_array_set(&a, s2, &minus_zero), 1);
  EXPECT_EQ(a.array.block, 0u);

  // The 9 put in beforehand shows that the output is overwritten both times: by the unstored
  // element and by the failing fetch at 5, one past the last subscript 4.
  ValueRecord out = number(9);
  EXPECT_EQ(val_array_get(&a, s2, &out), 1);
  expect_blank_zero(out);
  out = number(9);
  EXPECT_EQ(val_array_get(&a, s5, &out), 0);
  expect_blank_zero(out);
  val_clear(&a);
}

// A leaf is allocated whole, so the neighbours of the stored element must be filled with blank
// zeros and not merely with zero bytes, which would read as stored zeros.
TEST_F(ValueTest, FirstNonZeroStoreMakesALeafOfBlankZeros) {
  ValueRecord a = array_of({5});
  uint16_t s2[] = {2}, s3[] = {3};
  double seven = 7;
  EXPECT_EQ(val_array_set_number(&a, s2, &seven), 1);
  ASSERT_NE(array_root(&a.array), nullptr);

  ValueRecord out = {};
  EXPECT_EQ(val_array_get(&a, s3, &out), 1);
  expect_blank_zero(out);
  EXPECT_EQ(val_array_get(&a, s2, &out), 1);
  EXPECT_EQ(out.number, 7.0);
  EXPECT_EQ(out.flags, 0);

  // Now that the leaf exists, a zero is written like other numbers and clears the blank state.
  // Only a zero stored where no block exists is skipped.
  double zero = 0;
  EXPECT_EQ(val_array_set_number(&a, s2, &zero), 1);
  EXPECT_EQ(val_array_get(&a, s2, &out), 1);
  EXPECT_EQ(out.number, 0.0);
  EXPECT_EQ(out.flags, 0) << "a stored zero is not blank";
  val_clear(&a);
}

TEST_F(ValueTest, OneStoreInThreeDimensionsMakesOneBlockPerLevel) {
  ValueRecord a = array_of({4, 4, 4});
  uint16_t s[] = {3, 0, 2};
  double five = 5;
  ASSERT_EQ(val_array_set_number(&a, s, &five), 1);

  // The upper two levels are arrays of pointers and the last one holds the records. Storing at (3,
  // 0, 2) fills pointer 3 of the first level, pointer 0 of the second and record 2 of the leaf;
  // the other pointers stay null.
  auto **level1 = static_cast<void **>(array_root(&a.array));
  ASSERT_NE(level1, nullptr);
  for (int i = 0; i < 4; i++) EXPECT_EQ(level1[i] != nullptr, i == 3);
  auto **level2 = static_cast<void **>(level1[3]);
  for (int i = 0; i < 4; i++) EXPECT_EQ(level2[i] != nullptr, i == 0);
  auto *leaf = static_cast<ValueRecord *>(level2[0]);
  for (int i = 0; i < 4; i++) {
    if (i == 2) {
      EXPECT_EQ(leaf[i].number, 5.0);
    } else {
      expect_blank_zero(leaf[i]);
    }
  }
  val_clear(&a);
}

TEST_F(ValueTest, SubscriptsOutsideTheExtentsChangeNothing) {
  ValueRecord a = array_of({2, 3});
  uint16_t inside[] = {1, 2};
  // The first two pairs each exceed one extent by the least possible amount, so each dimension is
  // tested by itself.
  uint16_t outside[][2] = {{2, 0}, {0, 3}, {0xffff, 0xffff}};
  for (auto &s : outside) {
    double one = 1;
    EXPECT_EQ(val_array_set_number(&a, s, &one), 0);
    EXPECT_EQ(val_array_in_bounds(&a, s), 0);
  }
  // The bounds are checked before allocation: refused stores of a non-zero number leave no block
  // behind.
  EXPECT_EQ(a.array.block, 0u);
  EXPECT_EQ(val_array_in_bounds(&a, inside), 1);
  ValueRecord n = number(1);
  EXPECT_EQ(val_array_in_bounds(&n, inside), 0);
  // An extent of 0 is valid when the array is made but leaves no valid subscript, not even 0.
  ValueRecord empty = array_of({0});
  uint16_t s0[] = {0};
  EXPECT_EQ(val_array_in_bounds(&empty, s0), 0);
  double one = 1;
  EXPECT_EQ(val_array_set_number(&empty, s0, &one), 0);
  val_clear(&a);
}

// An element can outlive the string heap's contents, so storing a heap text has to copy it. The
// stored element comes back as VAL_OWNED_TEXT.
TEST_F(ValueTest, StoredHeapTextBecomesAnOwnedCopy) {
  ValueRecord a = array_of({3});
  uint16_t s1[] = {1};
  uint32_t mark = vm_string_heap.used;
  ValueRecord text = heap_text("alpha");
  ASSERT_EQ(val_array_set(&a, s1, &text), 1);
  // Rewrite the heap where the text lived.
  vm_string_heap.used = mark;
  // "omega" has the length of "alpha" and takes over its bytes, so an element that still pointed
  // into the heap would read "omega".
  heap_text("omega");

  ValueRecord out = {};
  // Cleared first, so that the later match proves the fetch itself set it to the element's text.
  vm_text_args[0] = nullptr;
  ASSERT_EQ(val_array_get(&a, s1, &out), 1);
  EXPECT_EQ(out.tag, VAL_OWNED_TEXT);
  EXPECT_EQ(text_of(val_owned_text(&out)), "alpha");
  EXPECT_EQ(vm_text_args[0], val_owned_text(&out));
  // The fetched record shares the element's handle and owns nothing. Clearing the array frees the
  // text, and the lookup through `out` then gives null instead of a dangling pointer.
  val_clear(&a);
  EXPECT_EQ(val_owned_text(&out), nullptr) << "the borrowed text died";
}

// The store takes the handle over without copying. `text` keeps the same handle value but must not
// be cleared afterwards, because the text now belongs to the element.
TEST_F(ValueTest, StoringOwnedTextHandsItOver) {
  ValueRecord a = array_of({2});
  uint16_t s0[] = {0};
  LenString buf[256];
  ValueRecord text = {};
  ASSERT_EQ(val_set_text_copy(&text, c_to_pstr("mine", buf)), 1);
  ASSERT_EQ(val_array_set(&a, s0, &text), 1);
  // Replacing the element frees the text it held.
  ValueRecord seven = number(7);
  ASSERT_EQ(val_array_set(&a, s0, &seven), 1);
  EXPECT_EQ(val_owned_text(&text), nullptr);
  val_clear(&a);
}

// Source and element share one handle here. Freeing the old text before taking the new one would
// destroy the very text being stored.
TEST_F(ValueTest, StoringABorrowedTextBackKeepsIt) {
  ValueRecord a = array_of({2});
  uint16_t s0[] = {0};
  LenString buf[256];
  ASSERT_EQ(val_array_set_string(&a, s0, c_to_pstr("kept", buf)), 1);
  ValueRecord borrowed = {};
  ASSERT_EQ(val_array_get(&a, s0, &borrowed), 1);
  ASSERT_EQ(val_array_set(&a, s0, &borrowed), 1);
  ValueRecord out = {};
  ASSERT_EQ(val_array_get(&a, s0, &out), 1);
  EXPECT_EQ(text_of(val_owned_text(&out)), "kept");
  val_clear(&a);
}

// Null becomes a text of one space, not an empty one. In the refused store the copy has to be
// released, or the handle count in TearDown would be off by one.
TEST_F(ValueTest, SetStringOfNullStoresOneBlank) {
  ValueRecord a = array_of({2});
  uint16_t s1[] = {1}, s2[] = {2};
  EXPECT_EQ(val_array_set_string(&a, s1, nullptr), 1);
  ValueRecord out = {};
  ASSERT_EQ(val_array_get(&a, s1, &out), 1);
  EXPECT_EQ(text_of(val_owned_text(&out)), " ");
  EXPECT_EQ(val_array_set_string(&a, s2, nullptr), 0) << "outside: copy freed";
  val_clear(&a);
}

TEST_F(ValueTest, StoreIntoANonArrayReplacesTheValue) {
  LenString buf[256];
  ValueRecord target = {};
  ASSERT_EQ(val_set_text_copy(&target, c_to_pstr("old", buf)), 1);
  // On a target that is not an array the subscripts are ignored, so even these extreme ones
  // succeed.
  uint16_t far[] = {0xffff, 0xffff, 0xffff};
  ValueRecord text = heap_text("new");
  EXPECT_EQ(val_array_set(&target, far, &text), 1);
  EXPECT_EQ(target.tag, VAL_HEAP_TEXT) << "a heap text stays a heap text";
  EXPECT_EQ(text_of(val_text(&target)), "new");

  ValueRecord out = {};
  // Fetching from a plain value copies the whole record, flags and reserved included, as the byte
  // comparison checks.
  EXPECT_EQ(val_array_get(&text, far, &out), 1);
  EXPECT_EQ(std::memcmp(&out, &text, sizeof out), 0);
  // The owned text of the replaced value went with it.
  EXPECT_EQ(val_array_set_string(&target, far, c_to_pstr("own", buf)), 1);
  EXPECT_EQ(text_of(val_owned_text(&target)), "own");
  val_clear(&target);
}

TEST_F(ValueTest, ElementsMayBeErrorsEmptiesAndNulls) {
  ValueRecord a = array_of({2, 2});
  for (int16_t tag : {VAL_ERROR, VAL_EMPTY, VAL_NULL}) {
    ValueRecord v = {};
    v.tag = tag;
    v.error = 7;
    // The low bit of the tag picks the column. With three tags and two columns at least one
    // element is overwritten, so replacing such an element is covered as well.
    uint16_t s[] = {1, static_cast<uint16_t>(tag & 1)};
    ASSERT_EQ(val_array_set(&a, s, &v), 1);
    ValueRecord out = {};
    ASSERT_EQ(val_array_get(&a, s, &out), 1);
    EXPECT_EQ(out.tag, tag);
  }
  val_clear(&a);
}

// Clearing, freeing and copying trees

// A 2 x 3 array with a text at (0, 1) and numbers at (1, 0) and (1, 2).
ValueRecord sample_array() {
  // Only the root and the text have handles, two in all; the inner blocks are reached by plain
  // pointers. The caller must free the tree.
  ValueRecord a = array_of({2, 3});
  LenString buf[256];
  uint16_t s01[] = {0, 1}, s10[] = {1, 0}, s12[] = {1, 2};
  double ten = 10, twelve = 12;
  EXPECT_EQ(val_array_set_string(&a, s01, c_to_pstr("one", buf)), 1);
  EXPECT_EQ(val_array_set_number(&a, s10, &ten), 1);
  EXPECT_EQ(val_array_set_number(&a, s12, &twelve), 1);
  return a;
}

// Both records carry the same block handle, and `held` marks the one that does not own it.
// Clearing that one resets it to the number 0 and leaves the tree to its owner.
TEST_F(ValueTest, ClearOfHeldArrayLeavesTheTree) {
  ValueRecord owner = sample_array();
  ValueRecord held = owner;
  held.array.held = 1;
  val_clear(&held);
  EXPECT_EQ(held.tag, VAL_NUMBER);
  EXPECT_EQ(held.number, 0.0);
  ValueRecord out = {};
  uint16_t s01[] = {0, 1};
  ASSERT_EQ(val_array_get(&owner, s01, &out), 1);
  EXPECT_EQ(text_of(val_owned_text(&out)), "one");
  val_clear(&owner);
  EXPECT_EQ(array_root(&held.array), nullptr);
}

// This is the unconditional free: it works on block, count and extents and does not see `held`. It
// zeroes the block field, so the second call finds nothing to do.
TEST_F(ValueTest, ArrayFreeClearsTheBlockFieldAndIgnoresHeld) {
  ValueRecord a = sample_array();
  a.array.held = 1;
  size_t live = value_handle_live_count();
  array_free(&a.array.block, a.array.dims, a.array.extent);
  EXPECT_EQ(a.array.block, 0u);
  EXPECT_EQ(value_handle_live_count(), live - 2) << "root and text handles";
  array_free(&a.array.block, a.array.dims, a.array.extent);
}

// Unlike val_clear, this frees only the tree and keeps the tag, so the record remains an array,
// now without a block.
TEST_F(ValueTest, FreeArrayIfOwnedSparesHeldTrees) {
  ValueRecord a = sample_array();
  ValueRecord held = a;
  held.array.held = 1;
  val_free_array_if_owned(&held);
  EXPECT_NE(array_root(&a.array), nullptr);
  val_free_array_if_owned(&a);
  EXPECT_EQ(a.array.block, 0u);
  EXPECT_EQ(a.tag, VAL_ARRAY);
}

// Stands for an expression that takes a variable's array and wants to change it: the copy gets its
// own root handle and its own texts, and `held` is dropped.
TEST_F(ValueTest, OwnArrayMakesAnIndependentCopy) {
  ValueRecord variable = sample_array();
  variable.array.held = 1;
  ValueRecord copy = variable;
  ASSERT_EQ(val_own_array(&copy), 1);
  EXPECT_EQ(copy.array.held, 0);
  EXPECT_NE(copy.array.block, variable.array.block);

  // Changing the variable's tree leaves the copy alone, texts included.
  uint16_t s01[] = {0, 1}, s00[] = {0, 0};
  LenString buf[256];
  ASSERT_EQ(val_array_set_string(&variable, s01, c_to_pstr("two", buf)), 1);
  ValueRecord out = {};
  ASSERT_EQ(val_array_get(&copy, s01, &out), 1);
  EXPECT_EQ(text_of(val_owned_text(&out)), "one");
  // Sparseness and blank zeros survive the copy.
  ASSERT_EQ(val_array_get(&copy, s00, &out), 1);
  expect_blank_zero(out);
  // The sample has its text in row 0 and both numbers in row 1, so both row pointers must exist in
  // the copy.
  auto **rows = static_cast<void **>(array_root(&copy.array));
  EXPECT_NE(rows[0], nullptr);
  EXPECT_NE(rows[1], nullptr);

  val_clear(&copy);
  // `variable` is still marked held, so val_clear would leave its tree alive; the tree has to be
  // freed directly.
  array_free(&variable.array.block, variable.array.dims, variable.array.extent);
}

// The unchanged block number shows that an array which already owns its tree is not copied again.
// A held array without a block has nothing to copy and just loses the mark.
TEST_F(ValueTest, OwnArrayOfAnOwnedOrEmptyArrayOnlyClearsHeld) {
  ValueRecord a = sample_array();
  uint32_t block = a.array.block;
  EXPECT_EQ(val_own_array(&a), 1);
  EXPECT_EQ(a.array.block, block);
  ValueRecord empty = array_of({3});
  empty.array.held = 1;
  EXPECT_EQ(val_own_array(&empty), 1);
  EXPECT_EQ(empty.array.held, 0);
  EXPECT_EQ(empty.array.block, 0u);
  val_clear(&a);
}

TEST_F(ValueTest, DeepCopyOfNoTreeIsNoTree) {
  // The 99 shows that the result is written even when there is no tree to copy.
  uint32_t out = 99;
  uint16_t extents[] = {2, 2, 2};
  EXPECT_EQ(array_deep_copy(&out, 0, 3, extents), 1);
  EXPECT_EQ(out, 0u);
}

TEST_F(ValueTest, SetRootKeepsTheHandleAndHeldCopiesFollow) {
  ValueRecord a = array_of({2});
  double one = 1;
  uint16_t s0[] = {0};
  ASSERT_EQ(val_array_set_number(&a, s0, &one), 1);
  ValueRecord held = a;
  held.array.held = 1;
  uint32_t block = a.array.block;
  auto *old_root = static_cast<ValueRecord *>(array_root(&a.array));
  // The new root replaces the old one byte for byte, so whatever the elements own moves along and
  // only the old block itself is freed. It must come from the C allocator, as the old root does,
  // since val_clear frees it later.
  auto *moved = static_cast<ValueRecord *>(std::calloc(2, sizeof(ValueRecord)));
  std::memcpy(moved, old_root, 2 * sizeof(ValueRecord));
  std::free(old_root);
  ASSERT_EQ(array_set_root(&a.array, moved), 1);
  EXPECT_EQ(a.array.block, block);
  // `held` was copied before the move and still follows it, because it stores the handle and not
  // the address.
  EXPECT_EQ(array_root(&held.array), moved);
  val_clear(&a);
}

// Compact records of old-style libraries

CompactValueRecord compact_with_tail() {
  CompactValueRecord c;
  // The fill pattern makes stray writes visible: a byte that a call must leave alone still reads
  // 0x5a afterwards.
  std::memset(c.bytes, 0x5a, sizeof c.bytes);
  return c;
}

// Valid only for calls made while compact_value_mode is 1. Otherwise the callee would look for the
// tag at byte 16, past the end of a 16-byte record.
ValueRecord *as_arg(CompactValueRecord *c) { return reinterpret_cast<ValueRecord *>(c); }

TEST_F(ValueTest, CompactClearZeroesPayloadAndTagOnly) {
  CompactValueRecord c = compact_with_tail();
  compact_value_mode = 1;
  val_clear(as_arg(&c));
  compact_value_mode = 0;
  // Twelve payload bytes and the two-byte tag make 14; the last two bytes belong to the caller.
  for (int i = 0; i < 14; i++) EXPECT_EQ(c.bytes[i], 0) << i;
  EXPECT_EQ(c.bytes[14], 0x5a);
  EXPECT_EQ(c.bytes[15], 0x5a);
}

TEST_F(ValueTest, CompactArrayRoundTrip) {
  CompactValueRecord array = compact_with_tail();
  CompactValueRecord out = compact_with_tail();
  uint16_t extents[] = {3, 4};
  uint16_t s21[] = {2, 1}, s00[] = {0, 0};
  double pi = 3.25;
  LenString buf[256];

  compact_value_mode = 1;
  ASSERT_EQ(val_make_array(as_arg(&array), 2, extents), 1);
  // The tag moves to bytes 12 and 13, while the array head keeps its place: count at 5, extents
  // from 6 in steps of two.
  EXPECT_EQ(array.bytes[12], VAL_ARRAY);
  EXPECT_EQ(array.bytes[13], 0);
  EXPECT_EQ(array.bytes[14], 0x5a);
  EXPECT_EQ(array.bytes[5], 2);
  EXPECT_EQ(array.bytes[6], 3);
  EXPECT_EQ(array.bytes[8], 4);
  ASSERT_EQ(val_array_set_number(as_arg(&array), s21, &pi), 1);
  EXPECT_EQ(val_array_in_bounds(as_arg(&array), s21), 1);
  ASSERT_EQ(val_array_get(as_arg(&array), s21, as_arg(&out)), 1);
  // Copied out because a byte array need not be aligned for a double.
  double got;
  std::memcpy(&got, out.bytes, sizeof got);
  EXPECT_EQ(got, 3.25);
  EXPECT_EQ(out.bytes[12], VAL_NUMBER);
  EXPECT_EQ(out.bytes[15], 0x5a);
  ASSERT_EQ(val_array_set_string(as_arg(&array), s00, c_to_pstr("t", buf)), 1);

  // A compact source value is read as 16 bytes.
  CompactValueRecord source = compact_with_tail();
  // Only the payload is zeroed; bytes 14 and 15 keep the pattern, so the store must not depend on
  // them.
  std::memset(source.bytes, 0, 12);
  source.bytes[0] = 9;  // error 9
  source.bytes[12] = VAL_ERROR;
  source.bytes[13] = 0;
  ASSERT_EQ(val_array_set(as_arg(&array), s00, as_arg(&source)), 1);
  ASSERT_EQ(val_array_get(as_arg(&array), s00, as_arg(&out)), 1);
  EXPECT_EQ(out.bytes[12], VAL_ERROR);
  EXPECT_EQ(out.bytes[0], 9);
  // The array must be cleared before the mode is switched off, as its tag is found at byte 12 only
  // in compact mode.
  val_clear(as_arg(&array));
  compact_value_mode = 0;
}

TEST_F(ValueTest, CompactConversionsCarryTwelvePayloadBytes) {
  ValueRecord full = {};
  // The last two values are the sheets, which lie beyond the twelve payload bytes, so a reference
  // loses them on the way through a compact record.
  full.ref = {1, 2, 3, 4, 0x11223344u, 5, 6};
  full.tag = VAL_REFERENCE;
  full.flags = VAL_FLAG_BLANK;
  CompactValueRecord c = compact_with_tail();
  val_to_compact(&full, &c);
  EXPECT_EQ(c.bytes[12], VAL_REFERENCE);
  EXPECT_EQ(c.bytes[14], 0x5a);
  ValueRecord back;
  // Filled with 0xee to show that the conversion back sets the sheets, flags and reserved to zero
  // and does not leave what was there.
  std::memset(&back, 0xee, sizeof back);
  val_from_compact(&c, &back);
  EXPECT_EQ(back.ref.last_col, 4);
  EXPECT_EQ(back.ref.document, 0x11223344u);
  EXPECT_EQ(back.ref.first_sheet, 0) << "sheets are not carried";
  EXPECT_EQ(back.flags, 0);
  EXPECT_EQ(back.reserved, 0u);
}

}  // namespace
