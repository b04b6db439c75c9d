// The layer every operator and worksheet function of the bytecode machine
// uses: fetching its arguments from the value stack as numbers, integers or
// texts into the fixed argument arrays, with the coercion of every kind of
// value; setting results, texts going to the run-time string heap; truth
// and the three-way comparison; and small adapters shared by many
// functions. Arguments lie on the stack leftmost lowest; a function leaves
// its result in the slot of its first argument.
//
// Coercion rules, for every function unless its own description says
// otherwise:
//   number    itself (a NaN or an infinity from outside is error 12)
//   empty     0, or the empty text
//   text      0 in a numeric context (no error); itself as a text
//   error     that error; with several, the leftmost argument's error
//   reference one cell: that cell's value, coerced again; more: error 1019
//   array     one element: that element, coerced again; more: error 34
// A number is not formatted as a text argument: it becomes the empty text
// (functions that want a number's text format it themselves).
//
// Reals in values are always finite: every real a function produces goes
// into its value through val_set_real (or the real adapters), which turn a
// NaN or an infinity into error 12.
#ifndef VORLA_FORMULA_ARG_FETCH_H
#define VORLA_FORMULA_ARG_FETCH_H

#include <cstdint>

#include "data/messages.h"
#include "formula/value_ref.h"
#include "formula/value_stack.h"
#include "formula/vm_math.h"
#include "foundation/pstring.h"
#include "foundation/value.h"

struct ControlRecord;

// Error values of the coercions. The numbers are core messages: do not
// renumber.
enum ValueErrorCode : int16_t {
  VALERR_NOT_AVAILABLE = -1,                 // shown as message 1079
  VALERR_CELL_ERROR = 5,                     // a referenced cell holds an error
  VALERR_NO_SHEET = 10,                      // sheet index outside the document
  VALERR_INVALID = 12,                       // invalid argument; a real that is not finite
  VALERR_NO_DOCUMENT = 13,                   // no (current) document
  VALERR_NOT_PROVIDED = 21,                  // a function this build does not provide
  VALERR_OUT_OF_MEMORY = ERR_OUT_OF_MEMORY,  // an allocation failed (the same message)
  VALERR_HEAP_FULL = 22,                     // the string heap cannot grow
  VALERR_ARRAY_NOT_SINGLE = 34,              // an array of several elements for one value
  VALERR_RANGE_NOT_SINGLE = 1019,            // a range of several cells for one value
};

// Argument arrays: one of each in the program; every fetch overwrites
// them and the function that fetched reads them at once. Slot 0 is the
// leftmost argument.

constexpr int VM_ARG_SLOTS = 12;
constexpr int VM_TEXT_ARG_SLOTS = 4;

extern double vm_num_args[VM_ARG_SLOTS];
extern int16_t vm_int16_args[VM_ARG_SLOTS];
extern int32_t vm_int_args[VM_ARG_SLOTS];
// Borrowed texts: in the string heap, a cell, a value or a constant; valid
// until the heap is next written.
extern const LenString *vm_text_args[VM_TEXT_ARG_SLOTS];
// The empty text that stands for the absence of a text.
extern const LenString vm_empty_text[1];

// Results. The value is overwritten without being released (callers release
// it first); numbers change only the tag and the payload, flags stay.

// Appends the text (null: the empty text) to the heap and makes `v` a heap
// text there. 1; 0 when the heap cannot grow: `v` is then error 22 (the
// allocator has posted error 21 as the pending error).
int val_set_string(ValueRecord *v, const LenString *text);
// val_set_string of a NUL-terminated text clipped at 255 characters.
int val_set_cstring(ValueRecord *v, const char *text);
void val_set_int16(ValueRecord *v, int16_t n);
void val_set_uint16(ValueRecord *v, uint16_t n);
void val_set_int(ValueRecord *v, int32_t n);
// The number of the low 24 bits of `word`, unsigned (colours).
void val_set_uint24(ValueRecord *v, uint32_t word);
// The number whose IEEE double has these halves (a NaN or infinite
// pattern gives error 12).
void val_set_real_bits(ValueRecord *v, uint32_t low, uint32_t high);
// The number x when it is finite (1); otherwise error 12 (0).
int val_set_real(ValueRecord *v, double x);

