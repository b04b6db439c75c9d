// The native cursor's statement and cursor life: prepare and describe,
// declare, execute or open under the monitor, fetch in seven directions,
// close and free, and the column attributes of the description.
#include "db/native_cursor.h"

#include <cstring>

#include "data/messages.h"
#include "db/db_backend.h"
#include "db/native_esql_calls.h"
#include "db/native_session.h"
#include "db/native_type_attributes.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "sqlclient/sqlca.h"

namespace {

// A statement is prepared and described, which gives its type and one binding per column, and is
// then either executed directly or declared as a named cursor, opened, fetched from and closed.
// Execute, Open and Fetch hand their client call to Monitored, which wraps it in the optional
// monitor. The client reports through the global sqlca, and FromSqlca turns that into the cursor's
// status, so it must run before another client call does. The names double as ownership marks: a
// non-null statement_name_ or cursor_name_ is one to free in the client.
enum : uint16_t { INFO_MAX_CURSOR_NAME = 31 };
enum { T_CHAR = 0, T_MONEY = 8, T_DATETIME = 10, T_INTERVAL = 14, T_NCHAR = 15 };
enum { FRACTION_FIELD = 12 };
constexpr int32_t kDatabaseStatement = -917;
constexpr int kNotNull = 0x100;

bool opens_database(int type) { return type == 1 || type == 12; }
bool counts_rows(int type) { return (type >= 4 && type <= 9) || type == 32 || type == 33; }
// Only the low five bits are the type; flags sit above them. 0x10A, a datetime with the not-null
// flag 0x100, gives 0x0A, which is 10.
bool has_qualifier(int type) {
  const int t = type & 0x1F;
  return t == T_DATETIME || t == T_INTERVAL;
}
bool is_char(int type) {
  const int t = type & 0x1F;
  return t == T_CHAR || t == T_NCHAR;
}
// Fields above 10 are all reported as 12: 13 gives 12, while 10 stays 10.
int16_t reported_field(int field) {
  return static_cast<int16_t>(field > 10 ? FRACTION_FIELD : field);
}

}  // namespace

NativeDbCursor::NativeDbCursor(DbConnection *connection, DbMonitor *monitor,
                               const NativeServerOps *ops)
    : DbCursor(connection, monitor), ops_(ops) {
  scrollable_ = -1;
  hold_ = -1;
}

NativeDbCursor::~NativeDbCursor() {
  // The client calls below overwrite sqlca; with the copy, a caller that destroys a cursor after
  // an error can still read that error. The cursor is closed while its name still exists, and
  // freed before the statement it was declared on.
  const Sqlca kept = sqlca;
  if (client_open_ != 0) ops_->esql->close(cursor_name_);
  client_open_ = 0;
  FreeCursor();
  FreeStatement();
  FreeBindings();
  FreeInput();
  sqlca = kept;
}

int16_t NativeDbCursor::Fail(int16_t code, int16_t result) {
  SetStatusCode(code);
  return result;
}

// Built once the connection is connected, and kept.
const char *NativeDbCursor::Prefix() {
  const char *from = ops_->message_prefix != nullptr ? ops_->message_prefix(connection_) : nullptr;
  return from != nullptr ? from : "";
}

int16_t NativeDbCursor::FromSqlca() {
  const int16_t result = native_sqlca_status(&assembled_, Prefix(), MessageHook(), texts_);
  SetStatus(&assembled_);
  return result;
}

void NativeDbCursor::FreeStatement() {
  if (statement_name_ == nullptr) return;
  ops_->esql->free_statement(statement_name_);
  mem_free_and_null(&statement_name_);
}

void NativeDbCursor::FreeCursor() {
  if (cursor_name_ == nullptr) return;
  ops_->esql->free_cursor(cursor_name_);
  mem_free_and_null(&cursor_name_);
}

