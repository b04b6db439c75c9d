// The token readers of locale and conversion objects. They read through
// the stream services and consume exactly the characters of their token.
#include "locale/tokens.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/os_services.h"

namespace {

enum { DECIMAL_KEPT = 40, REAL_KEPT = 80, HEX_MAX_DIGITS = 8 };

int is_blank(int c) { return c != EOF && isspace(c); }
int is_digit(int c) { return c >= '0' && c <= '9'; }

int first_non_blank(FILE *stream) {
  int c;
  do c = gl_fgetc(stream);
  while (is_blank(c));
  return c;
}

// The digit value of a hexadecimal character, or -1.
int hex_value(int c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

int gl_skip_blanks(FILE *stream) { return gl_ungetc(first_non_blank(stream), stream); }

int gl_read_hex_digit(FILE *stream) {
  int value = hex_value(gl_getc(stream));
  return value < 0 ? 0 : value;
}

int gl_read_hex_byte(FILE *stream) {
  int high = gl_read_hex_digit(stream);
  return high * 16 + gl_read_hex_digit(stream);
}

int32_t gl_read_decimal(FILE *stream) {
  char kept[DECIMAL_KEPT + 1];
  int length = 0;
  kept[length++] = static_cast<char>(first_non_blank(stream));
  int c;
  // Digits past the fortieth character are read and dropped.
  while (is_digit(c = gl_fgetc(stream))) {
    if (length < DECIMAL_KEPT) kept[length++] = static_cast<char>(c);
  }
  gl_ungetc(c, stream);
  kept[length] = '\0';
  long value = strtol(kept, nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

double gl_read_real(FILE *stream) {
  char kept[REAL_KEPT + 1];
  int length = 0;
  kept[length++] = static_cast<char>(first_non_blank(stream));
  while (length < REAL_KEPT) {
    int c = gl_fgetc(stream);
    if (!is_digit(c) && !(c != EOF && strchr("Ee+-.", c))) {
      gl_ungetc(c, stream);
      break;
    }
    kept[length++] = static_cast<char>(c);
  }
  kept[length] = '\0';
  return strtod(kept, nullptr);
}

uint32_t gl_read_hex(FILE *stream, int32_t n) {
  uint32_t value = 0;
  if (n > HEX_MAX_DIGITS) n = HEX_MAX_DIGITS;
  for (int32_t i = 0; i < n; i++) {
    int c = gl_fgetc(stream);
    int digit = hex_value(c);
    // A stray character counts with its own code, as the object compiler's
    // readers always did; the end of the file counts as -1.
    value = value * 16 + static_cast<uint32_t>(digit >= 0 ? digit : c);
  }
  return value;
}

int gl_read_int_list(FILE *stream, int32_t *list, int32_t room) {
  int32_t count = gl_read_decimal(stream);
  gl_skip_blanks(stream);
  int32_t kept = 0;
  for (int32_t i = 0; i < count && !gl_feof(stream); i++) {
    int32_t value = gl_read_decimal(stream);
    gl_skip_blanks(stream);
    if (kept < room) list[1 + kept++] = value;
  }
  list[0] = kept;
  gl_skip_blanks(stream);
  return 0;
}

char *gl_read_hex_string(FILE *stream, int32_t *error) {
  int32_t length = gl_read_decimal(stream);
  // A negative length or more bytes than the stream holds is malformed:
  // refused before the length sizes an allocation.
  if (length < 0 || (length > 0 && 2 * int64_t{length} + 1 > gl_stream_remaining(stream))) {
    *error = GL_ERR_NO_FILE;
    return nullptr;
  }
  char *block = static_cast<char *>(gl_mem_alloc(static_cast<size_t>(length) + 4));
  if (!block) {
    *error = GL_ERR_NO_MEMORY;
    return nullptr;
  }
  if (length > 0 && gl_fgetc(stream) != ' ') {
    gl_free(block);
    *error = GL_ERR_NO_FILE;
    return nullptr;
  }
  for (int32_t i = 0; i < length; i++) block[i] = static_cast<char>(gl_read_hex_byte(stream));
  memset(block + length, 0, 4);
  gl_skip_blanks(stream);
  return block;
}

int64_t gl_stream_remaining(FILE *stream) {
  long here = gl_ftell(stream);
  if (here < 0 || gl_fseek(stream, 0, SEEK_END) != 0) return INT64_MAX;
  long end = gl_ftell(stream);
  gl_fseek(stream, here, SEEK_SET);
  return end < here ? 0 : end - here;
}
