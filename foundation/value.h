// Values: the one 24-byte record of the system (value-stack slots, script
// variables, function arguments and results, array elements, database items,
// the values add-in libraries read and write in place), its tags, who owns
// what a value points to, and the primitives on values and array elements.
//
// Ownership:
// 1. An owned text (tag 8) owns its block; clearing the value frees it. A
//    24-byte copy only borrows the text.
// 2. A heap text (tag 1) owns nothing: it lives in the interpreter's string
//    heap while the heap's used mark stays above it. A value that outlives
//    the evaluation (an element, a variable) holds an owned copy instead.
// 3. An array (tag 6) with held 0 owns its element tree; with held 1 it
//    refers to a tree owned by a variable slot, and clearing it leaves the
//    tree alone. The slot's owner frees the tree with array_free.
// 4. An owned-text element owns its text; freeing the tree frees it.
//
// Payload handles: the payload has room for 32 bits where a block address
// goes (an owned text, an array's root block, a reference's document), so
// such a field holds a handle into one process-wide table instead. A handle
// is born when its owner takes the block and dies when the owner frees it;
// copies of the record never own the handle. A dead handle reads as null
// (each reuse of a table entry bumps its generation), so a borrowed text or
// a held array that outlived its owner reads as no text or no elements
// rather than as freed memory.
#ifndef VORLA_FOUNDATION_VALUE_H
#define VORLA_FOUNDATION_VALUE_H

#include <cstddef>
#include <cstdint>

#include "foundation/pstring.h"

struct WorksheetDocument;

// Tags. Add-in libraries and documents see them: do not renumber. Tags 10
// and 12 are the interpreter's own and never reach these operations.
enum ValueTag : int16_t {
  VAL_NUMBER = 0,
  VAL_HEAP_TEXT = 1,        // offset of a LenString in the string heap
  VAL_ERROR = 2,            // error number (the core message numbers)
  VAL_REFERENCE = 3,        // rows, columns, document, sheets
  VAL_DATUM = 4,            // typed outside data (datum cells); never an element
  VAL_LOCAL_REFERENCE = 5,  // rows and columns of the current document, sheet
  VAL_ARRAY = 6,            // ArrayHead
  VAL_CALL_FRAME = 7,       // interpreter bookkeeping
  VAL_OWNED_TEXT = 8,       // handle of a LenString block the value owns
  VAL_EMPTY = 11,           // omitted argument or empty slot
  VAL_NULL = 13,            // database NULL
  VAL_FRAME_MARKER = 14,    // interpreter bookkeeping
};

// Flags word. Bit 0: this number 0 stands for an empty cell or a
// never-assigned element (the blank zero).
enum : uint16_t { VAL_FLAG_BLANK = 0x0001 };

enum {
  ARRAY_MAX_DIMS = 3,
  ARRAY_MAX_EXTENT = 0x8000,
};

// The payload of an array (tag 6), bytes 0 to 11. Elements live in a sparse
// tree, one level per dimension, 0-based subscripts: pointer blocks of
// extent[d] `void *` entries above the last level, leaf blocks of
// extent[dims-1] ValueRecords at it. A null pointer (or no root) reads as
// blank zeros below it. Blocks are made, zero-filled, on the first non-zero
// store below them; a new leaf holds blank zeros. Elements are numbers,
// owned texts, errors, empty values and nulls: never heap texts, arrays or
// datums.
struct ArrayHead {
  uint32_t block;                   // handle of the root block (kind VALUE_HANDLE_ARRAY), 0 none
  uint8_t held;                     // 1: the tree belongs to a variable slot, not this value
  uint8_t dims;                     // 1 to 3
  uint16_t extent[ARRAY_MAX_DIMS];  // 1 (or 0) beyond the dimension count
};

// The payload of a reference (tags 3 and 5; tag 5 uses rows and columns
// only, the document and sheets being the current ones).
struct ValueRef {
  int16_t first_row;
  int16_t last_row;
  int16_t first_col;
  int16_t last_col;
  uint32_t document;  // handle of kind VALUE_HANDLE_DOCUMENT
  int16_t first_sheet;
  int16_t last_sheet;
};

