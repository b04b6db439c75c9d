// The BYTE and TEXT columns of fetched rows: their values asked for and
// received into the output items' locators, with the indicators and the
// truncation warning; the locators of a block of rows readied from the
// descriptors in the fetch buffer.
#include "sqlclient/assoc/oslib_binary.h"
#include "sqlclient/esql/esql_blob.h"
#include "sqlclient/esql/esql_reply.h"
#include "sqlclient/esql/esql_row.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_statement.h"
#include "sqlclient/esql/esql_types.h"
#include "sqlclient/values/sqlval_value.h"

namespace {

// Moves the BYTE and TEXT values of fetched rows into locators, guided by the 56-byte descriptors
// in the row image. blob_fetch_columns handles one row: it counts the values to expect, writes the
// requests, ends the message, then receives the values and reads the rest of the reply. Requests
// and receives walk the columns in the same order, which is what matches each value to its item.
// blob_init_locators works apart from this exchange and only prepares locators for a block of
// rows.
constexpr int kWarnTruncated = 1;

bool is_blob_column(const ColumnDesc &c) {
  return c.type == SQL_TYPE_BYTE || c.type == SQL_TYPE_TEXT;
}

// The item can take the column's value into a locator: 0 or the error
// (set).
int check_item(const SqlVariable *v) {
  int code = 0;
  if (v->data == nullptr)
    code = BLOB_ERR_NO_DESTINATION;
  else if (v->type == HOST_TEXTBUF)
    code = BLOB_ERR_FILE_IN_LOCATORS;
  else if (v->type != HOST_LOCATOR && v->type != SQL_TYPE_BYTE && v->type != SQL_TYPE_TEXT)
    code = BLOB_ERR_HOST_TYPE;
  if (code != 0) esql_set_error(code);
  return code;
}

int columns_of(const EsqlStatement *stmt, int count) {
  // The smaller count wins, so the walk passes neither the items given nor the statement's
  // columns.
  return count < stmt->column_count ? count : stmt->column_count;
}

const uint8_t *descriptor_at(const EsqlStatement *stmt, const uint8_t *row, const ColumnDesc &c) {
  // The whole descriptor must fit: in a row of 100 bytes offset 44 is accepted and 45 is refused.
  if (c.data_offset < 0 || c.data_offset + CLI_BLOB_HEADER_SIZE > stmt->row_size) return nullptr;
  return row + c.data_offset;
}

// A descriptor outside the row image is the server's fault.
int bad_row() {
  esql_protocol_error();
  return esql_sqlcode;
}

}  // namespace

int blob_request_columns(EsqlStatement *stmt, int count, SqlVariable *items, EsqlState *state) {
  for (int i = 0; i < columns_of(stmt, count); ++i) {
    const ColumnDesc &c = stmt->columns[i];
    if (!is_blob_column(c)) continue;
    const int code = check_item(&items[i]);
    if (code != 0) return code;
    const uint8_t *desc = descriptor_at(stmt, stmt->fetch_pos, c);
    if (desc == nullptr) return bad_row();
    if (blob_request(desc, CLI_BLOB_HEADER_SIZE, state) != 0) return esql_sqlcode;
  }
  return 0;
}

int blob_receive_columns(EsqlStatement *stmt, int count, SqlVariable *items, int need_indicator,
                         int advance, EsqlState *state) {
  for (int i = 0; i < columns_of(stmt, count); ++i) {
    const ColumnDesc &c = stmt->columns[i];
    if (!is_blob_column(c)) continue;
    SqlVariable *v = &items[i];
    const int code = check_item(v);
    if (code != 0) return code;
    // The move is stored in the item, so repeated calls step through an array one element at a
    // time, starting with the second.
    if (advance != 0) v->data += v->length;
    const uint8_t *desc = descriptor_at(stmt, stmt->fetch_pos, c);
    if (desc == nullptr) return bad_row();
    int truncated = 0;
    auto *loc = reinterpret_cast<Locator *>(v->data);
    // Callers take 0 as success, so a failure that left no code is returned as -1.
    if (blob_receive_to_locator(desc, c.type, CLI_BLOB_HEADER_SIZE, loc, &truncated, state) != 0)
      return esql_sqlcode != 0 ? esql_sqlcode : -1;
    // Only 1 means a cut value. A NULL gives -1, which raises no warning but still reaches the
    // indicator below.
    if (truncated == 1) {
      sqlca.sqlwarn[0] = sqlca.sqlwarn[1] = 'W';
      esql_add_warning(kWarnTruncated);
    }
    const int status = esql_set_indicator(v, truncated, need_indicator);
    if (status != 0) {
      esql_set_error(status);
      return status;
    }
  }
  return 0;
}

int blob_fetch_columns(EsqlStatement *stmt, int count, SqlVariable *items, int need_indicator,
                       EsqlState *state) {
  int asked = 0;
  for (int i = 0; i < columns_of(stmt, count); ++i) {
    const ColumnDesc &c = stmt->columns[i];
    const uint8_t *desc = descriptor_at(stmt, stmt->fetch_pos, c);
    // Byte 39 is the low byte of the flags word at offset 38. NULL values are never requested, so
    // they are not counted as replies to wait for.
    if (is_blob_column(c) && desc != nullptr && (desc[39] & BLOB_DESC_NULL) == 0) ++asked;
  }
  const int requested = blob_request_columns(stmt, count, items, state);
  if (requested != 0) return requested;
  if (asked > 0 && sqli_send_eot() != 0) return esql_sqlcode;
  // This runs even when nothing was asked, since NULL columns still need their indicators set.
  const int received = blob_receive_columns(stmt, count, items, need_indicator, 0, state);
  if (asked == 0) return received;
  if (received != 0) {
    // Unread chunks would be taken for the next reply, so they are skipped first; the receive
    // error is what the caller gets.
    blob_drain_reply(state, stmt);
    return received;
  }
  return blob_read_reply_end(state, stmt) != 0 ? esql_sqlcode : 0;
}

// Rows are taken from the start of the fetch buffer, not from fetch_pos, and items needs an entry
// for every column. With 3 rows, 2 large-object columns and one NULL the answer is 5.
int blob_init_locators(EsqlStatement *stmt, SqlVariable *items, int rows) {
  int values = 0;
  const uint8_t *row = stmt->fetch_buf;
  for (int r = 0; r < rows; ++r, row += stmt->row_size) {
    for (int i = 0; i < stmt->column_count; ++i) {
      const ColumnDesc &c = stmt->columns[i];
      const uint8_t *desc = descriptor_at(stmt, row, c);
      // A column without a destination is passed over: its indicator is not touched and its values
      // are not counted.
      if (!is_blob_column(c) || desc == nullptr || items[i].data == nullptr) continue;
      CliBlobHeader h;
      Locator *loc = reinterpret_cast<Locator *>(items[i].data) + r;
      const bool null = blob_take_descriptor(desc, c.type, loc, &h);
      if (items[i].indicator != nullptr) items[i].indicator[r] = int16_t(null ? -1 : 0);
      if (!null) ++values;
    }
  }
  return values;
}
