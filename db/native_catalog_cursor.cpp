#include "db/native_catalog_cursor.h"

#include <cstring>

#include "db/native_type_attributes.h"
#include "foundation/memory.h"
#include "sqlclient/sqlca.h"

namespace {

enum : int16_t { CODE_OK = 0, CODE_WRONG_STATE = 6, CODE_NO_MEMORY = 7, CODE_NOT_OFFERED = 10 };
enum : int32_t { SQLCODE_NOT_OPEN = -400, SQLCODE_BAD_DIRECTION = -482, SQLCODE_NO_ROW = 100 };
enum { TYPE_VARCHAR = 13, TYPE_MONEY = 8, TYPE_DATETIME = 10, TYPE_INTERVAL = 14 };
constexpr int kNotNullFlag = 0x100;
constexpr int kFractionEnd = 12;

// Zeroes sqlca with its warning flags blank.
void clear_sqlca() {
  std::memset(&sqlca, 0, sizeof sqlca);
  std::memset(sqlca.sqlwarn, ' ', sizeof sqlca.sqlwarn);
}

bool has_qualifier(int type) {
  const int t = type & 0x1F;
  return t == TYPE_DATETIME || t == TYPE_INTERVAL;
}

}  // namespace

CatalogCursor::CatalogCursor(DbConnection *connection, DbMonitor *monitor,
                             const NativeServerOps *ops)
    : DbCursor(connection, monitor), ops_(ops) {}

CatalogCursor::~CatalogCursor() {
  Close();
  catalog_table_free(table_);
  for (int16_t i = 0; i < columns_; ++i) {
    SqlVariable *v = &area_.vars[i];
    // A bound column's buffer is the caller's.
    const bool bound = bindings_ != nullptr && bindings_[i].buffer != nullptr;
    if (!bound) mem_free_and_null(&v->data);
    mem_free_and_null(&v->name);
  }
  mem_free_and_null(&area_.vars);
  mem_free_and_null(&bindings_);
}

int16_t CatalogCursor::Setup(int16_t columns, const ColumnTemplate *templates) {
  const size_t n = static_cast<size_t>(columns);
  area_.vars = static_cast<SqlVariable *>(mem_alloc_zero(n * sizeof(SqlVariable)));
  bindings_ = static_cast<CatalogBinding *>(mem_alloc_zero(n * sizeof(CatalogBinding)));
  table_ = catalog_table_new(columns);
  if (area_.vars == nullptr || bindings_ == nullptr || table_ == nullptr)
    return SetStatusCode(CODE_NO_MEMORY), -1;
  columns_ = area_.count = columns;
  for (size_t i = 0; i < n; ++i) {
    SqlVariable *v = &area_.vars[i];
    v->type = templates[i].type;
    v->length = templates[i].length;
    v->indicator = &bindings_[i].indicator;
    v->name = db_strdup(templates[i].name);
    v->data = static_cast<char *>(mem_alloc_zero(static_cast<size_t>(templates[i].length) + 1));
    if (v->name == nullptr || v->data == nullptr) return SetStatusCode(CODE_NO_MEMORY), -1;
  }
  return 0;
}

int16_t CatalogCursor::Finish(int32_t sqlcode) {
  clear_sqlca();
  sqlca.sqlcode = sqlcode;
  return ops_->status_from_sqlca(this);
}

// A non-NULL cell's data goes into the variable's buffer (the caller's
// once bound), cut to the variable's length.
void CatalogCursor::Deliver(int32_t column, const ColumnTemplate &cell) {
  SqlVariable *v = &area_.vars[column];
  CatalogBinding *b = &bindings_[column];
  v->type = cell.type;
  v->length = cell.length;
  if (b->buffer != nullptr) {
    v->data = static_cast<char *>(*b->buffer);
    v->length = static_cast<int16_t>(*b->size);
  }
  b->indicator = static_cast<int16_t>(cell.indicator);
  if (b->length != nullptr) *b->length = cell.indicator;
  if (cell.indicator == -1 || cell.data == nullptr || v->data == nullptr || v->length <= 0) return;
  const auto room = static_cast<size_t>(v->length);
  if (cell.type == TYPE_VARCHAR) {
    const char *text = static_cast<const char *>(cell.data);
    const size_t kept = std::strlen(text) < room ? std::strlen(text) : room - 1;
    std::memcpy(v->data, text, kept);
    v->data[kept] = '\0';
  } else {
    const auto size = static_cast<size_t>(cell.length);
    std::memcpy(v->data, cell.data, size < room ? size : room);
  }
}

int16_t CatalogCursor::Fetch(int16_t direction, int32_t) {
  if (open_state_ != 1) return Finish(SQLCODE_NOT_OPEN);
  if (direction != 1) return Finish(SQLCODE_BAD_DIRECTION);
  if (next_row_ >= table_->rows) return Finish(SQLCODE_NO_ROW);
  for (int32_t c = 0; c < columns_; ++c) Deliver(c, table_->row[next_row_][c]);
  ++next_row_;
  SetStatusCode(CODE_OK);
  return 0;
}

int16_t CatalogCursor::BindColumn(int32_t index, int16_t, void **buffer, int32_t *size,
                                  int32_t *length, int16_t) {
  if (index < 0 || index >= columns_) return SetStatusCode(CODE_WRONG_STATE), -1;
  CatalogBinding *b = &bindings_[index];
  SqlVariable *v = &area_.vars[index];
  if (b->buffer == nullptr) mem_free_and_null(&v->data);  // the cursor's own buffer
  b->buffer = buffer;
  b->size = size;
  b->length = length;
  b->indicator = length != nullptr ? static_cast<int16_t>(*length) : 0;
  v->data = buffer != nullptr ? static_cast<char *>(*buffer) : nullptr;
  v->length = size != nullptr ? static_cast<int16_t>(*size) : 0;
  SetStatusCode(CODE_OK);
  return 0;
}

