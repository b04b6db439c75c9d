// Fixed statements: texts the database layer runs again and again, whose
// server statement and type the caller keeps between runs.
#include "sqlclient/esql/esql_bind.h"
#include "sqlclient/esql/esql_conn_link.h"
#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_cursor_link.h"
#include "sqlclient/esql/esql_markers.h"
#include "sqlclient/esql/esql_reply.h"
#include "sqlclient/esql/esql_session.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_stmt.h"
#include "sqlclient/esql/esql_text_out.h"
#include "sqlclient/esql/sqli_codes.h"

namespace {

// With release_at_close set, the type cached from earlier runs decides; a first run has type 0 and
// so counts as not kept.
bool keeps_statement(const EsqlConnection *conn, int cached_type) {
  if (conn->release_at_close == 0) return true;
  return cached_type == 1 || cached_type == 12 || cached_type == 31 || cached_type == 38;
}

// RELEASE when the server statement is not kept, the reply, and the
// cache brought up to date from the record that carried the reply.
void finish(EsqlFixedCache *cache, EsqlStatement *record, EsqlConnection *conn, SqliStream *s) {
  // Tested with the cached type, before the reply brings the new one, because the release has to
  // go out with the batch being answered.
  if (!keeps_statement(conn, cache->stmt_type)) sqli_put_short(SQLI_RELEASE, s);
  esql_read_reply(record);
  cache->stmt_type = record->stmt_type;
  // With release_at_close set the id goes back to -1 and the next run sends the text again;
  // otherwise the next run can send just the id.
  cache->stmt_id = conn->release_at_close != 0 ? int16_t(-1) : record->stmt_id;
  esql_free_description(record);
}

}  // namespace

// The cache belongs to the caller and must be kept between runs; a type of 0 marks it as new. The
// text is needed as long as no id is cached, and a null one is then refused with
// ESQL_NOT_PREPARED.
int esql_run_fixed_statement(EsqlFixedCache *cache, const char *const *text, int value_count,
                             SqlVariable *in_vars, SqlValue *values) {
  EsqlState *state = esql_current_connection();
  if (state == nullptr) return -1;
  if (esql_clear_errors(state) != 0 || esql_ensure_connected(state) != 0) return esql_sqlcode;
  EsqlConnection *conn = esql_current_conn();
  SqliStream *s = &conn->stream;
  // 1.
  if (cache->stmt_type == 0) cache->stmt_id = -1;
  // This record lives for one run; finish copies the type and id worth keeping into the cache.
  EsqlStatement record = {};
  record.flags = STMT_FIXED;
  record.stmt_type = cache->stmt_type;
  record.stmt_id = cache->stmt_id;
  SqlDescriptorArea area = {};
  area.count = static_cast<int16_t>(value_count);
  area.vars = in_vars;
  SqlDescriptorArea *items = in_vars != nullptr ? &area : nullptr;
  // 2.
  if (cache->stmt_id == -1 && text == nullptr) {
    esql_set_error(ESQL_NOT_PREPARED);
    return esql_sqlcode;
  }
  if (esql_check_char_values(items, values, value_count) != 0) return esql_sqlcode;
  // A first run sends the text with a describe, and finish takes type and id from the answered
  // record; later runs name the cached id instead.
  const bool sent =
      cache->stmt_id == -1
          ? esql_put_command(text, value_count, s) == 0 && sqli_put_short(SQLI_DESCRIBE, s) == 0
          : sqli_put_short(SQLI_STATEMENT_ID, s) == 0 && sqli_put_short(cache->stmt_id, s) == 0;
  if (!sent) return esql_sqlcode;
  // 3. and 4.
  const EsqlWriter out = esql_stream_writer();
  int failure =
      esql_put_values(SQLI_BIND, items, values, value_count, &out) != 0 ? esql_sqlcode : 0;
  if (failure == 0) failure = blob_send_pending(values, value_count, items, state);
  if (failure != 0) {
    finish(cache, &record, conn, s);
    // Set after finish, because reading the reply may have replaced the code.
    esql_set_error(failure);
    return esql_sqlcode;
  }
  // 5.
  if (sqli_put_short(SQLI_EXECUTE, s) != 0) return esql_sqlcode;
  finish(cache, &record, conn, s);
  // 6.
  if (esql_sqlcode == 0) esql_refresh_database_state(record.stmt_type, state);
  return esql_sqlcode;
}
