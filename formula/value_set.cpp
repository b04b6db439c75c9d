/*
 * Setters that overwrite a value record in place with a number or an error; what the record held
 * is not released, so its owner must do that first.
 */
#include "formula/value_set.h"

#include <cstring>

#include "foundation/value.h"

namespace {

void set_number(ValueRecord *v, double number) {
  std::memset(v->payload, 0, sizeof v->payload);
  v->number = number;
  v->tag = VAL_NUMBER;
}

}  // namespace

int val_set_error(ValueRecord *v, int code) {
  std::memset(v, 0, sizeof *v);
  v->error = static_cast<int16_t>(code);
  v->tag = VAL_ERROR;
  return code;
}

void val_set_int(ValueRecord *v, int32_t n) { set_number(v, n); }

void val_set_int16(ValueRecord *v, int16_t n) { set_number(v, n); }

void val_set_uint16(ValueRecord *v, uint16_t n) { set_number(v, n); }

void val_set_real_bits(ValueRecord *v, uint32_t low, uint32_t high) {
  // Widened before the shift; high 0x3FF00000 with low 0 gives 1.0.
  uint64_t bits = (uint64_t{high} << 32) | low;
  double number;
  std::memcpy(&number, &bits, sizeof number);
  set_number(v, number);
}
