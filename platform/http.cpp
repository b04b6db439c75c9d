/*
 * Formats a GET request and scans a reply's header for its status and content length, keeping no
 * state between calls. The two scanners walk to a zero byte, so received bytes need a terminator
 * first.
 */
#include "platform/http.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr char kLengthField[] = "content-length:";

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_length_field(const char *p) {
  // sizeof counts the terminator, hence i + 1; a text that ends early mismatches at its own zero
  // byte.
  for (size_t i = 0; i + 1 < sizeof kLengthField; i++)
    if (lower(p[i]) != kLengthField[i]) return false;
  return true;
}

}  // namespace

int platform_http_request(char *out, size_t size, const char *path, const char *host,
                          unsigned port) {
  const int n = std::snprintf(
      out, size, "GET %s HTTP/1.0\r\nUser-Agent: Vorla\r\nHost: %s:%u\r\nAccept: */*\r\n\r\n", path,
      host, port);
  return n < 0 || static_cast<size_t>(n) >= size ? -1 : n;
}

bool platform_http_header_complete(const uint8_t *data, int64_t n) {
  // Only the last four bytes are compared, so body bytes received along with the header would hide
  // its end.
  return n >= 4 && std::memcmp(data + n - 4, "\r\n\r\n", 4) == 0;
}

int platform_http_status(const char *header, char *line, int line_max) {
  int n = 0;
  const char *p = header;
  while (*p != '\0' && *p != ' ' && *p != '\n' && n < line_max) line[n++] = *p++;
  while (*p == ' ' && n < line_max) line[n++] = *p++;
  const char *code = p;
  while (*p != '\0' && *p != '\n' && n < line_max) line[n++] = *p++;
  line[n] = '\0';
  bool digits = true;
  // Stopping at the first non-digit keeps a header that ends in "20" from being read past its
  // terminator.
  for (int i = 0; i < 3 && digits; i++) digits = code[i] >= '0' && code[i] <= '9';
  return digits ? (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0') : 0;
}

int64_t platform_http_content_length(const char *header, int64_t limit) {
  const char *p = header;
  while (*p != '\0' && !is_length_field(p)) p++;
  if (*p == '\0') return 0;
  p += sizeof kLengthField - 1;
  while (*p == ' ' || *p == '\t') p++;
  int64_t length = 0;
  for (; *p >= '0' && *p <= '9'; p++) {
    length = length * 10 + (*p - '0');
    // Tested after each digit: with a limit of 10000, 10001 stops at its fifth digit.
    if (length > limit) return -1;
  }
  return length;
}
