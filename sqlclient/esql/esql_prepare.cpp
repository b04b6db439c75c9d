// PREPARE and EXECUTE IMMEDIATE: a statement text sent to the server and
// described, or held back until its first use under deferred prepare.
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/esql/esql_chars.h"
#include "sqlclient/esql/esql_conn_link.h"
#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_exec.h"
#include "sqlclient/esql/esql_names.h"
#include "sqlclient/esql/esql_reply.h"
#include "sqlclient/esql/esql_server.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_stmt.h"
#include "sqlclient/esql/esql_switches.h"
#include "sqlclient/esql/esql_text_out.h"
#include "sqlclient/esql/sqli_codes.h"

namespace {

enum { WORD_AREA = 80, IDENTIFIER_SIZE = 19 };

bool leading_space(char c) {
  return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ';
}

// The statement type a deferred text will have, from its first word.
int16_t guess_type(const char *text) {
  while (leading_space(*text)) ++text;
  char word[WORD_AREA] = {};
  int n = 0;
  // The word is cut at 79 characters, which keeps the zero fill's last byte as its NUL.
  while (text[n] != '\0' && text[n] != ' ' && n < WORD_AREA - 1) {
    word[n] = text[n];
    ++n;
  }
  esql_lower(word, word);
  if (std::strcmp(word, "select") == 0) return 2;
  if (std::strcmp(word, "insert") == 0) return 6;
  if (std::strcmp(word, "execute") == 0) return 56;
  // Any other first word leaves the type at -1.
  return -1;
}

// The text as the record's only piece: 0, or -406 (set).
int keep_text(EsqlStatement *r, const char *text) {
  esql_free_text(r);
  // Two slots, the text and a null pointer, since the pieces form a null-terminated list.
  auto **pieces = static_cast<char **>(mem_alloc_zero_quiet(2 * sizeof(char *)));
  const size_t n = std::strlen(text);
  char *copy = pieces != nullptr ? static_cast<char *>(mem_alloc_zero_quiet(n + 1)) : nullptr;
  // `copy` is null when either allocation failed, so one test covers both, and the pointer array
  // is freed here.
  if (copy == nullptr) {
    mem_free_and_null(&pieces);
    esql_set_error(ESQL_NO_MEMORY);
    return ESQL_NO_MEMORY;
  }
  std::memcpy(copy, text, n);
  pieces[0] = copy;
  r->text = pieces;
  return 0;
}

// PREPARE, DESCRIBE (deferred when the server can) and the end of the
// prepare for the text: 0 or the error.
int put_prepare(const EsqlStatement *r, const char *text, const EsqlState *state, SqliStream *s) {
  const EsqlConnection *conn = esql_current_conn();
  // Deferring needs a server that supports it, and then either the session's setting or the mark
  // on this statement.
  const bool deferred = (conn->version_flags & ESQL_SERVER_723) != 0 &&
                        (esql_deferred_prepare(state) || (r->flags & STMT_DEFERRED) != 0);
  // The three parts go out in a fixed order: prepare, describe, end. The reply is not read here,
  // so 0 only says that the request was written.
  if (esql_put_prepare(text, s) != 0) return esql_sqlcode;
  if (sqli_put_short(deferred ? SQLI_DESCRIBE_DEFERRED : SQLI_DESCRIBE, s) != 0 ||
      sqli_put_short(SQLI_PREPARE_END, s) != 0)
    return esql_sqlcode;
  return 0;
}

}  // namespace

