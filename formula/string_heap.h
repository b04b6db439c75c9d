// The interpreter's string heap: the texts of heap-text values (tag 1) live
// in one growable block and are named by their offset in it, so the block
// may move as it grows. Texts are appended at the used mark and released
// all at once by lowering the mark.
#ifndef VORLA_FORMULA_STRING_HEAP_H
#define VORLA_FORMULA_STRING_HEAP_H

#include <cstdint>

#include "foundation/pstring.h"

struct ValueRecord;

struct StringHeap {
  unsigned char *base;  // the block, null until the first text
  uint32_t used;        // texts at offsets below this mark are alive
  uint32_t size;        // bytes in the block
};

extern StringHeap string_heap;

enum { STRING_HEAP_GROWTH = 8192 };

// Appends `text` (null: the one-character text " ") at the used mark, with
// a NUL after it, and makes `v` a heap text (tag 1) at that offset; only the
// tag and the payload are written. When the heap cannot grow, `v` becomes
// the error value 22 and the result is 0; else 1.
int val_set_string(ValueRecord *v, const LenString *text);
// The heap text at `offset`, borrowed until the heap is next written or its
// mark lowered; null when the offset is not below the used mark.
const LenString *string_heap_text(uint32_t offset);

#endif
