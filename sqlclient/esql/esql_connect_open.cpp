// The start-up of the association layer and the connect sequence: the
// database path, the connection parameters and options, the connect
// request and the server's reply to it.
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "foundation/memory.h"
#include "locale/client_convert.h"
#include "locale/frame.h"
#include "sqlclient/assoc/cm.h"
#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcns.h"
#include "sqlclient/assoc/nvcpf.h"
#include "sqlclient/assoc/oslib_env.h"
#include "sqlclient/assoc/oslib_string.h"
#include "sqlclient/assoc/oslib_wait.h"
#include "sqlclient/assoc/tp_pipe.h"
#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_names.h"
#include "sqlclient/esql/esql_reply.h"
#include "sqlclient/esql/esql_server.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_translate.h"
#include "sqlclient/esql/sqli_trace.h"
#include "sqlclient/values/sqlval_locale.h"
#include "sqlclient/values/sqlval_numeric.h"

namespace {

enum {
  ENOMEM = -406,
  NAME_GIVEN = 3,
  NAME_DEFAULT = 7,
  SERVER_MAX = 18,
  DATABASE_MAX = 128,
  INIT_OPTIONS = 0x11,
};

// Set only after a successful NVC_INIT, so a failed start is tried again by the next statement.
int client_started = 0;

// Owns the strings and the environment lists of one connect. The request's options and environment
// point into it, so it must outlive nvc_request.
struct ConnectParts {
  char *name;      // the target in the server's code set
  char *database;  // the database part, likewise
  char *dbpath;
  char server[SERVER_MAX + 1];
  ConnectEnv env;
};

// Also called when only some members are filled, which works because esql_connect starts from a
// zeroed struct.
void free_parts(ConnectParts *p) {
  mem_free_and_null(&p->name);
  mem_free_and_null(&p->database);
  mem_free_and_null(&p->dbpath);
  cli_free_string_list(&p->env);
}

// A copy of `text` in the server's code set (a plain copy without a
// conversion or with DBAPICODE): 0, or -1.
int server_text(const char *text, char **out) {
  CodesetConversion *cv = translate_active() ? nullptr : sqlval_conversion(SQLVAL_CLIENT_TO_DB);
  if (cv == nullptr) {
    *out = cli_text_copy(text);
    return *out != nullptr ? 0 : -1;
  }
  // The converted block belongs to the gl allocator, so it is copied and released with gl_free.
  // Callers can then free every result of this function the same way.
  char *block = nullptr;
  if (gl_convert_alloc(cv, text, nullptr, &block) < 0) return -1;
  *out = cli_text_copy(block);
  gl_free(block);
  return *out != nullptr ? 0 : -1;
}

int fail(int code) {
  esql_set_error(code);
  return -1;
}

void fail_nvc(const NvcControl *ctl) { sqli_report_failure(ctl); }

// 2.
int build_dbpath(ConnectParts *p) {
  // No status is set here: esql_dbpath_list has already recorded the failure when it returns null.
  p->dbpath = esql_dbpath_list();
  return p->dbpath != nullptr ? 0 : -1;
}

// The target's parts: 0, or -1 with -1804 (or -406).
int split_target(const char *target, ConnectParts *p, int *flags) {
  char database[DATABASE_MAX + 1] = {};
  int is_path = 0, double_slash = 0;
  *flags = 3;
  // No target means the default server: the name and database stay null, the server empty and the
  // flags 3.
  if (target == nullptr) return 0;
  if (esql_split_dbname(target, p->server, sizeof p->server, database, sizeof database, &is_path,
                        &double_slash) != 0 ||
      double_slash)
    return fail(ESQL_BAD_TARGET);
  if (server_text(target, &p->name) != 0) return fail(ESQL_BAD_TARGET);
  // A slash in the database part, as in "dir/stock", turns the flags from 3 to 2. The test uses
  // the client's text, before conversion.
  if (std::strchr(database, '/') != nullptr) *flags = 2;
  if (database[0] != '\0' && server_text(database, &p->database) != 0) return fail(ENOMEM);
  return 0;
}

// At least one try is made: unset, "0", "-4" and text without a leading number all give 1, while
// "5" gives 5.
int retries_setting() {
  const char *text = cli_getenv("TALMORANCONRETRY");
  int n = text != nullptr ? std::atoi(text) : 1;
  return n < 1 ? 1 : n;
}

// 6. A connection the server does not answer within this is given up,
// unless TALMORANCONTIME says otherwise: the connection manager's own
// budget.
constexpr int CONNECT_WAIT_SECONDS = CM_DEFAULT_BUDGET_MS / 1000;

}  // namespace