// Read and written in place by add-in libraries: the layout is binding
// (payload 0-15, tag 16, flags 18, reserved 20; little-endian).
struct ValueRecord {
  union {
    uint8_t payload[16];
    double number;         // tag 0
    uint32_t heap_offset;  // tag 1
    int16_t error;         // tag 2
    ValueRef ref;          // tags 3 and 5
    ArrayHead array;       // tag 6
    uint32_t text;         // tag 8: handle of kind VALUE_HANDLE_TEXT
  };
  int16_t tag;
  uint16_t flags;
  uint32_t reserved;  // zero
};

static_assert(sizeof(ArrayHead) == 12, "array head fills payload bytes 0-11");
static_assert(offsetof(ArrayHead, held) == 4 && offsetof(ArrayHead, dims) == 5 &&
                  offsetof(ArrayHead, extent) == 6,
              "array head layout is read by add-ins");
static_assert(sizeof(ValueRef) == 16 && offsetof(ValueRef, document) == 8 &&
                  offsetof(ValueRef, first_sheet) == 12 && offsetof(ValueRef, last_sheet) == 14,
              "reference payload layout is read by add-ins");
static_assert(sizeof(ValueRecord) == 24, "a value is 24 bytes");
static_assert(offsetof(ValueRecord, tag) == 16 && offsetof(ValueRecord, flags) == 18 &&
                  offsetof(ValueRecord, reserved) == 20,
              "value layout is read by add-ins");

// The 16-byte form of old-style add-in libraries (those without BDMain):
// payload bytes 0-11 at 0, the tag (little-endian) at 12, bytes 14 and 15
// unused. Reference sheets and flags are not carried.
struct CompactValueRecord {
  uint8_t bytes[16];
};
static_assert(sizeof(CompactValueRecord) == 16, "compact value is 16 bytes");

enum {
  COMPACT_VALUE_PAYLOAD = 12,  // payload bytes carried
  COMPACT_VALUE_TAG = 12,      // offset of the tag
};

// Non-zero while an old-style library is being called (set and cleared by
// the external-function interface). Then val_make_array, val_array_set,
// val_array_set_number, val_array_set_string, val_array_get,
// val_array_in_bounds and val_clear take every record argument as a
// pointer to a CompactValueRecord and write records back in that form.
extern int16_t compact_value_mode;

// Payload handles

enum ValueHandleKind : uint8_t {
  VALUE_HANDLE_TEXT = 1,      // a LenString block owned by a tag 8 value
  VALUE_HANDLE_ARRAY = 2,     // the root block of an array's element tree
  VALUE_HANDLE_DOCUMENT = 3,  // a WorksheetDocument, registered by its owner
  VALUE_HANDLE_DATUM = 4,     // the data of a datum (tag 4)
};

// A new live handle naming `target` (not null) as a block of `kind`; the
// caller is the owner and releases it when it frees the block. 0 with
// error 21 posted when the table cannot grow.
uint32_t value_handle_new(void *target, ValueHandleKind kind);
// The block a live handle of `kind` names; null for 0, for a dead handle
// and for a handle of another kind.
void *value_handle_get(uint32_t handle, ValueHandleKind kind);
// Points a live handle at a moved or replaced block (not null). Copies of
// values that carry the handle follow it.
void value_handle_retarget(uint32_t handle, void *target);
// Ends a live handle: from now on it reads as null. Releasing 0 or a dead
// handle does nothing. Does not free the block.
void value_handle_release(uint32_t handle);
// Live handles, for leak checks.
size_t value_handle_live_count();

// The document of a reference value (tag 3), or null when its document
// handle is dead.
inline WorksheetDocument *val_ref_document(const ValueRecord *v) {
  return static_cast<WorksheetDocument *>(value_handle_get(v->ref.document, VALUE_HANDLE_DOCUMENT));
}

// Compact records

// Full record from a compact one: payload bytes 12-15, flags and reserved
// become 0.
void val_from_compact(const CompactValueRecord *src, ValueRecord *dst);
// Compact record from a full one: payload bytes 0-11 and the tag; bytes 14
// and 15 of `dst` are left as they were.
void val_to_compact(const ValueRecord *src, CompactValueRecord *dst);

// Owned texts

