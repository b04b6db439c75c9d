/*
 * Keeps the machine's value stack, frame registers, result register and string heap as
 * process-wide state. Pushes that find no room go through one growth routine, which can move the
 * block and rebases the three stack registers, while frame entries survive because they link by
 * index. Popping with release frees what an entry holds and settles ownership with the result
 * register, so a text or array found in both is not freed under it. Heap texts are released by
 * lowering a mark, so values must be popped in the reverse of the order they were made.
 */
#include "formula/value_stack.h"

#include <cassert>
#include <cstring>

#include "foundation/errors.h"
#include "foundation/memory.h"

static_assert(sizeof(VmFrameLink) <= sizeof(ValueRecord::payload), "a frame link fits a payload");
static_assert(sizeof(VmDebugMarker) <= sizeof(ValueRecord::payload),
              "a debug marker fits a payload");

namespace {

// The first block: the stack exists from program start, with the 65
// entries start-up reserves, so nothing that runs early finds it missing.
// A growth moves the entries to the heap; this block is then unused.
ValueRecord initial_block[VSTACK_INITIAL_ENTRIES];

// Grows the stack so that n entries are free above entry `index`. The
// growth is at least what is missing, at least 50 entries and at least
// half the index, so deep recursion grows geometrically.
int vstack_grow(uint32_t index, uint32_t n) {
  uint64_t capacity = vm_stack.capacity;
  // The entry at `index` is itself in use, hence the strict test: with capacity 66 and index 0, n
  // = 65 fits and n = 66 does not.
  if (capacity - index > n) return 1;
  // With capacity 66, index 60 and n = 10 the shortfall is 5, raised to the minimum of 50, so the
  // block becomes 116 entries.
  uint64_t growth = uint64_t{n} + index - capacity + 1;
  if (growth < VSTACK_MIN_GROWTH) growth = VSTACK_MIN_GROWTH;
  if (growth < index / 2) growth = index / 2;
  uint64_t wanted = capacity + growth;
  uint64_t needed = uint64_t{index} + n + 1;
  // Near the limit a smaller growth than the step is accepted, as long as the request itself fits.
  if (wanted > vstack_limit) wanted = vstack_limit;
  if (wanted < needed) {
    mem_report_out_of_memory();
    return 0;
  }
  ValueRecord *old_base = vm_stack.base;
  ValueRecord *new_base = nullptr;
  // Frame entries link by index; only the registers point into the block.
  uint32_t sp = vstack_index(vm_sp);
  uint32_t frame = vstack_index(vm_frame);
  uint32_t frame_base = vstack_index(vm_frame_base);
  size_t old_bytes = capacity * sizeof(ValueRecord);
  size_t new_bytes = wanted * sizeof(ValueRecord);
  // The first block is static storage and cannot be resized, so its entries are copied to a fresh
  // heap block.
  if (old_base == initial_block) {
    new_base = static_cast<ValueRecord *>(mem_alloc_zero(new_bytes));
    if (!new_base) return 0;
    std::memcpy(new_base, old_base, old_bytes);
  } else {
    new_base = old_base;
    if (!mem_resize(&new_base, old_bytes, new_bytes)) return 0;
  }
  vm_stack.base = new_base;
  vm_sp = new_base + sp;
  vm_frame = new_base + frame;
  vm_frame_base = new_base + frame_base;
  vm_stack.capacity = static_cast<uint32_t>(wanted);
  return 1;
}

// Two zero blocks do not count as shared. The entry's tag is not tested here, so callers check for
// VAL_ARRAY first.
bool result_holds_block(const ValueRecord *entry) {
  return vm_result.tag == VAL_ARRAY && vm_result.array.block != 0 &&
         vm_result.array.block == entry->array.block;
}

}  // namespace

ValueStack vm_stack = {initial_block, VSTACK_INITIAL_ENTRIES};
uint32_t vstack_limit = VSTACK_DEFAULT_LIMIT;

ValueRecord *vm_sp = initial_block;
const uint8_t *vm_pc = nullptr;
const uint8_t *vm_return_pc = nullptr;
ValueRecord *vm_frame = initial_block;
ValueRecord *vm_frame_base = initial_block;
ScriptObject *vm_script = nullptr;
ValueRecord vm_result;

StringHeap vm_string_heap;
uint32_t string_heap_limit = STRING_HEAP_DEFAULT_LIMIT;

// Reserving and pushing

int vstack_reserve_growing(uint32_t n) { return vstack_grow(vstack_index(vm_frame), n); }

ValueRecord *vstack_ensure(ValueRecord *top, uint32_t n) {
  // Taken before growing, since `top` may point into the old block afterwards.
  uint32_t index = vstack_index(top);
  assert(index < vm_stack.capacity);
  if (!vstack_grow(index, n)) return nullptr;
  return vstack_at(index);
}

ValueRecord *vstack_push_growing(ValueRecord *top) {
  top = vstack_ensure(top, 1);
  if (!top) return nullptr;
  std::memset(top + 1, 0, sizeof *top);
  return top + 1;
}

// Popping and releasing

