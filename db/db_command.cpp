// The database statement: decoding the sub-command, running it through
// the entry layer and reporting its status.
#include "db/db_command.h"

#include <cstring>

#include "db/db_backend.h"
#include "db/db_command_impl.h"
#include "db/db_functions.h"
#include "db/db_hooks.h"
#include "foundation/errors.h"
#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "foundation/pstring.h"
#include "script/args.h"

namespace {

// One element for the length in front, PSTR_MAX_LEN for the text and one for the closing zero. The
// same size therefore serves both the length-prefixed and the C form of an argument text.
constexpr size_t kTextSize = PSTR_MAX_LEN + 2;
constexpr uint16_t kInfoCursorNameLength = 31;

using SubCommand = int16_t (*)(const uint8_t **p, DbStmtHandle **used);

// A list argument's texts joined by blanks; null when memory fails. No
// blank follows the last: a connection string's last value (a data
// source's name, a password) must reach the driver as it was written.
char *read_joined(const uint8_t **p) {
  char *text = nullptr;
  long length = 0;
  if (!arg_join_texts(p, &text, &length, 1)) return nullptr;
  // The joined length counts the blank after the last text, so that blank becomes the terminator.
  // With length 0 the index would be -1, in front of the buffer, hence the test.
  if (length > 0) text[length - 1] = '\0';
  return text;
}

// The parameters of the optional USING part.
struct Using {
  int32_t count;
  DbColumnDesc *parameters;
};

// A byte of 1 announces the values and a second byte of 1 their types. Without the part, count is
// 0 and parameters null, which still counts as success. When the types fail to parse, the values
// already read are freed here, so callers free the parameters only after a true result.
bool read_using(const uint8_t **p, Using *u) {
  *u = Using{};
  if (arg_raw_byte(p) != 1) return true;
  if (!db_parse_parameters(p, &u->count, &u->parameters)) return false;
  if (arg_raw_byte(p) != 1) return true;
  if (db_parse_parameter_types(p, u->count, u->parameters)) return true;
  db_free_parameters(u->count, u->parameters);
  return false;
}

// owner.table split at the first ".": no "." gives no owner.
void split_owner(char *text, const char **owner, const char **table) {
  // The text is cut in place and both results point into it, so the caller's buffer must outlive
  // them. "a.b.c" gives owner "a" and table "b.c", because only the first dot splits.
  char *dot = std::strchr(text, '.');
  *owner = nullptr;
  *table = text;
  if (dot == nullptr) return;
  *dot = '\0';
  *owner = text;
  *table = dot + 1;
}

// The cursor name is not empty and within the back end's longest.
int16_t check_cursor_name(const char *name) {
  int16_t longest = 0;
  int32_t kind = 0;
  const int16_t status = db_get_info(kInfoCursorNameLength, &longest, sizeof longest, &kind);
  if (status < 0) return status;
  // The limit is inclusive: with a longest of 18, a name of 18 characters passes and one of 19
  // fails. The comparison is made in 32 bits so that the length is not narrowed first.
  if (name[0] == '\0' || static_cast<int32_t>(std::strlen(name)) > longest) {
    db_set_error(nullptr, DB_ERR_CURSOR_NAME);
    return -1;
  }
  return 0;
}

// Turns an error code into the status -1, which db_command_status later reports by reading the
// text back from the same handle.
int16_t fail_code(DbStmtHandle *h, int16_t code) {
  db_set_error(h, code);
  return -1;
}

// A handle made by a sub-command is freed when the sub-command fails; its
// status then stands on the connection.
int16_t keep_or_free(DbStmtHandle *h, int16_t status, DbStmtHandle **used) {
  // A kept handle goes out through *used, where db_command_status reads its status text. After the
  // free *used must be null, or that read would go to a handle that no longer exists.
  if (status >= 0) return *used = h, status;
  db_stmt_free(h);
  *used = nullptr;
  return status;
}

// The name comes before the list of SQL texts in the arguments. If no handle can be made,
// keep_or_free is not reached and *used stays null as db_command set it; the joined text is
// released on either path.
int16_t sub_prepare(const uint8_t **p, DbStmtHandle **used) {
  char name[kTextSize];
  db_cmd_read_text(p, name);
  char *sql = read_joined(p);
  if (sql == nullptr) return DB_CMD_FAILED;
  DbStmtHandle *h = nullptr;
  int16_t status = db_stmt_new_named(&h, name);
  if (status >= 0) status = keep_or_free(h, db_stmt_prepare(h, sql), used);
  mem_free_and_null(&sql);
  return status;
}

// Shared by execute and open, which differ in how the handle is named and in which entry function
// runs.
int16_t run_with_using(const uint8_t **p, DbStmtHandle **used, int by_cursor,
                       int16_t (*run)(DbStmtHandle *, int32_t, DbColumnDesc *)) {
  DbStmtHandle *h = nullptr;
  int16_t status = db_handle_from_arg(p, &h, by_cursor);
  *used = h;
  Using u;
  // The USING part is read even when the handle was not found, and a parse failure here takes
  // precedence over the handle's status. The run itself needs both to have succeeded.
  if (!read_using(p, &u)) return DB_CMD_FAILED;
  if (status >= 0) status = run(h, u.count, u.parameters);
  db_free_parameters(u.count, u.parameters);
  return status;
}

int16_t sub_execute(const uint8_t **p, DbStmtHandle **used) {
  return run_with_using(p, used, 0, db_stmt_execute);
}

// Asks for the busy cursor again after the open: when the open outlasted
// the cursor's delay, the cursor shows for what follows.
int16_t sub_open(const uint8_t **p, DbStmtHandle **used) {
  // Nothing between this call and busy_end returns early, so the two stay paired even when the
  // open fails.
  db_hooks.busy_begin();
  const int16_t status = run_with_using(p, used, 1, db_stmt_open);
  db_hooks.busy_end();
  foundation_hooks.show_busy();
  return status;
}

// The handle is not passed to the caller, since it is gone after the free and the status must be
// read without it.
int16_t sub_free(const uint8_t **p, DbStmtHandle **) {
  DbStmtHandle *h = nullptr;
  const int16_t status = db_handle_from_arg(p, &h, 0);
  return status < 0 ? status : db_stmt_free(h);
}

int16_t sub_close(const uint8_t **p, DbStmtHandle **used) {
  DbStmtHandle *h = nullptr;
  const int16_t status = db_handle_from_arg(p, &h, 1);
  *used = h;
  return status < 0 ? status : db_stmt_close(h);
}

int16_t sub_execute_text(const uint8_t **p, DbStmtHandle **) {
  char *sql = read_joined(p);
  if (sql == nullptr) return DB_CMD_FAILED;
  Using u;
  // Stays in force when the USING part does not parse, so that path still falls through to the
  // release of the SQL text.
  int16_t status = DB_CMD_FAILED;
  if (read_using(p, &u)) {
    status = db_execute_text(sql, u.count, u.parameters);
    db_free_parameters(u.count, u.parameters);
  }
  mem_free_and_null(&sql);
  return status;
}

// The parameters and columns are bound only on a declared cursor; the first step that fails gives
// the status.
int16_t declare_and_bind(DbStmtHandle *h, const char *cursor, int16_t scroll, int16_t hold) {
  int16_t status = db_stmt_declare(h, cursor, scroll, hold);
  if (status >= 0) status = db_stmt_bind_all(h, 1);
  return status;
}

// The arguments come as scroll byte, cursor name, hold byte and statement, and all are read before
// anything is checked. The statement was prepared by an earlier command, so a failure here leaves
// its handle alive, unlike in sub_declare_text.
int16_t sub_declare(const uint8_t **p, DbStmtHandle **used) {
  const int16_t scroll = arg_raw_byte(p);
  char cursor[kTextSize];
  db_cmd_read_text(p, cursor);
  const int16_t hold = arg_raw_byte(p);
  DbStmtHandle *h = nullptr;
  int16_t status = db_handle_from_arg(p, &h, 0);
  *used = h;
  if (status >= 0) status = check_cursor_name(cursor);
  if (status < 0) return status;
  // A statement carries one cursor at a time. Declaring a second is refused, and the first stays
  // as it was.
  if (h->cursor_name != nullptr) return fail_code(h, DB_ERR_HAS_CURSOR);
  return declare_and_bind(h, cursor, scroll, hold);
}

int16_t sub_declare_text(const uint8_t **p, DbStmtHandle **used) {
  const int16_t scroll = arg_raw_byte(p);
  char cursor[kTextSize];
  db_cmd_read_text(p, cursor);
  const int16_t hold = arg_raw_byte(p);
  char *sql = read_joined(p);
  if (sql == nullptr) return DB_CMD_FAILED;
  // Checked before a handle exists, so a bad name leaves nothing to free but the SQL text.
  int16_t status = check_cursor_name(cursor);
  DbStmtHandle *h = nullptr;
  // The new statement is named after its cursor, so it can be found by that one name either way.
  if (status >= 0) status = db_stmt_new_named(&h, cursor);
  if (status >= 0) {
    status = db_stmt_prepare(h, sql);
    if (status >= 0) status = declare_and_bind(h, cursor, scroll, hold);
    // Covers a failed prepare as well as a failed declare: in both cases the handle made above is
    // freed.
    status = keep_or_free(h, status, used);
  }
  mem_free_and_null(&sql);
  return status;
}

// The catalog sub-commands: a new handle under `name` running `query`,
// declared under the same name.
struct Catalog {
  int kind;  // 0 tables, 1 columns, 2..5 sub-command 67's, 6 type information
  const char *owner;
  const char *table;
  int16_t sql_type;
};

int16_t run_catalog(DbStmtHandle *h, const Catalog &c) {
  switch (c.kind) {
    case 0:
      return db_tables(h, nullptr, nullptr);
    case 1:
      return db_columns(h, c.owner, c.table);
    case 2:
      return db_statistics(h, c.owner, c.table);
    case 3:
      return db_table_privileges(h, c.owner, c.table);
    case 4:
      return db_primary_keys(h, c.owner, c.table);
    case 5:
      return db_column_privileges(h, c.owner, c.table);
    case 6:
      return db_type_info(h, c.sql_type);
    default:
      return 0;  // no query: the handle is still declared
  }
}

int16_t catalog(const char *name, const Catalog &c, DbStmtHandle **used) {
  DbStmtHandle *h = nullptr;
  int16_t status = db_stmt_new_named(&h, name);
  // No handle was made, so keep_or_free has nothing to do yet. From here on a failing query or
  // declare frees the new handle.
  if (status < 0) return status;
  status = run_catalog(h, c);
  if (status >= 0) status = declare_and_bind(h, name, 0, 0);
  return keep_or_free(h, status, used);
}

int16_t sub_tables(const uint8_t **p, DbStmtHandle **used) {
  char name[kTextSize];
  db_cmd_read_text(p, name);
  return catalog(name, Catalog{0, nullptr, nullptr, 0}, used);
}

int16_t owner_table_catalog(const uint8_t **p, DbStmtHandle **used, int kind_base) {
  char owner_table[kTextSize], name[kTextSize];
  db_cmd_read_text(p, owner_table);
  db_cmd_read_text(p, name);
  Catalog c{kind_base, nullptr, nullptr, 0};
  // Only sub-command 67 carries a kind byte; for columns the base is already the final kind.
  if (kind_base != 1) {
    const uint8_t kind = arg_raw_byte(p);
    // Bytes 1 to 4 become kinds 2 to 5: byte 3 gives 4, the primary keys. Any other byte gives -1,
    // which run_catalog answers without a query.
    c.kind = kind >= 1 && kind <= 4 ? kind + 1 : -1;
  }
  // Owner and table point into owner_table, which lives until catalog has returned.
  split_owner(owner_table, &c.owner, &c.table);
  return catalog(name, c, used);
}

int16_t sub_columns(const uint8_t **p, DbStmtHandle **used) {
  return owner_table_catalog(p, used, 1);
}

int16_t sub_catalog(const uint8_t **p, DbStmtHandle **used) {
  return owner_table_catalog(p, used, 2);
}

int16_t sub_type_info(const uint8_t **p, DbStmtHandle **used) {
  int32_t sql_type = 0;
  // A leading byte of 2 says that a type number follows; with any other byte the type stays 0 and
  // the name is read next.
  if (arg_raw_byte(p) == 2 && !arg_as_integer(p, &sql_type)) {
    report_error(DB_CMD_ERR_SYNTAX);
    return 0;
  }
  LenString text[kTextSize] = {0};
  if (!arg_as_string(p, text)) {
    report_error(DB_CMD_ERR_SYNTAX);
    return 0;
  }
  char name[kTextSize];
  pstr_to_c_buf(text, name);
  return catalog(name, Catalog{6, nullptr, nullptr, static_cast<int16_t>(sql_type)}, used);
}

// The byte is stored as it comes. db_command_status tests it for nonzero, so 0 switches the report
// off.
int16_t sub_switch(const uint8_t **p, int32_t *field) {
  *field = arg_raw_byte(p);
  return 0;
}

int16_t sub_warning_switch(const uint8_t **p, DbStmtHandle **) {
  return sub_switch(p, &db_entry.warning_switch);
}

int16_t sub_not_found_switch(const uint8_t **p, DbStmtHandle **) {
  return sub_switch(p, &db_entry.not_found_switch);
}

int16_t sub_monitor(const uint8_t **p, DbStmtHandle **) {
  return db_enable_monitor(arg_raw_byte(p));
}

// Sub-commands 31 and 33 hand their arguments to the platform, for a
// platform with a database set-up of its own.
int16_t sub_platform_number(const uint8_t **p, DbStmtHandle **) {
  int32_t n = 0;
  if (!arg_as_integer(p, &n)) return report_error(DB_CMD_ERR_WRONG_ARGUMENTS), DB_CMD_FAILED;
  db_hooks.db_setting(n);
  return 0;
}

int16_t sub_platform_texts(const uint8_t **p, DbStmtHandle **) {
  char text[kTextSize];
  db_cmd_read_text(p, text);
  db_hooks.db_text_a(text);
  // The second text is present only after a byte of 1. It reuses the buffer of the first, so the
  // first hook must be done with its text when it returns.
  if (arg_raw_byte(p) != 1) return 0;
  db_cmd_read_text(p, text);
  db_hooks.db_text_b(text);
  return 0;
}

// Also the handler of codes that are not in the table: the arguments stay unread and the command
// succeeds.
int16_t sub_nothing(const uint8_t **, DbStmtHandle **) { return 0; }

int16_t sub_disconnect(const uint8_t **, DbStmtHandle **) { return db_disconnect(); }

int16_t sub_connect(const uint8_t **p, DbStmtHandle **) {
  // User and password are optional parts, so they start as empty strings and are passed that way
  // when absent.
  char source[kTextSize], user[kTextSize] = "", password[kTextSize] = "";
  db_cmd_read_text(p, source);
  int16_t exclusive = 0;
  // Tagged parts in any order up to a 0 byte: 1 brings the user, 2 the password, and 3 is a flag
  // without a text. The bytes 2, password, 3, 0 connect exclusively with an empty user. A repeated
  // part replaces the earlier one, and a tag above 3 ends the list.
  for (uint8_t part = arg_raw_byte(p); part != 0; part = arg_raw_byte(p)) {
    if (part == 1) db_cmd_read_text(p, user);
    if (part == 2) db_cmd_read_text(p, password);
    if (part == 3) exclusive = 1;
    if (part > 3) break;
  }
  const int16_t status = db_connect(source, user, password, exclusive);
  std::memset(password, 0, sizeof password);
  // The progress callback is installed only once a connection stands.
  if (status >= 0) db_set_monitor_callback(db_hooks.progress, nullptr);
  return status;
}

int16_t sub_backend(const uint8_t **p, DbStmtHandle **) {
  int32_t type = 0;
  if (!arg_as_integer(p, &type)) return report_error(DB_CMD_ERR_SYNTAX), DB_CMD_FAILED;
  if (type < 1 || type > 2) return report_error(DB_CMD_ERR_BAD_VALUE), 0;
  char error[kTextSize] = "";
  const int16_t status = db_select_backend(type, error, sizeof error);
  // A text from the selection is reported here, and DB_CMD_FAILED then keeps db_command_status
  // from reporting a second time. Without a text the status takes the usual way.
  if (status < 0 && error[0] != '\0') {
    report_error_cstr(error, DB_CMD_ERR_FAILED);
    return DB_CMD_FAILED;
  }
  return status;
}

int16_t sub_driver_connect(const uint8_t **p, DbStmtHandle **) {
  char *text = read_joined(p);
  if (text == nullptr) return DB_CMD_FAILED;
  const int16_t prompt = arg_raw_byte(p);
  const int16_t status = db_driver_connect(text, prompt);
  std::memset(text, 0, std::strlen(text));
  mem_free_and_null(&text);
  return status;
}

int16_t sub_option(const uint8_t **p, DbStmtHandle **) {
  int32_t option = 0;
  ValueRecord v{};
  LenString text[kTextSize] = {0};
  if (!arg_as_integer(p, &option) || !arg_as_value(p, &v, text)) {
    return report_error(DB_CMD_ERR_SYNTAX), DB_CMD_FAILED;
  }
  // Stays 0 for a value that is neither number nor text, so such a value sets no option and is no
  // failure.
  int16_t status = 0;
  if (v.tag == VAL_NUMBER) {
    // The conversion drops the fraction: 2.9 sets the option to 2.
    const auto n = static_cast<int32_t>(v.number);
    status = db_set_option(static_cast<uint16_t>(option), &n, sizeof n, 3);
  } else if (v.tag == VAL_HEAP_TEXT || v.tag == VAL_OWNED_TEXT) {
    char c[kTextSize];
    status = db_set_option(static_cast<uint16_t>(option), pstr_to_c_buf(text, c), 255, 1);
  }
  val_clear(&v);
  return status;
}

int16_t sub_transaction(const uint8_t **p, DbStmtHandle **) {
  return db_transaction(arg_raw_byte(p));
}

int16_t sub_log_flags(const uint8_t **p, DbStmtHandle **) {
  int32_t flags = 0;
  if (!arg_as_integer(p, &flags)) return report_error(DB_CMD_ERR_SYNTAX), DB_CMD_FAILED;
  // The values 0 to 3 are accepted; any other is reported and leaves the flags unchanged.
  if (flags < 0 || flags > 3) return report_error(DB_CMD_ERR_WRONG_KIND), 0;
  auto f = static_cast<int16_t>(flags);
  return db_set_log_flags(5, &f, sizeof f, 3);
}

struct SubEntry {
  uint8_t code;
  SubCommand run;
};

// Searched by code from the top, so the order is free but a repeated code would never reach its
// second entry. A new sub-command that must work on a lost connection also has to join `leaving`
// in db_command.
constexpr SubEntry kSubCommands[] = {
    {1, sub_prepare},
    {3, sub_execute},
    {5, sub_free},
    {6, sub_execute_text},
    {10, sub_declare},
    {11, sub_declare_text},
    {22, sub_open},
    {24, sub_close},
    {26, db_cmd_bind_large_object},
    {27, sub_warning_switch},
    {28, sub_not_found_switch},
    {29, sub_monitor},
    {30, db_cmd_describe},
    {31, sub_platform_number},
    {33, sub_platform_texts},
    {40, sub_tables},
    {42, sub_columns},
    {50, db_cmd_fetch},
    {60, sub_nothing},
    {61, sub_nothing},
    {62, sub_disconnect},
    {63, sub_connect},
    {64, sub_backend},
    {65, sub_driver_connect},
    {66, sub_disconnect},
    {67, sub_catalog},
    {68, sub_type_info},
    {69, sub_option},
    {70, sub_transaction},
    {71, sub_log_flags},
};

// The result is never null, so db_command calls it without a test.
SubCommand find_sub(uint8_t code) {
  for (const SubEntry &e : kSubCommands) {
    if (e.code == code) return e.run;
  }
  return sub_nothing;
}

}  // namespace

