// Statements: the description of a prepared text from its declared column
// types, execution with the bound values, and the single-row select.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "sqlclient/tests/standin/standin_engine_impl.h"
#include "sqlclient/tests/standin/standin_stmt_types.h"

namespace {

// Statements named here never become an SQLite statement: eng_describe skips the prepare for them
// and eng_execute hands their text to eng_database_statement. A type added here must be one that
// function can carry out.
bool handled_by_engine(int type) {
  switch (type) {
    case STMT_DATABASE:
    case STMT_CREATE_DATABASE:
    case STMT_DROP_DATABASE:
    case STMT_CLOSE_DATABASE:
    case STMT_START_DATABASE:
    case STMT_BEGIN_WORK:
    case STMT_COMMIT_WORK:
    case STMT_ROLLBACK_WORK:
    case STMT_SET_ISOLATION:
    case STMT_SET_EXPLAIN:
    case STMT_SET_LOCK_MODE:
    case STMT_UPDATE_STATISTICS:
      return true;
    default:
      return false;
  }
}

// Columns without a declared type: the catalog's numbers by name, else
// what the first row holds (an integer, a float, or text).
void undeclared_types(sqlite3_stmt *stmt, std::vector<EngineColumn> *columns,
                      const std::vector<int> &undeclared) {
  struct Hint {
    const char *name;
    int type, length;
  };
  static const Hint kHints[] = {{"tabid", 2, 4},     {"colno", 2, 4}, {"coltype", 2, 4},
                                {"collength", 2, 4}, {"nrows", 2, 4}, {"rowid", 2, 4},
                                {"created", 7, 4}};
  bool stepped = false;
  for (int i : undeclared) {
    EngineColumn &c = (*columns)[static_cast<size_t>(i)];
    // Text of up to 255 bytes is the fallback. It stays when no name matches and the first row is
    // missing, NULL, text or a blob.
    c.type_word = 13;
    c.length = 255;
    const char *name = c.name.c_str();
    bool hinted = false;
    // Only the fifth character is tested, so "part1" and "part16" both match while "part" and
    // "part0" do not. Reading name[4] is in bounds because the four characters before it have
    // matched.
    if (std::strncmp(name, "part", 4) == 0 && name[4] >= '1' && name[4] <= '9') {
      c.type_word = 2;
      c.length = 4;
      hinted = true;
    }
    for (const Hint &h : kHints) {
      if (std::strcmp(name, h.name) != 0) continue;
      c.type_word = h.type;
      c.length = h.length;
      hinted = true;
    }
    if (hinted) continue;
    // Stepping runs the statement, so one that writes is left alone: describing it must not change
    // the database. One step serves all the undeclared columns. Values are not bound yet, so
    // parameters count as NULL in this trial row.
    if (!stepped && sqlite3_stmt_readonly(stmt) != 0) {
      stepped = true;
      if (sqlite3_step(stmt) != SQLITE_ROW) {
        sqlite3_reset(stmt);
        stepped = false;
        continue;
      }
    }
    if (!stepped) continue;
    int kind = sqlite3_column_type(stmt, i);
    const sqlite3_int64 n = kind == SQLITE_INTEGER ? sqlite3_column_int64(stmt, i) : 0;
    // 2147483647 still goes as a 4-byte integer; 2147483648 does not fit and takes the decimal
    // branch with 19 digits.
    if (kind == SQLITE_INTEGER && n >= INT32_MIN && n <= INT32_MAX) {
      c.type_word = 2;
      c.length = 4;
    } else if (kind == SQLITE_INTEGER) {
      // Past 4 bytes: whole, as a BIGINT column goes.
      c.type_word = 5;
      c.length = 19 << 8;
    } else if (kind == SQLITE_FLOAT) {
      c.type_word = 3;
      c.length = 8;
    }
  }
  // The trial row must not stay open, or the statement would hold its read lock and a later run
  // would start at the second row.
  if (stepped) sqlite3_reset(stmt);
}

// A column straight from a table declared NOT NULL.
bool not_null(sqlite3 *db, sqlite3_stmt *stmt, int i) {
  // SQLite gives no table or origin name for an expression, so a computed column counts as one
  // that may be NULL.
  const char *table = sqlite3_column_table_name(stmt, i);
  const char *origin = sqlite3_column_origin_name(stmt, i);
  int flag = 0;
  return table != nullptr && origin != nullptr &&
         sqlite3_table_column_metadata(db, sqlite3_column_database_name(stmt, i), table, origin,
                                       nullptr, nullptr, &flag, nullptr, nullptr) == SQLITE_OK &&
         flag != 0;
}

}  // namespace

