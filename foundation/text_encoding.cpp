#include "foundation/text_encoding.h"

#include <cstring>

#include "foundation/ascii_run.h"
#include "foundation/chartables.h"

namespace {

// Writers of SYLK files that write their texts in UTF-8, by the program
// name of their ID;P record.
const char *const kUtf8SylkWriters[] = {"CALCOOO32"};

// The continuation bytes a lead byte announces, or -1 when `c` begins no
// sequence (a continuation byte, an overlong two-byte lead, beyond U+10FFFF).
int utf8_followers(uint8_t c) {
  if (c < 0x80) return 0;
  if (c >= 0xC2 && c <= 0xDF) return 1;
  if (c >= 0xE0 && c <= 0xEF) return 2;
  if (c >= 0xF0 && c <= 0xF4) return 3;
  return -1;
}

bool utf8_continues(uint8_t c) { return (c & 0xC0) == 0x80; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The first place of `word` (lower case) in head[0..n), ignoring case;
// n when absent.
long find_nocase(const uint8_t *head, long n, const char *word) {
  const long length = static_cast<long>(std::strlen(word));
  for (long at = 0; at + length <= n; at++) {
    long i = 0;
    while (i < length && lower(static_cast<char>(head[at + i])) == word[i]) i++;
    if (i == length) return at;
  }
  return n;
}

bool starts_nocase(const uint8_t *text, long n, const char *word) {
  const long length = static_cast<long>(std::strlen(word));
  return length <= n && find_nocase(text, length, word) == 0;
}

// The charset an HTML head declares: 1 UTF-8, 0 another, -1 none.
int declared_charset(const uint8_t *head, long n) {
  long at = find_nocase(head, n, "charset=");
  if (at == n) return -1;
  at += 8;
  while (at < n && (head[at] == '"' || head[at] == '\'' || head[at] == ' ')) at++;
  return starts_nocase(head + at, n - at, "utf-8") || starts_nocase(head + at, n - at, "utf8");
}

// A SYLK file whose ID;P record names a writer of UTF-8.
bool utf8_sylk_writer(const uint8_t *head, long n) {
  if (n < 4 || std::memcmp(head, "ID;P", 4) != 0) return false;
  long end = 4;
  while (end < n && head[end] != ';' && head[end] != '\r' && head[end] != '\n') end++;
  for (const char *writer : kUtf8SylkWriters) {
    const long length = static_cast<long>(std::strlen(writer));
    if (end - 4 == length && std::memcmp(head + 4, writer, length) == 0) return true;
  }
  return false;
}

}  // namespace

void utf8_scan_feed(Utf8Scan *scan, const uint8_t *bytes, long n) {
  const uint8_t *end = bytes + n;
  for (const uint8_t *p = bytes; p < end && !scan->invalid; p++) {
    // ASCII outside a sequence changes nothing.
    if (scan->pending == 0 && (p = ascii_run_end(p, end)) == end) break;
    const uint8_t c = *p;
    if (c >= 0x80) scan->high = true;
    if (scan->pending > 0) {
      scan->invalid = !utf8_continues(c);
      scan->pending--;
      continue;
    }
    scan->pending = utf8_followers(c);
    scan->invalid = scan->pending < 0;
  }
}

TextEncoding text_encoding_of(const uint8_t *head, long n, const Utf8Scan *scan) {
  if (n >= 3 && utf8_bom_length(reinterpret_cast<const char *>(head)) == 3)
    return TEXT_ENCODING_UTF8;
  if (utf8_sylk_writer(head, n)) return TEXT_ENCODING_UTF8;
  const int declared = declared_charset(head, n);
  if (declared >= 0) return declared == 1 ? TEXT_ENCODING_UTF8 : TEXT_ENCODING_EXTERNAL;
  const bool utf8 = scan->high && !scan->invalid && scan->pending == 0;
  return utf8 ? TEXT_ENCODING_UTF8 : TEXT_ENCODING_EXTERNAL;
}

int utf8_bom_length(const char *line) { return std::strncmp(line, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0; }

void utf8_line_to_internal(char *line) {
  const long n = utf8_to_codes(line, static_cast<long>(std::strlen(line)));
  line[n] = 0;
  xlat_bytes(line, line, n, ExternalToInternalTable, 0);
}

// A combining accent after a letter, composed into the one code that
// holds both ("e" and U+0301 make "\xe9"); 0 when there is none.
static uint8_t composed(uint8_t base, uint32_t mark) {
  static const struct {
    uint32_t mark;
    const char *bases;
    const char *codes;
  } kMarks[] = {
      {0x300, "AEIOUaeiou", "\xc0\xc8\xcc\xd2\xd9\xe0\xe8\xec\xf2\xf9"},
      {0x301, "AEIOUYaeiouy", "\xc1\xc9\xcd\xd3\xda\xdd\xe1\xe9\xed\xf3\xfa\xfd"},
      {0x302, "AEIOUaeiou", "\xc2\xca\xce\xd4\xdb\xe2\xea\xee\xf4\xfb"},
      {0x303, "ANOano", "\xc3\xd1\xd5\xe3\xf1\xf5"},
      {0x308, "AEIOUaeiouy", "\xc4\xcb\xcf\xd6\xdc\xe4\xeb\xef\xf6\xfc\xff"},
      {0x30A, "Aa", "\xc5\xe5"},
      {0x327, "Cc", "\xc7\xe7"},
  };
  for (const auto &m : kMarks) {
    if (m.mark != mark || base == 0) continue;
    const char *at = std::strchr(m.bases, base);
    if (at != nullptr) return static_cast<uint8_t>(m.codes[at - m.bases]);
  }
  return 0;
}

long utf8_to_codes(char *text, long n) {
  const auto *end = reinterpret_cast<uint8_t *>(text) + n;
  // An ASCII run decodes to itself: the leading one needs no rewriting.
  auto *in = const_cast<uint8_t *>(ascii_run_end(reinterpret_cast<uint8_t *>(text), end));
  auto *out = in;
  while (in < end) {
    const uint8_t lead = *in;
    if (lead < 0x80) {
      *out++ = lead;
      in++;
      continue;
    }
    const int followers = utf8_followers(lead);
    int whole = 0;
    while (followers > 0 && whole < followers && in + 1 + whole < end &&
           utf8_continues(in[1 + whole]))
      whole++;
    if (followers <= 0 || whole < followers) {
      *out++ = lead;
      in++;
      continue;
    }
    uint32_t code = lead & (0x3F >> followers);
    for (int i = 1; i <= followers; i++) code = (code << 6) | (in[i] & 0x3F);
    in += 1 + followers;
    const uint8_t with_mark =
        out > reinterpret_cast<uint8_t *>(text) && out[-1] < 0x80 ? composed(out[-1], code) : 0;
    if (with_mark != 0) {
      out[-1] = with_mark;
      continue;
    }
    *out++ = code <= 0xFF ? static_cast<uint8_t>(code) : static_cast<uint8_t>('?');
  }
  return static_cast<long>(out - reinterpret_cast<uint8_t *>(text));
}

long codes_to_utf8(const char *text, long n, char *out) {
  long length = 0;
  for (long i = 0; i < n; i++) {
    const auto c = static_cast<uint8_t>(text[i]);
    if (c < 0x80) {
      out[length++] = static_cast<char>(c);
      continue;
    }
    out[length++] = static_cast<char>(0xC0 | (c >> 6));
    out[length++] = static_cast<char>(0x80 | (c & 0x3F));
  }
  return length;
}