// The text of an owned-text value (tag 8), borrowed; null for other tags
// and when the text's owner has freed it.
LenString *val_owned_text(const ValueRecord *v);
// Makes `v` an owned text holding `block`, which it takes over in every
// case: on failure (error 21 posted) the block is freed and `v` becomes the
// error value 21, result 0. The previous content is not freed.
int val_take_text(ValueRecord *v, LenString *block);
// Makes `v` an owned text holding a copy of `text` (null: the empty text).
// On failure `v` becomes the error value 21 and the result is 0. The
// previous content is not freed.
int val_set_text_copy(ValueRecord *v, const LenString *text);
// Clears every field and makes `v` the error value `code`; returns `code`.
int val_set_error(ValueRecord *v, int code);
// The text of a heap or owned text value, borrowed; null for other tags
// and for a text no longer alive.
const LenString *val_text(const ValueRecord *v);

// Clearing

// Frees what `v` owns (an owned text; an array's tree unless held is 1)
// and makes it the number 0 with no flags.
void val_clear(ValueRecord *v);

// Array heads

// Makes `v` an empty array (no tree, held 0) of `dims` dimensions; extents
// beyond the count are 1. 0 and `v` unchanged when `v` is null, dims is not
// 1 to 3 (above 3 also posts error 32), or an extent is above 0x8000 (0 is
// allowed). The previous content is not freed: callers clear it first.
int val_make_array(ValueRecord *v, int dims, const uint16_t *extents);
// Makes `v` an empty array head for the array operations: held as given,
// dims 1 to 3, extents at most 0x8000, extents beyond the count 0. The
// previous content is not freed.
void val_init_array_head(ValueRecord *v, int held, int dims, const uint16_t *extents);

// Elements (subscripts: one u16 per dimension, 0-based)

// Stores `src` into element `subs` of array `a`: a heap text becomes an
// owned copy (out of memory: the element becomes error 21, result 0); an
// owned text is taken over, the caller giving up its claim; a zero stored
// where no block exists allocates nothing. Subscripts outside the extents
// give 0 and change nothing; out of memory gives 0 and leaves the element
// as it was. When `a` is not an array, `src` replaces it (its owned text
// freed first) and the result is 1.
int val_array_set(ValueRecord *a, const uint16_t *subs, const ValueRecord *src);
// val_array_set of the number *number (flags 0).
int val_array_set_number(ValueRecord *a, const uint16_t *subs, const double *number);
// Stores an owned copy of `text` (null: one blank). A failed copy stores
// the error value 21. 1 only when the copy and the store both succeed.
int val_array_set_string(ValueRecord *a, const uint16_t *subs, const LenString *text);
// Copies element `subs` of `a` into `out` (an owned text is borrowed and
// also placed in string-argument slot 0). A never-stored element gives the
// blank zero with result 1; subscripts outside the extents give the blank
// zero with result 0. When `a` is not an array, `out` is a copy of it.
int val_array_get(const ValueRecord *a, const uint16_t *subs, ValueRecord *out);
// 1 when `a` is an array and every subscript is below its extent.
int val_array_in_bounds(const ValueRecord *a, const uint16_t *subs);
// The element `subs` (below the extents) of array `head`, making the
// missing blocks on its path (new leaves hold blank zeros). Null on out of
// memory (error 21 posted), the blocks made so far staying in the tree.
ValueRecord *array_element_make(ArrayHead *head, const uint16_t *subs);

// Element trees

// Frees the tree whose root handle is *block (every owned-text element's
// text, then every block, depth first), ends the handle and sets *block
// to 0. Ignores the held flag; does nothing when *block is 0.
void array_free(uint32_t *block, int dims, const uint16_t *extents);
// array_free of the tree of `a` when its held flag is 0.
void val_free_array_if_owned(ValueRecord *a);
// Gives `a` a private tree: a held tree is deep-copied; held becomes 0. On
// failure the partial copy is freed, `a` is left with no tree (held 0,
// tag and extents kept) and the result is 0; the caller then makes it the
// error value 21.
int val_own_array(ValueRecord *a);
// Deep-copies the tree `src` into a new tree stored in *out: blocks are
// copied level by level (null slots stay null) and every owned-text element
// gets its own text. 0 on failure, *out then holding a well-formed partial
// copy (entries not yet copied are zero) for array_free.
int array_deep_copy(uint32_t *out, uint32_t src, int dims, const uint16_t *extents);
// The root block of an array head, or null (no tree, or a dead handle).
void *array_root(const ArrayHead *head);
// Makes `root` (a pointer block or leaf of the head's level 1; null to drop
// it) the head's root block, keeping the head's handle when it has a live
// one. 0 with error 21 when a new handle cannot be made. Does not free the
// old root.
int array_set_root(ArrayHead *head, void *root);

#endif
