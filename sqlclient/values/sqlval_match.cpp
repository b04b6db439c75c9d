/*
 * Matches a text against a wildcard pattern by decoding one pattern element at a time and moving
 * an index through each string. The entry points only prepare counted characters and the rules,
 * multibyte texts being widened first; one walk then serves both widths. When the text runs out,
 * the rest of the pattern is tested against imaginary blanks. Nothing is precompiled, so an
 * element is decoded again on each retry. Decoding an escape can also write a status or a warning
 * to the value context, which is why the matchers need one even for patterns without escapes.
 */
#include "sqlclient/values/sqlval_match.h"

#include "foundation/memory.h"
#include "locale/mbwide.h"
#include "sqlclient/assoc/oslib_collate.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_locale.h"

namespace {

enum ElemKind {
  ELEM_MANY,
  ELEM_ONE,
  ELEM_LITERAL,
  ELEM_ESCAPED,      // a literal that came after an escape
  ELEM_ESCAPE_STOP,  // the escape rule answered 2: the whole match succeeds
  ELEM_CLASS,
  ELEM_CLASS_NEVER,  // "[]" or '[' at the end
  ELEM_CLASS_ANY,    // "[^]"
  ELEM_CLASS_LAST,   // "[^" at the end: only the last text character
};

// The members are pattern indexes, members_end being one past the last. They and the two flags
// have meaning only for ELEM_CLASS and are zero for the other kinds.
struct Elem {
  ElemKind kind;
  uint32_t ch;
  int length;  // pattern characters taken
  int members, members_end, negate, closed;
};

// A pattern or text as counted characters of either width.
struct Chars {
  const uint8_t *bytes;
  const uint32_t *wide;
  int length;
};

// Bytes are read unsigned, so values from 128 up compare as positive numbers. The index is not
// checked; callers keep it below length.
uint32_t at(const Chars *s, int i) { return s->wide ? s->wide[i] : s->bytes[i]; }

struct Rules {
  uint32_t many, one, escape;
  int classes;  // bracket classes: MATCHES syntax
  ValueContext *context;
};

// The escape rule for the character after an escape at i.
Elem escape_elem(const Chars *p, int i, const Rules *r) {
  // An escape at the very end of the pattern has nothing to protect and stops the match: "ab\"
  // accepts "abxyz" once a and b have matched.
  if (i + 1 >= p->length) return Elem{ELEM_ESCAPE_STOP, 0, 1, 0, 0, 0, 0};
  uint32_t c = at(p, i + 1);
  // In strict mode a refused escape also ends the match as a success; the refusal itself shows
  // only in the context's value_status.
  if (!sqlval_match_escape_allowed(r->context, c, r->escape, r->many, r->one))
    return Elem{ELEM_ESCAPE_STOP, 0, 2, 0, 0, 0, 0};
  return Elem{ELEM_ESCAPED, c, 2, 0, 0, 0, 0};
}

Elem class_elem(const Chars *p, int i) {
  int j = i + 1;
  int negate = j < p->length && at(p, j) == '^';
  if (negate) j++;
  if (j >= p->length)
    return Elem{negate ? ELEM_CLASS_LAST : ELEM_CLASS_NEVER, 0, j - i, 0, 0, 0, 0};
  if (at(p, j) == ']')
    return Elem{negate ? ELEM_CLASS_ANY : ELEM_CLASS_NEVER, 0, j + 1 - i, 0, 0, 0, 0};
  int start = j;
  while (j < p->length && at(p, j) != ']') j++;
  int closed = j < p->length;
  // For "[^a-c]" at 0 the members run from 2 to 5 and the length is 6. Without a closing bracket
  // the class takes the rest of the pattern.
  return Elem{ELEM_CLASS, 0, j + closed - i, start, j, negate, closed};
}

Elem elem_at(const Chars *p, int i, const Rules *r) {
  uint32_t c = at(p, i);
  // The escape is tested first, so it wins if the caller passes the same character as a wildcard.
  if (c == r->escape) return escape_elem(p, i, r);
  if (c == r->many) return Elem{ELEM_MANY, c, 1, 0, 0, 0, 0};
  if (c == r->one) return Elem{ELEM_ONE, c, 1, 0, 0, 0, 0};
  if (c == '[' && r->classes) return class_elem(p, i);
  return Elem{ELEM_LITERAL, c, 1, 0, 0, 0, 0};
}

// Whether a member or range of the class holds c.
int class_holds(const Chars *p, const Elem *e, uint32_t c) {
  int found = 0;
  for (int j = e->members; j < e->members_end && !found; j++) {
    uint32_t lo = at(p, j);
    // A range needs a character after the '-' inside the class: "[a-]" holds a and '-', while
    // "[a-c-e]" holds the range a to c, then '-' and e.
    if (j + 2 < e->members_end && at(p, j + 1) == '-') {
      found = cli_char_in_range(c, lo, at(p, j + 2));
      j += 2;
    } else {
      found = lo == c;
    }
  }
  // Both sides are 0 or 1, so a negated class simply turns the answer round.
  return found != e->negate;
}

// One pattern element against the text character at t (t < text length).
int elem_matches(const Chars *p, const Elem *e, const Chars *text, int t) {
  uint32_t c = at(text, t);
  switch (e->kind) {
    case ELEM_ONE:
    case ELEM_CLASS_ANY:
      return 1;
    case ELEM_LITERAL:
    case ELEM_ESCAPED:
      return e->ch == c;
    case ELEM_CLASS_LAST:
      return t + 1 == text->length;
    case ELEM_CLASS:
      // A class that was never closed can match only the last character of the text.
      return class_holds(p, e, c) && (e->closed || t + 1 == text->length);
    default:
      return 0;
  }
}

// After the text: 1 when the rest of the pattern matches blanks, 2 when an
// escape stops the match.
int matches_empty_end(const Chars *p, int i, const Rules *r) {
  while (i < p->length) {
    Elem e = elem_at(p, i, r);
    switch (e.kind) {
      case ELEM_ESCAPE_STOP:
        return 2;
      case ELEM_MANY:
        break;
      case ELEM_LITERAL:
      case ELEM_ESCAPED:
        if (e.ch != ' ') return 0;
        break;
      case ELEM_CLASS_ANY:
        break;
      case ELEM_CLASS:
        if (!class_holds(p, &e, ' ')) return 0;
        break;
      // The single-character wildcard ends here: it needs a real character, so "ab?" does not
      // match "ab", although a pattern of "ab" plus blanks does.
      default:
        return 0;
    }
    i += e.length;
  }
  return 1;
}

// Walks the text, backtracking only to the last many-wildcard: every
// element takes one character, so a later star covers every retry an
// earlier one could make.
int match_chars(const Chars *text, const Chars *p, const Rules *r) {
  int t = 0, i = 0;
  // star_i is the pattern position after the last many-wildcard, -1 before there is one; star_t is
  // where the text after it is currently assumed to begin.
  int star_i = -1, star_t = 0;
  for (;;) {
    if (i < p->length) {
      Elem e = elem_at(p, i, r);
      if (e.kind == ELEM_ESCAPE_STOP) return 1;
      if (e.kind == ELEM_MANY) {
        while (i < p->length && at(p, i) == r->many) i++;
        // A many-wildcard at the end accepts whatever is left, so the text need not be read
        // further.
        if (i >= p->length) return 1;
        star_i = i;
        star_t = t;
        continue;
      }
      if (t < text->length && elem_matches(p, &e, text, t)) {
        i += e.length;
        t++;
        continue;
      }
    } else if (t < text->length) {
      // The pattern is used up: text left over is accepted only if it is all blanks, so "ab  "
      // matches "ab".
      int blanks = 1;
      for (int k = t; k < text->length && blanks; k++) blanks = at(text, k) == ' ';
      if (blanks) return 1;
    }
    if (t >= text->length) {
      int end = matches_empty_end(p, i, r);
      if (end) return 1;
    }
    // Each retry lets the wildcard take one more character, which guarantees an end. For "abcbd"
    // and "a*bd", star_t goes from 1 through 2 to 3, where "bd" fits.
    if (star_i < 0 || star_t >= text->length) return 0;
    t = ++star_t;
    i = star_i;
  }
}

Rules rules_for(uint32_t many, uint32_t one, uint32_t escape, ValueContext *context) {
  return Rules{many, one, escape, many == '*', context};
}

// Converts a multibyte text to NUL-terminated wide characters; null when a
// character does not convert or memory runs out.
uint32_t *to_wide(LocaleContext *locale, const char *text, int *length) {
  int bytes = 0;
  while (text[bytes] != '\0') bytes++;
  // One wide character per byte is enough, since each character uses at least one byte; the extra
  // zeroed element is the terminator.
  uint32_t *wide = static_cast<uint32_t *>(mem_alloc_zero(sizeof(uint32_t) * size_t(bytes + 1)));
  if (wide == nullptr) return nullptr;
  int n = 0;
  for (int i = 0; i < bytes;) {
    if (locale == nullptr) {
      wide[n++] = uint8_t(text[i++]);
      continue;
    }
    GlWchar c = 0;
    int32_t step = gl_mbtowc(locale, &c, text + i, bytes - i);
    // A step of zero is treated as a failure too, otherwise the loop would not advance.
    if (step <= 0) {
      mem_free_and_null(&wide);
      return nullptr;
    }
    wide[n++] = c;
    i += step;
  }
  *length = n;
  return wide;
}

}  // namespace