int16_t NativeDbCursor::Prepare(const char *statement_name, const char *sql) {
  // An open cursor must be closed first, because its statement is about to be freed.
  if (client_open_ != 0) return Fail(DB_ERR_GENERAL, -1);
  prepared_ = 0;
  mem_free_and_null(&sql_text_);
  FreeStatement();
  sql_text_ = db_strdup(sql != nullptr ? sql : "");
  if (sql_text_ == nullptr) return Fail(DB_ERR_NO_MEMORY, -1);
  // With no name given, one is made from the cursor's Id: under the fallback pattern, Id 7 gives
  // the name "7".
  if (statement_name == nullptr || statement_name[0] == '\0') {
    const char *pattern = MessageText(MSG_CATALOG_STATEMENT_NAME);
    format_text(work_, sizeof work_, pattern != nullptr ? pattern : "%d", Id());
    statement_name = work_;
  }
  statement_name_ = db_strdup(statement_name);
  if (statement_name_ == nullptr) return Fail(DB_ERR_NO_MEMORY, -1);
  FreeBindings();
  // The client takes the text in its locale's code set.
  if (native_prepare_text(ops_->esql, texts_, statement_name_, sql_text_) != 0 &&
      sqlca.sqlcode < 0) {
    // The client did not prepare this name, so only the string is dropped, with no free_statement.
    mem_free_and_null(&statement_name_);
    return FromSqlca();
  }
  prepared_ = 1;
  // The estimates and the copy are taken before describe reuses sqlca. The copy is put back at the
  // end, so that Prepare reports the outcome of the prepare itself, warnings included.
  estimated_rows_ = sqlca.sqlerrd[0];
  estimated_cost_ = sqlca.sqlerrd[3];
  const Sqlca prepared = sqlca;
  if (ops_->esql->describe(statement_name_, &output_, &columns_, &statement_type_) < 0) {
    const int16_t status = FromSqlca();
    // FreeStatement calls the client again, so the describe error is saved around it.
    const Sqlca failed = sqlca;
    FreeStatement();
    prepared_ = 0;
    sqlca = failed;
    return status;
  }
  if (MakeBindings() != 0) {
    ops_->esql->free_descriptor_area(&output_, 1);
    columns_ = 0;
    return Fail(DB_ERR_NO_MEMORY, -1);
  }
  sqlca = prepared;
  return FromSqlca();
}

int16_t NativeDbCursor::Declare(const char *cursor_name, int16_t scroll, int16_t hold) {
  int16_t longest = 0;
  int32_t kind = 0;
  if (connection_->GetInfo(INFO_MAX_CURSOR_NAME, &longest, sizeof longest, &kind) >= 0 &&
      cursor_name != nullptr && std::strlen(cursor_name) > static_cast<size_t>(longest))
    return Fail(DB_ERR_GENERAL, -1);
  FreeCursor();
  cursor_name_ = db_strdup(cursor_name != nullptr ? cursor_name : "");
  if (cursor_name_ == nullptr) return Fail(DB_ERR_NO_MEMORY, -1);
  scrollable_ = scroll;
  hold_ = hold;
  // Index into the declare calls: 0 is plain, 1 scroll, 2 hold, 3 both.
  const int form = (scroll != 0 ? 1 : 0) + (hold != 0 ? 2 : 0);
  ops_->esql->declare[form](cursor_name_, statement_name_ != nullptr ? statement_name_ : "");
  const int16_t status = FromSqlca();
  // Without the name, Open and Fetch refuse a cursor that the client did not declare.
  if (status == -1) mem_free_and_null(&cursor_name_);
  return status;
}

int16_t NativeDbCursor::Monitored(int (*run)(NativeDbCursor *cursor, int32_t row), int32_t row) {
  bool stopped = false;
  if (monitor_ != nullptr) {
    monitor_->SetTimeout(timeout_);
    stopped = monitor_->Begin() != 0;
  }
  // The call's own return value is dropped: the outcome comes from the monitor first and then from
  // sqlca. End is called even when Begin refused the run.
  if (!stopped) run(this, row);
  if (monitor_ != nullptr) {
    monitor_->End();
    const int32_t state = monitor_->Status();
    if (state == DB_MONITOR_TIMED_OUT) return Fail(DB_ERR_TIMED_OUT, -1);
    if (state == DB_MONITOR_STOPPED || (stopped && state != 0)) return Fail(DB_ERR_CANCELLED, -1);
  }
  return FromSqlca();
}

