// The engine's records: statements with their columns, bound values and
// cursor, and the session's database.
#ifndef VORLA_SQLCLIENT_TESTS_STANDIN_STANDIN_ENGINE_IMPL_H
#define VORLA_SQLCLIENT_TESTS_STANDIN_STANDIN_ENGINE_IMPL_H

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sqlclient/tests/standin/standin_engine.h"
#include "sqlclient/values/sqlval_datetime.h"
#include "sqlclient/values/sqlval_decimal.h"

struct CodesetConversion;

enum {
  ENG_EOT = 12,
  ENG_ERROR = 13,
  ENG_TUPLE = 14,
  ENG_DONE = 15,
  ENG_DESCRIPTION = 8,
  ENG_CLOSE = 10,
  ENG_ROWS_ERROR = 18,
  ENG_ROW_POSITION = 25,
  ENG_DATABASE_LIST = 26,
  ENG_CHUNK = 39,
  ENG_BLOB_SIZE = 56,
  // Warning bits of DONE: sqlwarn1 transactions, sqlwarn2 an always-open
  // transaction, sqlwarn3 the full server.
  ENG_WARN_LOGGED = 0x01,
  ENG_WARN_ANSI = 0x02,
  ENG_WARN_FULL = 0x04,
};

// Error numbers the engine answers with.
enum {
  ENG_ESYNTAX = -201,
  ENG_ENO_TABLE = -206,
  ENG_ENO_COLUMN = -217,
  ENG_EDUPLICATE = -239,
  ENG_EOTHER = -244,
  ENG_ENO_TRANSACTIONS = -256,
  ENG_EIN_TRANSACTION = -535,
  ENG_ETXN_OPEN = -377,
  ENG_EDB_NOT_FOUND = -329,
  ENG_EDB_EXISTS = -330,
  ENG_ENO_DATABASE = -349,
  ENG_ENOT_NULL = -391,
  ENG_ENO_STATEMENT = -410,
  ENG_ECURSOR_NOT_OPEN = -400,
  ENG_ETYPE = -1260,
  ENG_EPROCEDURE = -674,
  ENG_EGATEWAY = -29054,
  ENG_ECONVERSION = -23104,
};

// A column of a description: its type word (0x0100 NOT NULL) and length
// word, its offset in the row and its name.
struct EngineColumn {
  int type_word;
  int length;
  int offset;
  int size;
  std::string name;
};

// A value of SQLI_BIND, kept until the statement runs.
struct EngineValue {
  int type;
  bool null;
  int64_t integer;
  double real;
  std::string text;  // text, decimal text, datetime text, large-object bytes
};

struct EngineStatement {
  int id;
  int type;
  std::string text;  // as SQLite runs it
  sqlite3_stmt *stmt;
  std::vector<EngineColumn> columns;
  int row_size;
  std::vector<EngineValue> values;
  std::string cursor_name;
  bool scroll, hold, autofree, optimized;
  bool open;
  bool row_ready;  // stepped: the row waits for the next fetch
  bool done;
  std::vector<std::vector<uint8_t>> rows;          // a scroll cursor's result
  int64_t current;                                 // a scroll cursor's last row sent
  int64_t window_first;                            // and the first of its last batch
  int64_t fetched;                                 // rows sent since OPEN
  std::vector<std::vector<EngineValue>> put_rows;  // PUT rows awaiting their large objects
  std::vector<std::string> names;                  // the names of message 32
};

struct StandinEngine {
  const StandinEngineOptions *options;
  // Between the wire's code set and the files' UTF-8; null when they agree.
  CodesetConversion *to_file;
  CodesetConversion *to_wire;
  bool charset_failed;  // the conversions could not be opened: no database opens
  sqlite3 *db;
  std::string db_name;
  int db_flags;  // ENG_WARN_LOGGED, ENG_WARN_ANSI
  bool in_txn;
  bool failed;         // the batch has answered an error
  int64_t rows_error;  // rows inserted before an error of PUT rows; -1 otherwise
  std::map<int, EngineStatement *> statements;
  int next_id;
  EngineStatement *current;
  std::vector<std::string> blobs;     // large objects of the rows last sent
  std::vector<std::string> incoming;  // large objects of SQLI_BLOB_VALUES
  std::string user;
  std::vector<uint8_t> *reply;
  StandinWire *wire;
};

// Reading the request (0 or -1) and writing the reply.
int eng_get_u16(StandinEngine *e, int *v);
int eng_get_u32(StandinEngine *e, int64_t *v);
int eng_get_bytes(StandinEngine *e, void *out, int n);
int eng_get_string(StandinEngine *e, std::string *out);
int eng_skip_pad(StandinEngine *e, int n);  // the pad after an odd count
void eng_put_u16(StandinEngine *e, int v);
void eng_put_u32(StandinEngine *e, int64_t v);
void eng_put_bytes(StandinEngine *e, const void *data, int n);
void eng_put_padded(StandinEngine *e, const void *data, int n);
// SQLI_ERROR once per batch; later requests of the batch are read only.
void eng_error(StandinEngine *e, int code, const std::string &text);
void eng_done(StandinEngine *e, int warnings, int64_t rows, int64_t serial);
// The error of a failed SQLite call.
void eng_sqlite_error(StandinEngine *e, sqlite3 *db);