void vm_release_value(ValueRecord *entry) {
  switch (entry->tag) {
    case VAL_HEAP_TEXT:
      string_heap_release(entry->heap_offset);
      break;
    case VAL_OWNED_TEXT:
      if (vm_result.tag == VAL_OWNED_TEXT && vm_result.text == entry->text) {
        entry->text = 0;  // the register keeps it
      } else {
        val_clear(entry);
      }
      break;
    case VAL_ARRAY:
      if (result_holds_block(entry)) {
        // With `held` at 0 the register owns the elements, and vm_set_result frees them later.
        vm_result.array.held = 0;
      } else {
        val_free_array_if_owned(entry);
      }
      break;
    default:
      break;
  }
}

ValueRecord *vm_pop_values(ValueRecord *top, uint32_t n, int release) {
  assert(n >= 1);
  ValueRecord *entry = top;
  for (uint32_t k = 0; k < n; k++, entry--) {
    if (release) {
      vm_release_value(entry);
    } else if (entry->tag == VAL_ARRAY && result_holds_block(entry)) {
      vm_result.array.held = 0;
    }
    std::memset(entry, 0, sizeof *entry);
  }
  // Popping 3 from index 9 clears 9, 8 and 7 and returns entry 7; the new top is the entry below
  // it.
  return entry + 1;
}

void vm_set_result(int16_t code) {
  // What the register owns goes first, because the clearing below loses the pointer to it.
  if (vm_result.tag == VAL_OWNED_TEXT) val_clear(&vm_result);
  if (vm_result.tag == VAL_ARRAY) val_free_array_if_owned(&vm_result);
  std::memset(&vm_result, 0, sizeof vm_result);
  if (code != 0) {
    vm_result.error = code;
    vm_result.tag = VAL_ERROR;
  } else {
    vm_result.tag = VAL_EMPTY;
  }
}

// Frames

void vm_frame_enter(ValueRecord *entry, ValueRecord *base) {
  VmFrameLink link = {vstack_index(vm_frame), vstack_index(vm_frame_base), vm_return_pc};
  std::memset(entry, 0, sizeof *entry);
  std::memcpy(entry->payload, &link, sizeof link);
  entry->tag = VAL_CALL_FRAME;
  vm_frame = entry;
  vm_frame_base = base;
}

void vm_frame_leave() {
  assert(vm_frame->tag == VAL_CALL_FRAME);
  VmFrameLink link = vm_frame_link(vm_frame);
  vm_frame = vstack_at(link.previous_frame);
  vm_frame_base = vstack_at(link.previous_base);
  vm_return_pc = link.return_pc;
}

VmFrameLink vm_frame_link(const ValueRecord *entry) {
  VmFrameLink link;
  std::memcpy(&link, entry->payload, sizeof link);
  return link;
}

VmDebugMarker vm_debug_marker(const ValueRecord *entry) {
  VmDebugMarker marker;
  std::memcpy(&marker, entry->payload, sizeof marker);
  return marker;
}

// `marker` must not point into `entry`, which is cleared before the copy; vm_debug_marker gives a
// separate copy to edit.
void vm_set_debug_marker(ValueRecord *entry, const VmDebugMarker *marker) {
  std::memset(entry, 0, sizeof *entry);
  std::memcpy(entry->payload, marker, sizeof *marker);
  entry->tag = VAL_FRAME_MARKER;
}

// The string heap

int string_heap_ensure(uint32_t end) {
  if (end <= vm_string_heap.size) return 1;
  // 64 bits wide so that the rounding cannot wrap; from size 0, an `end` of 8193 gives 16384.
  uint64_t size = vm_string_heap.size;
  while (size < end) size += STRING_HEAP_GROWTH;
  if (size > string_heap_limit) {
    mem_report_out_of_memory();
    return 0;
  }
  if (!mem_resize(&vm_string_heap.base, vm_string_heap.size, size)) return 0;
  vm_string_heap.size = static_cast<uint32_t>(size);
  return 1;
}

int string_heap_append(const LenString *text, uint32_t *offset) {
  // The first byte is the length: a text of 3 characters takes 5 bytes, with its length byte and
  // the closing NUL.
  uint32_t length = text[0];
  const unsigned char *base = vm_string_heap.base;
  // A source inside the heap is remembered by offset, because growing may move the block and leave
  // `text` stale.
  bool inside = base != nullptr && text >= base && text < base + vm_string_heap.size;
  size_t source = inside ? static_cast<size_t>(text - base) : 0;
  if (!string_heap_ensure(vm_string_heap.used + length + 2)) return 0;
  if (inside) text = vm_string_heap.base + source;
  unsigned char *at = vm_string_heap.base + vm_string_heap.used;
  // The text may overlap its new place (a result built from an argument).
  std::memmove(at, text, length + 1);
  at[length + 1] = 0;
  *offset = vm_string_heap.used;
  vm_string_heap.used += length + 2;
  return 1;
}

const LenString *string_heap_text(uint32_t offset) {
  if (offset >= vm_string_heap.used) return nullptr;
  return vm_string_heap.base + offset;
}

void string_heap_release(uint32_t offset) {
  if (offset < vm_string_heap.used) vm_string_heap.used = offset;
}