int16_t NativeDbCursor::Run(int opening) {
  if (connection_->BeforeExecute(Id()) == -1) return -1;
  auto execute = [](NativeDbCursor *c, int32_t) {
    const NativeEsqlCalls *esql = c->ops_->esql;
    const int code = c->input_ != nullptr ? esql->execute_using(c->statement_name_, c->input_)
                                          : esql->execute(c->statement_name_);
    // Parameters serve one run, successful or not, and must be bound again for the next.
    c->FreeInput();
    c->row_count_ = sqlca.sqlerrd[2];
    if (code >= 0) c->open_ = 1;
    return code;
  };
  auto open = [](NativeDbCursor *c, int32_t) {
    const NativeEsqlCalls *esql = c->ops_->esql;
    const int code = c->input_ != nullptr ? esql->open_using(c->cursor_name_, c->input_)
                                          : esql->open(c->cursor_name_);
    c->FreeInput();
    if (code >= 0) c->client_open_ = 1;
    return code;
  };
  // The unary plus turns each lambda into a plain function pointer, giving both branches one type.
  // This works only while neither lambda captures anything.
  return Monitored(opening != 0 ? +open : +execute, 0);
}

int16_t NativeDbCursor::Execute() {
  // Statements that open or make databases go through the connection.
  if (opens_database(statement_type_)) {
    // The code is set by hand, with no client call, so that FromSqlca builds the usual status from
    // it.
    sqlca.sqlcode = kDatabaseStatement;
    return FromSqlca();
  }
  if (statement_type_ == 31) return Fail(DB_ERR_STATEMENT_KIND, -1);
  return Run(0);
}

int16_t NativeDbCursor::Open() {
  if (cursor_name_ == nullptr) return Fail(DB_ERR_GENERAL, -1);
  return Run(1);
}

int16_t NativeDbCursor::Close() {
  if (client_open_ == 0) {
    SetStatusCode(0);
    return 0;
  }
  ops_->esql->close(cursor_name_);
  client_open_ = 0;
  return FromSqlca();
}

int16_t NativeDbCursor::Fetch(int16_t direction, int32_t row) {
  if (cursor_name_ == nullptr) return Fail(DB_ERR_GENERAL, -1);
  PrepareRow();
  auto fetch = [](NativeDbCursor *c, int32_t r) {
    const NativeEsqlCalls *esql = c->ops_->esql;
    const char *name = c->cursor_name_;
    // Previous and current are relative fetches of -1 and 0; the row argument matters only to 6
    // and 7.
    switch (c->direction_) {
      case 1:
        return esql->fetch_next(c->output_, name);
      case 2:
        return esql->fetch_relative(c->output_, name, -1);
      case 3:
        return esql->fetch_first(c->output_, name);
      case 4:
        return esql->fetch_last(c->output_, name);
      case 5:
        return esql->fetch_relative(c->output_, name, 0);
      case 6:
        return esql->fetch_absolute(c->output_, name, r);
      case 7:
        return esql->fetch_relative(c->output_, name, r);
      default:
        return 0;
    }
  };
  // The lambda cannot capture, so the direction reaches it through this field. Values outside 1 to
  // 7 become 0, which makes no client call.
  direction_ = direction >= 1 && direction <= 7 ? direction : 0;
  const int16_t status = Monitored(fetch, row);
  // Only 0 and 1 go on to have the row converted; a 1 is still returned if the delivery itself
  // gives 0.
  if (status != 0 && status != 1) return status;
  const int16_t delivered = DeliverRow();
  return delivered != 0 ? delivered : status;
}

int16_t NativeDbCursor::Estimate(double *rows, double *cost) {
  // Estimates are given for statement type 2 only, with the values Prepare stored.
  if (statement_type_ != 2) return Fail(DB_ERR_GENERAL, -1);
  *rows = estimated_rows_;
  *cost = estimated_cost_;
  SetStatusCode(0);
  return 0;
}

// Statement types without a row count give -1, which keeps 0 free for a statement that touched no
// rows.
int16_t NativeDbCursor::RowCount(int32_t *count) {
  *count = counts_rows(statement_type_) ? row_count_ : -1;
  SetStatusCode(0);
  return 0;
}

