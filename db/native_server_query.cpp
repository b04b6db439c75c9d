// The first value of a query's first row, as text: the server kinds read
// the user's name and the server's version this way.
#include <cstring>

#include "db/native_esql.h"
#include "db/native_session.h"
#include "foundation/format_text.h"

namespace {

// The client declares cursors under identifiers of at most 18 characters.
const char kStatement[] = "native_first_value";
const char kCursor[] = "native_first_val_c";

// Runs the query into `value`: the failing step's sqlcode, or 0.
int first_value(const char *sql, char *value, int16_t size) {
  SqlDescriptorArea *area = nullptr;
  int16_t count = 0;
  int type = 0;
  if (nesql_prepare(kStatement, sql) != 0) return sqlca.sqlcode;
  int code = nesql_describe(kStatement, &area, &count, &type);
  if (code == 0 && count < 1) code = 100;
  if (code == 0) {
    nesql_set_host_types(area);
    // The client delivers the first column as text, whatever its type.
    SqlVariable *first = &area->vars[0];
    char *own = first->data;
    first->type = HOST_STRING;
    first->length = size;
    first->data = value;
    code = nesql_declare(kCursor, kStatement);
    if (code == 0) code = nesql_open(kCursor);
    if (code == 0) {
      code = nesql_fetch_next(area, kCursor);
      Sqlca fetched = sqlca;
      nesql_close(kCursor);
      sqlca = fetched;
    }
    first->data = own;
    Sqlca kept = sqlca;
    nesql_free_cursor(kCursor);
    sqlca = kept;
  }
  nesql_free_descriptor_area(&area, 1);
  Sqlca kept = sqlca;
  nesql_free_statement(kStatement);
  sqlca = kept;
  return code;
}

}  // namespace

int16_t native_query_first_value(DbConnection *connection, const char *sql, char *buf,
                                 size_t size) {
  char value[NATIVE_TEXT_SIZE] = {};
  int code = first_value(sql, value, static_cast<int16_t>(sizeof value));
  int16_t result = static_cast<NativeDbConnection *>(connection)->StatusFromSqlca();
  if (code != 0) return result < 0 ? result : -1;
  format_text(buf, size, "%s", value);
  return 0;
}
