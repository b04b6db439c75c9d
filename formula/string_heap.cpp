#include "formula/string_heap.h"

#include <cstring>

#include "formula/value_set.h"
#include "foundation/memory.h"
#include "foundation/value.h"

StringHeap string_heap;

namespace {

// Heap offsets are 32-bit; the heap stops growing well before they wrap.
constexpr uint64_t kHeapLimit = 0x7fffffff;

const LenString kOneBlank[] = {1, ' '};

// Makes room for `need` more bytes above the used mark; 0 when the heap
// cannot grow.
int heap_reserve(uint32_t need) {
  uint64_t wanted = uint64_t{string_heap.used} + need;
  if (wanted <= string_heap.size) return 1;
  uint64_t new_size = string_heap.size;
  while (new_size < wanted) new_size += STRING_HEAP_GROWTH;
  if (new_size > kHeapLimit) return 0;
  if (!mem_resize(&string_heap.base, string_heap.size, new_size)) return 0;
  string_heap.size = static_cast<uint32_t>(new_size);
  return 1;
}

}  // namespace

int val_set_string(ValueRecord *v, const LenString *text) {
  if (!text) text = kOneBlank;
  uint32_t length = text[0];
  if (!heap_reserve(length + 2)) {
    val_set_error(v, 22);
    return 0;
  }
  unsigned char *at = string_heap.base + string_heap.used;
  std::memcpy(at, text, length + 1);
  at[length + 1] = 0;
  std::memset(v->payload, 0, sizeof v->payload);
  v->heap_offset = string_heap.used;
  v->tag = VAL_HEAP_TEXT;
  string_heap.used += length + 2;
  return 1;
}

const LenString *string_heap_text(uint32_t offset) {
  if (offset >= string_heap.used) return nullptr;
  return string_heap.base + offset;
}
