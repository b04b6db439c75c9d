#include "formula/value_stack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "formula/arg_fetch.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/tests/pstr_util.h"

namespace {

// Every test starts from the stack as start-up leaves it: the first
// block's size, the registers on entry 0, the default limits. The growth
// tests enlarge the stack geometrically (a shuffled run would soon reach the
// limit), so the program's own stack is put aside for the test and given
// back afterwards. Every test leaves the heap mark and the result register
// as it found them, and gives back every payload handle it took.
class ValueStackTest : public ::testing::Test {
 protected:
  struct StackAtRest {
    ValueStack stack;
    ValueRecord *sp;
    ValueRecord *frame;
    ValueRecord *frame_base;
  };

  void SetUp() override {
    program_ = {vm_stack, vm_sp, vm_frame, vm_frame_base};
    auto *block =
        static_cast<ValueRecord *>(mem_alloc_zero(VSTACK_INITIAL_ENTRIES * sizeof(ValueRecord)));
    ASSERT_NE(block, nullptr);
    vm_stack = {block, VSTACK_INITIAL_ENTRIES};
    vm_sp = vm_frame = vm_frame_base = block;
    own_stack_ = true;
    return_pc_ = vm_return_pc;
    vstack_limit = VSTACK_DEFAULT_LIMIT;
    string_heap_limit = STRING_HEAP_DEFAULT_LIMIT;
    heap_mark_ = vm_string_heap.used;
    handles_ = value_handle_live_count();
    pending_error = PendingError{};
  }
  void TearDown() override {
    vm_set_result(0);
    std::memset(&vm_result, 0, sizeof vm_result);
    if (own_stack_) {
      mem_free_and_null(&vm_stack.base);
      vm_stack = program_.stack;
      vm_sp = program_.sp;
      vm_frame = program_.frame;
      vm_frame_base = program_.frame_base;
    }
    vm_return_pc = return_pc_;
    vstack_limit = VSTACK_DEFAULT_LIMIT;
    string_heap_limit = STRING_HEAP_DEFAULT_LIMIT;
    vm_string_heap.used = heap_mark_;
    pending_error = PendingError{};
    EXPECT_EQ(value_handle_live_count(), handles_);
  }

  static ValueRecord heap_text(const std::string &s) {
    LenString buf[PSTR_MAX_LEN + 2];
    ValueRecord v = {};
    EXPECT_EQ(val_set_string(&v, to_pstr(s, buf)), 1);
    return v;
  }

  static ValueRecord owned_text(const std::string &s) {
    LenString buf[PSTR_MAX_LEN + 2];
    ValueRecord v = {};
    EXPECT_EQ(val_set_text_copy(&v, to_pstr(s, buf)), 1);
    return v;
  }

  // A one-dimensional array of `n` numbers 1..n that owns its elements.
  static ValueRecord number_array(int n) {
    ValueRecord a = {};
    uint16_t extent = static_cast<uint16_t>(n);
    EXPECT_EQ(val_make_array(&a, 1, &extent), 1);
    for (uint16_t i = 0; i < n; i++) {
      double x = i + 1;
      EXPECT_EQ(val_array_set_number(&a, &i, &x), 1);
    }
    return a;
  }

