/*
 * Turns the bytes of type1_read_byte into tokens, numbers, strings and raw data. A byte climbs
 * through segment_byte, which strips segment headers, cipher_byte, which joins hexadecimal digits,
 * and source_byte, which decrypts; source_token adds a one-byte pushback and cuts tokens for the
 * typed readers. Position and modes live in FontSource, so source_start must run first, and
 * source_begin_eexec exactly where the encrypted part begins. The readers return 1 for success and
 * 0 for failure, but source_begin_eexec returns 0 for success or an error number.
 */
#include "graphics/type1/tr_source.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "graphics/type1/type1.h"

namespace {

constexpr uint16_t kEexecKey = 55665;

enum : uint8_t { kControl = 1, kSpace = 2, kDelimiter = 4, kHexDigit = 8, kLineEnd = 16 };

uint8_t byte_class(uint8_t b) {
  if (b >= 128) return 0;
  uint8_t bits = 0;
  if (b == 9 || b == 10 || b == 13 || b == 32)
    bits |= kSpace;
  else if (b < 32 || b == 127)
    bits |= kControl;
  if (b == 10 || b == 13) bits |= kLineEnd;
  // strchr also matches the terminating zero, so without the second test a zero byte would count
  // as a delimiter.
  if (strchr("%()/<>[]{}", b) != nullptr && b != 0) bits |= kDelimiter;
  if (isxdigit(b)) bits |= kHexDigit;
  return bits;
}

// A letter past F gives 0, since cipher_byte passes on any alphanumeric character as a digit.
int hex_value(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// Bytes of the file through the segment headers.
int segment_byte(FontSource *s, uint8_t *byte) {
  // A loop, because a segment of length 0 leads straight to another header. A wrong marker or type
  // 3 ends the data.
  while (s->segmented && s->segment_left == 0) {
    uint8_t header[6];
    if (!type1_read_byte(&header[0]) || header[0] != 128) return 0;
    if (!type1_read_byte(&header[1]) || header[1] == 3) return 0;
    for (int i = 2; i < 6; i++)
      if (!type1_read_byte(&header[i])) return 0;
    // The length is stored low byte first: 0, 2, 0, 0 means 512 bytes.
    s->segment_left = header[2] | header[3] << 8 | header[4] << 16 | uint32_t{header[5]} << 24;
  }
  if (!type1_read_byte(byte)) return 0;
  if (s->segmented) s->segment_left--;
  return 1;
}

// One cipher byte: two alphanumeric characters in hexadecimal mode.
int cipher_byte(FontSource *s, uint8_t *byte) {
  if (!s->hexadecimal) return segment_byte(s, byte);
  int digits[2];
  for (int &digit : digits) {
    uint8_t c = 0;
    do {
      if (!segment_byte(s, &c)) return 0;
    } while (!isalnum(c));
    digit = hex_value(c);
  }
  *byte = static_cast<uint8_t>(digits[0] << 4 | digits[1]);
  return 1;
}

// The state advances by the cipher byte, not the plain one, so no byte may be skipped or decrypted
// twice. From 55665 the mask is 55665 >> 8 = 217, so a first byte of 217 decrypts to 0 and leaves
// the state at 54849.
uint8_t decrypt(FontSource *s, uint8_t c) {
  auto plain = static_cast<uint8_t>(c ^ (s->cipher >> 8));
  s->cipher = static_cast<uint16_t>((c + s->cipher) * 52845u + 22719u);
  return plain;
}

// A pushed byte is already plain text and must not pass through decrypt again.
int next_byte(FontSource *s, uint8_t *byte) {
  if (s->pushed >= 0) {
    *byte = static_cast<uint8_t>(s->pushed);
    s->pushed = -1;
    return 1;
  }
  return source_byte(s, byte);
}

// A decimal token's leading number; 0 when it has none.
int leading_long(const char *token, long *value) {
  // Trailing characters are ignored: "12ab" gives 12, and "16#1F" gives 16, which is how
  // radix_number finds its base.
  char *end = nullptr;
  *value = strtol(token, &end, 10);
  return end != token;
}

// base#digits with base 2 to 36; 0 when a digit is not below the base.
int radix_number(const char *token, const char *hash, long *value) {
  long base = 0;
  if (!leading_long(token, &base) || base < 2 || base > 36 || hash[1] == '\0') return 0;
  // For "16#1F" the sum goes 1, then 1 * 16 + 15 = 31. It is unsigned so that a long number wraps
  // instead of overflowing.
  unsigned long sum = 0;
  for (const char *c = hash + 1; *c != '\0'; c++) {
    int digit = isdigit(static_cast<unsigned char>(*c))   ? *c - '0'
                : isupper(static_cast<unsigned char>(*c)) ? *c - 'A' + 10
                : islower(static_cast<unsigned char>(*c)) ? *c - 'a' + 10
                                                          : 99;
    if (digit >= base) return 0;
    sum = sum * static_cast<unsigned long>(base) + static_cast<unsigned long>(digit);
  }
  *value = static_cast<long>(sum);
  return 1;
}

int open_array(FontSource *s) {
  char token[TOKEN_SHORT];
  return source_token(s, token, sizeof token) && strcmp(token, "[") == 0;
}

// The next array token: 1 a value token, 2 the closing "]", 0 the end.
int array_token(FontSource *s, char *token) {
  if (!source_token(s, token, TOKEN_SHORT)) return 0;
  return strcmp(token, "]") == 0 ? 2 : 1;
}

}  // namespace

int source_start(FontSource *s) {
  *s = FontSource{false, 0, false, 0, false, -1};
  uint8_t first = 0;
  if (!type1_read_byte(&first)) return 0;
  // The percent sign is pushed back so that source_token sees it and drops the whole comment line.
  if (first == '%') {
    s->pushed = first;
    return 1;
  }
  if (first != 128) return 0;
  uint8_t header[5];
  for (uint8_t &b : header)
    if (!type1_read_byte(&b)) return 0;
  s->segmented = true;
  s->segment_left = header[1] | header[2] << 8 | header[3] << 16 | uint32_t{header[4]} << 24;
  return header[0] != 3;
}

int source_byte(FontSource *s, uint8_t *byte) {
  uint8_t c = 0;
  if (!cipher_byte(s, &c)) return 0;
  *byte = s->decrypting ? decrypt(s, c) : c;
  return 1;
}

// A delimiter is a token by itself, so "/Name[" gives "/", "Name" and "[". The space that ends a
// token is consumed but a delimiter is pushed back; source_raw relies on this to start right after
// one space. Data that ends inside a token gives 0.
int source_token(FontSource *s, char *buffer, int size) {
  uint8_t b = 0;
  for (;;) {
    do {
      if (!next_byte(s, &b)) return 0;
    } while (byte_class(b) & kSpace);
    if (b != '%') break;
    do {
      if (!next_byte(s, &b)) return 0;
    } while (!(byte_class(b) & kLineEnd));
  }
  int length = 0;
  if (byte_class(b) & kDelimiter) {
    buffer[length++] = static_cast<char>(b);
  } else {
    for (;;) {
      // Bytes beyond the buffer are reported and dropped, but reading goes on, so the next call
      // starts at a token boundary.
      if (length < size - 1)
        buffer[length++] = static_cast<char>(b);
      else
        t1glue_error(4049);
      if (!next_byte(s, &b)) return 0;
      uint8_t bits = byte_class(b);
      if (bits & kSpace) break;
      if (bits & kDelimiter) {
        s->pushed = b;
        break;
      }
    }
  }
  buffer[length] = '\0';
  return 1;
}

int source_begin_eexec(FontSource *s) {
  uint8_t random[4];
  for (int i = 0; i < 4; i++)
    if (!segment_byte(s, &random[i])) return i == 0 ? 4037 : 4031;
  // Hexadecimal needs four digits, or white space and three digits.
  bool hex = (byte_class(random[0]) & (kSpace | kHexDigit)) != 0;
  for (int i = 1; i < 4; i++) hex = hex && (byte_class(random[i]) & kHexDigit) != 0;
  s->cipher = kEexecKey;
  s->decrypting = true;
  s->hexadecimal = hex;
  if (!hex) {
    // The plain text of the first four bytes is discarded, but decrypting them brings the cipher
    // to the right state.
    for (uint8_t c : random) decrypt(s, c);
    return 0;
  }
  // The hexadecimal digits among the four (a leading line-end byte is
  // none) give the first cipher bytes; a missing digit is read on.
  uint8_t digits[4];
  int count = 0;
  for (uint8_t c : random)
    if (byte_class(c) & kHexDigit) digits[count++] = c;
  while (count < 4) {
    uint8_t c = 0;
    do {
      if (!segment_byte(s, &c)) return 4031;
    } while (!isalnum(c));
    digits[count++] = c;
  }
  decrypt(s, static_cast<uint8_t>(hex_value(digits[0]) << 4 | hex_value(digits[1])));
  decrypt(s, static_cast<uint8_t>(hex_value(digits[2]) << 4 | hex_value(digits[3])));
  // Four digits made only two bytes; two more complete the four to discard.
  uint8_t dropped = 0;
  for (int i = 0; i < 2; i++)
    if (!source_byte(s, &dropped)) return 4031;
  return 0;
}

// Reads below the pushback, so the token before must have ended at a space.
int source_raw(FontSource *s, uint8_t *data, int length) {
  for (int i = 0; i < length; i++)
    if (!source_byte(s, &data[i])) return 0;
  return 1;
}

// "16#FFFF" is 65535 and is stored as -1.
int read_int16(FontSource *s, int16_t *value) {
  char token[TOKEN_SHORT];
  if (!source_token(s, token, sizeof token)) return 0;
  long number = 0;
  const char *hash = strchr(token, '#');
  if (hash != nullptr ? !radix_number(token, hash, &number) : !leading_long(token, &number))
    return 0;
  *value = static_cast<int16_t>(number);  // a 16-bit reading, as the format's numbers are
  return 1;
}

int read_long(FontSource *s, int32_t *value) {
  char token[TOKEN_SHORT];
  long number = 0;
  if (!source_token(s, token, sizeof token) || !leading_long(token, &number)) return 0;
  *value = static_cast<int32_t>(number);
  return 1;
}

int read_real(FontSource *s, double *value) {
  char token[TOKEN_SHORT];
  if (!source_token(s, token, sizeof token)) return 0;
  char *end = nullptr;
  // The value has float precision even though it is returned as a double.
  float number = strtof(token, &end);
  if (end == token) return 0;
  *value = number;
  return 1;
}

int read_long_array(FontSource *s, int32_t *values, int capacity, int16_t *count) {
  if (!open_array(s)) return 0;
  char token[TOKEN_SHORT];
  int n = 0;
  for (int kind; (kind = array_token(s, token)) != 2;) {
    long number = 0;
    // The capacity test comes after the "]" test, so an array that exactly fills the buffer is
    // accepted. On failure the count stays unset, though some values may be written.
    if (kind == 0 || n == capacity || !leading_long(token, &number)) return 0;
    values[n++] = static_cast<int32_t>(number);
  }
  *count = static_cast<int16_t>(n);
  return 1;
}

int read_real_array(FontSource *s, double *values, int capacity, int16_t *count) {
  if (!open_array(s)) return 0;
  char token[TOKEN_SHORT];
  int n = 0;
  for (int kind; (kind = array_token(s, token)) != 2;) {
    char *end = nullptr;
    float number = kind == 1 ? strtof(token, &end) : 0;
    if (kind == 0 || n == capacity || end == token) return 0;
    values[n++] = number;
  }
  *count = static_cast<int16_t>(n);
  return 1;
}

int read_boolean(FontSource *s, uint8_t *value) {
  char token[TOKEN_SHORT];
  if (!source_token(s, token, sizeof token)) return 0;
  if (strcmp(token, "true") == 0 || strcmp(token, "TRUE") == 0)
    *value = 1;
  else if (strcmp(token, "false") == 0 || strcmp(token, "FALSE") == 0)
    *value = 0;
  else
    return 0;
  return 1;
}

// The "(" must be the very next byte, as the pushback is not consulted. Inner parentheses are
// kept: "(a(b)c)" gives "a(b)c". Text beyond the buffer is read but dropped.
int read_string(FontSource *s, char *buffer, int size) {
  uint8_t b = 0;
  if (!source_byte(s, &b) || b != '(') return 0;
  int depth = 1, length = 0;
  while (source_byte(s, &b)) {
    if (b == '(') depth++;
    if (b == ')' && --depth == 0) break;
    if (length < size - 1) buffer[length++] = static_cast<char>(b);
  }
  buffer[length] = '\0';
  return 1;
}
