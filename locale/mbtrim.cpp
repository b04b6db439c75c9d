// Lengths of texts without their trailing blanks, and trimming.
#include "locale/charclass.h"
#include "locale/gl_errors.h"
#include "locale/mbchar.h"
#include "locale/mbstring.h"
#include "locale/mbstring_impl.h"
#include "locale/mbwalk.h"
#include "locale/os_services.h"

namespace {

// Measures text without its trailing blanks, and cuts them off. The multibyte functions share
// trim_scan, a single forward pass that fills a TrimScan from which each takes the field it needs;
// gl_mbs_trailing_blanks turns the byte count into a pointer, and gl_mbs_trim ends the text there.
// The wide functions scan their own arrays and remember the place after the last element to keep.
struct TrimScan {
  int32_t chars;  // characters before the trailing blanks
  int32_t bytes;  // their bytes
  int32_t total;  // bytes before the NUL character (or the length)
};

// A character that is both blank and control counts as content, so it ends a run of blanks.
bool trailing_blank(uint16_t mask) { return (mask & GL_CLASS_BLANK) && !(mask & GL_CLASS_CNTRL); }

// Walks the text to its NUL character or `length` bytes (-1: no bound),
// counting a run of blanks only when another character follows it.
bool trim_scan(LocaleContext *context, const char *text, int32_t length, TrimScan *scan) {
  // The one length is passed twice, so -1 passes and only a null text or a length below -1 fails.
  if (!mbs_check_lengths(context, text, length, text, length)) return false;
  const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
  int32_t used = 0, pending_chars = 0, pending_bytes = 0;
  *scan = TrimScan{0, 0, 0};
  while (length < 0 || used < length) {
    MbChar ch;
    if (mb_walk(context, p + used, length < 0 ? -1 : length - used, &ch) < 0) return false;
    // A NUL character ends a counted text too; bytes after it enter none of the three counts.
    if (ch.wide == 0) break;
    used += ch.len;
    if (trailing_blank(ch.mask)) {
      pending_chars++;
      pending_bytes += ch.len;
      continue;
    }
    // Blanks held back turn out to be inner ones and are added now. In single-byte "ab  c  " the c
    // raises chars from 2 to 5; the last two blanks stay pending, leaving chars 5 and total 7.
    scan->chars += pending_chars + 1;
    scan->bytes += pending_bytes + ch.len;
    pending_chars = pending_bytes = 0;
  }
  scan->total = used;
  return true;
}

bool wide_space(LocaleContext *context, GlWchar wide, uint16_t cut_mask) {
  return gl_wc_class_test(context, wide, GL_CLASS_SPACE | cut_mask) == GL_CLASS_SPACE;
}

}  // namespace

int32_t gl_mbs_content_bytes(LocaleContext *context, const char *text) {
  TrimScan scan;
  return trim_scan(context, text, -1, &scan) ? scan.total : -1;
}

int32_t gl_mbs_chars_trimmed(LocaleContext *context, const char *text) {
  return gl_mbs_chars_trimmed_n(context, text, -1);
}

int32_t gl_mbs_chars_trimmed_n(LocaleContext *context, const char *text, int32_t length) {
  TrimScan scan;
  return trim_scan(context, text, length, &scan) ? scan.chars : -1;
}

int32_t gl_mbs_bytes_trimmed(LocaleContext *context, const char *text) {
  return gl_mbs_bytes_trimmed_n(context, text, -1);
}

int32_t gl_mbs_bytes_trimmed_n(LocaleContext *context, const char *text, int32_t length) {
  TrimScan scan;
  return trim_scan(context, text, length, &scan) ? scan.bytes : -1;
}

char *gl_mbs_trailing_blanks(LocaleContext *context, char *text) {
  TrimScan scan;
  // Null means either a failed scan or nothing to trim. A text of blanks alone has bytes 0 and
  // returns its own start.
  if (!trim_scan(context, text, -1, &scan) || scan.bytes == scan.total) return nullptr;
  return text + scan.bytes;
}

char *gl_mbs_trim(LocaleContext *context, char *text) {
  char *blanks = gl_mbs_trailing_blanks(context, text);
  if (blanks) gl_put_nul(context, blanks);
  return blanks;
}

int32_t gl_wcs_chars_trimmed(LocaleContext *context, const GlWchar *wide, int32_t count) {
  if (!mbs_check_lengths(context, wide, count, wide, count)) return -1;
  int32_t kept = 0;
  // A 0 element ends the scan even before `count` is reached.
  for (int32_t i = 0; (count < 0 || i < count) && wide[i] != 0; i++)
    if (!wide_space(context, wide[i], GL_CLASS_CNTRL)) kept = i + 1;
  return kept;
}

GlWchar *gl_wcs_trim(LocaleContext *context, GlWchar *wide) {
  if (!wide) {
    gl_set_error(context, GL_ERR_NULL_ARG);
    return nullptr;
  }
  int32_t kept = 0;
  // No class is cut out here, so space characters that are also controls are trimmed, while
  // gl_wcs_chars_trimmed keeps them.
  for (int32_t i = 0; wide[i] != 0; i++)
    if (!wide_space(context, wide[i], 0)) kept = i + 1;
  // `kept` is at most the index of the old terminator, so the write stays inside the string.
  wide[kept] = 0;
  return wide;
}
