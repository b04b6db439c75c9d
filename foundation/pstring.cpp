#include "foundation/pstring.h"

#include <cassert>
#include <climits>
#include <cstdint>
#include <cstring>

#include "foundation/chartables.h"
#include "foundation/memory.h"
#include "foundation/numtext.h"

unsigned char pstr_static_buffer[PSTR_MAX_LEN + 2];

namespace {

int min_int(int a, int b) { return a < b ? a : b; }

// Copies at most 255 characters of a C string into `dst` as a LenString.
LenString *c_copy_clipped(const char *src, LenString *dst) {
  size_t n = strnlen(src, PSTR_MAX_LEN);
  memmove(dst + 1, src, n);
  dst[0] = static_cast<unsigned char>(n);
  return dst;
}

// Copies the characters of `src` and a NUL into `dst`.
// `dst` may be `src` itself.
char *pstr_copy_out(const LenString *src, char *dst) {
  int len = src[0];
  memmove(dst, src + 1, len);
  dst[len] = '\0';
  return dst;
}

// Compares la bytes of a with lb bytes of b, optionally through the
// upper-case table.
int compare_bytes(const unsigned char *a, int la, const unsigned char *b, int lb, bool nocase) {
  int n = min_int(la, lb);
  for (int i = 0; i < n; i++) {
    int ca = nocase ? UpperCaseTable[a[i]] : a[i];
    int cb = nocase ? UpperCaseTable[b[i]] : b[i];
    if (ca != cb) return ca - cb;
  }
  return la - lb;
}

int c_compare_nocase(const char *a, const char *b, long n) {
  const auto *pa = reinterpret_cast<const unsigned char *>(a);
  const auto *pb = reinterpret_cast<const unsigned char *>(b);
  for (long i = 0; i < n; i++) {
    int ca = UpperCaseTable[pa[i]];
    int cb = UpperCaseTable[pb[i]];
    if (ca != cb || pa[i] == 0 || pb[i] == 0) return ca - cb;
  }
  return 0;
}

int find_in(const LenString *hay, const LenString *needle, bool nocase) {
  int lh = hay[0], ln = needle[0];
  if (ln == 0) return 0;
  for (int pos = 1; lh - pos + 1 >= ln; pos++) {
    if (compare_bytes(hay + pos, ln, needle + 1, ln, nocase) == 0) return pos;
  }
  return 0;
}

// Converts line ends to CR; a positive max_lines stops after the line end
// that makes the count reach it and reports that count in *lines_reached.
long newlines_to_cr(char *buf, long n, long max_lines, long *lines_reached) {
  long in = 0, out = 0, lines = 0;
  while (in < n) {
    char c = buf[in++];
    if (c == '\0') return -1;
    if (c == '\r' || c == '\n') {
      if (c == '\r' && in < n && buf[in] == '\n') in++;
      buf[out++] = '\r';
      lines++;
      if (max_lines > 0 && lines >= max_lines) {
        *lines_reached = lines;
        break;
      }
    } else {
      buf[out++] = c;
    }
  }
  if (out < n) buf[out] = '\0';
  return out;
}

}  // namespace

// Conversions

LenString *c_to_pstr(const char *src, LenString *dst) {
  if (src == nullptr) return nullptr;
  return c_copy_clipped(src, dst != nullptr ? dst : pstr_static_buffer);
}

char *pstr_to_c(const LenString *src, char *dst) {
  if (src == nullptr) return nullptr;
  if (dst == nullptr) dst = reinterpret_cast<char *>(pstr_static_buffer);
  return pstr_copy_out(src, dst);
}

LenString *pstr_from_c_inplace(char *buf) {
  if (buf == nullptr) return nullptr;
  return c_copy_clipped(buf, reinterpret_cast<LenString *>(buf));
}

char *pstr_to_c_inplace(LenString *buf) {
  return pstr_copy_out(buf, reinterpret_cast<char *>(buf));
}

char *pstr_to_c_buf(const LenString *src, char *dst) {
  if (src == nullptr) {
    dst[0] = '\0';
    return dst;
  }
  return pstr_copy_out(src, dst);
}

