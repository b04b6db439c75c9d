// The loader's byte source and token scanner: plain or segmented font
// files, eexec decryption (binary or hexadecimal), tokens and the value
// readers of the font program's keys.
#ifndef VORLA_GRAPHICS_TYPE1_TR_SOURCE_H
#define VORLA_GRAPHICS_TYPE1_TR_SOURCE_H

#include <cstdint>

// One load's reading state.
struct FontSource {
  bool segmented;
  uint32_t segment_left;
  bool decrypting;
  uint16_t cipher;
  bool hexadecimal;
  int pushed;  // the pushed-back byte, or -1
};

// Token buffer sizes (characters and NUL).
constexpr int TOKEN_SHORT = 20;
constexpr int TOKEN_NAME = 32;
constexpr int TOKEN_LONG = 101;

// Reads the first byte or header and decides the form. 0 for no font file.
int source_start(FontSource *source);
// Next byte through segments, hexadecimal and decryption; 0 at the end.
int source_byte(FontSource *source, uint8_t *byte);
// The next token into `buffer` of `size` bytes (longer tokens report
// 4049 per dropped character). 0 at the end of the file.
int source_token(FontSource *source, char *buffer, int size);
// Starts decryption after the eexec token; 0 or an error code.
int source_begin_eexec(FontSource *source);
// Exactly `length` bytes; 0 when the file ends first.
int source_raw(FontSource *source, uint8_t *data, int length);

// Value readers; each 0 on a bad value or the end of the file.
int read_int16(FontSource *source, int16_t *value);
int read_long(FontSource *source, int32_t *value);
int read_real(FontSource *source, double *value);
// "[" values "]": at most `capacity` values (more fail).
int read_long_array(FontSource *source, int32_t *values, int capacity, int16_t *count);
int read_real_array(FontSource *source, double *values, int capacity, int16_t *count);
int read_boolean(FontSource *source, uint8_t *value);
// "(" text ")" starting at the very next byte; at most size - 1 kept.
int read_string(FontSource *source, char *buffer, int size);

#endif
