// Multibyte and wide characters of the locale's code set.
#include "locale/mbwide.h"

#include "locale/gl_errors.h"
#include "locale/mbchar.h"
#include "locale/mbstring_impl.h"
#include "locale/mbwalk.h"
#include "locale/os_services.h"

namespace {

// Converts between a code set's bytes and 32-bit wide characters, singly or in whole strings, and
// measures both forms. Multibyte decoding rests on mb_walk, often through measure_char or
// walk_within, which settle what a NUL or a cut-off character means to the caller. Encoding goes
// through wcstombs_core and gl_wctomb, which walks the bytes it wrote to prove that they form one
// character. The single-byte forms map a byte to an element without the trie. Counted and
// NUL-ended conversions share their loops, with -1 lifting the length or count limit.
const unsigned char *bytes_of(const char *text) {
  return reinterpret_cast<const unsigned char *>(text);
}

// The walk of one character shared by gl_mblen, gl_mbcharlen and gl_mbtowc.
int32_t measure_char(LocaleContext *context, uint32_t *wide, const char *text, int32_t n,
                     bool nul_has_length) {
  // A null text gives 0 with no error stored, the same answer gl_mblen gives for NUL; gl_mbslen of
  // null is therefore 0.
  if (!text) return 0;
  if (n <= 0) {
    gl_set_error(context, GL_ERR_INCOMPLETE);
    return -1;
  }
  MbChar ch;
  if (mb_walk(context, bytes_of(text), n, &ch) < 0) return -1;
  if (wide) *wide = ch.wide;
  // If the NUL character takes two bytes, gl_mbcharlen returns 2 here while gl_mblen and gl_mbtowc
  // return 0.
  return ch.wide == 0 && !nul_has_length ? 0 : ch.len;
}

// Walks within the bytes left of a counted text: a character that runs
// past them is illegal there, not incomplete.
int32_t walk_within(LocaleContext *context, const unsigned char *text, int32_t left, MbChar *ch) {
  int32_t len = mb_walk(context, text, left, ch);
  // Replaces whatever error the walk stored, but only for a bounded text; an unbounded walk keeps
  // its own.
  if (len < 0 && left >= 0) gl_set_error(context, GL_ERR_ILLEGAL_CHAR);
  return len;
}

int32_t wcstombs_core(LocaleContext *context, char *out, const uint32_t *wide, int32_t count,
                      int32_t size, bool single) {
  // The zero lengths always pass, so this only rejects null pointers; `count` is not checked here.
  if (!mbs_check_lengths(context, out, 0, wide, 0)) return -1;
  int32_t written = 0;
  for (int32_t i = 0; count < 0 || i < count; i++) {
    uint32_t w = wide[i];
    int32_t width = single ? 1 : mb_wide_width(context, w);
    if (w == 0) width = single ? 1 : mb_min_len(context);
    // Tested before writing, so a character is never split: two-byte characters with size 3 give
    // one character and result 2. The terminator needs room as well; without it the output stays
    // unterminated and the result is the same. The sum is 64-bit so that it cannot overflow.
    if ((int64_t)written + width > size) return written;
    if (w == 0) {
      gl_put_nul(context, out + written);
      return written;
    }
    if (single) {
      if (w > 255) {
        gl_set_error(context, GL_ERR_ILLEGAL_CHAR);
        return -1;
      }
      out[written] = (char)w;
    } else if (gl_wctomb(context, out + written, w) < 0) {
      return -1;
    }
    // gl_wctomb computes the same width, so this advances exactly past the bytes it wrote.
    written += width;
  }
  // Reached when `count` runs out first; no terminator has been written then.
  return written;
}

}  // namespace

int32_t gl_mblen(LocaleContext *context, const char *text, int32_t n) {
  return measure_char(context, nullptr, text, n, false);
}

int32_t gl_mbcharlen(LocaleContext *context, const char *text, int32_t n) {
  return measure_char(context, nullptr, text, n, true);
}

int32_t gl_mbtowc(LocaleContext *context, uint32_t *wide, const char *text, int32_t n) {
  return measure_char(context, wide, text, n, false);
}

int32_t gl_wctomb(LocaleContext *context, char *out, uint32_t wide) {
  if (!out) {
    gl_set_error(context, GL_ERR_NULL_ARG);
    return -1;
  }
  if (context->single_byte && wide > 255) {
    gl_set_error(context, GL_ERR_ILLEGAL_CHAR);
    return -1;
  }
  int32_t width = mb_wide_width(context, wide);
  // The bytes are stored before they are checked, so `out` needs room for the full width, up to 4,
  // and holds the rejected bytes after a failure.
  for (int32_t i = 0; i < width; i++) out[i] = (char)(wide >> (8 * (width - 1 - i)));
  MbChar ch;
  // The walk must use up all the bytes. If 0x41 is a character by itself, 0x4142 returns 1 instead
  // of 2 and is refused.
  if (mb_walk(context, bytes_of(out), width, &ch) != width) {
    gl_set_error(context, GL_ERR_ILLEGAL_CHAR);
    return -1;
  }
  return width;
}