int16_t CatalogCursor::Close() {
  open_state_ = 0;  // a closed catalog cursor cannot be opened again
  SetStatusCode(CODE_OK);
  return 0;
}

int16_t CatalogCursor::Open() {
  if (open_state_ != -1) return SetStatusCode(CODE_WRONG_STATE), -1;
  open_state_ = 1;
  SetStatusCode(CODE_OK);
  return 0;
}

int16_t CatalogCursor::Prepare(const char *, const char *) {
  SetStatusCode(CODE_WRONG_STATE);
  return -1;
}

int16_t CatalogCursor::Declare(const char *, int16_t, int16_t) {
  SetStatusCode(CODE_OK);
  return 0;
}

int16_t CatalogCursor::Execute() {
  SetStatusCode(CODE_WRONG_STATE);
  return -1;
}

int16_t CatalogCursor::Estimate(double *rows, double *cost) {
  *rows = -1;
  *cost = -1;
  SetStatusCode(CODE_OK);
  return 0;
}

int16_t CatalogCursor::RowCount(int32_t *count) {
  *count = -1;
  SetStatusCode(CODE_OK);
  return 0;
}

int16_t CatalogCursor::SetLimits(int32_t, int32_t) {
  SetStatusCode(CODE_NOT_OFFERED);
  return -3;
}

int16_t CatalogCursor::BindParameter(int32_t, int16_t, void *, int32_t, int32_t, int16_t, int16_t,
                                     int16_t) {
  SetStatusCode(CODE_WRONG_STATE);
  return -1;
}

int16_t CatalogCursor::ColumnCount(int16_t *count) {
  *count = columns_;
  return 0;
}

int16_t CatalogCursor::ColumnType(int32_t index, int16_t *type) {
  const SqlVariable &v = area_.vars[index];
  *type = static_cast<int16_t>(native_odbc_type(v.type, v.length));
  return 0;
}

int16_t CatalogCursor::ColumnLastField(int32_t index, int16_t *field) {
  const SqlVariable &v = area_.vars[index];
  const int end = native_qualifier_end(v.length);
  *field = static_cast<int16_t>(!has_qualifier(v.type) ? -1 : end > 10 ? kFractionEnd : end);
  return 0;
}

int16_t CatalogCursor::ColumnFirstField(int32_t index, int16_t *field) {
  const SqlVariable &v = area_.vars[index];
  const int start = native_qualifier_start(v.length);
  *field = static_cast<int16_t>(!has_qualifier(v.type) ? -1 : start > 10 ? kFractionEnd : start);
  return 0;
}

int16_t CatalogCursor::ColumnLeadingPrecision(int32_t index, int16_t *digits) {
  const SqlVariable &v = area_.vars[index];
  const int span = native_qualifier_end(v.length) - native_qualifier_start(v.length);
  *digits = static_cast<int16_t>(
      (v.type & 0x1F) == TYPE_INTERVAL ? native_qualifier_length(v.length) - span : -1);
  return 0;
}

int16_t CatalogCursor::ColumnIsMoney(int32_t index, int16_t *flag) {
  *flag = (area_.vars[index].type & 0x1F) == TYPE_MONEY ? 1 : 0;
  return 0;
}

int16_t CatalogCursor::ColumnNullable(int32_t index, int16_t *flag) {
  *flag = (area_.vars[index].type & kNotNullFlag) != 0 ? 0 : 1;
  return 0;
}

int16_t CatalogCursor::ColumnLength(int32_t index, int32_t *length) {
  const SqlVariable &v = area_.vars[index];
  *length = native_type_length(v.type, v.length);
  return 0;
}

int16_t CatalogCursor::ColumnName(int32_t index, char *buf, size_t size) {
  if (size == 0) return 0;
  const char *name = area_.vars[index].name != nullptr ? area_.vars[index].name : "";
  std::strncpy(buf, name, size - 1);
  buf[size - 1] = '\0';
  return 0;
}

int16_t CatalogCursor::ColumnPrecision(int32_t index, int32_t *precision) {
  const SqlVariable &v = area_.vars[index];
  *precision = native_type_precision(v.type, v.length);
  return 0;
}

int16_t CatalogCursor::ColumnRadix(int32_t index, int16_t *radix) {
  const SqlVariable &v = area_.vars[index];
  *radix = static_cast<int16_t>(native_type_radix(v.type, v.length));
  return 0;
}

int16_t CatalogCursor::ColumnScale(int32_t index, int16_t *scale) {
  const SqlVariable &v = area_.vars[index];
  *scale = static_cast<int16_t>(native_type_scale(v.type, v.length));
  return 0;
}

int32_t CatalogCursor::ColumnNativeType(int32_t index) const { return area_.vars[index].type; }

int32_t CatalogCursor::ColumnNativeLength(int32_t index) const {
  if (table_->rows == 0) return 0;
  return table_->row[0][index].length;
}

CatalogCursor *make_catalog_cursor(DbConnection *connection, DbMonitor *monitor,
                                   const NativeServerOps *ops, int16_t columns,
                                   const ColumnTemplate *templates) {
  auto *cursor = db_new<CatalogCursor>(connection, monitor, ops);
  if (cursor == nullptr || cursor->Setup(columns, templates) != 0 ||
      connection->AddCursor(cursor) == 0) {
    db_destroy(cursor);
    connection->SetStatusCode(CODE_NO_MEMORY);
    return nullptr;
  }
  return cursor;
}