// Fills the columns in two passes, since an offset depends on the sizes of the columns before it.
// Fields are packed without alignment: integer, char(10) and smallint get offsets 0, 4 and 14, and
// a row size of 16.
void eng_columns_of(StandinEngine *e, EngineStatement *s) {
  int count = sqlite3_column_count(s->stmt);
  std::vector<int> undeclared;
  s->columns.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    EngineColumn &c = s->columns[static_cast<size_t>(i)];
    c.name = sqlite3_column_name(s->stmt, i);
    // A type that cannot be parsed is put off to undeclared_types. The 0x100 bit marks NOT NULL
    // above the type code, so code that switches on the type must mask with 0xFF first.
    if (eng_parse_type(sqlite3_column_decltype(s->stmt, i), &c.type_word, &c.length) != 0)
      undeclared.push_back(i);
    else if (not_null(e->db, s->stmt, i))
      c.type_word |= 0x100;
  }
  // This has to run before the sizes are worked out, because it settles the type and length of the
  // columns left over.
  undeclared_types(s->stmt, &s->columns, undeclared);
  int offset = 0;
  for (EngineColumn &c : s->columns) {
    c.offset = offset;
    c.size = eng_stored_size(c.type_word, c.length);
    offset += c.size;
  }
  s->row_size = offset;
}

namespace {

// Names travel as one block of NUL-ended strings, each found by its offset. "id" and "name" give
// offsets 0 and 3 and a block of 8 bytes. Offsets count bytes after the conversion to the wire's
// character set, so the names are converted before any header is written.
void put_description(StandinEngine *e, const EngineStatement *s) {
  std::string names;
  std::vector<int> name_offsets;
  for (const EngineColumn &c : s->columns) {
    name_offsets.push_back(static_cast<int>(names.size()));
    names += eng_to_wire(e, c.name.data(), c.name.size()) + '\0';
  }
  eng_put_u16(e, ENG_DESCRIPTION);
  eng_put_u16(e, s->type);
  eng_put_u16(e, s->id);
  eng_put_u32(e, 0);
  eng_put_u16(e, s->row_size);
  eng_put_u16(e, static_cast<int>(s->columns.size()));
  eng_put_u16(e, static_cast<int>(names.size()));
  for (size_t i = 0; i < s->columns.size(); ++i) {
    const EngineColumn &c = s->columns[i];
    // In this mode the offsets point past the end on purpose: 7 bytes beyond the name block and 3
    // beyond the row.
    bool spoil = e->options->hostile == STANDIN_HOSTILE_OFFSETS;
    eng_put_u16(e, spoil ? static_cast<int>(names.size()) + 7 : name_offsets[i]);
    eng_put_u16(e, spoil ? s->row_size + 3 : c.offset);
    eng_put_u16(e, c.type_word);
    eng_put_u16(e, c.length);
  }
  eng_put_padded(e, names.data(), static_cast<int>(names.size()));
}

}  // namespace

// Makes a statement ready to run again. The reset comes before the binding because SQLite refuses
// to bind to a statement that is partly stepped. Callers stop without a done message when this
// returns nonzero.
int eng_ready(StandinEngine *e, EngineStatement *s) {
  if (s->stmt == nullptr) {
    eng_error(e, ENG_ENO_STATEMENT, "");
    return -1;
  }
  if (eng_ensure_transaction(e) != 0) return -1;
  sqlite3_reset(s->stmt);
  sqlite3_clear_bindings(s->stmt);
  return eng_bind_values(e, s);
}

