// The ESQL call module's statements and session requests: each looks its
// record up by name, calls the client once and answers sqlcode.
#include "db/native_esql.h"

#include <signal.h>

#include <cstring>

#include "foundation/format_text.h"
#include "sqlclient/esql/esql_exec.h"
#include "sqlclient/esql/esql_session.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_stmt.h"

namespace {

// A statement text the module keeps, with the client's cache word.
struct FixedStatement {
  EsqlFixedCache cache;
  const char *pieces[2];
};

FixedStatement explain_on = {{}, {" set explain on", nullptr}};
FixedStatement explain_off = {{}, {" set explain off", nullptr}};
FixedStatement isolation[4] = {
    {{}, {" set isolation to dirty read", nullptr}},
    {{}, {" set isolation to committed read", nullptr}},
    {{}, {" set isolation to cursor stability", nullptr}},
    {{}, {" set isolation to repeatable read", nullptr}},
};

int run_fixed(FixedStatement *s) {
  esql_run_fixed_statement(&s->cache, s->pieces, 0, nullptr, nullptr);
  return sqlca.sqlcode;
}

// A name that could end the quoted name early, or carries a control
// character, is never put into the statement.
bool usable_database_name(const char *name) {
  for (const unsigned char *c = reinterpret_cast<const unsigned char *>(name); *c != '\0'; ++c)
    if (*c == '"' || *c < 0x20 || *c == 0x7f) return false;
  return true;
}

int refuse(int code) {
  esql_clear_errors(esql_current_connection());
  esql_set_error(code);
  return -1;
}

}  // namespace

int nesql_open_database(const char *name, int16_t exclusive) {
  if (name == nullptr || !usable_database_name(name)) return refuse(NESQL_BAD_NAME);
  // One byte more than the longest text, so that a full buffer is told
  // from a cut text.
  char text[NESQL_TEXT_SIZE + 1];
  int n = format_text(text, sizeof text, "database \"%s\"%s", name, exclusive ? " exclusive" : "");
  if (n >= NESQL_TEXT_SIZE) return refuse(NESQL_TEXT_TOO_LONG);
  esql_execute_immediate(text);
  return sqlca.sqlcode;
}

int nesql_close_database() {
  esql_close_database();
  return sqlca.sqlcode;
}

int nesql_begin_work() {
  esql_begin_work();
  return sqlca.sqlcode;
}

int nesql_commit_work() {
  esql_commit_work();
  return sqlca.sqlcode;
}

int nesql_rollback_work() {
  esql_rollback_work();
  return sqlca.sqlcode;
}

int nesql_execute_immediate(const char *text) {
  esql_execute_immediate(text);
  return sqlca.sqlcode;
}

int nesql_end_connection() {
  struct sigaction deflt = {}, previous = {};
  deflt.sa_handler = SIG_DFL;
  sigemptyset(&deflt.sa_mask);
  int saved = sigaction(SIGCHLD, &deflt, &previous);
  int result = esql_exit();
  if (saved == 0) sigaction(SIGCHLD, &previous, nullptr);
  return result;
}

int nesql_set_explain(int on) { return run_fixed(on ? &explain_on : &explain_off); }

int nesql_set_isolation(int level) {
  if (level < 1 || level > 4) return sqlca.sqlcode;
  return run_fixed(&isolation[level - 1]);
}

int nesql_prepare(const char *statement, const char *text) {
  esql_prepare(statement, text);
  return sqlca.sqlcode;
}

int nesql_execute(const char *statement) {
  esql_execute(esql_find_statement(statement, ESQL_KIND_LITERAL + ESQL_KIND_STATEMENT), nullptr,
               nullptr, nullptr, 0, nullptr, nullptr, 0);
  return sqlca.sqlcode;
}

int nesql_execute_using(const char *statement, SqlDescriptorArea *in) {
  esql_execute(esql_find_statement(statement, ESQL_KIND_LITERAL + ESQL_KIND_STATEMENT), in, nullptr,
               nullptr, 0, nullptr, nullptr, 0);
  return sqlca.sqlcode;
}

Sqlca *nesql_sqlca() { return &sqlca; }
