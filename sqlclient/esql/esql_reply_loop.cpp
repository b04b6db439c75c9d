// The reply to a request batch, message by message until its end: the
// description, rows, completion counts, errors, cost, row position, the
// server's close of a cursor, a redirect notice and the server's exit.
#include <cstring>

#include "sqlclient/esql/esql_conn_link.h"
#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_reply.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_stmt.h"
#include "sqlclient/esql/esql_switches.h"
#include "sqlclient/esql/sqli_codes.h"

namespace {

enum { ROW_SIZE_DIFFERS = -403, WARN_BITS = 7 };

void tuple_warnings(int bits) {
  if (bits == 0) return;
  sqlca.sqlwarn[0] = 'W';
  for (int i = 0; i < WARN_BITS; ++i)
    if ((bits & (1 << i)) != 0) sqlca.sqlwarn[i + 1] = 'W';
}

// One row image into the record's fetch buffer at its fetch position. A
// row that does not fit the buffer left breaks the exchange.
int decode_tuple(EsqlStatement *r, SqliStream *s) {
  tuple_warnings(sqli_get_ushort(s));
  const int size = sqli_get_ushort(s);
  if (r == nullptr) {
    esql_protocol_error();
    return ESQL_PROTOCOL_ERROR;
  }
  if (size != r->row_size) {
    sqli_skip(size, s);
    esql_set_error(ROW_SIZE_DIFFERS);
    return ROW_SIZE_DIFFERS;
  }
  const bool fits = r->fetch_buf != nullptr && r->fetch_pos >= r->fetch_buf &&
                    r->fetch_pos <= r->fetch_buf + r->fetch_size &&
                    size <= r->fetch_buf + r->fetch_size - r->fetch_pos;
  if (!fits) {
    esql_protocol_error();
    return ESQL_PROTOCOL_ERROR;
  }
  sqli_get_padded(r->fetch_pos, size, s);
  r->rows_left = static_cast<int16_t>(r->rows_left + 1);
  r->fetch_pos += size;
  r->flags &= static_cast<uint16_t>(~STMT_DONE);
  return 0;
}

int decode_done(EsqlStatement *r, SqliStream *s) {
  const int bits = sqli_get_short(s);
  diag_record_status(esql_current_connection());
  esql_apply_warnings(bits);
  sqlca.sqlerrd[2] = sqli_get_long(s);
  sqlca.sqlerrd[5] = sqli_get_long(s);
  sqlca.sqlerrd[1] = sqli_get_long(s);
  if (r != nullptr) r->flags |= STMT_DONE;
  return 0;
}

int decode_rows_error(SqliStream *s) {
  sqlca.sqlerrd[2] = sqli_get_long(s);
  esql_decode_error();
  return esql_sqlcode;
}

int decode_cost(SqliStream *s) {
  sqlca.sqlerrd[0] = sqli_get_long(s);
  sqlca.sqlerrd[3] = sqli_get_long(s);
  return 0;
}

// The number of the first row the buffer holds: the scroll window.
int decode_row_position(EsqlStatement *r, SqliStream *s) {
  const int32_t first = sqli_get_long(s);
  if (r == nullptr) return 0;
  r->window_first = first;
  if (r->rows_left > 0) r->window_last = first + r->rows_left - 1;
  r->flags &= static_cast<uint16_t>(~STMT_WINDOW_INVALID);
  return 0;
}

// A cursor that owns its deferred statement takes the description
// through the statement, with which it then shares it.
int decode_description(EsqlStatement *r, EsqlState *state, SqliStream *s) {
  if (r == nullptr) {
    esql_protocol_error();
    return ESQL_PROTOCOL_ERROR;
  }
  EsqlStatement *p = r->partner;
  const bool through_partner = p != nullptr && (p->flags & STMT_OWNED_BY_CURSOR) != 0 &&
                               (esql_deferred_prepare(state) || (p->flags & STMT_DEFERRED) != 0);
  if (!through_partner) return esql_decode_description(r, s);
  const int result = esql_decode_description(p, s);
  if (result == 0) esql_share_description(p, r);
  return result;
}

}  // namespace

int esql_read_reply(EsqlStatement *r) {
  EsqlState *state = esql_current_connection();
  EsqlConnection *conn = esql_current_conn();
  if (state == nullptr || conn == nullptr) return -1;
  SqliStream *s = &conn->stream;
  if (sqli_send_eot() != 0) return esql_sqlcode;
  int result = 0;
  for (;;) {
    const int code = sqli_get_short(s);
    state->busy = 0;
    switch (code) {
      case SQLI_DESCRIPTION:
        result = decode_description(r, state, s);
        break;
      case SQLI_CLOSE:
        if (r != nullptr) r->opt_flags |= STMT_OPT_SERVER_CLOSED;
        result = 0;
        break;
      case SQLI_EOT:
        return result;
      case SQLI_ERROR:
        esql_decode_error();
        result = esql_sqlcode;
        break;
      case SQLI_TUPLE:
        result = decode_tuple(r, s);
        break;
      case SQLI_DONE:
        result = decode_done(r, s);
        break;
      case SQLI_ROWS_ERROR:
        result = decode_rows_error(s);
        break;
      case SQLI_ROW_POSITION:
        result = decode_row_position(r, s);
        break;
      case SQLI_COST:
        result = decode_cost(s);
        break;
      case SQLI_EXIT:
        esql_server_exit();
        return esql_sqlcode;
      case SQLI_REDIRECT:
        esql_read_redirect(state);
        result = 0;
        break;
      default:
        esql_protocol_error();
        return esql_sqlcode;
    }
    // A broken exchange ended the connection: nothing more to read.
    if (result == ESQL_PROTOCOL_ERROR) return result;
  }
}

int esql_connection_ended() {
  EsqlConnection *conn = esql_current_conn();
  return conn == nullptr || conn->stream.ctl.ascid == nullptr ? 1 : 0;
}

void esql_read_short_reply() {
  EsqlState *state = esql_current_connection();
  EsqlConnection *conn = esql_current_conn();
  if (state == nullptr || conn == nullptr) return;
  SqliStream *s = &conn->stream;
  int code = sqli_get_short(s);
  state->busy = 0;
  if (code == SQLI_ERROR) {
    esql_decode_error();
  } else if (code == SQLI_DONE) {
    decode_done(nullptr, s);
  } else if (code == SQLI_ROWS_ERROR) {
    decode_rows_error(s);
  } else {
    esql_protocol_error();
    return;
  }
  code = sqli_get_short(s);
  if (code == SQLI_COST) {
    decode_cost(s);
    code = sqli_get_short(s);
  }
  esql_read_reply_end(code);
}
