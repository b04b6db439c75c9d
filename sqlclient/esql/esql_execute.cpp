// EXECUTE of a prepared statement: the plain form, whose reply is only a
// completion, and the single-row form of a SELECT or a procedure that
// returns values.
#include "sqlclient/esql/esql_bind.h"
#include "sqlclient/esql/esql_conn_link.h"
#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_cursor_link.h"
#include "sqlclient/esql/esql_exec.h"
#include "sqlclient/esql/esql_markers.h"
#include "sqlclient/esql/esql_reply.h"
#include "sqlclient/esql/esql_row.h"
#include "sqlclient/esql/esql_session.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_stmt.h"
#include "sqlclient/esql/sqli_codes.h"

namespace {

enum {
  TYPE_SELECT = 2,
  TYPE_PROCEDURE = 56,
  NOT_FOUND = 100,
};

// The input values of one EXECUTE.
struct Inputs {
  // At most one of `area` and `values` is in use, and `count` belongs to that one; an area wins
  // over a list.
  SqlDescriptorArea *area;
  SqlValue *values;
  int count;
};

bool unsent_deferred(const EsqlStatement *r) {
  return (r->flags & STMT_DEFERRED) != 0 && (r->flags & STMT_PREPARED) == 0;
}

// The values from the named descriptor, the area or the list, checked
// against the '?' markers of the text: 0 or the error (set).
int take_inputs(const EsqlStatement *r, SqlDescriptorArea *area, const char *name, SqlValue *values,
                int value_count, Inputs *in) {
  // A named descriptor replaces whatever area the caller passed.
  if (name != nullptr) {
    area = esql_find_descriptor(name);
    if (area == nullptr) {
      esql_set_error(ESQL_UNKNOWN_DESCRIPTOR);
      return esql_sqlcode;
    }
  }
  *in =
      Inputs{area, area != nullptr ? nullptr : values, area != nullptr ? area->count : value_count};
  const int markers = r->text != nullptr ? esql_count_markers(r->text) : 0;
  // Three markers with two values give -254. A text without markers, or a record without a text,
  // is not checked for its count.
  if (markers > 0 && in->count != markers) {
    esql_set_error(ESQL_VALUE_COUNT_DIFFERS);
    return esql_sqlcode;
  }
  return esql_check_char_values(in->area, in->values, in->count) != 0 ? esql_sqlcode : 0;
}

int put_statement_id(const EsqlStatement *r, SqliStream *s) {
  // After a deferred prepare whose reply is still unread there is no id to name, so none is
  // written: the prepare stands earlier in the same batch.
  if (r->stmt_id == -1 && (r->flags & STMT_DEFERRED) != 0) return 0;
  return sqli_put_short(SQLI_STATEMENT_ID, s) == 0 && sqli_put_short(r->stmt_id, s) == 0
             ? 0
             : esql_sqlcode;
}

int put_inputs(const Inputs &in, EsqlState *state) {
  const EsqlWriter out = esql_stream_writer();
  if (esql_put_values(SQLI_BIND, in.area, in.values, in.count, &out) != 0) return esql_sqlcode;
  return blob_send_pending(in.values, in.count, in.area, state);
}

int plain_execute(EsqlStatement *r, const Inputs *in, int immediate, EsqlState *state,
                  SqliStream *s) {
  const int type = r->stmt_type;
  // 1.
  if ((type == 35 || type == 36) && esql_close_all_cursors(type) < 0) return esql_sqlcode;
  if (type == 1 || type == 12 || type == 38) esql_set_db_context(state);
  // 3.
  if (put_statement_id(r, s) != 0) return esql_sqlcode;
  if (immediate == 0) {
    const int failure = put_inputs(*in, state);
    if (failure != 0) {
      // Part of the batch may already be written, so its reply is read before returning. The reply
      // can replace the error, hence the saved code is set again, unless the connection ended,
      // whose own error stays.
      esql_read_reply(r);
      if (esql_connection_ended() == 0) esql_set_error(failure);
      return failure;
    }
  }
  if (sqli_put_short(SQLI_EXECUTE, s) != 0) return esql_sqlcode;
  if (immediate != 0 && sqli_put_short(SQLI_RELEASE, s) != 0) return esql_sqlcode;
  esql_read_reply(r);
  // 4. The record may be forgotten here with the database's statements.
  if (esql_sqlcode >= 0 && esql_connection_ended() == 0)
    esql_refresh_database_state(r->stmt_type, state);
  return esql_sqlcode;
}

// The row of a single-row EXECUTE into the output variables.
int deliver_row(EsqlStatement *r, SqlDescriptorArea *out_area, bool named) {
  // No row and the statement done means not found, 100; no row without that flag leaves the
  // reply's code as it is.
  if ((r->flags & STMT_DONE) != 0 && r->rows_left == 0) {
    esql_set_error(NOT_FOUND);
    return NOT_FOUND;
  }
  if (r->rows_left == 0) return esql_sqlcode;
  r->fetch_pos = r->fetch_buf;
  const char warned = sqlca.sqlwarn[3];
  // The flag is blanked so that a 'W' after the conversion is known to come from this row. Without
  // one, the earlier value is put back.
  sqlca.sqlwarn[3] = ' ';
  const int count = out_area != nullptr ? out_area->count : 0;
  if (esql_row_to_host(r, count, nullptr, out_area, named ? 1 : 0, 0) != 0) return esql_sqlcode;
  const bool differs = sqlca.sqlwarn[3] == 'W';
  if (!differs) sqlca.sqlwarn[3] = warned;
  // For a procedure a differing count is an error, not just a warning: 3 columns into 2 variables
  // give -684, 1 column into 2 gives -685.
  if (r->stmt_type == TYPE_PROCEDURE && differs)
    esql_set_error(r->column_count >= count ? ESQL_PROCEDURE_FEWER : ESQL_PROCEDURE_MORE);
  return esql_sqlcode;
}

int single_row_execute(EsqlStatement *r, const Inputs &in, SqlDescriptorArea *out_area, bool named,
                       EsqlState *state, SqliStream *s) {
  // Cleared so that a count left by an earlier run is not mistaken for a row of this reply in
  // deliver_row.
  r->rows_left = 0;
  r->fetch_pos = r->fetch_buf;
  if (put_statement_id(r, s) != 0) return esql_sqlcode;
  const EsqlWriter out = esql_stream_writer();
  if (esql_put_values(SQLI_BIND, in.area, in.values, in.count, &out) != 0) {
    const int failure = esql_sqlcode;
    esql_read_reply(r);
    if (esql_connection_ended() == 0) esql_set_error(failure);
    return failure;
  }
  if (r->stmt_type == TYPE_SELECT) {
    if (sqli_put_short(SQLI_SELECT_INTO, s) != 0) return esql_sqlcode;
  } else {
    // When sending the blob data fails, a cancel goes out in place of the execute, and the reply
    // is read on the same path either way.
    const bool sent = blob_send_pending(in.values, in.count, in.area, state) == 0;
    if (sqli_put_short(sent ? SQLI_EXECUTE_INTO : SQLI_CANCEL, s) != 0) return esql_sqlcode;
  }
  esql_read_reply(r);
  // A lost association (-25587, -25582) ends it like any error.
  if (esql_connection_ended() != 0 || esql_sqlcode < 0) return esql_sqlcode;
  return deliver_row(r, out_area, named);
}

}  // namespace

