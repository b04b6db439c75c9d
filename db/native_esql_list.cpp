// The ESQL call module's database list, message texts and datetime texts.
#include <cstring>

#include "db/db_classes.h"
#include "db/native_esql.h"
#include "foundation/memory.h"
#include "sqlclient/esql/esql_session.h"
#include "sqlclient/values/sqlval_datetime.h"
#include "sqlclient/values/sqlval_message.h"

namespace {

enum { NAMES_STEP = 200, AREA_STEP = 6400 };

// Grows for good: a later list needs one request at the size that served.
int32_t growth = 1;

void free_names(char ***names, int32_t count) {
  for (int32_t i = 0; i < count; ++i) mem_free_and_null(&(*names)[i]);
  mem_free_and_null(names);
}

// The client's names copied for the caller: 1, or 0 out of memory.
int copy_names(const char *const *from, int32_t count, char ***names) {
  *names = static_cast<char **>(mem_alloc_zero_quiet(static_cast<size_t>(count) * sizeof(char *)));
  if (*names == nullptr) return 0;
  for (int32_t i = 0; i < count; ++i) {
    (*names)[i] = db_strdup(from[i]);
    if ((*names)[i] == nullptr) {
      free_names(names, i);
      return 0;
    }
  }
  return 1;
}

}  // namespace

int nesql_list_databases(int32_t *count, char ***names) {
  *count = 0;
  *names = nullptr;
  // The list grows until it has room to spare; the capacity is never lowered.
  for (;; ++growth) {
    int32_t capacity = NAMES_STEP * growth, area_size = AREA_STEP * growth;
    auto *pointers = static_cast<const char **>(
        mem_alloc_zero_quiet(static_cast<size_t>(capacity) * sizeof(char *)));
    auto *area = static_cast<char *>(mem_alloc_zero_quiet(static_cast<size_t>(area_size)));
    if (pointers == nullptr || area == nullptr) {
      mem_free_and_null(&pointers);
      mem_free_and_null(&area);
      return 0;
    }
    int n = 0;
    esql_list_databases(&n, pointers, capacity, area, area_size);
    int result = -1;
    if (sqlca.sqlcode == 0 && n < capacity) result = n == 0 ? 1 : copy_names(pointers, n, names);
    mem_free_and_null(&pointers);
    mem_free_and_null(&area);
    if (sqlca.sqlcode != 0) return -1;
    if (n >= capacity) continue;
    if (result == 1) *count = n;
    return result;
  }
}

int nesql_message_text(int code, char *buffer, int size) {
  int result = sql_message_text(code, buffer, size);
  for (char *c = buffer; size > 0 && *c != '\0'; ++c)
    if (*c == '\n') *c = c[1] != '\0' ? ' ' : '\0';
  return result;
}

int nesql_datetime_to_text(const SqlDateTime *value, char *text, int size) {
  return sql_datetime_to_text(value, text, static_cast<size_t>(size));
}

int nesql_text_to_datetime(const char *text, SqlDateTime *value) {
  return sql_datetime_from_text(text, value);
}

int nesql_interval_to_text(const SqlInterval *value, char *text, int size) {
  return sql_interval_to_text(value, text, static_cast<size_t>(size));
}

int nesql_text_to_interval(const char *text, SqlInterval *value) {
  return sql_interval_from_text(text, value);
}
