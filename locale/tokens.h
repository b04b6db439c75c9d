// Readers of the text tokens of locale and conversion objects: decimal and
// real numbers, fixed-width hexadecimal fields, counted hexadecimal strings
// and counted integer lists, read through the stream services.
#ifndef VORLA_LOCALE_TOKENS_H
#define VORLA_LOCALE_TOKENS_H

#include <cstdint>
#include <cstdio>

// Skips white space (gl_fgetc) and pushes the first other character back.
int gl_skip_blanks(FILE *stream);
// One character (gl_getc) as a digit 0 to 15; a non-digit gives 0.
int gl_read_hex_digit(FILE *stream);
// Two hexadecimal digits, high first.
int gl_read_hex_byte(FILE *stream);
// Optional white space, a sign or digit, then digits; 40 characters kept,
// further digits dropped; the first non-digit stays in the stream.
int32_t gl_read_decimal(FILE *stream);
// A real number of at most 80 characters, as strtod reads it.
double gl_read_real(FILE *stream);
// min(n, 8) characters (gl_fgetc), accumulated as value x 16 + digit; a
// non-digit adds its own character code.
uint32_t gl_read_hex(FILE *stream, int32_t n);
// A counted list: `list[0]` receives the count kept, list[1..] the numbers.
// At most `room` numbers are kept, the excess is read and dropped; a
// negative count keeps none. Returns 0.
int gl_read_int_list(FILE *stream, int32_t *list, int32_t room);
// A counted string: L bytes as hexadecimal pairs, then four zero bytes.
// Stores 3 (no memory) or 8 (no space after L, a negative L, or more bytes
// than the stream holds) in `*error` and returns null. The caller frees
// the block with gl_free.
char *gl_read_hex_string(FILE *stream, int32_t *error);

// Bytes left between the position and the end of a seekable stream; a
// stream that cannot seek gives INT64_MAX. Readers bound counts with it.
int64_t gl_stream_remaining(FILE *stream);

#endif
