// The value stack of the bytecode machine, its registers, the result
// register and the run-time string heap. There is one of each for the
// whole process: cell formulas, names, script procedures, events and nested
// runs all share them and leave them as they found them.
//
// The stack is one block of ValueRecords that moves when it grows. Entry 0
// is the bottom and never holds a value; `vm_sp` points at the last used
// entry. Code that holds a stack pointer across anything that may push
// (a nested run, a name or reference evaluation, a cell read inside a
// script) keeps it as an index (vstack_index) and turns it back into a
// pointer afterwards (vstack_at).
//
// A procedure frame, bottom to top: its arguments (first deepest), its
// locals (cleared to 0), a debug marker while the debugger is active, and
// the frame entry (tag 7). `vm_frame` points at the frame entry and
// `vm_frame_base` at the entry just below the first argument. Frame
// entries hold the links to the previous frame as entry indices, so a
// growth of the stack never has to rewrite them.
//
// Heap texts (tag 1) hold offsets into the string heap, which is a stack of
// its own running in step with the value stack: a text is appended at the
// used mark, and popping its value lowers the mark to the text's offset,
// releasing it and every text made after it.
#ifndef VORLA_FORMULA_VALUE_STACK_H
#define VORLA_FORMULA_VALUE_STACK_H

#include <cstdint>
#include <cstring>

#include "foundation/pstring.h"
#include "foundation/value.h"

struct ScriptObject;

// The stack block.
struct ValueStack {
  ValueRecord *base;  // entry 0
  uint32_t capacity;  // entries in the block
};

// Entries of the first block: start-up reserves 65 above entry 0.
constexpr uint32_t VSTACK_INITIAL_ENTRIES = 66;
// A growth adds at least this many entries.
constexpr uint32_t VSTACK_MIN_GROWTH = 50;
// Default of vstack_limit: 24 MB of entries, far beyond any expression;
// runaway recursion of scripts ends there with error 21.
constexpr uint32_t VSTACK_DEFAULT_LIMIT = 1u << 20;
// Entries that start-up, script calls and procedure entries reserve.
constexpr uint32_t VSTACK_SCRIPT_CALL_RESERVE = 60;
constexpr uint32_t VSTACK_PROCEDURE_MARGIN = 52;

extern ValueStack vm_stack;
// Most entries the stack may grow to (tests lower it).
extern uint32_t vstack_limit;

// Registers

// The last used entry. Inside run_bytecode the top lives in a local and is
// written back here around every call that may use or move the stack;
// outside a run this is authoritative.
extern ValueRecord *vm_sp;
// The code position a run starts from, read and changed by statements and
// calls.
extern const uint8_t *vm_pc;
// Where a procedure called inside the same run returns to; null when it
// was entered from outside and its return ends the run.
extern const uint8_t *vm_return_pc;
// The current frame entry (tag 7); entry 0 at top level, never null.
extern ValueRecord *vm_frame;
// The entry just below the current procedure's first argument.
extern ValueRecord *vm_frame_base;
// The script whose code runs; null while a cell formula runs outside any.
extern ScriptObject *vm_script;
// The result register: a procedure's return value, an external call's
// result or the error of a failed call. Opcode 249 pushes a copy; a
// number, an error or a text stays until the next call, return or
// vm_set_result, so that the code that ran a line of script reads the
// value of its last call (an array goes to the stack).
extern ValueRecord vm_result;

// Stack tags of the interpreter's own (beside those of foundation/value.h).
enum : int16_t {
  VAL_END_OF_ARGS = 10,  // pushed after the arguments of a counted call
};

// Payload of a frame entry (tag 7).
struct VmFrameLink {
  uint32_t previous_frame;   // entry index of the previous frame entry
  uint32_t previous_base;    // entry index of the previous frame base
  const uint8_t *return_pc;  // the caller's vm_return_pc
};

// Payload of a debug marker (tag 14).
struct VmDebugMarker {
  ScriptObject *script;
  uint32_t code_offset;  // the top two bits are flags
  uint32_t position;     // the current code position, as an offset in the script's code
};

// Reserving and pushing

// 1 when at least n entries are free above vm_frame, growing the stack when
// needed; 0 when the memory cannot be had (error 21 posted; capacity and
// every pointer unchanged). A growth moves the block and rebases vm_sp,
// vm_frame and vm_frame_base; pointers the caller holds are its own to
// refresh.
inline int vstack_reserve(uint32_t n);
// Makes n entries free above `top` (an entry of the stack), growing as
// vstack_reserve does. Returns `top` in the block as it is now, or null
// (error 21 posted, nothing changed).
ValueRecord *vstack_ensure(ValueRecord *top, uint32_t n);
// The checked push: makes the entry above `top` exist, clears it and
// returns it (the new top, in the block as it is now). Null when the stack
// cannot grow (error 21 posted, nothing changed): the caller then ends its
// run with error 21 rather than write past the stack.
inline ValueRecord *vstack_push(ValueRecord *top);