// Texts between the wire's code set (that of the database locale the
// client named, "" for the default) and the files' UTF-8: the
// conversions opened (0, or -1 when they cannot be) and closed, and a
// text converted either way.
int eng_open_charset(StandinEngine *e, const std::string &locale);
void eng_close_charset(StandinEngine *e);
std::string eng_from_wire(const StandinEngine *e, const std::string &text);
std::string eng_to_wire(const StandinEngine *e, const char *text, size_t size);

// CHAR, TEXT, VARCHAR, NCHAR and NVARCHAR: the types whose values are
// texts of the database locale.
inline bool eng_is_text(int type) {
  return type == 0 || type == 12 || type == 13 || type == 15 || type == 16;
}

// Declared types: the type word and length of a declaration such as
// "decimal(8,2)" or "datetime year to fraction(3)"; -1 when unknown.
int eng_parse_type(const char *declared, int *type_word, int *length);
// Bytes of the stored form of a column.
int eng_stored_size(int type, int length);

// Statement text: its type, and the text SQLite runs.
int eng_statement_type(const std::string &text);
std::string eng_sqlite_text(const std::string &text);
// The word after the first `skip` words, lower-cased; empty when none.
std::string eng_word(const std::string &text, int skip);

// Values: one bound value from the request; binding them; a column of
// the current row into its stored form.
int eng_read_value(StandinEngine *e, EngineValue *v);
int eng_bind_values(StandinEngine *e, EngineStatement *s);
void eng_stored_value(StandinEngine *e, sqlite3_stmt *stmt, int i, const EngineColumn &c,
                      uint8_t *out);
// A datetime column's stored text as a value of the column's qualifier,
// extended from the texts other writers leave: 0, or -1.
int eng_datetime_from_text(const char *text, SqlQualifier column, SqlDateTime *value);
// A column of a row image the client built into a value.
void eng_value_from_stored(const uint8_t *in, const EngineColumn &c, EngineValue *v);
std::string eng_decimal_text(const SqlDecimal *d);
std::string eng_day_text(int32_t day);
// A DECIMAL, MONEY, DATETIME or INTERVAL of the qualifier into its text.
void eng_decimal_value(const SqlDecimal *d, int qualifier, EngineValue *v);

// Statements and cursors.
int eng_describe(StandinEngine *e, EngineStatement *s);
// The result columns of a prepared statement, with offsets and row size.
void eng_columns_of(StandinEngine *e, EngineStatement *s);
// The statement reset and its values bound: 0 or -1 after the error.
int eng_ready(StandinEngine *e, EngineStatement *s);
// An INSERT's '?' markers described as the columns they fill.
void eng_describe_insert(StandinEngine *e, EngineStatement *s);
// An insert cursor's OPEN; its rows (SQLI_PUT_ROWS, read here) and the
// large objects that follow them.
void eng_open_insert(StandinEngine *e, EngineStatement *s);
int eng_put_rows(StandinEngine *e);
void eng_put_blobs(StandinEngine *e, EngineStatement *s, std::vector<std::string> *blobs);
// A sequential FETCH of a scroll cursor: the rows after the current one.
void eng_fetch_kept(StandinEngine *e, EngineStatement *s, int size);
void eng_execute(StandinEngine *e, EngineStatement *s);
void eng_select_into(StandinEngine *e, EngineStatement *s);
void eng_open(StandinEngine *e, EngineStatement *s, bool optimized);
void eng_fetch(StandinEngine *e, EngineStatement *s, int size);
void eng_scroll_fetch(StandinEngine *e, EngineStatement *s, int direction, int64_t position,
                      int size);
void eng_close(StandinEngine *e, EngineStatement *s);
// The end of a transaction closes the cursors opened without hold.
void eng_close_unheld(StandinEngine *e);
void eng_release(StandinEngine *e, EngineStatement *s);

// Databases and transactions.
void eng_database_statement(StandinEngine *e, int type, const std::string &text);
void eng_open_database(StandinEngine *e, const std::string &name, bool create, int flags);
// The name after the first `skip` words of a database statement: 0, or
// the error of a name in a form the server does not take or on a server
// it cannot reach (that server's name then in *name).
int eng_database_name(const std::string &text, int skip, std::string *name);
void eng_close_database(StandinEngine *e);
void eng_list_databases(StandinEngine *e);
void eng_transaction(StandinEngine *e, int type);
// A database cannot close while a transaction begun by BEGIN WORK is
// open: -1 after the error, else 0.
int eng_refuse_in_transaction(StandinEngine *e);
// Before a statement of an always-open-transaction database: its BEGIN.
int eng_ensure_transaction(StandinEngine *e);
// The catalog views of a database just opened.
int eng_create_catalog(StandinEngine *e);
// A synonym is a view marked as one: "create synonym name for table"
// becomes its view (other texts are kept); standin_tabtype(type, sql)
// gives the catalog's type letter of a schema entry.
std::string eng_synonym_view(const std::string &text);
void eng_register_synonyms(sqlite3 *db);
// The text without the escape clauses that follow an equality with a
// literal.
std::string eng_equal_escape(const std::string &text);
// standin_nrows(name, type): the rows of a table, 0 for other entries.
void eng_register_row_counts(sqlite3 *db);

// SERIAL columns: the trigger made with a table (0 or -1 after the
// error), the number an INSERT's row took (0 without such a column).
int eng_serial_trigger(StandinEngine *e, const std::string &create_text);
int64_t eng_serial_value(StandinEngine *e, const std::string &insert_text);

// Large objects: a chunk sequence in, the value asked for out.
int eng_read_chunks(StandinEngine *e, std::string *value);
void eng_send_blob(StandinEngine *e, const uint8_t *descriptor);

#endif