int sqlval_match_escape_allowed(ValueContext *context, uint32_t c, uint32_t escape, uint32_t many,
                                uint32_t one) {
  // Brackets are proper to escape only when '?' is the single wildcard. With '%' and '_', an
  // escaped '[' is improper: strict mode refuses it, otherwise it is a literal with a warning.
  int proper = c == escape || c == many || c == one || (one == '?' && (c == '[' || c == ']'));
  if (proper) return 1;
  if (context->strict_char) {
    context->value_status = SQLVAL_ERR_BAD_ESCAPE;
    return 0;
  }
  context->escape_warning = 1;
  return 1;
}

int sqlval_match_wide(const uint32_t *text, const uint32_t *pattern, uint32_t many, uint32_t one,
                      uint32_t escape) {
  ValueContext *context = sqlval_context();
  if (context == nullptr) return 2;
  Chars t = {nullptr, text, gl_wcslen(text)};
  Chars p = {nullptr, pattern, gl_wcslen(pattern)};
  Rules r = rules_for(many, one, escape, context);
  return match_chars(&t, &p, &r);
}

int sqlval_match_bytes(const char *text, int text_length, const char *pattern, int pattern_length,
                       int many, int one, int escape) {
  ValueContext *context = sqlval_context();
  if (context == nullptr) return 0;
  // The lengths are the caller's, so a zero byte is an ordinary character here.
  Chars t = {reinterpret_cast<const uint8_t *>(text), nullptr, text_length};
  Chars p = {reinterpret_cast<const uint8_t *>(pattern), nullptr, pattern_length};
  // The casts bring wildcards passed as negative char values into the 0 to 255 range that the text
  // bytes are read in.
  Rules r = rules_for(uint8_t(many), uint8_t(one), uint8_t(escape), context);
  return match_chars(&t, &p, &r);
}

int sqlval_match_mbs_in(LocaleContext *locale, const char *text, const char *pattern, uint32_t many,
                        uint32_t one) {
  int text_length = 0, pattern_length = 0;
  uint32_t *wide_text = to_wide(locale, text, &text_length);
  uint32_t *wide_pattern = wide_text ? to_wide(locale, pattern, &pattern_length) : nullptr;
  // Stays -1 if either conversion fails, whether through a bad character or lack of memory.
  int result = -1;
  if (wide_pattern != nullptr) result = sqlval_match_wide(wide_text, wide_pattern, many, one, '\\');
  mem_free_and_null(&wide_text);
  mem_free_and_null(&wide_pattern);
  return result;
}

int sqlval_match_mbs(const char *text, const char *pattern, uint32_t many, uint32_t one) {
  return sqlval_match_mbs_in(sqlval_client_locale(), text, pattern, many, one);
}
