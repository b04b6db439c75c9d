// The run-time side of script arrays: the page-254 array opcodes (make an
// array from extents, store and fetch elements and slices through
// subscripts, count dimensions and elements), the search of an array, the
// resizing and redimensioning of arrays held by variables, and the
// conversion of a cell range into an array.
//
// Indexes in the language count from 1; inside, every dimension is
// addressed from 0 with a low bound lo and an exclusive high bound hi.
#ifndef VORLA_FORMULA_ARRAY_OPS_H
#define VORLA_FORMULA_ARRAY_OPS_H

#include <cstdint>

#include "foundation/value.h"

struct RangeRef;

// Errors of the array operations. Core message numbers: do not renumber.
enum ArrayError : int16_t {
  ARRERR_ARGUMENT_COUNT = 3,  // a count byte outside the function's counts
  ARRERR_NO_BLOCKS = 17,      // a start-position array without elements
  ARRERR_OUT_OF_RANGE = 30,   // an index or extent out of range or not a number
  ARRERR_DIMENSIONS = 32,     // wrong number of subscripts or dimension number
  ARRERR_NOT_AN_ARRAY = 33,
};

// A compiled subscript list (stored in code: do not change the layout):
// bits 0-1 the number n of subscripts (1 to 3), bits 4k to 4k+3 the kind
// of subscript k (k = 1 to n). A kind's bits 0-1 count the index values it
// takes from the stack, bits 2-3 give its mode.
typedef uint16_t SubscriptDescriptor;

enum SubscriptKind {
  SUBSCRIPT_ONE = 1,            // i: one element, not ranged
  SUBSCRIPT_RANGE = 2,          // i .. j
  SUBSCRIPT_ALL = 4,            // *
  SUBSCRIPT_FROM = 5,           // i .. *
  SUBSCRIPT_FIT = 8,            // ? : all, refitted to the data on a store
  SUBSCRIPT_FROM_FIT = 9,       // i .. ?
  SUBSCRIPT_RESIZE = 13,        // * j : resized to j, then all
  SUBSCRIPT_RANGE_RESIZE = 14,  // i .. * j : resized to j, then i to j
};

// Modes of a subscript kind (its bits 2-3).
enum SubscriptKindMode { SUBSCRIPT_MODE_FIT = 2, SUBSCRIPT_MODE_RESIZE = 3 };

inline int subscript_count(SubscriptDescriptor d) { return d & 3; }
inline int subscript_kind(SubscriptDescriptor d, int k) { return (d >> (4 * k)) & 15; }

// What a subscript list selects of an array: for each dimension lo, hi and
// the fit flag (dimensions beyond the list: lo 0, hi 1, no fit), and the
// ranged dimensions (every kind but 1) in order with their element counts.
struct SliceDescriptor {
  int ranged;                      // r, 0 to 3
  int ranged_dim[ARRAY_MAX_DIMS];  // 0-based dimension of ranged dimension k
  int lo[ARRAY_MAX_DIMS];
  int hi[ARRAY_MAX_DIMS];
  bool fit[ARRAY_MAX_DIMS];
};

// Subscripts

// The number of index values the subscripts of `desc` take.
int array_index_values(SubscriptDescriptor desc);
// Checks the index values of `desc` (`values`, in subscript order): each
// a number, truncated into vm_int_args. 0, or 30 for a non-number, a
// first value of a subscript outside 0 to 0x8000, a second one above
// 0x8000 or below the first, or a malformed descriptor.
int array_read_indexes(SubscriptDescriptor desc, const ValueRecord *values);
// Pops the index values of `desc` from *top (the lowest is the first
// subscript's first value), checks them as array_read_indexes does,
// releases them and moves *top below them. 0 or 30.
int array_pop_subscripts(SubscriptDescriptor desc, ValueRecord **top);
// Checks the indexes in vm_int_args against `array` (a variable's slot):
// 33 when it is no array, 32 when its dimension count is not the list's;
// resizes the dimensions of resize subscripts to their last value first;
// 30 for an index outside 1 to its dimension's extent. 0 when all hold.
int array_check_subscripts(SubscriptDescriptor desc, ValueRecord *array);
// Reads the variable operand at *cursor (moving past it) into *array and
// runs array_check_subscripts on it. 0 or an error number.
int array_resolve_variable(const uint8_t **cursor, SubscriptDescriptor desc, ValueRecord **array);
// The 0-based bounds lo to hi (exclusive) that a subscript of `kind` with
// index values i (and j) selects in a dimension of `extent`.
void subscript_bounds(int kind, int i, int j, int extent, int *lo, int *hi);
// The selection of the checked indexes in vm_int_args on `head`.
void array_slice_describe(const ArrayHead *head, SubscriptDescriptor desc, SliceDescriptor *out);
// Makes `out` (overwritten, not released) the selected element, a texts
// as a heap text and an element below a missing block the number 0; or,
// with ranged dimensions, a new owned array of the slice (error 21 when
// memory runs out).
void array_extract(ValueRecord *out, const ValueRecord *array, const SliceDescriptor *slice);
// 1 when making every block of the region of `head` (a fill, or a store
// into every selected element) stays within the bulk limit of
// foundation/memory.h, counted as if none of its blocks existed yet.
int array_region_fits(const ArrayHead *head, const SliceDescriptor *region);

