/*
 * Converts numbers and the large-object descriptor between host values and byte layouts. Integers
 * and descriptor fields go through the big-endian helpers, while floating-point and short values
 * are copied by memcpy in host order, so the byte pointers need no alignment. The nullable readers
 * and writers try the NULL pattern first and fall back on the plain conversions. No length is
 * passed or checked, so callers must supply the full width.
 */
#include "sqlclient/assoc/oslib_binary.h"

#include <cstring>

#include "foundation/byteorder.h"

namespace {

// Reads the NULL flag of n bytes: 1 when they are all 0xFF.
bool null_pattern(const uint8_t *p, int n, int *is_null) {
  *is_null = 1;
  // One byte other than 0xFF makes it a value. In IEEE format the full pattern is a NaN, so no
  // ordinary number is mistaken for NULL.
  for (int i = 0; i < n; i++)
    if (p[i] != 0xFF) *is_null = 0;
  return *is_null != 0;
}

// Writes the NULL pattern of n bytes when asked to; true when it did.
bool put_null_pattern(int is_null, uint8_t *out, int n) {
  if (is_null) std::memset(out, 0xFF, static_cast<size_t>(n));
  return is_null != 0;
}

}  // namespace

int32_t cli_get_u32_be(const uint8_t *p) { return static_cast<int32_t>(be_get_u32(p)); }

void cli_put_u32_be(int32_t v, uint8_t *p) { be_put_u32(p, static_cast<uint32_t>(v)); }

// The groups take 4 + 28 + 8 + 16 = 56 bytes; cli_unpack_header must walk them in the same order.
void cli_pack_header(const CliBlobHeader *h, uint8_t *out) {
  for (uint16_t v : h->head) be_put_u16(out, v), out += 2;
  for (uint32_t v : h->words) be_put_u32(out, v), out += 4;
  for (uint16_t v : h->shorts) be_put_u16(out, v), out += 2;
  for (uint32_t v : h->tail) be_put_u32(out, v), out += 4;
}

void cli_unpack_header(const uint8_t *in, CliBlobHeader *h) {
  for (uint16_t &v : h->head) v = be_get_u16(in), in += 2;
  for (uint32_t &v : h->words) v = be_get_u32(in), in += 4;
  for (uint16_t &v : h->shorts) v = be_get_u16(in), in += 2;
  for (uint32_t &v : h->tail) v = be_get_u32(in), in += 4;
}

float cli_get_float(const uint8_t *p) {
  float v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void cli_float_to_bytes(double v, uint8_t *out) {
  // Narrowing rounds to float precision, so a double such as 0.1 does not read back exactly.
  auto f = static_cast<float>(v);
  std::memcpy(out, &f, sizeof f);
}

double cli_get_double(const uint8_t *p) {
  double v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void cli_copy_8(double v, uint8_t *out) { std::memcpy(out, &v, sizeof v); }

double cli_get_float_or_null(const uint8_t *p, int *is_null) {
  return null_pattern(p, 4, is_null) ? 0.0 : cli_get_float(p);
}

void cli_put_float_or_null(double v, int is_null, uint8_t *out) {
  if (!put_null_pattern(is_null, out, 4)) cli_float_to_bytes(v, out);
}

double cli_get_double_or_null(const uint8_t *p, int *is_null) {
  return null_pattern(p, 8, is_null) ? 0.0 : cli_get_double(p);
}

void cli_put_double_or_null(double v, int is_null, uint8_t *out) {
  if (!put_null_pattern(is_null, out, 8)) cli_copy_8(v, out);
}

void cli_put_short_native(int16_t v, uint8_t *out) { std::memcpy(out, &v, sizeof v); }