  StackAtRest program_{};
  bool own_stack_ = false;
  static constexpr uint32_t frame_ = 0;  // the frame entry at rest
  const uint8_t *return_pc_ = nullptr;
  uint32_t heap_mark_ = 0;
  size_t handles_ = 0;
};

TEST_F(ValueStackTest, AtRestTheRegistersStandAtTheBottom) {
  EXPECT_GE(vm_stack.capacity, VSTACK_INITIAL_ENTRIES);
  EXPECT_EQ(vm_sp, vm_stack.base);
  EXPECT_EQ(vm_frame, vm_stack.base);
  EXPECT_EQ(vm_frame_base, vm_stack.base);
  EXPECT_EQ(vstack_reserve(VSTACK_INITIAL_ENTRIES - 1), 1);
  // Whatever ran before left the program's own stack at rest too.
  EXPECT_GE(program_.stack.capacity, VSTACK_INITIAL_ENTRIES);
  EXPECT_EQ(program_.sp, program_.stack.base);
  EXPECT_EQ(program_.frame, program_.stack.base);
  EXPECT_EQ(program_.frame_base, program_.stack.base);
}

TEST_F(ValueStackTest, GrowthIsAtLeastFiftyEntriesAndHalfTheDepth) {
  // The frame at the last entry, one more wanted above it.
  uint32_t capacity = vm_stack.capacity;
  uint32_t index = capacity - 1;
  vm_frame = vstack_at(index);
  ASSERT_EQ(vstack_reserve(1), 1);
  uint32_t growth = vm_stack.capacity - capacity;
  EXPECT_GE(growth, VSTACK_MIN_GROWTH);
  EXPECT_GE(growth, index / 2);
  EXPECT_EQ(vstack_index(vm_frame), index);
  // Enough room: nothing changes.
  uint32_t grown = vm_stack.capacity;
  EXPECT_EQ(vstack_reserve(grown - index - 1), 1);
  EXPECT_EQ(vm_stack.capacity, grown);
}

TEST_F(ValueStackTest, ReservingRoomLeavesExactlyThatManyEntriesAboveTheFrame) {
  // Exactly n entries must be free above the frame: index + n is the last
  // one written, and it must lie inside the block.
  ASSERT_NE(vstack_ensure(vm_sp, 2000), nullptr);
  for (uint32_t n : {1u, 7u, 100u, 1000u}) {
    uint32_t index = vm_stack.capacity - n;  // n - 1 entries free
    vm_frame = vstack_at(index);
    ASSERT_EQ(vstack_reserve(n), 1);
    EXPECT_GT(vm_stack.capacity, index + n) << n;
    vm_frame = vstack_at(frame_);
  }
}

TEST_F(ValueStackTest, GrowthKeepsFramesAndRegistersOnTheirEntries) {
  // Three procedure frames of two arguments and one local each.
  ValueRecord *top = vm_sp;
  const uint8_t code[3] = {1, 2, 3};
  uint32_t frames[3], bases[3];
  for (int f = 0; f < 3; f++) {
    ValueRecord *base = top;
    for (int k = 0; k < 3; k++) {
      top = vstack_push(top);
      ASSERT_NE(top, nullptr);
      top->number = f * 10 + k;
    }
    vm_return_pc = &code[f];
    top = vstack_push(top);
    ASSERT_NE(top, nullptr);
    vm_frame_enter(top, base);
    frames[f] = vstack_index(top);
    bases[f] = vstack_index(base);
  }
  vm_sp = top;
  uint32_t sp = vstack_index(vm_sp);
  ValueRecord *old_base = vm_stack.base;
  ASSERT_EQ(vstack_reserve(vm_stack.capacity + 500), 1);
  EXPECT_NE(vm_stack.base, old_base);
  EXPECT_EQ(vstack_index(vm_sp), sp);
  EXPECT_EQ(vstack_index(vm_frame), frames[2]);
  EXPECT_EQ(vstack_index(vm_frame_base), bases[2]);
  for (int f = 2; f >= 0; f--) {
    EXPECT_EQ(vm_frame->tag, VAL_CALL_FRAME);
    EXPECT_EQ(vstack_at(bases[f] + 1)->number, f * 10);
    EXPECT_EQ(vstack_index(vm_frame), frames[f]);
    EXPECT_EQ(vstack_index(vm_frame_base), bases[f]);
    vm_frame_leave();
    EXPECT_EQ(vm_return_pc, &code[f]);
  }
  EXPECT_EQ(vstack_index(vm_frame), frame_);
  vm_pop_values(vstack_at(sp), sp, 1);  // every entry above entry 0
}

TEST_F(ValueStackTest, PushBeyondTheLimitFailsWithError21AndWritesNothing) {
  vstack_limit = vm_stack.capacity;
  ValueRecord *last = vstack_at(vm_stack.capacity - 1);
  ValueRecord *base = vm_stack.base;
  EXPECT_EQ(vstack_push(last), nullptr);
  EXPECT_EQ(pending_error.pending_code, ERR_OUT_OF_MEMORY);
  EXPECT_EQ(vm_stack.base, base);
  EXPECT_EQ(vstack_limit, vm_stack.capacity);
  vm_frame = last;
  EXPECT_EQ(vstack_reserve(1), 0);
  EXPECT_EQ(vstack_ensure(last, 1), nullptr);
  // Below the limit a push still works.
  ValueRecord *pushed = vstack_push(vstack_at(vm_stack.capacity - 2));
  ASSERT_NE(pushed, nullptr);
  EXPECT_EQ(pushed, vstack_at(vm_stack.capacity - 1));
}

TEST_F(ValueStackTest, PushAtTheEndGrowsAndGivesACleanEntry) {
  uint32_t last = vm_stack.capacity - 1;
  vstack_at(last)->number = 42;
  ValueRecord *pushed = vstack_push(vstack_at(last));
  ASSERT_NE(pushed, nullptr);
  EXPECT_EQ(vstack_index(pushed), last + 1);
  EXPECT_EQ(pushed->tag, VAL_NUMBER);
  EXPECT_EQ(pushed->number, 0);
  EXPECT_EQ(vstack_at(last)->number, 42);
  vstack_at(last)->number = 0;
}

TEST_F(ValueStackTest, PoppingHeapTextsLowersTheMarkInTurn) {
  ValueRecord *top = vm_sp;
  top = vstack_push(top);
  *top = heap_text("A");
  uint32_t a = top->heap_offset;
  top = vstack_push(top);
  *top = heap_text("B");
  uint32_t b = top->heap_offset;
  ASSERT_LT(a, b);
  top = vm_pop_values(top, 1, 1) - 1;
  EXPECT_EQ(vm_string_heap.used, b);
  top = vm_pop_values(top, 1, 1) - 1;
  EXPECT_EQ(vm_string_heap.used, a);
  EXPECT_EQ(top, vm_sp);
}

TEST_F(ValueStackTest, ReleasingNeverRaisesTheHeapMark) {
  // A text already released along with an older one.
  ValueRecord older = heap_text("older");
  ValueRecord newer = heap_text("newer");
  vm_release_value(&older);
  uint32_t mark = vm_string_heap.used;
  vm_release_value(&newer);
  EXPECT_EQ(vm_string_heap.used, mark);
}

TEST_F(ValueStackTest, ReleaseHandsAnArrayHeldByTheResultRegisterOver) {
  ValueRecord array = number_array(3);
  vm_result = array;
  vm_result.array.held = 1;  // the register only borrows it so far
  ValueRecord *top = vstack_push(vm_sp);
  *top = array;
  vm_pop_values(top, 1, 1);
  EXPECT_EQ(vm_result.array.held, 0);
  uint16_t s = 2;
  ValueRecord element;
  ASSERT_EQ(val_array_get(&vm_result, &s, &element), 1);
  EXPECT_EQ(element.number, 3);
  vm_set_result(0);  // frees it
  EXPECT_EQ(vm_result.tag, VAL_EMPTY);
}

TEST_F(ValueStackTest, PopWithoutReleaseOnlyHandsArraysOver) {
  ValueRecord array = number_array(2);
  vm_result = array;
  vm_result.array.held = 1;
  ValueRecord *top = vstack_push(vm_sp);
  *top = array;
  top = vstack_push(top);
  *top = heap_text("kept");
  uint32_t mark = vm_string_heap.used;
  vm_pop_values(top, 2, 0);
  EXPECT_EQ(vm_result.array.held, 0);
  EXPECT_EQ(vm_string_heap.used, mark);
}

TEST_F(ValueStackTest, ReleaseFreesOwnedThingsUnlessTheRegisterHasThem) {
  // The register keeps its own text; the stack's copy leaves it alone.
  vm_result = owned_text("result");
  ValueRecord copy = vm_result;
  vm_release_value(&copy);
  EXPECT_EQ(from_pstr(val_owned_text(&vm_result)), "result");
  // Another text is freed (the handle count checks it).
  ValueRecord other = owned_text("other");
  vm_release_value(&other);
  EXPECT_EQ(val_owned_text(&other), nullptr);
  // An owned array is freed; a borrowed one is its owner's.
  ValueRecord owned = number_array(2);
  vm_release_value(&owned);
  ValueRecord held = number_array(2);
  ValueRecord borrowed = held;
  borrowed.array.held = 1;
  vm_release_value(&borrowed);
  uint16_t s = 1;
  ValueRecord element;
  ASSERT_EQ(val_array_get(&held, &s, &element), 1);
  EXPECT_EQ(element.number, 2);
  val_clear(&held);
}

TEST_F(ValueStackTest, SetResultMakesAnErrorOrTheEmptyValue) {
  vm_result = owned_text("gone");
  vm_set_result(21);
  EXPECT_EQ(vm_result.tag, VAL_ERROR);
  EXPECT_EQ(vm_result.error, 21);
  vm_result = number_array(4);
  vm_set_result(0);
  EXPECT_EQ(vm_result.tag, VAL_EMPTY);
}

TEST_F(ValueStackTest, DebugMarkersKeepTheirFields) {
  ValueRecord entry;
  VmDebugMarker marker = {nullptr, 0xC0000123u, 77};
  vm_set_debug_marker(&entry, &marker);
  EXPECT_EQ(entry.tag, VAL_FRAME_MARKER);
  VmDebugMarker read = vm_debug_marker(&entry);
  EXPECT_EQ(read.code_offset, 0xC0000123u);
  EXPECT_EQ(read.position, 77u);
}

// The string heap

TEST_F(ValueStackTest, HeapGrowsByOneStepWhenATextCrossesItsEnd) {
  LenString longest[PSTR_MAX_LEN + 2];
  to_pstr(std::string(PSTR_MAX_LEN, 'x'), longest);
  ASSERT_EQ(string_heap_ensure(vm_string_heap.used + 1), 1);
  vm_string_heap.used = vm_string_heap.size - 10;
  uint32_t size = vm_string_heap.size;
  uint32_t offset = 0;
  ASSERT_EQ(string_heap_append(longest, &offset), 1);
  EXPECT_EQ(vm_string_heap.size, size + STRING_HEAP_GROWTH);
  EXPECT_EQ(offset, size - 10);
  EXPECT_EQ(from_pstr(string_heap_text(offset)), std::string(PSTR_MAX_LEN, 'x'));
  EXPECT_EQ(string_heap_text(offset)[PSTR_MAX_LEN + 1], 0);
}

TEST_F(ValueStackTest, AppendFindsASourceInsideTheHeapAfterGrowing) {
  ValueRecord source = heap_text(std::string(200, 'q'));
  vm_string_heap.used = vm_string_heap.size - 5;
  uint32_t offset = 0;
  ASSERT_EQ(string_heap_append(string_heap_text(source.heap_offset), &offset), 1);
  EXPECT_EQ(from_pstr(string_heap_text(offset)), std::string(200, 'q'));
}

TEST_F(ValueStackTest, FullHeapMakesTheValueError22) {
  ASSERT_EQ(string_heap_ensure(vm_string_heap.used + 1), 1);
  string_heap_limit = vm_string_heap.size;
  vm_string_heap.used = vm_string_heap.size - 3;
  ValueRecord v = {};
  LenString buf[PSTR_MAX_LEN + 2];
  EXPECT_EQ(val_set_string(&v, to_pstr("too long", buf)), 0);
  EXPECT_EQ(v.tag, VAL_ERROR);
  EXPECT_EQ(v.error, VALERR_HEAP_FULL);
  EXPECT_EQ(pending_error.pending_code, ERR_OUT_OF_MEMORY);
  EXPECT_EQ(vm_string_heap.size, string_heap_limit);
}

TEST_F(ValueStackTest, DeadHeapTextsReadAsNull) {
  ValueRecord v = heap_text("alive");
  EXPECT_EQ(from_pstr(string_heap_text(v.heap_offset)), "alive");
  string_heap_release(v.heap_offset);
  EXPECT_EQ(string_heap_text(v.heap_offset), nullptr);
}

}  // namespace
