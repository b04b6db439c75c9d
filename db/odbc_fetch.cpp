// Fetching: rows forward or by scrolling (asynchronously under the
// connection's monitor when the driver allows it), and each column's value
// delivered into the caller's buffer, long columns piecewise into memory
// or a file.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "db/db_datetime.h"
#include "db/odbc_connection.h"
#include "db/odbc_cursor.h"
#include "db/odbc_cursor_impl.h"
#include "db/odbc_table.h"
#include "foundation/datetime.h"
#include "foundation/text_encoding.h"

namespace {

enum {
  TYPE_TEXT = 1,
  TYPE_DATE = 7,
  TYPE_BINARY = 9,
  TYPE_TEXT_FILE = 12,
  TYPE_TIMESTAMP = 15,
  TYPE_TIME = 21
};

// Direction of the layer to ODBC fetch type; false for none.
bool fetch_type(int16_t direction, int32_t row, SQLUSMALLINT *type, SQLLEN *offset) {
  static const SQLUSMALLINT types[] = {0,
                                       SQL_FETCH_NEXT,
                                       SQL_FETCH_PRIOR,
                                       SQL_FETCH_FIRST,
                                       SQL_FETCH_LAST,
                                       SQL_FETCH_RELATIVE,
                                       SQL_FETCH_ABSOLUTE,
                                       SQL_FETCH_RELATIVE};
  if (direction < 1 || direction > 7) return false;
  *type = types[direction];
  *offset = direction >= 6 ? row : 0;
  return true;
}

// The fields of a fetched DATE, TIME or TIMESTAMP structure; the
// timestamp's nanoseconds count to 1/100000 second.
void datetime_fields(int16_t type, const void *buffer, DbDateTime *out) {
  DbDateTime &t = *out;
  if (type == TYPE_DATE) {
    SqlDate d;
    std::memcpy(&d, buffer, sizeof d);
    t = {0, 4, d.year, static_cast<int16_t>(d.month), static_cast<int16_t>(d.day), 0, 0, 0, 0, 0};
  } else if (type == TYPE_TIME) {
    SqlTime d;
    std::memcpy(&d, buffer, sizeof d);
    t = {6,
         10,
         0,
         0,
         0,
         static_cast<int16_t>(d.hour),
         static_cast<int16_t>(d.minute),
         static_cast<int16_t>(d.second),
         0,
         0};
  } else {
    SqlTimestamp d;
    std::memcpy(&d, buffer, sizeof d);
    t = {0,
         12,
         d.year,
         static_cast<int16_t>(d.month),
         static_cast<int16_t>(d.day),
         static_cast<int16_t>(d.hour),
         static_cast<int16_t>(d.minute),
         static_cast<int16_t>(d.second),
         static_cast<int32_t>(d.fraction / 10000),
         5};
  }
}

// The length of the text of n characters without its trailing blanks,
// which are cut off.
size_t rtrim(char *text, size_t n) {
  while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
  return n;
}

// Bytes of the piece the driver delivered: text pieces leave room for the
// terminator it writes into a full buffer.
// The block a long value goes to a file through.
constexpr size_t kLongChunk = size_t{1} << 20;

SQLLEN piece_length(SQLLEN remaining, bool text) {
  SQLLEN most = text ? kOdbcPiece - 1 : kOdbcPiece;
  return remaining == SQL_NO_TOTAL || remaining > most ? most : remaining;
}

}  // namespace

SQLRETURN OdbcCursor::FetchOnce(SQLUSMALLINT type, SQLLEN row) {
  if (block_.state == ODBC_BLOCK_ON)
    return odbc_functions.SQLExtendedFetch(hstmt_, type, row, &block_.rows, block_.row_status);
  if (!scrollable_ && !static_cursor_) return odbc_functions.SQLFetch(hstmt_);
  SQLULEN rows = 0;
  SQLUSMALLINT row_status = 0;
  return odbc_functions.SQLExtendedFetch(hstmt_, type, row, &rows, &row_status);
}

