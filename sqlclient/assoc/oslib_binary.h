// Binary layouts of the SQL client: big-endian wire integers, the 56-byte
// large-object descriptor, and floating-point values in the machine's own
// order whose NULL is an all-0xFF byte pattern.
#ifndef VORLA_SQLCLIENT_ASSOC_OSLIB_BINARY_H
#define VORLA_SQLCLIENT_ASSOC_OSLIB_BINARY_H

#include <cstdint>

// The large-object descriptor in host order; its wire form is the fields
// in this order, each big-endian.
struct CliBlobHeader {
  uint16_t head[2];
  uint32_t words[7];   // words[2] is the size of the value in bytes
  uint16_t shorts[4];  // shorts[3] holds the flags
  uint32_t tail[4];
};
enum { CLI_BLOB_HEADER_SIZE = 56 };

int32_t cli_get_u32_be(const uint8_t *p);
void cli_put_u32_be(int32_t v, uint8_t *p);
void cli_pack_header(const CliBlobHeader *h, uint8_t *out);
void cli_unpack_header(const uint8_t *in, CliBlobHeader *h);

// Floats in host byte order
float cli_get_float(const uint8_t *p);
void cli_float_to_bytes(double v, uint8_t *out);
double cli_get_double(const uint8_t *p);
void cli_copy_8(double v, uint8_t *out);
// Reading the NULL pattern sets *is_null to 1 and gives 0; writing with
// is_null set writes the pattern.
double cli_get_float_or_null(const uint8_t *p, int *is_null);
void cli_put_float_or_null(double v, int is_null, uint8_t *out);
double cli_get_double_or_null(const uint8_t *p, int *is_null);
void cli_put_double_or_null(double v, int is_null, uint8_t *out);
void cli_put_short_native(int16_t v, uint8_t *out);

#endif
