// Character classes and case mapping.
#include "locale/charclass.h"

#include <cmath>
#include <cstring>

#include "locale/gl_errors.h"
#include "locale/mbchar.h"
#include "locale/mbwalk.h"
#include "locale/mbwide.h"
#include "locale/os_services.h"

namespace {

// Tests characters against class masks and maps their case. A class name becomes a mask in
// gl_class_mask, and the tests AND it with the mask found for a character. Case partners come from
// case_partner: case_char applies it to one multibyte character, case_mb packs that result for the
// single-character calls, and case_str repeats it up to the terminator unless a single-byte table
// serves directly. The public case functions only pick the direction and the bound, and failures
// are told apart through the context's error word.
struct ClassEntry {
  const char *name;
  uint16_t mask;
};

const ClassEntry kStandardClasses[] = {
    {"upper", GL_CLASS_UPPER}, {"lower", GL_CLASS_LOWER},
    {"alpha", GL_CLASS_ALPHA}, {"digit", GL_CLASS_DIGIT},
    {"space", GL_CLASS_SPACE}, {"cntrl", GL_CLASS_CNTRL},
    {"punct", GL_CLASS_PUNCT}, {"graph", GL_CLASS_GRAPH},
    {"print", GL_CLASS_PRINT}, {"xdigit", GL_CLASS_XDIGIT},
    {"blank", GL_CLASS_BLANK}, {"alnum", GL_CLASS_ALPHA | GL_CLASS_DIGIT},
};

// Locale-defined classes take the five mask bits above the standard ones.
constexpr int32_t kLocaleClassBits = 5;

const unsigned char *bytes_of(const char *text) {
  return reinterpret_cast<const unsigned char *>(text);
}

// The case partner of a valid character, or the character itself.
GlWchar case_partner(LocaleContext *context, GlWchar wide, bool upper) {
  const uint8_t *table = upper ? context->upper_table : context->lower_table;
  // The table covers one byte's values, so a wider value is returned as it is instead of indexing
  // past it.
  if (context->single_byte && table) return wide <= 255 ? table[wide] : wide;
  if (!context->case_trie) return wide;
  // A character without a case entry is no failure: keep the error word.
  int32_t saved = *gl_errno_ptr(context);
  const void *value = gl_trie_lookup_wc(context, wide, context->case_trie);
  gl_set_error(context, saved);
  if (!value) return wide;
  uint16_t index;
  memcpy(&index, value, sizeof index);
  // Index 0 means no pair; the check admits 1 to case_pair_count inclusive.
  if (index == 0 || index > context->case_pair_count || !context->case_pairs) return wide;
  const CasePair &pair = context->case_pairs[index];
  GlWchar partner = upper ? pair.upper : pair.lower;
  // A zero on the wanted side of the pair means no partner in that direction.
  return partner ? partner : wide;
}

// Converts the character at `text` (within n bytes, n < 0 unbounded) into
// `out`. Returns the bytes written, or -1 when the character is invalid
// or incomplete; `consumed` receives the bytes read.
int32_t case_char(LocaleContext *context, char *out, const char *text, int32_t n, bool upper,
                  int32_t *consumed) {
  MbChar ch;
  if (mb_walk(context, bytes_of(text), n, &ch) < 0) {
    // The bytes before the one that failed, at least one.
    *consumed = ch.len > 1 && n < 0 ? ch.len - 1 : 1;
    return -1;
  }
  *consumed = ch.len;
  GlWchar partner = case_partner(context, ch.wide, upper);
  if (partner != ch.wide) {
    char bytes[4];
    // A partner that cannot be encoded falls through to the plain copy, so the character survives
    // unchanged.
    int32_t written = gl_wctomb(context, bytes, partner);
    if (written > 0) {
      memcpy(out, bytes, written);
      return written;
    }
  }
  memmove(out, text, ch.len);
  return ch.len;
}

int32_t case_mb(LocaleContext *context, char *out, const char *text, int32_t n, bool upper) {
  if (!out || !text) {
    gl_set_error(context, GL_ERR_NULL_ARG);
    return 0;
  }
  int32_t consumed = 0;
  int32_t written = case_char(context, out, text, n, upper, &consumed);
  // Two counts in one result: 2 bytes read and 3 written give 2 * 256 + 3 = 515.
  if (written >= 0) return consumed * 256 + written;
  // Only the unbounded calls copy an invalid character; one bad byte there returns 257, so a
  // caller's loop still moves forward.
  if (n >= 0) return 0;
  memmove(out, text, consumed);
  return consumed * 256 + consumed;
}

int32_t case_str(LocaleContext *context, char *out, const char *text, bool upper) {
  if (!out || !text) {
    gl_set_error(context, GL_ERR_NULL_ARG);
    return -1;
  }
  const uint8_t *table = upper ? context->upper_table : context->lower_table;
  int32_t in = 0, written = 0;
  // Each byte maps to one byte, so this path works in place and never fails on a character.
  if (context->single_byte && table) {
    for (; text[in] != 0; in++) out[in] = (char)table[(unsigned char)text[in]];
    out[in] = 0;
    return in;
  }
  while (!gl_at_nul(context, text + in)) {
    int32_t consumed = 0;
    int32_t len = case_char(context, out + written, text + in, -1, upper, &consumed);
    // The output keeps what was converted so far, without a terminator.
    if (len < 0) return -1;
    in += consumed;
    // The two positions advance separately because a partner may take more or fewer bytes than its
    // original.
    written += len;
  }
  gl_put_nul(context, out + written);
  return written;
}

int32_t case_wcs(LocaleContext *context, GlWchar *out, const GlWchar *wide, bool upper) {
  if (!out || !wide) {
    gl_set_error(context, GL_ERR_NULL_ARG);
    return -1;
  }
  for (int32_t i = 0;; i++) {
    if (wide[i] == 0) {
      out[i] = 0;
      return 0;
    }
    uint16_t mask;
    // The mask itself is not used: the call serves as the validity check that case_partner leaves
    // to its callers. On failure the elements before this one are already converted.
    if (!mb_wide_mask(context, wide[i], &mask)) return -1;
    out[i] = case_partner(context, wide[i], upper);
  }
}

// The class of the character at the text within n bytes (n < 0: no bound).
uint16_t class_of_text(LocaleContext *context, const char *text, int32_t n, uint16_t mask) {
  if (!text) {
    gl_set_error(context, GL_ERR_NULL_ARG);
    return 0;
  }
  MbChar ch;
  // A failed walk and a character outside the classes both give 0; only the error word tells them
  // apart.
  return mb_walk(context, bytes_of(text), n, &ch) < 0 ? 0 : ch.mask & mask;
}

}  // namespace