int eng_describe(StandinEngine *e, EngineStatement *s) {
  if (!handled_by_engine(s->type)) {
    if (e->db == nullptr) {
      eng_error(e, ENG_ENO_DATABASE, "");
      return -1;
    }
    // The synonym rewrite comes first, so that its view text also loses the owner: "create synonym
    // s for joe.t" becomes a view selecting from joe.t, then from t.
    std::string text = eng_sqlite_text(eng_equal_escape(eng_synonym_view(s->text)));
    if (sqlite3_prepare_v2(e->db, text.c_str(), -1, &s->stmt, nullptr) != SQLITE_OK) {
      eng_sqlite_error(e, e->db);
      return -1;
    }
    eng_columns_of(e, s);
    if (s->type == STMT_INSERT) eng_describe_insert(e, s);
  }
  put_description(e, s);
  return 0;
}

// Runs a statement to its end when it has no columns; one with columns is stepped only once, which
// is why SQLITE_ROW is no error below.
void eng_execute(StandinEngine *e, EngineStatement *s) {
  if (handled_by_engine(s->type)) {
    eng_database_statement(e, s->type, s->text);
    return;
  }
  if (eng_ready(e, s) != 0) return;
  int r = sqlite3_step(s->stmt);
  while (r == SQLITE_ROW && s->columns.empty()) r = sqlite3_step(s->stmt);
  if (r != SQLITE_DONE && r != SQLITE_ROW) {
    eng_sqlite_error(e, e->db);
    sqlite3_reset(s->stmt);
    return;
  }
  sqlite3_reset(s->stmt);
  // The trigger names the new table and its columns, so it can be made only after the create
  // statement has run.
  if (s->type == STMT_CREATE_TABLE && eng_serial_trigger(e, s->text) != 0) return;
  // SQLite keeps the count of the last insert, update or delete, so for other statements it would
  // be stale and 0 is sent.
  bool changes = s->type == STMT_INSERT || s->type == STMT_UPDATE || s->type == STMT_DELETE;
  int64_t serial = s->type == STMT_INSERT ? eng_serial_value(e, s->text) : 0;
  eng_done(e, 0, changes ? sqlite3_changes(e->db) : 0, serial);
}

// Sends at most one row and does not look for a second. No row is not an error: the done message
// then carries a count of 0.
void eng_select_into(StandinEngine *e, EngineStatement *s) {
  if (eng_ready(e, s) != 0) return;
  std::vector<uint8_t> row(static_cast<size_t>(s->row_size));
  int r = sqlite3_step(s->stmt);
  if (r == SQLITE_ROW) {
    for (size_t i = 0; i < s->columns.size(); ++i)
      eng_stored_value(e, s->stmt, static_cast<int>(i), s->columns[i],
                       row.data() + s->columns[i].offset);
    eng_put_u16(e, ENG_TUPLE);
    eng_put_u16(e, 0);
    eng_put_u16(e, s->row_size);
    eng_put_padded(e, row.data(), s->row_size);
  } else if (r != SQLITE_DONE) {
    eng_sqlite_error(e, e->db);
  }
  if (!e->failed) eng_done(e, 0, r == SQLITE_ROW ? 1 : 0, 0);
  sqlite3_reset(s->stmt);
}

// The statement owns its SQLite handle, and finalizing a null handle does nothing. The map entry
// and the current pointer are cleared before the delete, so neither is left pointing at freed
// memory; the caller must not use s afterwards.
void eng_release(StandinEngine *e, EngineStatement *s) {
  sqlite3_finalize(s->stmt);
  e->statements.erase(s->id);
  if (e->current == s) e->current = nullptr;
  delete s;
}
