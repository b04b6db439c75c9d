// The native back end's cursor: one prepared statement of the SQL client
// and, once declared, one named cursor over it. Rows arrive in the
// client's values and leave in the program's (serial dates and times,
// datetime and interval records, large objects in memory or files).
#ifndef VORLA_DB_NATIVE_CURSOR_H
#define VORLA_DB_NATIVE_CURSOR_H

#include <cstdint>

#include "db/db_classes.h"
#include "db/db_datetime.h"
#include "db/native_dialect.h"
#include "db/native_text_set.h"
#include "sqlclient/esql/esql_descriptor.h"

struct SqlDateTime;
struct SqlInterval;

// The caller's addresses of one result column and the value the client
// delivers into before the conversion.
struct ColumnBinding {
  void **buffer;
  int32_t *size;
  int32_t *length;
  char *value;  // owned when it is not the column's own data buffer
  int16_t indicator;
  int16_t owned;  // the caller's buffer belongs to the cursor
  // The column as described, whatever host type a bind gives it.
  int16_t sql_type;
  int16_t sql_length;
};

class NativeDbCursor : public DbCursor {
 public:
  NativeDbCursor(DbConnection *connection, DbMonitor *monitor, const NativeServerOps *ops);
  ~NativeDbCursor() override;

  int16_t BindColumn(int32_t index, int16_t type, void **buffer, int32_t *size, int32_t *length,
                     int16_t owned) override;
  int16_t Close() override;
  int16_t ColumnCount(int16_t *count) override;
  int16_t ColumnType(int32_t index, int16_t *type) override;
  int16_t ColumnLastField(int32_t index, int16_t *field) override;
  int16_t ColumnFirstField(int32_t index, int16_t *field) override;
  int16_t ColumnLeadingPrecision(int32_t index, int16_t *digits) override;
  int16_t ColumnIsMoney(int32_t index, int16_t *flag) override;
  int16_t ColumnNullable(int32_t index, int16_t *flag) override;
  int16_t ColumnLength(int32_t index, int32_t *length) override;
  int16_t ColumnName(int32_t index, char *buf, size_t size) override;
  int16_t ColumnPrecision(int32_t index, int32_t *precision) override;
  int16_t ColumnRadix(int32_t index, int16_t *radix) override;
  int16_t ColumnScale(int32_t index, int16_t *scale) override;
  int16_t Execute() override;
  int16_t Fetch(int16_t direction, int32_t row) override;
  int16_t Estimate(double *rows, double *cost) override;
  int16_t RowCount(int32_t *count) override;
  int16_t Open() override;
  int16_t Prepare(const char *statement_name, const char *sql) override;
  int16_t Declare(const char *cursor_name, int16_t scroll, int16_t hold) override;
  int16_t SetLimits(int32_t max_rows, int32_t timeout_seconds) override;
  int16_t BindParameter(int32_t index, int16_t type, void *data, int32_t size, int32_t indicator,
                        int16_t digits, int16_t first_field, int16_t last_field) override;
  // The column's SQL type word and length word.
  virtual int32_t ColumnNativeType(int32_t index) const;
  virtual int32_t ColumnNativeLength(int32_t index) const;

  int StatementType() const { return statement_type_; }
  // The connection's conversions of texts, which the connection keeps.
  void SetTextSet(const NativeTextSet *texts) { texts_ = texts; }

 protected:
  // One binding per described column, its value the column's buffer.
  int16_t MakeBindings();
  // Frees the bindings with the buffers the cursor made or owns.
  void FreeBindings();
  int16_t Fail(int16_t code, int16_t result);
  // The cursor's status from sqlca, framed with its message prefix.
  int16_t FromSqlca();

  const NativeServerOps *ops_;
  int statement_type_ = -1;
  SqlDescriptorArea *output_ = nullptr;  // owned
  int16_t columns_ = 0;
  SqlDescriptorArea *input_ = nullptr;  // owned, dropped after each execute or open
  int32_t estimated_cost_ = -1;
  int32_t estimated_rows_ = -1;
  int32_t row_count_ = 0;
  int32_t timeout_ = 0;
  int16_t client_open_ = 0;
  ColumnBinding *bindings_ = nullptr;  // owned, one per column

 private:
  // Frees the statement in the client and drops its name.
  void FreeStatement();
  void FreeCursor();
  void FreeInput();
  // Runs the client call between the monitor's begin and end: the status.
  int16_t Monitored(int (*run)(NativeDbCursor *cursor, int32_t row), int32_t row);
  int16_t Run(int opening);
  void PrepareRow();
  int16_t DeliverRow();
  int16_t DeliverDateTime(int32_t column);
  int16_t DeliverInterval(int32_t column);
  int16_t BindLocator(SqlVariable *v, ColumnBinding *b, int16_t type);
  int16_t ParameterValue(SqlVariable *v, int16_t type, void *data, int32_t size, int32_t indicator,
                         int16_t digits, int16_t first, int16_t last);
  int16_t GrowInput(int32_t index);
  // A text parameter in the client's set: the copy the cursor keeps until
  // the input is freed, or the text itself when nothing is converted;
  // null when there is no memory.
  char *ClientText(char *text);
  // A fetched text column in the sheet's set: 0, or the failure.
  int16_t SheetText(ColumnBinding *b);
  // The same for a TEXT large object the client fetched into memory; its
  // length follows.
  int16_t SheetLargeText(ColumnBinding *b);

  // The connection's prefix, which the connection keeps.
  const char *Prefix();

  const NativeTextSet *texts_ = nullptr;
  char **client_texts_ = nullptr;  // owned copies of text parameters
  int16_t client_text_count_ = 0;
  char work_[256] = {};
  DbStatus assembled_;     // a status from sqlca before it is set
  int16_t direction_ = 0;  // of the running fetch
};

// The client's datetime and interval values of a record: 0, or -1.
int datetime_record_to_client(const NativeEsqlCalls *esql, const DbDateTime *record,
                              SqlDateTime *value);
int interval_record_to_client(const NativeEsqlCalls *esql, const DbInterval *record,
                              SqlInterval *value);
// The client's text of a record (no separator before the first field).
void datetime_record_text(const DbDateTime *record, char *out, size_t size);
void interval_record_text(const DbInterval *record, char *out, size_t size);

#endif