// The buffer at out must hold PSTR_MAX_LEN characters and the closing zero. The text starts out
// empty and the read's result is not passed on, so callers cannot tell a failed read from an empty
// argument.
void db_cmd_read_text(const uint8_t **p, char *out) {
  LenString text[kTextSize] = {0};
  arg_as_string(p, text);
  pstr_to_c_buf(text, out);
}

int16_t db_handle_from_arg(const uint8_t **p, DbStmtHandle **handle, int by_cursor) {
  ValueRecord v{};
  LenString text[kTextSize] = {0};
  *handle = nullptr;
  int16_t status = -1;
  if (arg_as_value(p, &v, text)) {
    // The characters of such a value are in the local buffer, so the value is set anew as a copy
    // of them before the lookup. The copy is released by the val_clear below.
    if (v.tag == VAL_HEAP_TEXT) {
      val_clear(&v);
      val_set_text_copy(&v, text);
    }
    status = db_handle_from_value(&v, handle, by_cursor);
  }
  val_clear(&v);
  // Only a plain -1 without a handle becomes the bad-handle error. Other statuses, and a -1 that
  // came with a handle, pass unchanged with the error they already carry.
  if (status == -1 && *handle == nullptr) return fail_code(nullptr, DB_ERR_BAD_HANDLE);
  return status;
}

