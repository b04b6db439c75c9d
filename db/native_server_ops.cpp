// The SQL client's statements on a native connection, as the server kinds
// and the catalog builders ask for them.
#include "db/native_dialect.h"
#include "db/native_esql.h"
#include "db/native_esql_calls.h"
#include "db/native_session.h"

namespace {

// Fills the function table through which the server kinds and catalog builders reach the SQL
// client, with the table of cursor and descriptor calls nested inside it. Entries that only run
// ESQL calls ignore their connection argument. The others cast it down without a runtime check, so
// the table may be used with native connections only. Results are sqlcodes, statuses or texts,
// passed on as the called routine gives them.
NativeDbConnection *native(DbConnection *connection) {
  return static_cast<NativeDbConnection *>(connection);
}

// Builds the whole descriptor area just to learn the column count, then frees it. A statement with
// three columns gives 3, and a failed describe gives its negative code.
int describe_count(DbConnection *, const char *statement) {
  SqlDescriptorArea *area = nullptr;
  int16_t count = 0;
  int type = 0;
  int code = nesql_describe(statement, &area, &count, &type);
  // Also runs after a failed describe, which leaves the area null; the free routine accepts that.
  nesql_free_descriptor_area(&area, 1);
  return code < 0 ? code : count;
}

// A cursor's status goes through its connection's prefix.
int16_t status_from_sqlca(DbReporter *object) {
  // The reporter may be a connection or a cursor, so the type is tested at run time, and a cursor
  // leads to the connection it belongs to.
  auto *connection = dynamic_cast<NativeDbConnection *>(object);
  if (connection == nullptr) {
    auto *cursor = dynamic_cast<DbCursor *>(object);
    connection =
        cursor != nullptr ? dynamic_cast<NativeDbConnection *>(cursor->Connection()) : nullptr;
  }
  if (connection != nullptr) return connection->StatusFromSqlca(object);
  // Without a native connection the message gets an empty prefix, and the null text set leaves the
  // client's words unconverted.
  DbStatus status;
  const int16_t result = native_sqlca_status(&status, "", object->MessageHook(), nullptr);
  object->SetStatus(&status);
  return result;
}

enum { DATETIME_TEXT_SIZE = 32 };  // the room the cursor gives a value's text

// Entries are matched to the structure's fields by position, so their order must follow its
// declaration. The four declares run plain, scroll, hold, then both.
const NativeEsqlCalls esql_calls = {
    nesql_prepare,
    nesql_describe,
    nesql_set_host_types,
    {nesql_declare, nesql_declare_scroll, nesql_declare_hold, nesql_declare_scroll_hold},
    nesql_open,
    nesql_open_using,
    nesql_execute,
    nesql_execute_using,
    nesql_close,
    nesql_fetch_next,
    nesql_fetch_first,
    nesql_fetch_last,
    nesql_fetch_relative,
    nesql_fetch_absolute,
    nesql_free_cursor,
    nesql_free_statement,
    nesql_free_descriptor_area,
    [](const SqlDateTime *value, char *text) {
      // The table's signature has no size, so a caller's buffer must hold at least 32 bytes.
      return nesql_datetime_to_text(value, text, DATETIME_TEXT_SIZE);
    },
    nesql_text_to_datetime,
    [](const SqlInterval *value, char *text) {
      return nesql_interval_to_text(value, text, DATETIME_TEXT_SIZE);
    },
    nesql_text_to_interval,
};

}  // namespace

int16_t native_query_first_value(DbConnection *connection, const char *sql, char *buf, size_t size);

const NativeServerOps *native_server_ops() {
  // Built once, on the first call, and kept until the program ends, so callers may store the
  // pointer.
  static const NativeServerOps ops = {
      [](DbConnection *, const char *sql) { return nesql_execute_immediate(sql); },
      [](DbConnection *, const char *statement, const char *sql) {
        return nesql_prepare(statement, sql);
      },
      describe_count,
      [](DbConnection *, const char *statement) { return nesql_free_statement(statement); },
      [](DbConnection *, int level) { return nesql_set_isolation(level); },
      [](DbConnection *, int on) { return nesql_set_explain(on); },
      native_query_first_value,
      [](DbConnection *c) { return native(c)->BeginCatalogCall(); },
      [](DbConnection *c) { return native(c)->EndCatalogCall(); },
      status_from_sqlca,
      [](DbConnection *c) { return native(c)->FullName(); },
      [](DbConnection *c) { return native(c)->DatabaseName(); },
      &esql_calls,
      [](DbConnection *c) { return native(c)->Prefix(); },
      [](DbConnection *c) { return native(c)->Texts(); },
  };
  return &ops;
}
