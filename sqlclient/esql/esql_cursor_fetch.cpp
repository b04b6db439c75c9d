// FETCH: a row from the fetch buffer, which the server refills in
// batches when it runs empty; scroll cursors move in the buffer's window
// and ask the server for rows outside it. Large-object columns follow
// their row. A held-back OPEN goes in the first FETCH's batch.
#include <cstdlib>
#include <cstring>

#include "sqlclient/assoc/oslib_env.h"
#include "sqlclient/esql/esql_blob.h"
#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_convert.h"
#include "sqlclient/esql/esql_cursor_impl.h"
#include "sqlclient/esql/esql_reply.h"
#include "sqlclient/esql/esql_row.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_stmt.h"
#include "sqlclient/esql/esql_switches.h"
#include "sqlclient/esql/esql_types.h"
#include "sqlclient/esql/sqli_codes.h"
#include "sqlclient/esql/sqli_stream.h"

namespace {

constexpr int kLeastFetchSize = 4096;

struct FetchRun {
  EsqlStatement *cursor;
  EsqlConnection *conn;
  EsqlState *state;
  SqliStream *s;
  bool open_sent;  // the held-back OPEN went with this FETCH
  bool exchanged;  // this FETCH asked the server
};

// The buffer size asked for: under deferred prepare with OPTOFC an unset
// size becomes 4096, or FET_BUF_SIZE when that is larger.
int fetch_size(const FetchRun &run, bool sequential) {
  int size = run.cursor->fetch_size;
  if (size != 0 || !esql_deferred_prepare(run.state) || run.conn->optofc == 0) return size;
  size = kLeastFetchSize;
  const char *setting = sequential ? cli_getenv("FET_BUF_SIZE") : nullptr;
  const int asked = setting != nullptr ? int(int16_t(std::atoi(setting))) : 0;
  return asked >= kLeastFetchSize ? asked : size;
}

// The statement id, unless the held-back OPEN of a deferred prepare
// just named the statement.
int put_id(const FetchRun &run) {
  if (esql_deferred_prepare(run.state) && run.open_sent) return 0;
  return cursor_put_id(run.cursor, run.s);
}

// The output variables: the named descriptor's, the area's, or those
// given at DECLARE.
struct Output {
  SqlDescriptorArea *area;
  int named;
};

// The row at fetch_pos into the output, then its large objects; the
// read position moves on. 0 or the error.
int deliver(FetchRun &run, Output out, const char *output_name, int need_indicator) {
  EsqlStatement *c = run.cursor;
  if (c->row_size <= 0 || c->fetch_pos < c->fetch_buf ||
      c->fetch_pos + c->row_size > c->fetch_buf + c->fetch_size) {
    esql_protocol_error();
    return esql_sqlcode;
  }
  if (esql_deferred_prepare(run.state) && run.open_sent && output_name != nullptr &&
      esql_describe_into_descriptor(c, output_name) != 0)
    return esql_sqlcode;
  SqlDescriptorArea declared = cursor_area(c->out_count, c->out_vars);
  SqlDescriptorArea *area = out.area != nullptr ? out.area : &declared;
  if (esql_row_to_host(c, area->count, area->vars, nullptr, out.named, need_indicator) < 0)
    return esql_sqlcode;
  if (blob_fetch_columns(c, area->count, area->vars, need_indicator, run.state) != 0)
    return esql_sqlcode;
  c->rows_left = int16_t(c->rows_left - 1);
  c->fetch_pos += c->row_size;
  if (!run.exchanged && esql_sqlcode == 0) diag_record_status(run.state);
  return esql_sqlcode;
}

int sequential(FetchRun &run, Output out, const char *output_name, int need_indicator) {
  EsqlStatement *c = run.cursor;
  if (c->rows_left <= 0) {
    if ((c->flags & STMT_DONE) != 0) {
      if (cursor_optofc(run.conn) && (c->flags & STMT_AUTOFREE_SERVER) != 0 &&
          (c->opt_flags & STMT_OPT_SERVER_CLOSED) != 0)
        cursor_drop_pair(c);
      return cursor_fail(CURSOR_NO_MORE);
    }
    c->rows_left = 0;
    c->fetch_pos = c->fetch_buf;
    if (put_id(run) != 0 || sqli_put_short(SQLI_FETCH, run.s) != 0 ||
        sqli_put_short(int16_t(fetch_size(run, true)), run.s) != 0)
      return esql_sqlcode;
    run.exchanged = true;
    if (cursor_read_reply(c) != 0) return esql_sqlcode;
    if (esql_sqlcode < 0) {
      cursor_drop_if_freed(c);
      return esql_sqlcode;
    }
    if (c->rows_left <= 0) return cursor_fail(CURSOR_NO_MORE);
    c->fetch_pos = c->fetch_buf;
  }
  return deliver(run, out, output_name, need_indicator);
}

// The position of ABSOLUTE and RELATIVE: the first variable of the
// position area when one is given.
int32_t position_of(const SqlDescriptorArea *area, int32_t position) {
  if (area == nullptr || area->count < 1 || area->vars[0].data == nullptr) return position;
  const SqlVariable &v = area->vars[0];
  if (v.type == HOST_LONG || v.type == HOST_INT) {
    int32_t value;
    std::memcpy(&value, v.data, sizeof value);
    return value;
  }
  int32_t value = 0;
  if (esql_convert(v.data, v.type, v.length, &value, HOST_LONG, sizeof value) != 0) return position;
  return value;
}

// Asks the server for the row: 0 with the buffer refilled, or 100 or
// the error with the buffer as it was.
int ask_server(FetchRun &run, int32_t direction, int32_t position) {
  EsqlStatement *c = run.cursor;
  const EsqlStatement saved = *c;
  c->rows_left = 0;
  c->fetch_pos = c->fetch_buf;
  if (put_id(run) != 0 || sqli_put_short(SQLI_SCROLL_FETCH, run.s) != 0 ||
      sqli_put_short(int16_t(direction), run.s) != 0 || sqli_put_long(position, run.s) != 0 ||
      sqli_put_short(int16_t(fetch_size(run, false)), run.s) != 0)
    return esql_sqlcode;
  run.exchanged = true;
  if (cursor_read_reply(c) != 0) return esql_sqlcode;
  const bool failed = esql_sqlcode < 0;
  if (failed || c->rows_left <= 0) {
    c->rows_left = saved.rows_left;
    c->fetch_pos = saved.fetch_pos;
    c->window_first = saved.window_first;
    c->window_last = saved.window_last;
    if (failed) c->flags |= STMT_WINDOW_INVALID;
    return failed ? esql_sqlcode : cursor_fail(CURSOR_NO_MORE);
  }
  c->window_last = c->window_first + c->rows_left - 1;
  c->fetch_pos = c->fetch_buf;
  if (direction == FETCH_PRIOR) {
    c->fetch_pos = c->fetch_buf + (c->rows_left - 1) * c->row_size;
    c->rows_left = 1;
  }
  return 0;
}

int scroll(FetchRun &run, const SqlDescriptorArea *position_area, Output out,
           const char *output_name, const FetchDirectionRecord *fdr) {
  int32_t direction = fdr->direction;
  int32_t position = fdr->position;
  if (direction == FETCH_ABSOLUTE || direction == FETCH_RELATIVE)
    position = position_of(position_area, position);
  switch (cursor_window_step(run.cursor, &direction, &position)) {
    case WINDOW_NO_ROW:
      return cursor_fail(CURSOR_NO_MORE);
    case WINDOW_NO_CURRENT:
      return cursor_fail(CURSOR_NO_CURRENT);
    case WINDOW_SERVER: {
      const int asked = ask_server(run, direction, position);
      if (asked != 0) return asked;
      break;
    }
    case WINDOW_LOCAL:
      break;
  }
  return deliver(run, out, output_name, fdr->need_indicator);
}

// Step 1: OPTOFC's held-back OPEN goes now. 0 or the error.
int send_held_open(FetchRun &run) {
  EsqlStatement *c = run.cursor;
  if (!cursor_optofc(run.conn) || cursor_is_insert(c)) return 0;
  if (c->open_state == 0) return cursor_fail(CURSOR_NOT_OPEN);
  if (c->open_state != 1) {
    c->open_state = 3;
    return 0;
  }
  c->open_state = 2;
  run.open_sent = true;
  return cursor_open(c, c->open_vars, c->open_desc_name, nullptr, 0, OPEN_HELD_BACK,
                     c->opt_flags & STMT_OPT_OPTIMIZE, run.state) < 0
             ? esql_sqlcode
             : 0;
}

}  // namespace