int db_command_status(DbStmtHandle *handle, int16_t status) {
  // 1 and 100 still count as success; the switches only decide whether an error is reported for
  // them.
  if (status == 1 && db_entry.warning_switch) report_error(DB_CMD_ERR_WARNING);
  if (status == 100 && db_entry.not_found_switch) report_error(DB_CMD_ERR_NOT_FOUND);
  // Statuses from -1 to -3 get an error text. One below -3 is reported by nobody here, yet it is
  // recorded and makes the result 0.
  if (status < 0 && status >= -3) {
    if (db_entry.backend == DB_BACKEND_NONE) {
      report_error(DB_CMD_ERR_NO_BACKEND);
    } else {
      char state[8] = "";
      int32_t native = 0;
      char message[256] = "";
      // For -2 the status is read without the handle; for -1 and -3 it is read from the handle,
      // which may be null when the sub-command kept none.
      db_get_status(status == -2 ? nullptr : handle, state, &native, message, sizeof message);
      db_note_lost(native);
      report_error_cstr(message, DB_CMD_ERR_FAILED);
    }
  }
  db_entry.last_status = status;
  return status >= 0;
}

int db_command(const uint8_t *block) {
  foundation_hooks.show_busy();
  const uint8_t *p = block;
  const uint8_t sub = arg_raw_byte(&p);
  // Without a back end only sub-command 64, which selects one, may run.
  if (db_entry.backend == DB_BACKEND_NONE && sub != 64) {
    report_error(DB_CMD_ERR_NO_BACKEND);
    return 0;
  }
  DbStmtHandle *used = nullptr;
  // On a lost connection only a disconnect or a new back end is of use:
  // anything else would wait on a server that is gone.
  const bool leaving = sub == 62 || sub == 66 || sub == 64;
  // On a lost connection the sub-command is not called and its arguments stay unread. The -1 is
  // then reported with no handle.
  const int16_t status = !leaving && db_connection_lost() ? -1 : find_sub(sub)(&p, &used);
  // The sub-command has reported its own error, so the status report is skipped and the last
  // status keeps its earlier value.
  if (status == DB_CMD_FAILED) return 0;
  return db_command_status(used, status);
}
