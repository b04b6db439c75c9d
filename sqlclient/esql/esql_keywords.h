// The SQL keywords the ANSI warning of DECLARE looks for, and the
// reserved words that the quoting of identifiers delimits; both in
// ascending byte order for binary search.
#ifndef VORLA_SQLCLIENT_ESQL_ESQL_KEYWORDS_H
#define VORLA_SQLCLIENT_ESQL_ESQL_KEYWORDS_H

#include <cstddef>

struct ReservedWord {
  const char *word;
  int flag;  // 1 for the words of the keyword list as well
};

extern const char *const kSqlKeywords[];
extern const size_t kSqlKeywordCount;
extern const ReservedWord kReservedWords[];
extern const size_t kReservedWordCount;

#endif