// Fetching. Each takes the first (lowest) of n adjacent values and n, and
// coerces them in place (see the rules above); 1 on success, 0 when an
// error was found: the first value is then that error.

// Numbers into vm_num_args. Values beyond the twelfth are neither stored
// nor examined. Texts and errors met are released as they are coerced.
int val_fetch_numbers(ValueRecord *first, int n);
// val_fetch_numbers, then each number truncated toward zero into
// vm_int16_args; a number outside -32768..32767 is error 12 (functions that
// clamp fetch numbers and clamp themselves).
int val_fetch_int16s(ValueRecord *first, int n);
// The same into vm_int_args; outside the 32-bit range is error 12.
int val_fetch_ints(ValueRecord *first, int n);
// Texts into vm_text_args (slots 0 to 3). A text argument is used where it
// lies; the heap's used mark drops to the lowest heap text among them, so
// a result stored next overwrites the texts consumed. Every other value
// becomes a heap text value at the used mark and is read through its slot
// only: a reference's text, made in the free part of the heap, stays valid
// until the next text is stored; anything else is the empty text. Texts
// beyond the fourth stay as they are; other values beyond it are skipped.
int val_fetch_strings(ValueRecord *first, int n);

// An array standing for one value: first extent 1 and the others at
// most 1. Then the array is replaced by its element at (0, 0, 0) (an owned text
// element becomes a heap text; a missing element the number 0 marked
// blank), the array is freed unless borrowed, and the result is 1. Any
// other value: 0, unchanged.
int val_array_single(ValueRecord *v);

// Truth and comparison

// The sign of the value (-1, 0, 1); 0 is false. An empty value becomes the
// number 0. Any other non-number is coerced in place as a number: a text
// is false; a one-cell range or one-element array is its value's sign; an
// error stays behind in the value and is false.
int val_truth(ValueRecord *v);
// Compares `a` with the value just above it: 1 when a is the greater, -1
// when the smaller, 0 when equal. Numbers by real_compare_tolerant; texts
// byte by byte through the upper-case table (case ignored, a prefix first);
// empty as 0 beside a number, as the empty text beside a text; a one-cell
// range or one-element array as its value; otherwise the kind with the
// lower tag is the greater (number > text > error ...). An error operand
// leaves that error in `a` (the caller reads `a` before using the result).
// The value above `a` is released and cleared, except after a comparison
// of two numbers.
int val_compare(ValueRecord *a);

// Adapters

// Applies f to the value as a number: a number directly; anything else
// after val_fetch_numbers (an error is the result and f is not called). A
// result that is not finite is error 12. 1 when f gave the value.
int vm_apply_real1(ValueRecord *v, RealFunction1 f);
// The same with the value and the one above it as the two inputs; the
// result goes into `first`. The value above is left to the caller.
int vm_apply_real2(ValueRecord *first, RealFunction2 f);
// A text function: the function's result text for the value fetched as a
// text (f writes at most 255 characters into `out`, a LenString buffer).
typedef void (*TextFunction)(const LenString *in, LenString *out);
int vm_apply_text_function(ValueRecord *v, TextFunction f);

// Loads the date (or time) of date_fields from the value: an empty value
// is now; a number strictly between -657435 and 401769 is split as a
// serial; a text is parsed as a date (or as a time of day) and the value
// becomes a number. 0 otherwise, also for an error value: the value is
// then error 12.
int val_load_date_fields(ValueRecord *v);
int val_load_time_fields(ValueRecord *v);

// The 1-based position of the list item the value names, in
// vm_int16_args[0] (0 first): a number or empty value is fetched as a
// 16-bit integer; a text is looked up among the control's items, exactly
// first, then ignoring case. 1 when found or fetched; else 0.
int val_list_item_index(const ControlRecord *control, ValueRecord *v);

// The error result of a function this build does not provide: pops the
// function's arguments (the descriptor's count, or the count byte after
// the opcode when its count is variable, which *cursor then steps over;
// none for indexes of 1230 and above), leaves error 21 in the first
// argument's slot and returns it as the new top.
ValueRecord *vm_unsupported_function(ValueRecord *top, int function_index, const uint8_t **cursor);

#endif