// Sends the text kept in the record and, if `read_now` is set, reads the reply at once. After most
// errors the record is dropped, so a caller must not use `r` once the result is not 0.
int esql_prepare_send(EsqlStatement *r, int read_now) {
  EsqlState *state = esql_current_connection();
  EsqlConnection *conn = esql_current_conn();
  if (state == nullptr || conn == nullptr) return -1;
  const char *text = r->text != nullptr ? r->text[0] : nullptr;
  if (put_prepare(r, text, state, &conn->stream) != 0) {
    esql_drop_statement(r);
    return esql_sqlcode;
  }
  if (read_now != 0) esql_read_reply(r);
  // Tested before the error code, because the branch below would drop a record that no longer
  // exists. An error is set if none stands, so the caller never gets success here.
  if (esql_connection_ended() != 0) {
    // The record went with the connection.
    if (esql_sqlcode >= 0) esql_set_error(ESQL_NO_RECORD);
    return esql_sqlcode;
  }
  if (esql_sqlcode < 0) {
    esql_drop_statement(r);
    return esql_sqlcode;
  }
  // Reached with a positive code too, so a warning still leaves the statement prepared.
  r->flags |= STMT_PREPARED | STMT_FOR_PREPARED;
  return 0;
}

EsqlStatement *esql_prepare(const char *name, const char *text) {
  EsqlState *state = esql_stmt_start();
  if (state == nullptr) return nullptr;
  // 1.
  char scanned[IDENTIFIER_SIZE];
  // The scanned copy serves only this check; the lookup below gets the name as the caller gave it.
  if (name == nullptr ||
      esql_scan_identifier(name, esql_current_conn()->delimident, scanned) != 0) {
    esql_set_error(ESQL_BAD_STATEMENT_NAME);
    return nullptr;
  }
  if (text == nullptr) {
    esql_set_error(ESQL_NO_TEXT);
    return nullptr;
  }
  EsqlStatement *r = esql_find_statement(name, ESQL_KIND_STATEMENT);
  if (r == nullptr) {
    if (esql_sqlcode == 0) esql_set_error(ESQL_NO_RECORD);
    return nullptr;
  }
  // 3. and 4.
  if ((r->flags & STMT_DEFERRED) != 0) {
    // A text held back by an earlier prepare was never sent, so only the local copy and its mark
    // have to go.
    esql_free_text(r);
    r->flags &= static_cast<uint16_t>(~STMT_DEFERRED);
  }
  // An id other than -1 means the server still holds the earlier statement, which must be released
  // before the record takes a new text.
  if (r->stmt_id != -1 && esql_release_statement(r) != 0) return nullptr;
  if (keep_text(r, text) != 0) return nullptr;
  // 2.
  if (esql_deferred_prepare(state)) {
    // Nothing is sent in this case. The caller gets a usable record whose type is only a guess
    // from the first word.
    r->flags |= STMT_DEFERRED;
    r->stmt_type = guess_type(text);
    return r;
  }
  // 5. and 6.
  return esql_prepare_send(r, 1) == 0 ? r : nullptr;
}

int esql_execute_immediate(const char *text) {
  EsqlState *state = esql_stmt_start();
  // Without a connection the answer is -1; otherwise it is the error that esql_stmt_start left.
  if (state == nullptr) return esql_current_connection() != nullptr ? esql_sqlcode : -1;
  if (text == nullptr) {
    esql_set_error(ESQL_NO_TEXT);
    return esql_sqlcode;
  }
  EsqlConnection *conn = esql_current_conn();
  // This record lives on the stack for one call and is never looked up by a name, so what it
  // gathers must be freed before the return.
  EsqlStatement r = {};
  r.stmt_id = -1;
  const bool deferred =
      esql_deferred_prepare(state) && (conn->version_flags & ESQL_SERVER_723) != 0;
  if (deferred) r.flags |= STMT_DEFERRED;
  // A deferred prepare is only written here and its reply left unread; otherwise the reply is read
  // before the execution begins.
  if (put_prepare(&r, text, state, &conn->stream) == 0 && !deferred) esql_read_reply(&r);
  int result = esql_sqlcode;
  if (result >= 0) {
    // Warnings of the prepare are cleared, so that the result tells of the execution alone.
    esql_clear_errors(state);
    result = esql_execute(&r, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 1);
  }
  // Runs after a failed prepare as well as after an execution, so the description is freed on both
  // ways out.
  esql_free_description(&r);
  return result;
}