int16_t NativeDbCursor::SetLimits(int32_t, int32_t timeout_seconds) {
  // The timeout is stored here and applied by Monitored at the next run, so it needs a monitor
  // that can cancel. The row limit is not used.
  if (monitor_ != nullptr && monitor_->CanCancel() != 0) {
    timeout_ = timeout_seconds;
    SetStatusCode(0);
    return 0;
  }
  return Fail(DB_ERR_NOT_OFFERED, -3);
}

int16_t NativeDbCursor::ColumnCount(int16_t *count) {
  *count = columns_;
  return 0;
}

// The index runs from 0 to columns_ - 1, and Prepare must have made the bindings.
int32_t NativeDbCursor::ColumnNativeType(int32_t index) const { return bindings_[index].sql_type; }

int32_t NativeDbCursor::ColumnNativeLength(int32_t index) const {
  return bindings_[index].sql_length;
}

int16_t NativeDbCursor::ColumnType(int32_t index, int16_t *type) {
  *type =
      static_cast<int16_t>(native_odbc_type(ColumnNativeType(index), ColumnNativeLength(index)));
  return 0;
}

int16_t NativeDbCursor::ColumnLastField(int32_t index, int16_t *field) {
  const int type = ColumnNativeType(index);
  *field = has_qualifier(type) ? reported_field(native_qualifier_end(ColumnNativeLength(index)))
                               : int16_t{-1};
  return 0;
}

int16_t NativeDbCursor::ColumnFirstField(int32_t index, int16_t *field) {
  const int type = ColumnNativeType(index);
  *field = has_qualifier(type) ? reported_field(native_qualifier_start(ColumnNativeLength(index)))
                               : int16_t{-1};
  return 0;
}

int16_t NativeDbCursor::ColumnLeadingPrecision(int32_t index, int16_t *digits) {
  const int q = ColumnNativeLength(index);
  // The fields after the first take up the span, so what is left is the first field's digits:
  // length 9 from field 4 to field 10 gives 9 - 6 = 3.
  const int span = native_qualifier_end(q) - native_qualifier_start(q);
  *digits = static_cast<int16_t>(
      (ColumnNativeType(index) & 0x1F) == T_INTERVAL ? native_qualifier_length(q) - span : -1);
  return 0;
}

int16_t NativeDbCursor::ColumnIsMoney(int32_t index, int16_t *flag) {
  *flag = (ColumnNativeType(index) & 0x1F) == T_MONEY ? 1 : 0;
  return 0;
}

int16_t NativeDbCursor::ColumnNullable(int32_t index, int16_t *flag) {
  *flag = (ColumnNativeType(index) & kNotNull) != 0 ? 0 : 1;
  return 0;
}

int16_t NativeDbCursor::ColumnLength(int32_t index, int32_t *length) {
  // Character types are reported one shorter than native_type_length says: 21 becomes 20.
  const int type = ColumnNativeType(index);
  *length = native_type_length(type, ColumnNativeLength(index)) - (is_char(type) ? 1 : 0);
  return 0;
}

int16_t NativeDbCursor::ColumnPrecision(int32_t index, int32_t *precision) {
  const int type = ColumnNativeType(index);
  *precision = native_type_precision(type, ColumnNativeLength(index)) - (is_char(type) ? 1 : 0);
  return 0;
}

int16_t NativeDbCursor::ColumnRadix(int32_t index, int16_t *radix) {
  *radix =
      static_cast<int16_t>(native_type_radix(ColumnNativeType(index), ColumnNativeLength(index)));
  return 0;
}

int16_t NativeDbCursor::ColumnScale(int32_t index, int16_t *scale) {
  *scale =
      static_cast<int16_t>(native_type_scale(ColumnNativeType(index), ColumnNativeLength(index)));
  return 0;
}

int16_t NativeDbCursor::ColumnName(int32_t index, char *buf, size_t size) {
  if (size == 0) return 0;
  const char *name = output_->vars[index].name != nullptr ? output_->vars[index].name : "";
  // strncpy writes no terminator when the name fills the room, so the next line adds it: size 5
  // cuts "customer" to "cust". Any conversion then works in place on the cut text.
  std::strncpy(buf, name, size - 1);
  buf[size - 1] = '\0';
  if (native_text_set_converts(texts_) && !native_text_to_sheet(texts_, buf, size))
    return Fail(DB_ERR_NO_MEMORY, -1);
  return 0;
}
