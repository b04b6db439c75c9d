/*
 * Wraps the C library's text and byte calls in int lengths and source-first arguments. Byte
 * differences are reduced through sign_of, blank trimming goes through cli_rtrim_len and
 * fixed-width copies through copy_padded. Case folding reads the client's shared tables rather
 * than the C locale. Destinations come without a size, so the caller must supply the room, with
 * one more byte wherever a NUL is written.
 */
#include "sqlclient/assoc/oslib_string.h"

#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/oslib_ctype.h"
#include "sqlclient/assoc/oslib_os.h"

namespace {

int sign_of(int d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

// Bytes of the longer field's tail decide a padded comparison: 0 for
// blanks only, else 1 when the first other byte is 32 or above.
int tail_order(const unsigned char *tail, int n) {
  for (int i = 0; i < n; i++)
    if (tail[i] != ' ') return tail[i] >= 32 ? 1 : -1;
  return 0;
}

bool word_end(char c) { return c == '\0' || c == ' '; }

}  // namespace

void cli_strcpy(const char *src, char *dst) { std::memcpy(dst, src, std::strlen(src) + 1); }

void cli_strcat(const char *src, char *dst) { cli_strcpy(src, dst + std::strlen(dst)); }

int cli_strlen(const char *s) { return static_cast<int>(std::strlen(s)); }

int cli_strnlen(const char *s, int n) {
  int len = 0;
  while (len < n && s[len] != '\0') len++;
  return len;
}

// Looking for 0 gives null, unlike strchr, because the loop ends at the NUL before comparing it.
char *cli_strchr(const char *s, int c) {
  for (; *s != '\0'; s++)
    if (static_cast<signed char>(*s) == static_cast<signed char>(c)) return const_cast<char *>(s);
  return nullptr;
}

char *cli_text_copy(const char *s) {
  if (s == nullptr) return nullptr;
  size_t size = std::strlen(s) + 1;
  auto *copy = static_cast<char *>(mem_alloc_zero_quiet(size));
  if (copy == nullptr) {
    cli_errno = CLI_ENOMEM;
    return nullptr;
  }
  std::memcpy(copy, s, size);
  return copy;
}

int cli_strcmp(const char *a, const char *b) {
  auto *p = reinterpret_cast<const unsigned char *>(a);
  auto *q = reinterpret_cast<const unsigned char *>(b);
  while (*p != 0 && *p == *q) p++, q++;
  return sign_of(*p - *q);
}

int cli_strcmp_nocase(const char *a, const char *b) {
  auto *p = reinterpret_cast<const unsigned char *>(a);
  auto *q = reinterpret_cast<const unsigned char *>(b);
  while (*p != 0 && cli_lower_table[*p] == cli_lower_table[*q]) p++, q++;
  return sign_of(cli_lower_table[*p] - cli_lower_table[*q]);
}

// An inequality is -1 whichever text is greater, so the answer cannot be used for sorting. "abc x"
// and "abc" reach their ends together at index 3 and give 0.
int cli_strncmp_blank(const char *a, const char *b, int n) {
  if (a == nullptr || b == nullptr) return a == b ? 0 : -1;
  for (int i = 0; i < n; i++) {
    bool a_end = word_end(a[i]), b_end = word_end(b[i]);
    if (a_end || b_end) return a_end && b_end ? 0 : -1;
    if (a[i] != b[i]) return -1;
  }
  return 0;
}

int cli_memcmp(const void *a, const void *b, int n) {
  return n <= 0 ? 0 : sign_of(std::memcmp(a, b, static_cast<size_t>(n)));
}

// The common length decides first and only a tie looks at the tail; b's tail is negated because it
// speaks for b. With "ab" against "ab" plus a tab, tail_order gives -1 for the tab (9), so the
// answer is 1.
int cli_compare_padded(const char *a, int alen, const char *b, int blen) {
  int common = alen < blen ? alen : blen;
  int order = cli_memcmp(a, b, common);
  if (order != 0 || alen == blen) return order;
  if (alen > blen)
    return tail_order(reinterpret_cast<const unsigned char *>(a) + common, alen - common);
  return -tail_order(reinterpret_cast<const unsigned char *>(b) + common, blen - common);
}

int cli_rtrim_len(const char *p, int n) {
  while (n > 0 && p[n - 1] == ' ') n--;
  return n;
}

int cli_rtrim_inplace(char *s, int n) {
  if (n < 0) n = cli_strlen(s);
  n = cli_rtrim_len(s, n);
  s[n] = '\0';
  return n;
}

void cli_copy_rtrim(const char *src, int n, char *dst) {
  n = cli_rtrim_len(src, n);
  std::memcpy(dst, src, static_cast<size_t>(n));
  dst[n] = '\0';
}

namespace {

// n must not be negative, since n - len becomes an unsigned size.
void copy_padded(const char *s, char *buf, int n, char pad) {
  int len = s == nullptr ? 0 : cli_strnlen(s, n);
  std::memcpy(buf, s == nullptr ? "" : s, static_cast<size_t>(len));
  std::memset(buf + len, pad, static_cast<size_t>(n - len));
}

}  // namespace

void cli_pad_copy(const char *s, char *buf, int n) { copy_padded(s, buf, n, ' '); }

void cli_field_copy(const char *s, char *field, int n) { copy_padded(s, field, n, '\0'); }

int cli_all_bytes_are(const void *p, int n, int c) {
  // Both sides are narrowed to signed char, so a c of 255 or -1 matches the same byte 0xFF.
  auto *bytes = static_cast<const signed char *>(p);
  for (int i = 0; i < n; i++)
    if (bytes[i] != static_cast<signed char>(c)) return 0;
  return 1;
}

void cli_memmove(const void *src, void *dst, int n) {
  enum { BOUNCE = 2048 };
  auto *from = static_cast<const unsigned char *>(src);
  auto *to = static_cast<unsigned char *>(dst);
  if (n <= 0 || from == to) return;
  if (to + n <= from || from + n <= to) {
    std::memcpy(to, from, static_cast<size_t>(n));
    return;
  }
  // Overlapping: move chunks through the bounce buffer, starting at the
  // end that the destination does not overwrite before it is read.
  unsigned char bounce[BOUNCE];
  bool backwards = to > from;
  // Moving 5000 bytes upwards takes the chunks at 2952, 904 and 0, the last one 904 bytes long;
  // moving downwards starts at 0 instead. Either way a chunk is read before any write reaches it.
  for (int done = 0; done < n;) {
    int chunk = n - done < BOUNCE ? n - done : BOUNCE;
    int at = backwards ? n - done - chunk : done;
    std::memcpy(bounce, from + at, static_cast<size_t>(chunk));
    std::memcpy(to + at, bounce, static_cast<size_t>(chunk));
    done += chunk;
  }
}

// Runs strictly upwards byte by byte, so with dst one above src the first byte spreads over the
// whole range; cli_memmove preserves overlapping data.
void cli_copy_bytes(const void *src, void *dst, int n) {
  auto *from = static_cast<const unsigned char *>(src);
  auto *to = static_cast<unsigned char *>(dst);
  for (int i = 0; i < n; i++) to[i] = from[i];
}

void cli_memset(void *buf, int n, int c) {
  if (n > 0) std::memset(buf, c, static_cast<size_t>(n));
}

// Only 0 to 255 may index the tables; other values, such as EOF, come back unchanged. The class
// table is read at c + 1, the case table at c.
int cli_tolower_char(int c) {
  if (c < 0 || c > 255) return c;
  return (cli_ctype[c + 1] & CLI_UPPER) ? cli_lower_table[c] : c;
}

int cli_toupper_char(int c) {
  if (c < 0 || c > 255) return c;
  return (cli_ctype[c + 1] & CLI_LOWER) ? cli_upper_table[c] : c;
}
