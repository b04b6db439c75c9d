// The statement list of the current connection.
#include "sqlclient/esql/esql_stmt.h"

#include <cstddef>
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/oslib_env.h"
#include "sqlclient/esql/esql_chars.h"
#include "sqlclient/esql/esql_conn_link.h"
#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_names.h"
#include "sqlclient/esql/esql_reply.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/sqli_codes.h"

namespace {

// The scan buffer of key_of: 18 characters and the terminating NUL.
enum { IDENTIFIER_SIZE = 19 };

// Matches by address, not by name, and searches only the current connection, so a record of
// another connection or of no list gives null.
StatementNode *node_of(const EsqlStatement *record) {
  EsqlConnection *conn = esql_current_conn();
  if (conn == nullptr) return nullptr;
  for (StatementNode *n = conn->statements; n != nullptr; n = n->next)
    if (&n->record == record) return n;
  return nullptr;
}

// With a connection its own stored setting counts, even when that is null; the environment is read
// only when there is no connection.
const char *delimident_setting() {
  EsqlConnection *conn = esql_current_conn();
  return conn != nullptr ? conn->delimident : cli_getenv("DELIMIDENT");
}

// The name as the list keeps it, in a new block; null when it does not
// scan or memory fails (-406 set).
char *key_of(const char *name, bool literal) {
  const char *delimident = delimident_setting();
  char scanned[IDENTIFIER_SIZE];
  int length = 0;
  // A literal name skips the scan and loses only its trailing blanks: "ab  " is kept with length
  // 2.
  if (literal) {
    length = static_cast<int>(std::strlen(name));
    while (length > 0 && name[length - 1] == ' ') --length;
  } else {
    if (esql_scan_identifier(name, delimident, scanned) != 0) return nullptr;
    name = scanned;
    length = static_cast<int>(std::strlen(scanned));
  }
  // The extra zeroed byte is the terminator, since the copy below brings none.
  auto *key = static_cast<char *>(mem_alloc_zero_quiet(static_cast<size_t>(length) + 1));
  if (key == nullptr) {
    esql_set_error(ESQL_NO_MEMORY);
    return nullptr;
  }
  std::memcpy(key, name, static_cast<size_t>(length));
  // Without DELIMIDENT a name is lowered, literal or not, so that "Cur1" and "CUR1" meet in the
  // same entry when esql_find_statement compares with strcmp.
  if (delimident == nullptr) esql_lower(key, key);
  return key;
}

// The node must be in this connection's list, because the walk has no test for the end. Walking
// the links rather than the nodes lets a node that is already first pass through unchanged.
void move_to_front(StatementNode *node, EsqlConnection *conn) {
  StatementNode **link = &conn->statements;
  while (*link != node) link = &(*link)->next;
  *link = node->next;
  node->next = conn->statements;
  conn->statements = node;
}

// The partner's back link is cleared only while it still points here, so a partner since linked to
// another record keeps that link.
void unlink_partner(EsqlStatement *record) {
  EsqlStatement *partner = record->partner;
  if (partner == nullptr) return;
  if (partner->partner == record) partner->partner = nullptr;
  partner->flags &= static_cast<uint16_t>(~STMT_OWNED_BY_CURSOR);
  record->partner = nullptr;
}

// The field is nulled in both cases: a shared block stays alive through the partner, but this
// record must not reach it any more.
template <typename T>
void free_unshared(T **field, T *partner_field) {
  if (*field != partner_field) mem_free_and_null(field);
  *field = nullptr;
}

// The description has to go before unlink_partner: esql_free_description reads record->partner to
// see which blocks are shared, and with the link already cut it would free blocks the partner
// still uses.
void free_owned(EsqlStatement *record) {
  esql_free_text(record);
  esql_free_description(record);
  unlink_partner(record);
  mem_free_and_null(&record->open_desc_name);
  esql_free_area_copy(record->open_vars);
  record->open_vars = nullptr;
}

}  // namespace

EsqlState *esql_stmt_start() {
  EsqlState *state = esql_current_connection();
  // The old errors are cleared before the connection is checked, so that a status set by the check
  // survives for the caller.
  if (state == nullptr || esql_clear_errors(state) != 0) return nullptr;
  sqlca.sqlerrd[2] = 0;
  return esql_ensure_connected(state) == 0 ? state : nullptr;
}

int esql_stmt_present(const EsqlStatement *record) {
  if (record != nullptr) return 1;
  esql_set_error(ESQL_NO_RECORD);
  return 0;
}

EsqlStatement *esql_find_statement(const char *name, int kind) {
  EsqlConnection *conn = esql_current_conn();
  if (name == nullptr || conn == nullptr) return nullptr;
  const bool literal = kind >= ESQL_KIND_LITERAL;
  // Kind 101, for example, becomes ESQL_KIND_STATEMENT with a literal name.
  if (literal) kind -= ESQL_KIND_LITERAL;
  char *key = key_of(name, literal);
  if (key == nullptr) return nullptr;
  for (StatementNode *n = conn->statements; n != nullptr; n = n->next) {
    // ESQL_KIND_EITHER takes the first match in list order, so of a cursor and a statement with
    // the same name the more recently used one wins.
    if ((kind == ESQL_KIND_EITHER || n->kind == kind) && std::strcmp(n->record.name, key) == 0) {
      mem_free_and_null(&key);
      // Only links change here; the record stays at its address, and pointers handed out earlier
      // remain good.
      move_to_front(n, conn);
      return &n->record;
    }
  }
  auto *node = static_cast<StatementNode *>(mem_alloc_zero_quiet(sizeof(StatementNode)));
  if (node == nullptr) {
    mem_free_and_null(&key);
    esql_set_error(ESQL_NO_MEMORY);
    return nullptr;
  }
  // A lookup for either kind that finds nothing creates a statement, not a cursor.
  node->kind = kind == ESQL_KIND_CURSOR ? ESQL_KIND_CURSOR : ESQL_KIND_STATEMENT;
  // -1 means that no server statement exists, which is what esql_release_statement tests before it
  // sends anything.
  node->record.stmt_id = -1;
  node->record.name = key;
  node->next = conn->statements;
  conn->statements = node;
  return &node->record;
}