// Entry indices

inline uint32_t vstack_index(const ValueRecord *entry) {
  return static_cast<uint32_t>(entry - vm_stack.base);
}
inline ValueRecord *vstack_at(uint32_t index) { return vm_stack.base + index; }

// The slow paths of the two above: they grow the block.
int vstack_reserve_growing(uint32_t n);
ValueRecord *vstack_push_growing(ValueRecord *top);

// Every formula pushes a few entries: the room is checked inline and the
// block grows out of line.
inline int vstack_reserve(uint32_t n) {
  if (vm_stack.capacity - vstack_index(vm_frame) > n) return 1;
  return vstack_reserve_growing(n);
}

inline ValueRecord *vstack_push(ValueRecord *top) {
  // A comparison of places, without the division an index takes.
  if (top + 1 >= vm_stack.base + vm_stack.capacity) return vstack_push_growing(top);
  std::memset(++top, 0, sizeof *top);
  return top;
}

// Popping and releasing

// Releases what `entry` holds: a heap text lowers the heap's used mark to
// its offset; an owned text is freed unless the result register holds the
// same text; an array's elements go to the result register when it holds
// the same element block, else are freed unless the entry only borrows
// them (held 1: a copy of a variable's array; the variable's owner frees
// it, and frame teardown frees argument slots itself with array_free).
// Leaves the entry to the caller to clear.
void vm_release_value(ValueRecord *entry);
// Clears n entries (n >= 1) from `top` downward and returns the lowest one
// cleared. With `release` each is first released (vm_release_value);
// without, only an array whose block the result register holds is handed
// over to the register, and nothing is freed.
ValueRecord *vm_pop_values(ValueRecord *top, uint32_t n, int release);
// Frees what the result register owns (an owned text, an owned array's
// elements) and makes it the error value `code`, or the empty value for 0.
void vm_set_result(int16_t code);

// Frames

// Turns `entry` into the frame entry of a new procedure frame whose first
// argument is just above `base`: it records vm_frame, vm_frame_base and
// vm_return_pc, then vm_frame becomes `entry` and vm_frame_base `base`.
// The caller has reserved the room and laid out arguments and locals.
void vm_frame_enter(ValueRecord *entry, ValueRecord *base);
// Takes down the current frame's links: vm_frame, vm_frame_base and
// vm_return_pc get back what vm_frame_enter recorded. The entries of the
// frame are the caller's to pop.
void vm_frame_leave();
// The links of a frame entry (tag 7).
VmFrameLink vm_frame_link(const ValueRecord *entry);
// The fields of a debug marker (tag 14), and making an entry one.
VmDebugMarker vm_debug_marker(const ValueRecord *entry);
void vm_set_debug_marker(ValueRecord *entry, const VmDebugMarker *marker);

// The string heap

struct StringHeap {
  unsigned char *base;  // null until the first text
  uint32_t size;        // bytes in the block
  uint32_t used;        // texts at offsets below this mark are alive
};

extern StringHeap vm_string_heap;

// The heap grows in steps of this many bytes.
constexpr uint32_t STRING_HEAP_GROWTH = 8192;
// Default of string_heap_limit.
constexpr uint32_t STRING_HEAP_DEFAULT_LIMIT = 0x7fff0000;
// Most bytes the heap may grow to (tests lower it).
extern uint32_t string_heap_limit;

// Makes the block at least `end` bytes long, growing in steps of 8192. 1,
// or 0 with error 21 posted and the block as it was. Heap texts keep their
// offsets; raw pointers into the block are stale after a growth.
int string_heap_ensure(uint32_t end);
// Appends `text` with a NUL after it at the used mark, which moves past
// it, and gives its offset. `text` may lie in the heap itself (it is found
// again after a growth). 0 when the heap cannot grow (error 21 posted).
int string_heap_append(const LenString *text, uint32_t *offset);
// The heap text at `offset`, borrowed until the heap is next written or
// its mark lowered; null when the offset is not below the used mark.
const LenString *string_heap_text(uint32_t offset);
// Lowers the used mark to `offset`, releasing the text there and every
// text made after it; an offset at or above the mark changes nothing.
void string_heap_release(uint32_t offset);

#endif
