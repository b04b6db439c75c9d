// The databases of every server on the database path, and of one server:
// each server's names sorted in the client's collation, the servers that
// could not answer named in sqlerrm.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/oslib_string.h"
#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_connlist.h"
#include "sqlclient/esql/esql_names.h"
#include "sqlclient/esql/esql_session.h"
#include "sqlclient/esql/esql_state.h"

namespace {

// FAILED_MAX counts characters without the NUL, so the buffer for the failed names is one byte
// larger.
enum { SERVER_MAX = 18, FAILED_MAX = 71, SERVERS_MAX = 64 };

int compare(const void *a, const void *b) {
  return esql_compare_names(static_cast<const char *const *>(a),
                            static_cast<const char *const *>(b));
}

// The servers of the path list "//a/dir://b", each once, in order.
struct ServerNames {
  // The names stay in path order here; only the pointers in `sorted` are reordered. Those pointers
  // lead into this same struct, so a copied ServerNames would still point at the old one.
  char names[SERVERS_MAX][SERVER_MAX + 1];
  const char *sorted[SERVERS_MAX];
  int count;
};

void add_server(ServerNames *s, const char *from, size_t n) {
  // An empty name, a name over 18 bytes and a new server after the 64th are left out without an
  // error.
  if (n == 0 || n > SERVER_MAX || s->count == SERVERS_MAX) return;
  // The zero fill supplies the NUL, since memcpy brings none.
  char name[SERVER_MAX + 1] = {};
  std::memcpy(name, from, n);
  for (int i = 0; i < s->count; ++i)
    if (std::strcmp(s->names[i], name) == 0) return;
  std::strcpy(s->names[s->count], name);
  s->sorted[s->count] = s->names[s->count];
  ++s->count;
}

void servers_of(const char *path, ServerNames *s) {
  for (const char *at = std::strstr(path, "//"); at != nullptr; at = std::strstr(at, "//")) {
    at += 2;
    add_server(s, at, std::strcspn(at, "/:"));
  }
  std::qsort(s->sorted, static_cast<size_t>(s->count), sizeof s->sorted[0], compare);
}

// A failed server's name joins the text while it stays within sqlerrm.
void note_failed(char *failed, const char *server) {
  // The comma is counted before a second name: "ab" followed by "cd" needs 2 + 3 = 5. A name that
  // does not fit is skipped whole, and a shorter one after it may still join.
  size_t used = std::strlen(failed), n = std::strlen(server) + (used > 0 ? 1 : 0);
  if (used + n > FAILED_MAX) return;
  if (used > 0) std::strcat(failed, ",");
  std::strcat(failed, server);
}

// One server's names: 0, or -1 when the loop must end.
int list_server(const char *server, EsqlNameList *list, int *unreachable, char *failed,
                EsqlState *state) {
  // Room for '@', 18 characters and the NUL. The same text later serves as the suffix of the
  // database names.
  char target[SERVER_MAX + 2];
  std::snprintf(target, sizeof target, "@%s", server);
  EsqlConnection *conn = conn_new(target, target, nullptr, nullptr, 0, state);
  if (conn == nullptr) return -1;
  // Kept so that the caller's connection can be made current again after the visit to this server.
  EsqlConnection *earlier = state->conn;
  int result = 0;
  if (esql_connect(conn, nullptr, 0, state) != 0) {
    // An unreachable server is only marked and the loop goes on; any other failure to connect ends
    // the whole listing.
    if (esql_sqlcode == ESQL_SERVER_UNREACHABLE)
      *unreachable = 1;
    else
      result = -1;
  } else if (conn_after_connect(conn, state) != 0) {
    conn_release(conn->stream.ctl.ascid, state);
  } else {
    esql_list_databases_on(list, target);
    if (conn->stream.ctl.ascid != nullptr) conn_release(conn->stream.ctl.ascid, state);
  }
  conn->stream.ctl.ascid = nullptr;
  esql_switch_connection(earlier, state);
  conn_free(conn);
  // The code is cleared once the server is noted, so that the next server starts without an error.
  if (result == 0 && esql_sqlcode != 0) {
    note_failed(failed, server);
    esql_sqlcode = 0;
  }
  return result;
}

}  // namespace

int esql_list_databases_on(EsqlNameList *list, const char *suffix) {
  // Only the names added by this call are sorted. Names of servers listed earlier keep their
  // places, so the list stays grouped by server.
  const int first = list->count;
  const int result = esql_database_list_reply(list, suffix);
  std::qsort(list->names + first, static_cast<size_t>(list->count - first), sizeof list->names[0],
             compare);
  return result;
}

int esql_list_databases_all(EsqlNameList *list) {
  EsqlState *state = esql_current_connection();
  if (state == nullptr || esql_client_init(state) != 0) return esql_sqlcode;
  char *path = esql_dbpath_list();
  if (path == nullptr) return esql_sqlcode;
  auto *servers = static_cast<ServerNames *>(mem_alloc_zero_quiet(sizeof(ServerNames)));
  if (servers == nullptr) {
    mem_free_and_null(&path);
    esql_set_error(-406);
    return esql_sqlcode;
  }
  servers_of(path, servers);
  mem_free_and_null(&path);
  char failed[FAILED_MAX + 1] = {};
  int unreachable = 0, i = 0;
  for (; i < servers->count; ++i)
    if (list_server(servers->sorted[i], list, &unreachable, failed, state) != 0) break;
  // A break leaves `i` below the count. With no servers both are 0, which counts as a full run
  // with an empty list.
  bool all = i == servers->count;
  mem_free_and_null(&servers);
  if (!all) return esql_sqlcode;
  // list_server cleared the code after each server, so the unreachable state is set again here.
  // Names already gathered stay in the list.
  if (unreachable) {
    sqlca.sqlcode = ESQL_SERVER_UNREACHABLE;
    esql_sqlcode = ESQL_SERVER_UNREACHABLE;
  }
  // The text is empty when every server answered, which also clears what sqlerrm held before.
  std::strcpy(sqlca.sqlerrm, failed);
  return esql_sqlcode;
}