// The asynchronous fetch; *cancelled becomes the monitor's reason when it
// asked to stop (DB_MONITOR_STOPPED or DB_MONITOR_TIMED_OUT).
SQLRETURN OdbcCursor::FetchAsync(SQLUSMALLINT type, SQLLEN row, int *cancelled) {
  SQLRETURN result = odbc_functions.SQLSetStmtOption(hstmt_, SQL_ASYNC_ENABLE, 1);
  if (result != SQL_SUCCESS) return result;
  if (monitor_->Begin()) {
    *cancelled = DB_MONITOR_STOPPED;
    result = SQL_ERROR;
  } else {
    while ((result = FetchOnce(type, row)) == SQL_STILL_EXECUTING) {
      if (*cancelled || !monitor_->Poll()) continue;
      odbc_functions.SQLCancel(hstmt_);
      *cancelled =
          monitor_->Status() == DB_MONITOR_TIMED_OUT ? DB_MONITOR_TIMED_OUT : DB_MONITOR_STOPPED;
    }
  }
  monitor_->End();
  odbc_functions.SQLSetStmtOption(hstmt_, SQL_ASYNC_ENABLE, 0);
  return result;
}

int16_t OdbcCursor::Fetch(int16_t direction, int32_t row) {
  if (!open_) {
    SetOdbcStatus(ODBC_CURSOR_NOT_OPEN);
    return -1;
  }
  SQLUSMALLINT type = 0;
  SQLLEN offset = 0;
  if ((!scrollable_ && direction != 1) || !fetch_type(direction, row, &type, &offset)) {
    SetOdbcStatus(ODBC_CURSOR_BAD_DIRECTION);
    return -1;
  }
  if (block_.state == ODBC_BLOCK_UNTRIED)
    block_.state = BlockAllowed() && StartBlock() ? ODBC_BLOCK_ON : ODBC_BLOCK_REFUSED;
  if (block_.state == ODBC_BLOCK_ON && block_.next < block_.rows)
    return DeliverBlockRow(block_.next++);
  int cancelled = 0;
  bool async = monitor_ != nullptr && monitor_->CanCancel() && monitor_->Enabled();
  SQLRETURN result = async ? FetchAsync(type, offset, &cancelled) : FetchOnce(type, offset);
  // Nothing is delivered from a cancelled fetch: the buffers are stale.
  if (cancelled) {
    SetStatusCode(cancelled == DB_MONITOR_TIMED_OUT ? DB_CODE_TIMED_OUT : DB_CODE_CANCELLED);
    return -1;
  }
  if (block_.state == ODBC_BLOCK_ON) return BlockFetched(result);
  if (odbc_succeeded(result)) {
    for (int i = 0; i < column_count_; i++) {
      int16_t delivered = Deliver(&columns_[i]);
      if (delivered != 0) return delivered;
    }
  }
  // A plain success leaves no diagnostics to ask the driver for.
  SetOdbcStatus(result == SQL_NO_DATA_FOUND ? ODBC_CURSOR_NO_MORE_ROWS
                : result == SQL_SUCCESS     ? ODBC_STATUS_SUCCESS
                                            : ODBC_STATUS_DIAGNOSTICS);
  return result;
}

int16_t OdbcCursor::Deliver(OdbcColumn *c) {
  if (c->state == ODBC_COLUMN_BOUND) return ConvertFetched(c, c->buffer, c->indicator);
  if (c->state != ODBC_COLUMN_PIECEWISE) return 0;
  return c->value_type <= 10 ? LongToMemory(c) : LongToFile(c);
}

const char *OdbcCursor::ValueText(int32_t index) const {
  if (index < 0 || index >= column_count_ || !columns_[index].has_value_text) return nullptr;
  return columns_[index].value_text;
}

// Converted as the native back end's values are, to a serial. A text that
// is no date (PostgreSQL's "infinity", a year past 32767) comes as that
// text, and a date outside the sheet's years as its ISO text: the sheet
// would show and compute with the nearest date it has.
void OdbcCursor::ConvertDate(OdbcColumn *c, const void *buffer, void *out) {
  DbDateTime t{};
  double number = std::nan("");
  const auto *text = static_cast<const char *>(buffer);
  if (c->date_text == 0) {
    datetime_fields(c->value_type, buffer, &t);
  } else if (!odbc_datetime_from_text(text, c->value_type, &t)) {
    std::snprintf(c->value_text, sizeof c->value_text, "%s", text);
    if (Odbc()->Utf8()) {
      c->value_text[utf8_to_codes(c->value_text, static_cast<long>(std::strlen(c->value_text)))] =
          '\0';
    }
    c->has_value_text = true;
    std::memcpy(out, &number, sizeof number);
    return;
  }
  db_datetime_to_serial(&t, &number);
  std::memcpy(out, &number, sizeof number);
  if (c->value_type == TYPE_TIME || (number >= DATE_SERIAL_MIN && number < DATE_SERIAL_MAX + 1.0))
    return;
  // The driver's own text where it gave one ("0044-03-15 BC").
  if (c->date_text != 0) {
    std::snprintf(c->value_text, sizeof c->value_text, "%s", text);
  } else {
    odbc_datetime_to_text(&t, c->value_type, c->value_text, sizeof c->value_text);
  }
  c->has_value_text = true;
}

