// The month and era name tries of the client locale: every name lower-cased
// in the locale and stored with its position (1-based), so that a date
// text's month or era name is found by walking the text once.
#ifndef VORLA_SQLCLIENT_VALUES_SQLVAL_NAME_TRIES_H
#define VORLA_SQLCLIENT_VALUES_SQLVAL_NAME_TRIES_H

#include <cstddef>
#include <cstdint>

struct LocaleContext;

enum SqlvalNameTrie {
  SQLVAL_TRIE_ABMON,
  SQLVAL_TRIE_MON,
  SQLVAL_TRIE_ERA_SHORT,
  SQLVAL_TRIE_ERA,
  SQLVAL_NAME_TRIES,
};

// Rebuilds the four tries from `ctx`'s names (gregorian calendars also
// take "jan" ... "dec" and "january" ... "december"); a list that fails
// is left empty.
void sqlval_name_tries_build(LocaleContext *ctx);
// The position of the first name of the trie met walking the text at `p`
// (lower-cased in the client locale), with the bytes it took; 0 for none.
// The tries follow the client locale.
int sqlval_name_trie_find(SqlvalNameTrie which, const char *p, size_t *length);

#endif