int esql_fetch(EsqlStatement *cursor, SqlDescriptorArea *position, SqlDescriptorArea *output,
               const char *output_name, const FetchDirectionRecord *direction) {
  EsqlState *state = esql_stmt_start();
  if (state == nullptr) return esql_sqlcode != 0 ? esql_sqlcode : -1;
  if (cursor == nullptr || direction == nullptr) return cursor_fail(CURSOR_NO_RECORD);
  EsqlConnection *conn = esql_current_conn();
  FetchRun run{cursor, conn, state, &conn->stream, false, false};
  if (send_held_open(run) != 0) return esql_sqlcode;
  // 2.
  if ((cursor->flags & STMT_OPEN) == 0) return cursor_fail(CURSOR_NOT_OPEN);
  const bool typed = cursor->stmt_type != 0 || !run.open_sent;
  if (typed && cursor->stmt_type != CURSOR_TYPE_SELECT &&
      cursor->stmt_type != CURSOR_TYPE_PROCEDURE)
    return cursor_fail(CURSOR_NO_ROWS_STATEMENT);
  Output out{output, 0};
  if (output_name != nullptr) {
    out.area = esql_find_descriptor(output_name);
    out.named = 1;
    if (out.area == nullptr) return cursor_fail(CURSOR_NO_DESCRIPTOR);
  }
  // 3.
  if ((cursor->flags & STMT_SCROLL) != 0) return scroll(run, position, out, output_name, direction);
  if (direction->direction != FETCH_NEXT) return cursor_fail(CURSOR_NOT_SCROLL);
  return sequential(run, out, output_name, direction->need_indicator);
}