LenString *c_to_pstr_buf(const char *src, LenString *dst) {
  if (src == nullptr) {
    dst[0] = 0;
    return dst;
  }
  // The caller promises at most 255 characters; clip rather than let a
  // longer one wrap the length byte and run past the buffer.
  assert(strlen(src) <= PSTR_MAX_LEN);
  return c_copy_clipped(src, dst);
}

// Comparison

int pstr_compare(const LenString *a, const LenString *b) {
  return compare_bytes(a + 1, a[0], b + 1, b[0], false);
}

int pstr_compare_nocase(const LenString *a, const LenString *b) {
  return compare_bytes(a + 1, a[0], b + 1, b[0], true);
}

int pstr_compare_nocase_n(const LenString *a, const LenString *b, int n) {
  if (n < 0) n = 0;
  return compare_bytes(a + 1, min_int(n, a[0]), b + 1, min_int(n, b[0]), true);
}

int str_compare_nocase(const char *a, const char *b) {
  // The terminator of the shorter string decides before n runs out.
  return c_compare_nocase(a, b, LONG_MAX);
}

int str_compare_nocase_n(const char *a, const char *b, int n) { return c_compare_nocase(a, b, n); }

int str_casecmp(const char *a, const char *b) { return str_compare_nocase(a, b); }

int str_ncasecmp(const char *a, const char *b, int n) { return str_compare_nocase_n(a, b, n); }

// Search

int pstr_find(const LenString *hay, const LenString *needle) { return find_in(hay, needle, false); }

int pstr_find_nocase(const LenString *hay, const LenString *needle) {
  return find_in(hay, needle, true);
}

const unsigned char *pstr_find_char(const LenString *s, int c) {
  const void *hit = memchr(s + 1, static_cast<unsigned char>(c), s[0]);
  return static_cast<const unsigned char *>(hit);
}

const char *str_find_char(const char *s, int c) {
  if (static_cast<char>(c) == '\0') return nullptr;
  return strchr(s, static_cast<char>(c));
}

const char *str_find_last_char(const char *s, int c) {
  for (size_t i = strlen(s); i > 0; i--) {
    if (s[i - 1] == static_cast<char>(c)) return s + i - 1;
  }
  return nullptr;
}

const char *str_find_substring(const char *s, const char *pattern, int forward) {
  if (s == nullptr || pattern == nullptr) return nullptr;
  size_t ls = strlen(s), lp = strlen(pattern);
  if (lp > ls) return nullptr;
  size_t last = ls - lp;
  for (size_t k = 0; k <= last; k++) {
    size_t pos = forward ? k : last - k;
    if (memcmp(s + pos, pattern, lp) == 0) return s + pos;
  }
  return nullptr;
}

// Building and copying

int pstr_append(LenString *dst, const LenString *src) { return pstr_append_n(dst, src, src[0]); }

int pstr_append_n(LenString *dst, const LenString *src, int n) {
  int k = min_int(min_int(n, src[0]), PSTR_MAX_LEN - dst[0]);
  if (k <= 0) return 0;
  memmove(dst + 1 + dst[0], src + 1, k);
  dst[0] = static_cast<unsigned char>(dst[0] + k);
  return k;
}

int pstr_copy_n(LenString *dst, const LenString *src, int n) {
  int k = n < 0 ? 0 : min_int(n, src[0]);
  memmove(dst + 1, src + 1, k);
  dst[0] = static_cast<unsigned char>(k);
  return k;
}

LenString *pstr_repeat(LenString *dst, const LenString *src, int count) {
  LenString unit[PSTR_MAX_LEN + 1];
  memcpy(unit, src, src[0] + 1);  // src may be dst itself
  dst[0] = 0;
  for (int i = 0; i < count; i++) {
    // A full destination or an empty unit ends it early.
    if (pstr_append(dst, unit) < unit[0] || unit[0] == 0) break;
  }
  return dst;
}

void pstr_insert_char(LenString *s, int pos, int c) {
  int len = s[0];
  assert(len < PSTR_MAX_LEN && pos >= 1 && pos <= len + 1);
  if (len >= PSTR_MAX_LEN || pos < 1 || pos > len + 1) return;
  memmove(s + pos + 1, s + pos, len - pos + 1);
  s[pos] = static_cast<unsigned char>(c);
  s[0] = static_cast<unsigned char>(len + 1);
}

