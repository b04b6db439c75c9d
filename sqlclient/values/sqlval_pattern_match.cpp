/*
 * Decodes a multibyte text to wide characters, substitutes them if asked, and walks the compiled
 * node list over them. Trailing blanks count as padding: the matcher keeps the end of the content
 * apart from the end of the text, and pattern blanks may run past the text. The walk backtracks
 * only to the most recent many node. The decoded buffer belongs to the call and is freed on each
 * way out, while the node list is only read.
 */
#include "foundation/memory.h"
#include "locale/mbwide.h"
#include "sqlclient/assoc/oslib_collate.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_locale.h"
#include "sqlclient/values/sqlval_pattern.h"
#include "sqlclient/values/sqlval_subst.h"

namespace {

// The decoded text and the position after its last non-blank character.
struct Text {
  const uint32_t *chars;
  int length;
  int content_end;
};

int only_blanks(const Text *t, int at) { return at >= t->content_end; }

// Whether the class from its open node holds c; *after gets the node after
// the close (null when the class is not closed).
int class_holds(const PatternNode *open, uint32_t c, const PatternNode **after) {
  const PatternNode *n = open->next;
  // The compiler puts a negate node only directly after the open node; a later '^' is an ordinary
  // member.
  int negate = n != nullptr && n->kind == PATTERN_NEGATE;
  if (negate) n = n->next;
  int found = 0;
  for (; n != nullptr && n->kind != PATTERN_CLASS_CLOSE && n->kind != PATTERN_END; n = n->next) {
    if (n->kind == PATTERN_DASH) {
      // A dash reached here has no member after it to form a range, as in "[a-]", and stands for
      // itself.
      found = found || c == '-';
      continue;
    }
    const PatternNode *dash = n->next;
    if (dash != nullptr && dash->kind == PATTERN_DASH && dash->next != nullptr &&
        dash->next->kind == PATTERN_LITERAL) {
      // The bounds are compared by cli_char_in_range, not by character code. In "[a-f]" the walk
      // then goes on from 'f', so the upper bound is not taken as a member again.
      found = found || cli_char_in_range(c, n->text[0], dash->next->text[0]);
      n = dash->next;
    } else {
      found = found || n->text[0] == c;
    }
  }
  *after = n != nullptr && n->kind == PATTERN_CLASS_CLOSE ? n->next : n;
  // found and negate are both 0 or 1, so the inequality inverts the answer for a negated class.
  return found != negate;
}

// The rest of the pattern against the end of the text.
int matches_empty_end(const PatternNode *n) {
  // The text is treated as if blanks followed it: many takes nothing, a literal must be all
  // blanks, and a class must hold a blank. A one node fails, as it needs a real character.
  while (n != nullptr && n->kind != PATTERN_END) {
    const PatternNode *next = n->next;
    switch (n->kind) {
      case PATTERN_MANY:
        break;
      case PATTERN_LITERAL:
        for (int i = 0; i < n->text_length; i++)
          if (n->text[i] != ' ') return 0;
        break;
      case PATTERN_CLASS_OPEN:
        if (!class_holds(n, ' ', &next)) return 0;
        break;
      default:
        return 0;
    }
    n = next;
  }
  return 1;
}

// One node at text position *t: 1 and the next node when it matches.
int node_step(const PatternNode *n, const Text *text, int *t, const PatternNode **next) {
  *next = n->next;
  // Returns 2 when the whole rest of the pattern is settled, so the caller stops at once. Many and
  // end nodes are handled by the caller and do not get here.
  switch (n->kind) {
    case PATTERN_LITERAL: {
      int i = 0;
      for (; i < n->text_length && *t + i < text->length; i++)
        if (text->chars[*t + i] != n->text[i]) return 0;
      // The text ran out inside the literal, so the pattern's remaining characters must be blanks:
      // the literal "ab " matches the text "ab".
      for (int k = i; k < n->text_length; k++)
        if (n->text[k] != ' ') return 0;
      *t += i;
      return 1;
    }
    case PATTERN_ONE:
      // Trailing blanks are padding and do not count as a character for this node.
      if (only_blanks(text, *t)) return 0;
      (*t)++;
      return 1;
    case PATTERN_CLASS_OPEN:
      if (only_blanks(text, *t)) return matches_empty_end(n) ? 2 : 0;
      if (!class_holds(n, text->chars[*t], next)) return 0;
      (*t)++;
      return 1;
    default:
      return 0;
  }
}

// Backtracks to the last many node only: the other nodes take a fixed
// number of characters.
int match_nodes(const PatternNode *n, const Text *text) {
  // For "*ab" against "aab" the literal fails at 0, star_t moves to 1, and the literal matches
  // there up to the end.
  int t = 0;
  const PatternNode *star = nullptr;
  int star_t = 0;
  for (;;) {
    if (n->kind == PATTERN_MANY) {
      while (n->kind == PATTERN_MANY) n = n->next;
      // A many node at the end takes whatever is left.
      if (n->kind == PATTERN_END) return 1;
      star = n;
      star_t = t;
      continue;
    }
    if (n->kind == PATTERN_END) {
      // "abc" thus matches "abc" followed by blanks.
      if (only_blanks(text, t)) return 1;
    } else if (t >= text->length) {
      if (matches_empty_end(n)) return 1;
    } else {
      const PatternNode *next;
      int step = node_step(n, text, &t, &next);
      if (step == 2) return 1;
      if (step == 1) {
        n = next;
        continue;
      }
    }
    // star_t grows by one on each retry and stops before the trailing blanks, which bounds the
    // loop.
    if (star == nullptr || only_blanks(text, star_t + 1)) return 0;
    t = ++star_t;
    n = star;
  }
}

// The text's characters substituted as the pattern's were; owned, or null.
uint32_t *substituted(uint32_t *chars, int *n) {
  const int room = *n * sqlval_subst_growth();
  uint32_t *out = static_cast<uint32_t *>(mem_alloc_zero(sizeof(uint32_t) * size_t(room + 1)));
  if (out != nullptr) *n = sqlval_subst_string(out, chars, room);
  mem_free_and_null(&chars);
  return out;
}

int match_in(LocaleContext *locale, const char *text, int length, const PatternNode *nodes,
             int substitute) {
  ValueContext *context = sqlval_context();
  if (context == nullptr || nodes == nullptr) return 0;
  // Each step reads at least one byte and stores one character, so length characters suffice; the
  // extra one also covers an empty text.
  uint32_t *chars = static_cast<uint32_t *>(mem_alloc_zero(sizeof(uint32_t) * size_t(length + 1)));
  if (chars == nullptr) return 0;
  int n = 0;
  for (int i = 0; i < length;) {
    // The cast keeps bytes above 127 from turning negative before they are widened. Without a
    // locale this value is the character.
    GlWchar c = uint8_t(text[i]);
    int step = locale == nullptr ? 1 : gl_mbtowc(locale, &c, text + i, length - i);
    if (step == 0 && i < length) step = 1;  // an embedded NUL is a character
    if (step < 0) {
      context->value_status = SQLVAL_ERR_BAD_CHARACTER;
      mem_free_and_null(&chars);
      return 0;
    }
    chars[n++] = c;
    i += step;
  }
  if (substitute && (chars = substituted(chars, &n)) == nullptr) return 0;
  // Set up after the substitution, so both ends count substituted characters.
  Text t = {chars, n, n};
  while (t.content_end > 0 && chars[t.content_end - 1] == ' ') t.content_end--;
  int result = match_nodes(nodes, &t);
  mem_free_and_null(&chars);
  return result;
}

}  // namespace

// Compares the characters as decoded, so the nodes should come from a compilation without
// substitution.
int sqlval_pattern_match_in(LocaleContext *locale, const char *text, int length,
                            const PatternNode *nodes) {
  return match_in(locale, text, length, nodes, 0);
}

int sqlval_pattern_match(const char *text, int length, const PatternNode *nodes, int substitute) {
  // sqlval_subst_ready is asked only when substitution is wanted.
  return match_in(sqlval_client_locale(), text, length, nodes, substitute && sqlval_subst_ready());
}