uint16_t gl_class_mask(const LocaleContext *context, const char *name) {
  if (!name) return 0;
  // Standard names are searched first, so a locale's class of the same name is not reached.
  for (const ClassEntry &entry : kStandardClasses)
    if (strcmp(entry.name, name) == 0) return entry.mask;
  for (int32_t i = 0; context->class_names && i < context->class_name_count; i++) {
    const ClassName &own = context->class_names[i];
    // Bits 0 to 4 shift up from GL_CLASS_FIRST_LOCALE. A matching name with a bit outside that
    // range ends the search with 0.
    if (own.name && strcmp(own.name, name) == 0)
      return own.bit >= 0 && own.bit < kLocaleClassBits
                 ? (uint16_t)(GL_CLASS_FIRST_LOCALE << own.bit)
                 : 0;
  }
  return 0;
}

uint16_t gl_wc_class_test(LocaleContext *context, GlWchar wide, uint16_t mask) {
  uint16_t own;
  return mb_wide_mask(context, wide, &own) ? own & mask : 0;
}

uint16_t gl_mb_class_test(LocaleContext *context, const char *text, uint16_t mask) {
  return class_of_text(context, text, -1, mask);
}

uint16_t gl_mb_class_test_n(LocaleContext *context, const char *text, int32_t n, uint16_t mask) {
  // A negative n would mean no bound in class_of_text, so it must stop here.
  if (n <= 0) {
    gl_set_error(context, GL_ERR_INCOMPLETE);
    return 0;
  }
  return class_of_text(context, text, n, mask);
}

GlWchar gl_towupper(LocaleContext *context, GlWchar wide) {
  return case_partner(context, wide, true);
}

GlWchar gl_towlower(LocaleContext *context, GlWchar wide) {
  return case_partner(context, wide, false);
}

int32_t gl_toupper_mb(LocaleContext *context, char *out, const char *text) {
  return case_mb(context, out, text, -1, true);
}

int32_t gl_tolower_mb(LocaleContext *context, char *out, const char *text) {
  return case_mb(context, out, text, -1, false);
}

int32_t gl_toupper_mbn(LocaleContext *context, char *out, const char *text, int32_t n) {
  // Passed on, a negative n would lift the bound and also switch case_mb to copying invalid
  // characters.
  if (n <= 0) {
    gl_set_error(context, GL_ERR_INCOMPLETE);
    return 0;
  }
  return case_mb(context, out, text, n, true);
}

int32_t gl_tolower_mbn(LocaleContext *context, char *out, const char *text, int32_t n) {
  if (n <= 0) {
    gl_set_error(context, GL_ERR_INCOMPLETE);
    return 0;
  }
  return case_mb(context, out, text, n, false);
}

int32_t gl_str_toupper(LocaleContext *context, char *out, const char *text) {
  return case_str(context, out, text, true);
}

int32_t gl_str_tolower(LocaleContext *context, char *out, const char *text) {
  return case_str(context, out, text, false);
}

int32_t gl_wcs_toupper(LocaleContext *context, GlWchar *out, const GlWchar *wide) {
  return case_wcs(context, out, wide, true);
}

int32_t gl_wcs_tolower(LocaleContext *context, GlWchar *out, const GlWchar *wide) {
  return case_wcs(context, out, wide, false);
}

int32_t gl_expand_size(const LocaleContext *context, int32_t n) {
  // A damaged factor never shrinks the room below the text itself.
  double factor = std::ceil(context->case_growth);
  // Written as a negation so that NaN, which fails every comparison, also becomes 1.
  if (!(factor >= 1.0)) factor = 1.0;
  // The cap also catches infinity and keeps the cast in range. A growth of 1.5 was rounded up to
  // 2, so 10 bytes ask for 20.
  if (factor > 64.0) factor = 64.0;
  return n * (int32_t)factor;
}
