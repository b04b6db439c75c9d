// Databases: SQLite files in the server's directory, opened, created,
// dropped and closed by the database statements, with the warning bits
// of an opened database (transactions, an always-open transaction, the
// full server); transactions; the list of databases.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "sqlclient/tests/standin/standin_engine_impl.h"
#include "sqlclient/tests/standin/standin_stmt_types.h"

namespace {

// A database name: letters, digits and underscores; a "@server" suffix
// is dropped. Empty when not a name.
std::string plain_name(const std::string &text) {
  std::string name = text.substr(0, text.find('@'));
  if (name.empty() || name.size() > 128) return "";
  for (char c : name) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '_') return "";
  }
  return name;
}

const char *directory(const StandinEngine *e) {
  return e->options->dir != nullptr ? e->options->dir : ".";
}

// The flags of a database are kept in its user version.
int read_flags(sqlite3 *db) {
  sqlite3_stmt *stmt = nullptr;
  int flags = 0;
  if (sqlite3_prepare_v2(db, "pragma user_version", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW)
    flags = sqlite3_column_int(stmt, 0);
  sqlite3_finalize(stmt);
  return flags & (ENG_WARN_LOGGED | ENG_WARN_ANSI);
}

int run(StandinEngine *e, const char *sql) {
  if (sqlite3_exec(e->db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return 0;
  eng_sqlite_error(e, e->db);
  return -1;
}

// All but the statement running now, which its RELEASE may still name.
void forget_statements(StandinEngine *e) {
  for (auto it = e->statements.begin(); it != e->statements.end();) {
    EngineStatement *s = it->second;
    sqlite3_finalize(s->stmt);
    s->stmt = nullptr;
    if (s == e->current) {
      ++it;
      continue;
    }
    delete s;
    it = e->statements.erase(it);
  }
  e->blobs.clear();
}

// "with log", "with buffered log", "with log mode ansi".
int creation_flags(const std::string &text) {
  std::string lower = text;
  for (char &c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  int flags = 0;
  if (lower.find(" log") != std::string::npos) flags |= ENG_WARN_LOGGED;
  if (lower.find(" ansi") != std::string::npos) flags |= ENG_WARN_LOGGED | ENG_WARN_ANSI;
  return flags;
}

void drop_database(StandinEngine *e, const std::string &text) {
  std::string name = plain_name(text);
  if (name.empty()) {
    eng_error(e, ENG_EDB_NOT_FOUND, text);
    return;
  }
  if (e->db != nullptr && name == e->db_name) {
    eng_error(e, ENG_EOTHER, name);  // the open database cannot go
    return;
  }
  std::string file = standin_database_file(directory(e), name.c_str(), e->options->local);
  if (unlink(file.c_str()) != 0) {
    eng_error(e, ENG_EDB_NOT_FOUND, name);
    return;
  }
  if (e->options->local) rmdir(file.substr(0, file.rfind('/')).c_str());
  eng_done(e, 0, 0, 0);
}

}  // namespace

std::string standin_database_file(const char *dir, const char *name, bool local) {
  std::string base = std::string(dir) + "/" + name;
  return local ? base + ".dbs/data.db" : base + ".db";
}

void eng_open_database(StandinEngine *e, const std::string &text, bool create, int flags) {
  if (e->charset_failed) {
    // The client's texts could not be kept as the files keep them.
    eng_error(e, ENG_ECONVERSION, "");
    return;
  }
  std::string name = plain_name(text);
  if (name.empty()) {
    eng_error(e, ENG_EDB_NOT_FOUND, text.substr(0, 18));
    return;
  }
  std::string file = standin_database_file(directory(e), name.c_str(), e->options->local);
  struct stat st;
  bool exists = stat(file.c_str(), &st) == 0;
  if (create && exists) {
    eng_error(e, ENG_EDB_EXISTS, name);
    return;
  }
  if (!create && !exists) {
    eng_error(e, ENG_EDB_NOT_FOUND, name);
    return;
  }
  eng_close_database(e);
  if (create && e->options->local) mkdir(file.substr(0, file.rfind('/')).c_str(), 0700);
  int mode = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
  if (sqlite3_open_v2(file.c_str(), &e->db, mode, nullptr) != SQLITE_OK) {
    eng_error(e, ENG_EDB_NOT_FOUND, name);
    sqlite3_close(e->db);
    e->db = nullptr;
    return;
  }
  sqlite3_busy_timeout(e->db, 10000);
  if (create) {
    std::string pragma = "pragma user_version = " + std::to_string(flags);
    sqlite3_exec(e->db, pragma.c_str(), nullptr, nullptr, nullptr);
  }
  e->db_name = name;
  e->db_flags = read_flags(e->db);
  if (eng_create_catalog(e) != 0) {
    eng_close_database(e);
    return;
  }
  int warnings = e->db_flags | (e->options->basic ? 0 : ENG_WARN_FULL);
  eng_done(e, warnings, 0, 0);
}

void eng_close_database(StandinEngine *e) {
  forget_statements(e);
  if (e->db != nullptr) {
    if (e->in_txn) sqlite3_exec(e->db, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(e->db);
  }
  e->db = nullptr;
  e->in_txn = false;
  e->db_name.clear();
  e->db_flags = 0;
}

void eng_database_statement(StandinEngine *e, int type, const std::string &text) {
  switch (type) {
    case STMT_DATABASE: {
      std::string name;
      if (int code = eng_database_name(text, 1, &name); code != 0)
        eng_error(e, code, name);
      else
        eng_open_database(e, name, false, 0);
      return;
    }
    case STMT_START_DATABASE:
      eng_open_database(e, eng_word(text, 2), false, 0);
      return;
    case STMT_CREATE_DATABASE:
      eng_open_database(e, eng_word(text, 2), true, creation_flags(text));
      return;
    case STMT_DROP_DATABASE:
      drop_database(e, eng_word(text, 2));
      return;
    case STMT_CLOSE_DATABASE:
      if (eng_refuse_in_transaction(e) != 0) return;
      eng_close_database(e);
      eng_done(e, 0, 0, 0);
      return;
    case STMT_BEGIN_WORK:
    case STMT_COMMIT_WORK:
    case STMT_ROLLBACK_WORK:
      eng_transaction(e, type);
      return;
    default:  // settings the engine has no use for
      eng_done(e, 0, 0, 0);
      return;
  }
}

void eng_transaction(StandinEngine *e, int type) {
  if (e->db == nullptr) {
    eng_error(e, ENG_ENO_DATABASE, "");
    return;
  }
  if ((e->db_flags & ENG_WARN_LOGGED) == 0) {
    eng_error(e, ENG_ENO_TRANSACTIONS, "");
    return;
  }
  if (type == STMT_BEGIN_WORK) {
    if (e->in_txn) {
      eng_error(e, ENG_EIN_TRANSACTION, "");
      return;
    }
    if (run(e, "begin") != 0) return;
    e->in_txn = true;
  } else if (e->in_txn) {
    eng_close_unheld(e);
    if (run(e, type == STMT_COMMIT_WORK ? "commit" : "rollback") != 0) return;
    e->in_txn = false;
  }
  eng_done(e, 0, 0, 0);
}

int eng_refuse_in_transaction(StandinEngine *e) {
  // The implicit transaction of an always-open-transaction database ends
  // with it.
  if (!e->in_txn || (e->db_flags & ENG_WARN_ANSI) != 0) return 0;
  eng_error(e, ENG_ETXN_OPEN, "");
  return -1;
}

int eng_ensure_transaction(StandinEngine *e) {
  if ((e->db_flags & ENG_WARN_ANSI) == 0 || e->in_txn) return 0;
  if (run(e, "begin") != 0) return -1;
  e->in_txn = true;
  return 0;
}

void eng_list_databases(StandinEngine *e) {
  std::vector<std::string> names;
  const char *suffix = e->options->local ? ".dbs" : ".db";
  size_t n = std::strlen(suffix);
  if (DIR *dir = opendir(directory(e))) {
    while (const dirent *entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name.size() > n && name.compare(name.size() - n, n, suffix) == 0)
        names.push_back(name.substr(0, name.size() - n));
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  eng_put_u16(e, ENG_DATABASE_LIST);
  if (e->options->hostile == STANDIN_HOSTILE_LIST) eng_put_u16(e, 0xFFFF);
  for (const std::string &name : names) {
    eng_put_u16(e, static_cast<int>(name.size()));
    eng_put_padded(e, name.data(), static_cast<int>(name.size()));
  }
  eng_put_u16(e, 0);
}
