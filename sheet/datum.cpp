/*
 * Moves datums in and out of a value's payload and works on the bytes they name. The helpers
 * branch on the type and reach the bytes through datum_data, which looks the handle up at every
 * call, so data that is gone appears as null. Copying, writing and reading a byte string rely on
 * the stored size, while comparing it and turning it into a number read up to the NUL.
 */
#include "sheet/datum.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/memory.h"
#include "foundation/value.h"

Datum taken_object_datum;

namespace {

// Bytes of a byte-string datum that may be read: its size, never negative.
size_t byte_count(const Datum *datum) {
  // A negative size, such as an object's -1, would become a huge count in the cast, so it counts
  // as 0.
  return datum->size > 0 ? static_cast<size_t>(datum->size) : 0;
}

const double *complex_parts(const Datum *datum) {
  return static_cast<const double *>(datum_data(datum));
}

}  // namespace

void datum_from_value(const ValueRecord *value, Datum *out) {
  std::memcpy(out, value->payload, sizeof *out);
}

void datum_to_value(ValueRecord *value, const Datum *datum) {
  std::memset(value, 0, sizeof *value);
  std::memcpy(value->payload, datum, sizeof *datum);
  value->tag = VAL_DATUM;
}

int datum_make(ValueRecord *value, void *data, int16_t type) {
  Datum datum{};
  if (data) {
    // Null data takes no handle and still succeeds with data 0; a failed handle returns before
    // value is touched.
    datum.data = value_handle_new(data, VALUE_HANDLE_DATUM);
    if (!datum.data) return 0;
  }
  datum.type = type;
  // Has to follow the handle and the type, since the string is measured through both.
  datum_size(&datum);
  datum_to_value(value, &datum);
  return 1;
}

void datum_release(Datum *datum) {
  value_handle_release(datum->data);
  datum->data = 0;
}

void *datum_data(const Datum *datum) { return value_handle_get(datum->data, VALUE_HANDLE_DATUM); }

void datum_size(Datum *datum) {
  switch (datum->type) {
    case DATUM_BYTES: {
      const char *text = static_cast<const char *>(datum_data(datum));
      // "abc" gives 4 and an empty string 1, so only missing data gives 0 and counts as empty.
      datum->size = text ? static_cast<int32_t>(std::strlen(text) + 1) : 0;
      break;
    }
    case DATUM_COMPLEX:
      datum->size = 8;
      break;
    case DATUM_OBJECT:
      datum->size = -1;
      break;
    default:
      break;
  }
}

int datum_equal(const Datum *a, const Datum *b) {
  if (a->type != b->type) return 0;
  const void *pa = datum_data(a);
  const void *pb = datum_data(b);
  switch (a->type) {
    case DATUM_BYTES:
      // Missing data compares as an empty string.
      return std::strcmp(pa ? static_cast<const char *>(pa) : "",
                         pb ? static_cast<const char *>(pb) : "") == 0;
    case DATUM_COMPLEX:
      if (!pa || !pb) return pa == pb;
      // Compared as numbers, not bytes: 0.0 equals -0.0, and a NaN part makes the pair unequal
      // even to itself.
      return complex_parts(a)[0] == complex_parts(b)[0] &&
             complex_parts(a)[1] == complex_parts(b)[1];
    case DATUM_OBJECT:
      return value_identity_equal(pa, pb);
    default:
      if (a->size != b->size) return 0;
      // Comes before the null test, so two datums of size 0 are alike even if only one has data.
      if (byte_count(a) == 0) return 1;
      if (!pa || !pb) return pa == pb;
      return std::memcmp(pa, pb, byte_count(a)) == 0;
  }
}

int value_identity_equal(const void *a, const void *b) { return a == b ? 1 : 0; }

int datum_is_empty(const Datum *datum) {
  if (datum->type == DATUM_COMPLEX || datum->type == DATUM_OBJECT) return 0;
  return datum->size == 0;
}

int datum_to_number(const Datum *datum, double *out) {
  if (datum->type == DATUM_BYTES) {
    // atof reads the leading number: "12abc" gives 12, and text without one gives 0, still with
    // result 1.
    const char *text = static_cast<const char *>(datum_data(datum));
    *out = text ? std::atof(text) : 0;
    return 1;
  }
  if (datum->type == DATUM_COMPLEX) {
    const double *parts = complex_parts(datum);
    if (!parts) {
      *out = 0;
    } else {
      *out = parts[1] == 0 ? parts[0] : std::sqrt(-1.0);
    }
    return 1;
  }
  return 0;
}

char *datum_copy(const Datum *datum, int app_heap) {
  if (datum->type != DATUM_BYTES) return nullptr;
  const char *text = static_cast<const char *>(datum_data(datum));
  size_t size = byte_count(datum);
  if (!text || size == 0) return nullptr;
  char *copy = static_cast<char *>(app_heap ? mem_alloc_raw(size) : mem_alloc_zero_quiet(size));
  if (!copy) return nullptr;
  // The last byte is set rather than copied, so the copy ends in a NUL whatever the stored bytes
  // hold.
  std::memcpy(copy, text, size - 1);
  copy[size - 1] = 0;
  return copy;
}

int datum_copy_to_buffer(const Datum *datum, char *buffer, size_t buffer_size) {
  if (datum->type != DATUM_BYTES || buffer_size == 0) return 0;
  const char *text = static_cast<const char *>(datum_data(datum));
  size_t n = text ? byte_count(datum) : 0;
  // Size 7 ("abcdef") in a 4-byte buffer is cut to 3, leaving "abc" and the NUL.
  if (n > buffer_size - 1) n = buffer_size - 1;
  if (n) std::memcpy(buffer, text, n);
  buffer[n] = 0;
  return 1;
}

int datum_write(const Datum *datum, DatumWriteFn write, int) {
  if (datum->type == DATUM_OBJECT) return 0;
  if (datum->type == DATUM_COMPLEX) {
    // Zeroed first, so a pair without data still writes 16 bytes.
    unsigned char copy[DATUM_COMPLEX_BYTES] = {};
    if (const void *data = datum_data(datum)) std::memcpy(copy, data, sizeof copy);
    return write(copy, DATUM_COMPLEX_BYTES);
  }
  const void *data = datum_data(datum);
  return write(data, data ? static_cast<int32_t>(byte_count(datum)) : 0);
}

int datum_read(const Datum *datum, DatumReadFn read, int) {
  if (datum->type == DATUM_OBJECT) return 0;
  void *data = datum_data(datum);
  if (!data) return 0;
  if (datum->type == DATUM_COMPLEX) {
    unsigned char buffer[DATUM_COMPLEX_BYTES];
    int result = read(buffer, DATUM_COMPLEX_BYTES);
    // A failed read leaves the old pair whole.
    if (result) std::memcpy(data, buffer, sizeof buffer);
    return result;
  }
  return read(data, static_cast<int32_t>(byte_count(datum)));
}

int value_take_object_datum(ValueRecord *value, void **object) {
  int result = 0;
  if (value->tag == VAL_DATUM) {
    // Must come before val_clear wipes the value; it replaces the kept datum even when the type
    // turns out not to be an object.
    datum_from_value(value, &taken_object_datum);
    if (taken_object_datum.type == DATUM_OBJECT) {
      *object = datum_data(&taken_object_datum);
      result = 1;
    }
  }
  val_clear(value);
  return result;
}