// Asks the association layer to resolve the default name and renders the entries as text, which
// the caller owns. Null means failure, with the status set.
char *esql_dbpath_list() {
  NvcControl ctl = {};
  ctl.flags = 1;
  ctl.timeout = -1;
  NvcRequest req = {};
  req.type = NVC_RESOLVE;
  req.args.resolve.name_kind = NS_NAME_DEFAULT;
  if (nvc_request(&ctl, &req) != 0) {
    fail_nvc(&ctl);
    return nullptr;
  }
  ServerEntryList *list = req.args.resolve.entries;
  // An empty result becomes an empty string, because null is kept for errors.
  char *text = list != nullptr ? esql_dbpath_text(list) : cli_text_copy("");
  // The list is needed until the text has been made, and is freed even when making it failed.
  ns_free_list(list);
  if (text == nullptr) fail(ENOMEM);
  return text;
}

int esql_client_init(EsqlState *state) {
  // Started once; again only after the layer was shut down.
  if (client_started && nvc_global_state() != nullptr) return 0;
  NvcControl ctl = {};
  ctl.flags = 1;
  ctl.timeout = -1;
  // The request holds a pointer to this local, so it has to stay in scope until nvc_request
  // returns.
  NetNames names = {};
  names.version = -1;
  names.extra = -1;
  NvcRequest req = {};
  req.type = NVC_INIT;
  NvcInitArgs &a = req.args.init;
  // The fixed bits are added to the options but not to the mode: with assoc_options 4, options is
  // 0x15 and mode stays 4.
  a.options = state->assoc_options | INIT_OPTIONS;
  a.mode = state->assoc_options;
  a.default_word = 10;
  a.settings[0] = 0;
  a.settings[1] = 100;
  a.protocol_count = 1;
  a.protocols = &names;
  if (nvc_request(&ctl, &req) != 0) {
    fail_nvc(&ctl);
    return -1;
  }
  sqli_trace_init();
  client_started = 1;
  return 0;
}

// The value 4 reaches the layer only through esql_client_init, which reads it when it really
// starts the layer. A call made after that start has no effect on the running layer.
int esql_set_client_options(int, int, int sigchld_mode, EsqlState *state) {
  state->assoc_options = 4;
  if (sigchld_mode != 0) return cli_sigchld_mode(sigchld_mode);
  return 0;
}

// Used for accepted and refused connects alike. A missing reply or one of another subkind is a
// protocol error; otherwise code 0 applies the server's warnings, and any other code, positive
// ones included, becomes the status together with its isam code.
int esql_check_connect_reply(const ConnectReply *reply, EsqlState *state) {
  if (reply == nullptr || reply->subkind != 2) {
    esql_protocol_error();
    return -1;
  }
  if (reply->sqlcode == 0) {
    diag_record_status(state);
    esql_apply_warnings(reply->warnings);
    return 0;
  }
  esql_set_error_text(reply->sqlcode, reply->isam, nullptr);
  return -1;
}