int32_t gl_wc_bytes(LocaleContext *context, uint32_t wide) {
  if (context->single_byte) return 1;
  // Four bytes are enough for the widest character gl_wctomb can write.
  char scratch[4];
  return gl_wctomb(context, scratch, wide);
}

int32_t gl_mbs_bytes(LocaleContext *context, const char *text) {
  if (!text) return 0;
  const unsigned char *p = bytes_of(text);
  for (int32_t total = 0;;) {
    MbChar ch;
    // Zero can stand for failure because even an empty string counts at least one byte for its
    // terminator.
    if (mb_walk(context, p + total, -1, &ch) < 0) return 0;
    total += ch.len;
    if (ch.wide == 0) return total;
  }
}

int32_t gl_mbslen(LocaleContext *context, const char *text) {
  int32_t count = 0;
  for (const char *p = text;; count++) {
    // The limit of 4 covers the longest character; the walk stops at a character's last byte, so
    // the terminator is not read past.
    int32_t len = gl_mblen(context, p, 4);
    if (len < 0) return -1;
    if (len == 0) return count;
    p += len;
  }
}

int32_t gl_mbslen_n(LocaleContext *context, const char *text, int32_t length) {
  if (!mbs_check_lengths(context, text, length, text, length)) return -1;
  if (length == -1) {
    int32_t bytes = gl_mbs_bytes(context, text);
    if (bytes == 0) return -1;
    // Takes the terminator's bytes off again: "abc" in a single-byte code set measures 4 and
    // leaves 3.
    length = bytes - mb_min_len(context);
  }
  int32_t count = 0;
  for (int32_t p = 0; p < length; count++) {
    int32_t left = length - p;
    // walk_within returns the byte count of a NUL too, so an embedded one is counted and the loop
    // still advances.
    int32_t len = walk_within(context, bytes_of(text) + p, left < 4 ? left : 4, nullptr);
    if (len < 0) return -1;
    p += len;
  }
  return count;
}

int32_t gl_wcslen(const uint32_t *wide) {
  int32_t n = 0;
  if (wide)
    while (wide[n] != 0) n++;
  return n;
}

// A null string counts as empty and gives 4; three elements give 16.
int32_t gl_wcs_size(const uint32_t *wide) { return 4 * (gl_wcslen(wide) + 1); }

int32_t gl_mbstowcs_n(LocaleContext *context, uint32_t *out, const char *text, int32_t length,
                      int32_t count) {
  if (!mbs_check_lengths(context, out, length, text, length)) return -1;
  const unsigned char *p = bytes_of(text);
  int32_t used = 0, stored = 0;
  // The room in `out` is tested first. If `count` is reached before the terminator, none is
  // stored.
  while (stored < count && (length < 0 || used < length)) {
    MbChar ch;
    if (walk_within(context, p + used, length < 0 ? -1 : length - used, &ch) < 0) return -1;
    out[stored] = ch.wide;
    used += ch.len;
    // Returning before the increment leaves the terminator stored but uncounted.
    if (length < 0 && ch.wide == 0) return stored;
    stored++;
  }
  return stored;
}

int32_t gl_mbstowcs_nul(LocaleContext *context, uint32_t *out, const char *text, int32_t count) {
  return gl_mbstowcs_n(context, out, text, -1, count);
}

int32_t gl_sb_mbstowcs_n(LocaleContext *context, uint32_t *out, const char *text, int32_t length,
                         int32_t count) {
  if (!mbs_check_lengths(context, out, length, text, length)) return -1;
  const unsigned char *p = bytes_of(text);
  int32_t stored = 0;
  for (; stored < count && (length < 0 || stored < length); stored++) {
    // Reading through an unsigned pointer makes byte 0xE9 the value 233 and not a negative number
    // widened to 32 bits.
    out[stored] = p[stored];
    if (length < 0 && p[stored] == 0) break;
  }
  return stored;
}

int32_t gl_sb_mbstowcs(LocaleContext *context, uint32_t *out, const char *text, int32_t count) {
  return gl_sb_mbstowcs_n(context, out, text, -1, count);
}

int32_t gl_wcstombs_n(LocaleContext *context, char *out, const uint32_t *wide, int32_t count,
                      int32_t size) {
  return wcstombs_core(context, out, wide, count, size, false);
}

int32_t gl_wcstombs(LocaleContext *context, char *out, const uint32_t *wide, int32_t size) {
  return wcstombs_core(context, out, wide, -1, size, false);
}

int32_t gl_sb_wcstombs_n(LocaleContext *context, char *out, const uint32_t *wide, int32_t count,
                         int32_t size) {
  // With the last argument true each element becomes one byte, and a value above 255 fails with
  // error 1.
  return wcstombs_core(context, out, wide, count, size, true);
}

int32_t gl_sb_wcstombs(LocaleContext *context, char *out, const uint32_t *wide, int32_t size) {
  return wcstombs_core(context, out, wide, -1, size, true);
}