int16_t OdbcCursor::ConvertFetched(OdbcColumn *c, void *buffer, SQLLEN indicator) {
  c->has_value_text = false;
  if (indicator == SQL_NULL_DATA) {
    *c->target_length = -1;
    return 0;
  }
  void *out = *c->target;
  switch (c->value_type) {
    case TYPE_TEXT: {
      auto *text = static_cast<char *>(buffer);
      size_t length = std::strlen(text);
      if (Odbc()->Utf8()) {
        length = static_cast<size_t>(utf8_to_codes(text, static_cast<long>(length)));
        text[length] = '\0';
      }
      length = rtrim(text, length);
      // A text longer than its column was declared (SQLite keeps such)
      // is cut to the caller's room, still ended.
      size_t room = static_cast<size_t>(*c->target_size < 0 ? 0 : *c->target_size);
      if (room == 0) break;
      length = std::min(length, room - 1);
      std::memcpy(out, text, length);
      static_cast<char *>(out)[length] = '\0';
      break;
    }
    case TYPE_DATE:
    case TYPE_TIME:
    case TYPE_TIMESTAMP:
      ConvertDate(c, buffer, out);
      break;
    default:
      std::memcpy(out, buffer, static_cast<size_t>(c->buffer_size));
      break;
  }
  *c->target_length = static_cast<int32_t>(indicator);
  return 0;
}

bool OdbcCursor::FirstPiece(OdbcColumn *c, bool text, SQLLEN *remaining, SQLRETURN *result) {
  *result = NextPiece(c, text, remaining);
  if (!odbc_succeeded(*result)) {
    SetOdbcStatus(ODBC_STATUS_DIAGNOSTICS);
    return false;
  }
  if (*remaining != SQL_NULL_DATA) return true;
  c->indicator = *c->target_length = -1;
  *result = 0;
  return false;
}

SQLRETURN OdbcCursor::NextPiece(OdbcColumn *c, bool text, SQLLEN *remaining) {
  return odbc_functions.SQLGetData(hstmt_, static_cast<SQLUSMALLINT>(c->number),
                                   text ? SQL_C_CHAR : SQL_C_BINARY, c->buffer, kOdbcPiece,
                                   remaining);
}

// The rest of a value whose length the driver gave, read straight into
// the block in one call: drivers that search a text from its start at
// every call make piece by piece reading quadratic.
SQLRETURN OdbcCursor::RestInto(OdbcColumn *c, bool text, char *to, size_t room, size_t *got) {
  SQLLEN remaining = 0;
  SQLRETURN result = odbc_functions.SQLGetData(hstmt_, static_cast<SQLUSMALLINT>(c->number),
                                               text ? SQL_C_CHAR : SQL_C_BINARY, to,
                                               static_cast<SQLLEN>(room), &remaining);
  if (result == SQL_NO_DATA_FOUND) return *got = 0, SQL_SUCCESS;
  const size_t most = text ? room - 1 : room;
  *got = remaining >= 0 && static_cast<size_t>(remaining) < most ? static_cast<size_t>(remaining)
                                                                 : most;
  return result;
}