// Stores a copy of `v` into element `subs` of `array`: an owned text is
// copied, a heap text becomes an owned copy, numbers, errors, empty and
// null values go in as they are. 0, 21 when memory runs out, 12 for a
// value no element may hold (a reference, a datum, an array).
int array_store_value(ValueRecord *array, const uint16_t *subs, const ValueRecord *v);

// Reshaping (on a variable's slot or an owned array)

// Resizes dimension `dim` (1-based) to `extent`, keeping the elements that
// still fit: growing adds zeros, 0 frees the whole tree. 0; on out of
// memory the array is freed and becomes error 21, which is returned.
int array_resize_dim(ValueRecord *array, int dim, int extent);
// Redimensions to `dims` dimensions of `extents`, keeping the elements of
// the common region (owned texts move). 0; or 21, the tree freed and the
// value the error 21.
int array_redim(ValueRecord *array, int dims, const uint16_t *extents);

// Ranges

// Makes `out` (overwritten) a new owned array of the cells of `range`:
// (sheets, rows, columns) over several sheets, else (rows, columns), or
// one dimension for one row or one column. Empty cells read as blank
// zeros. Error 21 when memory runs out, 13 without an open document.
void range_to_array(ValueRecord *out, const RangeRef *range);

// The extents of a new array from n values (numbers, truncated, 0 to
// 0x8000) into extents[0..2] (0 beyond n). 0 or 30.
int array_read_extents(int n, const ValueRecord *values, uint16_t *extents);

// Page-254 opcodes. Each reads its operands at *cursor (just past the id)
// and moves past them, and returns the new stack top (null when the stack
// cannot grow, error 21 posted).

// 166: the n extents under the stack top become a new empty array.
ValueRecord *vm_make_array_from_extents(ValueRecord *top, const uint8_t **cursor);
// 167: stores the value under the index values into the variable's
// selection and pops both. An error is posted at once (replacing a pending
// one) and nothing is left on the stack; the interpreter then reports it
// as the script's run-time error and stops the script.
ValueRecord *vm_array_store(ValueRecord *top, const uint8_t **cursor);
// 168: the variable's selection replaces the index values.
ValueRecord *vm_array_fetch(ValueRecord *top, const uint8_t **cursor);
// 170: the dimension count of an array; 0 for anything else.
ValueRecord *vm_array_dims(ValueRecord *top, const uint8_t **cursor);
// 171 (count byte; array [, dimension number]): an extent, or the number
// of elements.
ValueRecord *vm_array_size(ValueRecord *top, const uint8_t **cursor);

// Most index values a subscript list takes (three ranges).
constexpr int ARRAY_MAX_INDEX_VALUES = 2 * ARRAY_MAX_DIMS;
// A decoder failed and posted its own error.
constexpr int ARRAY_ERROR_POSTED = -1;

// Sorting (the array command's sort)

// Whether a may stay before b in ascending order: numbers (tolerantly),
// then texts by collation, then errors by signed code, then the other
// kinds by tag; equal values stay as they are.
bool sort_before_ascending(const ValueRecord *a, const ValueRecord *b);
// The exact reverse order, equal values again staying as they are.
bool sort_before_descending(const ValueRecord *a, const ValueRecord *b);
// Sorts the array in place: one dimension by its values (`along` 0);
// else along dimension `along` (1-based), the other dimensions held at
// the 1-based key positions `key` (one, two for three dimensions).
// `descending` reverses the order. 0, or 30 for a key out of range, 32 for
// a dimension number the array does not have.
int array_sort(ArrayHead *array, int along, const int key[2], bool descending);

// The search function (array, value, start position), as a function
// handler: the 1-based position of the first matching element at or after
// the start in row order, as a one-dimensional array; 0 when none.
ValueRecord *vm_array_search(ValueRecord *top, const uint8_t **cursor, int opcode);

#endif