LenString *pstr_dup(const LenString *s) {
  void *copy = nullptr;
  if (s == nullptr || !mem_dup_block(s, &copy, s[0] + 1)) return nullptr;
  return static_cast<LenString *>(copy);
}

LenString *pstr_dup_prefix(const LenString *s, int n) {
  int k = n < 0 ? 0 : min_int(n, s[0]);
  auto *copy = static_cast<LenString *>(mem_alloc_raw(k + 1));
  if (copy == nullptr) return nullptr;
  memcpy(copy + 1, s + 1, k);
  copy[0] = static_cast<unsigned char>(k);
  return copy;
}

int pstr_assign(LenString **field, const LenString *src) {
  if (src == nullptr) {
    mem_free_and_null(field);
    return 1;
  }
  LenString *old = *field;
  if (old != nullptr && old[0] >= src[0] && old[0] - src[0] <= 7) {
    memmove(old, src, src[0] + 1);  // src may lie inside the old block
    return 1;
  }
  // Copy first: the source may be the field's own text.
  LenString *copy = pstr_dup(src);
  if (copy == nullptr) return 0;
  mem_free_and_null(field);
  *field = copy;
  return 1;
}

// Case

LenString *pstr_to_upper(LenString *s) {
  for (int i = 1; i <= s[0]; i++) s[i] = UpperCaseTable[s[i]];
  return s;
}

LenString *pstr_to_lower(LenString *s) {
  for (int i = 1; i <= s[0]; i++) s[i] = LowerCaseTable[s[i]];
  return s;
}

LenString *pstr_capitalize_words(LenString *s) {
  const uint16_t word_bits = CC_UPPER | CC_LOWER | CC_OCTAL | CC_DIGIT;
  bool in_word = false;
  for (int i = 1; i <= s[0]; i++) {
    unsigned char c = s[i];
    uint16_t cls = CharClassTable[c];
    if ((cls & CC_BLANK) || c == '-' || c == '"') {
      in_word = false;
      continue;
    }
    if (!(cls & word_bits) && c != '\'' && charset_is_word_boundary(c)) {
      in_word = false;
      continue;
    }
    if (in_word) {
      s[i] = LowerCaseTable[c];
    } else if (c != '\'') {
      // A leading apostrophe stays outside: the letter after it is the
      // one capitalised.
      s[i] = UpperCaseTable[c];
      in_word = true;
    }
  }
  return s;
}

// Text helpers

int32_t text_truncation_mark = 0;

long text_newlines_to_cr(char *buf, long n) {
  long unused = 0;
  return newlines_to_cr(buf, n, 0, &unused);
}

long text_newlines_to_cr_limited(char *buf, long n, long max_lines) {
  long reached = 0;
  text_truncation_mark = 0;
  long len = newlines_to_cr(buf, n, max_lines, &reached);
  if (reached > 0) text_truncation_mark = static_cast<int32_t>(reached);
  return len;
}

int text_skip_brace_group(const char **cursor) {
  int depth = 0;
  for (const char *p = *cursor; *p != '\0'; p++) {
    if (*p == '{') {
      depth++;
    } else if (*p == '}' && --depth == 0) {
      *cursor = p + 1;
      return 0;
    }
  }
  return depth;
}

namespace {

// Whole numbers below 10^15 are, in the general format of 15 digits, their
// decimal digits after a minus sign for a negative one (0 for either zero):
// written directly, as joining numbers into texts does them by the million.
bool whole_to_pstr(LenString *dst, double value) {
  const double magnitude = value < 0 ? -value : value;
  if (!(magnitude < 1e15) || magnitude != static_cast<double>(static_cast<int64_t>(magnitude)))
    return false;
  int64_to_pstr(static_cast<int64_t>(value), dst);
  return true;
}

}  // namespace

LenString *real_to_pstr(LenString *dst, double value) {
  if (!whole_to_pstr(dst, value)) format_number(&value, dst, 15, nullptr);
  return dst;
}