int16_t OdbcCursor::LongToMemory(OdbcColumn *c) {
  if (c->free_previous) mem_free_and_null(&c->last_block);
  bool text = c->value_type != TYPE_BINARY;
  SQLLEN remaining = 0;
  SQLRETURN result = SQL_SUCCESS;
  if (!FirstPiece(c, text, &remaining, &result)) return result;
  size_t capacity = remaining >= 0 ? static_cast<size_t>(remaining) + 1 : kOdbcPiece + 1;
  auto *block = static_cast<char *>(mem_alloc_zero_quiet(capacity));
  size_t used = 0;
  while (block != nullptr && odbc_succeeded(result)) {
    auto piece = static_cast<size_t>(piece_length(remaining, text));
    // Every append is checked; the block grows by doubling.
    if (used + piece + 1 > capacity) {
      size_t grown = capacity * 2 > used + piece + 1 ? capacity * 2 : used + piece + 1;
      if (!mem_resize(&block, capacity, grown)) {
        mem_free_and_null(&block);
        break;
      }
      capacity = grown;
    }
    std::memcpy(block + used, c->buffer, piece);
    used += piece;
    if (result != SQL_SUCCESS_WITH_INFO) break;
    if (remaining >= 0 && static_cast<size_t>(remaining) + 1 <= capacity) {
      size_t got = 0;
      result = RestInto(c, text, block + used, capacity - used, &got);
      used += got;
      if (result == SQL_SUCCESS) break;
      if (result != SQL_SUCCESS_WITH_INFO) {
        mem_free_and_null(&block);
        SetOdbcStatus(ODBC_STATUS_DIAGNOSTICS);
        return result;
      }
      // More than the driver said: the rest piece by piece.
    }
    result = NextPiece(c, text, &remaining);
    if (result == SQL_NO_DATA_FOUND) result = SQL_SUCCESS, remaining = 0;
    if (!odbc_succeeded(result)) {
      mem_free_and_null(&block);
      SetOdbcStatus(ODBC_STATUS_DIAGNOSTICS);
      return result;
    }
  }
  if (block == nullptr) {
    mem_free_and_null(&block);
    SetOdbcStatus(ODBC_CURSOR_NO_LONG_MEMORY);
    return -1;
  }
  if (text && Odbc()->Utf8()) {
    used = static_cast<size_t>(utf8_to_codes(block, static_cast<long>(used)));
    block[used] = '\0';
  }
  *c->target = block;
  *c->target_size = static_cast<int32_t>(capacity);
  c->indicator = static_cast<SQLLEN>(used);
  *c->target_length = static_cast<int32_t>(used);
  c->last_block = c->free_previous ? block : nullptr;
  return 0;
}

SQLRETURN OdbcCursor::ChunksToFile(OdbcColumn *c, bool text, char *chunk, SQLLEN *total,
                                   bool *written) {
  SQLRETURN result = SQL_SUCCESS_WITH_INFO;
  while (*written && result == SQL_SUCCESS_WITH_INFO) {
    size_t got = 0;
    result = RestInto(c, text, chunk, kLongChunk, &got);
    if (!odbc_succeeded(result)) break;
    *written = long_file_->Write(chunk, static_cast<int32_t>(got));
    *total += static_cast<SQLLEN>(got);
  }
  return result;
}

int16_t OdbcCursor::LongToFile(OdbcColumn *c) {
  bool text = c->value_type == TYPE_TEXT_FILE;
  SQLLEN remaining = 0;
  SQLRETURN result = SQL_SUCCESS;
  if (!FirstPiece(c, text, &remaining, &result)) return result;
  if (!long_file_->Create(c->file_name, text, 0)) {
    SetOdbcStatus(ODBC_CURSOR_FILE_CLOSED);
    return -1;
  }
  SQLLEN total = 0;
  bool written = true;
  // A long value goes through a larger block, in few calls (see RestInto).
  char *chunk = remaining > kOdbcPiece ? static_cast<char *>(mem_alloc_raw(kLongChunk)) : nullptr;
  while (written && odbc_succeeded(result)) {
    SQLLEN piece = piece_length(remaining, text);
    written = long_file_->Write(c->buffer, static_cast<int32_t>(piece));
    total += piece;
    if (result != SQL_SUCCESS_WITH_INFO) break;
    if (chunk != nullptr) {
      result = ChunksToFile(c, text, chunk, &total, &written);
      break;
    }
    result = NextPiece(c, text, &remaining);
    if (result == SQL_NO_DATA_FOUND) break;
  }
  mem_free_and_null(&chunk);
  long_file_->Close();
  if (!written) {
    SetOdbcStatus(ODBC_CURSOR_FILE_CLOSED);
    return -1;
  }
  if (!odbc_succeeded(result) && result != SQL_NO_DATA_FOUND) {
    SetOdbcStatus(ODBC_STATUS_DIAGNOSTICS);
    return result;
  }
  c->indicator = total;
  *c->target_length = static_cast<int32_t>(total);
  return 0;
}
