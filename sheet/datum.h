// Datums: typed outside data carried by a value of tag 4 (a byte string
// with its size, a pair of reals, or the address of an outside object),
// and the helpers that size, compare, copy, convert, write and read them.
// A datum cell (cell kind 6) keeps its own NUL-terminated copy of a byte
// string datum; other datum types never become cells.
//
// The datum is the first twelve bytes of the value's payload. The data
// field is a payload handle (VALUE_HANDLE_DATUM) naming the bytes, since an
// address does not fit the 32 bits the layout gives it; whoever makes a
// datum owns the handle and ends it with datum_release when the bytes go.
#ifndef VORLA_SHEET_DATUM_H
#define VORLA_SHEET_DATUM_H

#include <cstddef>
#include <cstdint>

struct ValueRecord;

// Datum types. Stored in documents (datum cells): do not renumber.
enum DatumType : int16_t {
  DATUM_BYTES = 1,    // a NUL-terminated byte string; size counts the NUL
  DATUM_COMPLEX = 2,  // two doubles (real, imaginary); size says 8, 16 move
  DATUM_OBJECT = 3,   // an outside object's address; never copied; size -1
};

// Bytes a pair of reals occupies (the size field of such a datum says 8).
constexpr int DATUM_COMPLEX_BYTES = 16;

// Payload bytes 0-11 of a tag-4 value.
struct Datum {
  uint32_t data;    // handle of kind VALUE_HANDLE_DATUM; 0 no data
  uint16_t unused;  // zero when made; read by nobody
  int16_t type;     // DatumType
  int32_t size;     // bytes at data (see DatumType)
};
static_assert(sizeof(Datum) == 12, "a datum is payload bytes 0-11");

// The datum a value would have written via `bytes` of a write function,
// and the source of a read function: each moves `count` bytes and returns
// non-zero for success.
using DatumWriteFn = int (*)(const void *bytes, int32_t count);
using DatumReadFn = int (*)(void *bytes, int32_t count);

// Values and datums

// Copies the datum out of a value's payload (the tag is not checked).
void datum_from_value(const ValueRecord *value, Datum *out);
// Makes `value` a tag-4 value carrying `datum` (flags and reserved 0).
// The previous content is not freed.
void datum_to_value(ValueRecord *value, const Datum *datum);
// Makes `value` a tag-4 value whose datum names `data` (a new handle that
// the caller owns and ends with datum_release) with `type`, the unused
// bytes 0 and the size set by datum_size. 0 with error 21 posted, and
// `value` unchanged, when no handle can be had.
int datum_make(ValueRecord *value, void *data, int16_t type);
// Ends the handle of the datum's data; copies of the datum then read as
// having no data. Does not free the bytes.
void datum_release(Datum *datum);
// The bytes a datum names, or null (no data, or its owner released it).
void *datum_data(const Datum *datum);

// Queries

// Sets the size from the type: byte string length + 1 (0 without data),
// 8 for a pair of reals, -1 for an object; other types unchanged.
void datum_size(Datum *datum);
// 1 when the two datums are alike: the same type and then equal strings,
// equal pairs of reals, the same object, or (other types) equal sizes and
// equal bytes.
int datum_equal(const Datum *a, const Datum *b);
// The identity test of object references: 1 when both point to the same
// object, else 0 (equal objects at two addresses are two objects).
int value_identity_equal(const void *a, const void *b);
// 1 when a byte-string (or unknown-type) datum has size 0; 0 for pairs of
// reals and objects.
int datum_is_empty(const Datum *datum);
// A byte string read as a decimal number, or a pair of reals as its real
// part (NaN when the imaginary part is not 0): 1 and *out. Objects and
// unknown types: 0, *out untouched.
int datum_to_number(const Datum *datum, double *out);

// Copies

// A new block of the byte string's size holding its bytes, always ending
// in a NUL: through mem_alloc_raw (error 21 on failure) when `app_heap` is
// set, else through mem_alloc_zero_quiet (no report; the caller may free it
// with free). Null for other types, no data, or no memory.
char *datum_copy(const Datum *datum, int app_heap);
// Copies at most buffer_size - 1 bytes of a byte string into `buffer` and
// a NUL after them: 1. Other types, or no room for the NUL: 0.
int datum_copy_to_buffer(const Datum *datum, char *buffer, size_t buffer_size);

// Files (the version argument is the file's and is not used)

// Hands the datum's bytes to `write`: a pair of reals as a copy of its 16
// bytes, a byte string as its size bytes; an object writes nothing and
// gives 0. The result is the write function's.
int datum_write(const Datum *datum, DatumWriteFn write, int version);
// Fills the datum's bytes from `read`: a pair of reals through a 16-byte
// buffer copied only on success, a byte string size bytes in place; an
// object reads nothing and gives 0. The result is the read function's
// (0 without data).
int datum_read(const Datum *datum, DatumReadFn read, int version);

// Object datums

// The datum last taken by value_take_object_datum.
extern Datum taken_object_datum;
// For a tag-4 value: keeps its datum in taken_object_datum and, for an
// object datum, stores its address in *object and gives 1 (0 for other
// datum types). Any other value gives 0. The value becomes the number 0.
int value_take_object_datum(ValueRecord *value, void **object);

#endif