// Checks the inputs, sends a prepare that is still owed, then picks the plain or the single-row
// form by statement type. Without a current connection state the result is -1.
int esql_execute(EsqlStatement *r, SqlDescriptorArea *in_area, const char *in_name,
                 SqlValue *values, int value_count, SqlDescriptorArea *out_area,
                 const char *out_name, int immediate) {
  // EXECUTE IMMEDIATE has started the statement already.
  EsqlState *state = immediate != 0 ? esql_current_connection() : esql_stmt_start();
  if (state == nullptr || !esql_stmt_present(r))
    return esql_current_connection() != nullptr ? esql_sqlcode : -1;
  SqliStream *s = &esql_current_conn()->stream;
  // The values are checked before anything, a deferred prepare
  // included, is written.
  Inputs in = {};
  if (immediate == 0 && take_inputs(r, in_area, in_name, values, value_count, &in) != 0)
    return esql_sqlcode;
  // 1.
  if (immediate == 0 && unsent_deferred(r) && esql_prepare_send(r, 0) != 0) return esql_sqlcode;
  // An id of -1 is accepted from a deferred record, whose id comes with the reply; from any other
  // record it means there is no prepared statement to run.
  if (r->stmt_id == -1 && (r->flags & STMT_DEFERRED) == 0) {
    esql_set_error(ESQL_NOT_PREPARED);
    return esql_sqlcode;
  }
  if ((r->flags & STMT_OWNED_BY_CURSOR) != 0) {
    esql_set_error(ESQL_OWNED_BY_CURSOR);
    return esql_sqlcode;
  }
  // 2.
  const bool single = r->stmt_type == TYPE_SELECT || r->stmt_type == TYPE_PROCEDURE;
  if (!single || immediate != 0) return plain_execute(r, &in, immediate, state, s);
  // The output descriptor is looked up for these two types alone, and it replaces the area passed
  // in.
  if (out_name != nullptr) {
    out_area = esql_find_descriptor(out_name);
    if (out_area == nullptr) {
      esql_set_error(ESQL_UNKNOWN_DESCRIPTOR);
      return esql_sqlcode;
    }
  }
  // With nowhere to put values a procedure runs in the plain form. A SELECT goes on with no area,
  // which deliver_row treats as zero variables.
  if (r->stmt_type == TYPE_PROCEDURE && out_area == nullptr)
    return plain_execute(r, &in, immediate, state, s);
  return single_row_execute(r, in, out_area, out_name != nullptr, state, s);
}
