// Compiled MATCHES and LIKE patterns: a wide pattern turned once into a
// list of nodes, then matched against many multibyte texts of the client
// locale.
#ifndef VORLA_SQLCLIENT_VALUES_SQLVAL_PATTERN_H
#define VORLA_SQLCLIENT_VALUES_SQLVAL_PATTERN_H

#include <cstdint>

struct LocaleContext;

enum PatternKind {
  PATTERN_END = 0,
  PATTERN_LITERAL = 1,
  PATTERN_MANY = -1,
  PATTERN_ONE = -2,
  PATTERN_CLASS_OPEN = -3,
  PATTERN_CLASS_CLOSE = -4,
  PATTERN_NEGATE = -5,
  PATTERN_DASH = -6,
};

enum { SQLVAL_ERR_BAD_CHARACTER = -202, SQLVAL_ERR_NO_MEMORY = -1211 };

struct PatternNode {
  int kind;
  uint32_t *text;  // a literal run; the end node holds the list's text block
  int text_length;
  int source_length;
  PatternNode *next;
};

// The node list of a NUL-terminated wide pattern, or null with the value
// status set (-406, -1211, -1278). Free it with sqlval_pattern_free.
PatternNode *sqlval_pattern_compile(const uint32_t *pattern, uint32_t many, uint32_t one,
                                    uint32_t escape, int substitute);
// 1 when the text of `length` bytes matches, else 0 (-202 in the status
// when a character does not convert).
int sqlval_pattern_match(const char *text, int length, const PatternNode *nodes, int substitute);
int sqlval_pattern_match_in(LocaleContext *locale, const char *text, int length,
                            const PatternNode *nodes);
void sqlval_pattern_free(PatternNode **nodes);

#endif