int esql_is_cursor(const EsqlStatement *record) {
  const StatementNode *node = node_of(record);
  return node != nullptr && node->kind == ESQL_KIND_CURSOR ? 1 : 0;
}

int esql_release_statement(EsqlStatement *record) {
  int result = 0;
  // Partners carry the same statement id, copied by esql_share_description, so while a partner is
  // linked nothing is sent and the server statement stays for it.
  if (record->stmt_id != -1 && record->partner == nullptr) {
    SqliStream *s = esql_current_stream();
    if (s == nullptr || sqli_put_short(SQLI_STATEMENT_ID, s) != 0 ||
        sqli_put_short(record->stmt_id, s) != 0 || sqli_put_short(SQLI_RELEASE, s) != 0)
      return esql_sqlcode;
    esql_read_reply(record);
    // When the connection ended during the reply, the record may have been freed with its list, so
    // it is not touched again.
    if (esql_connection_ended() != 0) return esql_sqlcode;
    result = esql_sqlcode < 0 ? esql_sqlcode : 0;
  }
  // The name is the list's key and has to outlive the memset, or later lookups would compare
  // against null. A negative reply does not stop the clearing; it is only returned.
  char *name = record->name;
  free_owned(record);
  std::memset(record, 0, sizeof *record);
  record->name = name;
  record->stmt_type = -1;
  record->stmt_id = -1;
  return result;
}

void esql_free_description(EsqlStatement *record) {
  const EsqlStatement none = {};
  // The empty record stands in for a missing partner: its null pointers match no allocated block,
  // so everything held is freed.
  const EsqlStatement *p = record->partner != nullptr ? record->partner : &none;
  free_unshared(&record->columns, p->columns);
  free_unshared(&record->names, p->names);
  free_unshared(&record->names_translated, p->names_translated);
  free_unshared(&record->fetch_buf, p->fetch_buf);
  record->fetch_pos = nullptr;
  record->column_count = 0;
  record->names_size = 0;
  record->fetch_size = 0;
  record->rows_left = 0;
}

void esql_free_text(EsqlStatement *record) {
  if (record->text == nullptr) return;
  for (char **piece = record->text; *piece != nullptr; ++piece) mem_free_and_null(piece);
  mem_free_and_null(&record->text);
}

// Compares addresses without reading through `node`, so it can be asked about an entry that has
// already been freed.
int esql_statement_listed(const EsqlConnection *conn, const StatementNode *node) {
  for (const StatementNode *n = conn != nullptr ? conn->statements : nullptr; n != nullptr;
       n = n->next)
    if (n == node) return 1;
  return 0;
}

void esql_drop_statement(EsqlStatement *record) {
  free_owned(record);
  // The record lies inside its node, so the caller's pointer is dead once the node is freed.
  StatementNode *node = node_of(record);
  if (node == nullptr) return;
  EsqlConnection *conn = esql_current_conn();
  StatementNode **link = &conn->statements;
  while (*link != node) link = &(*link)->next;
  *link = node->next;
  mem_free_and_null(&node->record.name);
  mem_free_and_null(&node);
}

void esql_drop_statements(EsqlConnection *conn) {
  if (conn == nullptr) return;
  // A linked pair shares its description: the first of the two to go
  // leaves it to the other.
  while (conn->statements != nullptr) {
    StatementNode *node = conn->statements;
    // The entry leaves the list before its blocks are freed, so the list never leads to a
    // half-freed record.
    conn->statements = node->next;
    free_owned(&node->record);
    mem_free_and_null(&node->record.name);
    mem_free_and_null(&node);
  }
}

void esql_share_description(EsqlStatement *from, EsqlStatement *to) {
  EsqlStatement *partner = to->partner;
  // `from` poses as the partner during the free, so that blocks `to` already shares with it
  // survive a repeated call. The real link is then restored; linking the two is left to the
  // caller.
  to->partner = from;
  esql_free_description(to);
  to->partner = partner;
  to->stmt_type = from->stmt_type;
  to->stmt_id = from->stmt_id;
  to->row_size = from->row_size;
  to->column_count = from->column_count;
  // Pointers are copied, not contents. Only the partner link tells free_unshared that a block has
  // a second holder.
  to->columns = from->columns;
  to->names = from->names;
  to->names_size = from->names_size;
  to->names_translated = from->names_translated;
  to->fetch_size = from->fetch_size;
  to->rows_left = from->rows_left;
  to->fetch_buf = from->fetch_buf;
  to->fetch_pos = from->fetch_pos;
}