int esql_connect(EsqlConnection *conn, const ConnectOptions *redirect, int implicit,
                 EsqlState *state) {
  // 1.
  sqlval_numeric_symbols_load();
  // Checked before anything is allocated, so this return has nothing to free.
  if (int code = sqlval_locale_not_ready(); code != 0) return fail(code);
  // 2. and 3.
  ConnectParts parts = {};
  // Must come before split_target, whose server_text asks translate_active whether to convert.
  translate_select(cli_getenv("DBAPICODE") != nullptr);
  int flags = 3;
  if (build_dbpath(&parts) != 0 || split_target(conn->target, &parts, &flags) != 0) {
    free_parts(&parts);
    return -1;
  }
  // 4.
  if (cli_env_table_init(&parts.env, parts.dbpath) != 0) {
    free_parts(&parts);
    return fail(ENOMEM);
  }
  ConnectParams params = {};
  std::strcpy(params.service, "dazizar");
  char version[] = "7.24.UC5  ", family[] = "sqli";
  params.version = version;
  params.family = family;
  params.identity = conn->user != nullptr ? 1 : 0;
  params.user = conn->user;
  params.password = conn->password;
  params.names.version = -1;
  params.names.extra = -1;
  // Borrows the arrays of parts.env instead of copying them.
  PfEnv env = {parts.env.count, const_cast<char **>(parts.env.names), parts.env.values};
  // 5.
  ConnectOptions options = {};
  if (redirect != nullptr) {
    // A redirect brings complete options, so the mode, server and database derived from the target
    // are not used.
    options = *redirect;
    if (options.mode != 1) esql_clear_errors(state);
  } else {
    // An explicit CONNECT takes any mode; only an implicit one distinguishes whether a database is
    // known.
    options.mode = !implicit                   ? PF_MODE_ANY
                   : parts.database != nullptr ? PF_MODE_DATABASE
                                               : PF_MODE_NO_DATABASE;
    options.flags = flags;
    // An empty server name is passed as null, meaning that none was given.
    options.server = parts.server[0] != '\0' ? parts.server : nullptr;
    options.database = parts.database;
  }
  // 6. and 7.
  NvcControl *ctl = &conn->stream.ctl;
  ctl->flags = 1;
  ctl->timeout = esql_wait_bound(CONNECT_WAIT_SECONDS);
  NvcRequest req = {};
  req.type = NVC_CONNECT;
  NvcConnectArgs &a = req.args.connect;
  a.name_kind = conn->target != nullptr ? NAME_GIVEN : NAME_DEFAULT;
  a.name = parts.name;
  a.retries = retries_setting();
  a.in_progress = &conn->connecting;
  a.params = &params;
  a.env = &env;
  a.connect_options = &options;
  // Every wait of the connect (name lookups, the transport's connect, the
  // pauses, the server's reply) ends within the budget.
  cli_wait_clear_stop();
  // The previous deadline is kept and put back right after the request, so a connect made inside a
  // longer operation does not replace that operation's limit.
  const std::time_t outer = cli_set_wait_deadline(cli_deadline_after(ctl->timeout));
  int result = nvc_request(ctl, &req);
  cli_set_wait_deadline(outer);
  // The connect's limit must not stay on the stream's control block, which outlives this call.
  ctl->timeout = -1;
  if (result != 0) {
    if (ctl->nvccode == NVC_REFUSED && a.reply == nullptr) {
      // Refused before any reply: the reason is the secondary code.
      esql_set_error_text(ctl->oserr != 0 ? ctl->oserr : ctl->nvccode, 0, nullptr);
      if (a.assoc != nullptr) conn_abort(a.assoc, 1, state);
    } else if (ctl->nvccode == NVC_REFUSED) {
      // Called for the error it records; its result is not needed, as the connect has failed
      // anyway.
      esql_check_connect_reply(a.reply, state);
      conn_abort(a.assoc, 1, state);
    } else {
      fail_nvc(ctl);
    }
    // Any association was aborted above, so the pointer is cleared; otherwise unplace would abort
    // it a second time.
    ctl->ascid = nullptr;
    free_parts(&parts);
    return -1;
  }
  // 8.
  free_parts(&parts);
  // Stored before the reply is checked: if the server's code is nonzero, the caller's unplace
  // finds the association here and aborts it.
  ctl->ascid = a.assoc;
  if (esql_check_connect_reply(a.reply, state) != 0) return -1;
  return 0;
}
