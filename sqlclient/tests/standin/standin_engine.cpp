// The engine's requests: each message code's body read and answered into
// the session's reply, the request helpers and the engine's switches.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "sqlclient/tests/standin/standin_engine_impl.h"
#include "sqlclient/tests/standin/standin_stmt_types.h"

namespace {

// Codes of the requests standin_engine_request splits by the shape of their bodies. A new code
// also needs an entry in kTaken, or standin_engine_takes denies it, and a case in one of the
// switches; otherwise it ends in the default of statement_request, which only asks for a current
// statement.
enum {
  REQ_COMMAND = 1,
  REQ_PREPARE = 2,
  REQ_CURSOR_NAME = 3,
  REQ_STATEMENT_ID = 4,
  REQ_BIND = 5,
  REQ_OPEN = 6,
  REQ_EXECUTE = 7,
  REQ_FETCH = 9,
  REQ_CLOSE = 10,
  REQ_RELEASE = 11,
  REQ_SELECT_INTO = 16,
  REQ_PUT_ROWS = 17,
  REQ_COMMIT = 19,
  REQ_ROLLBACK = 20,
  REQ_DESCRIBE = 22,
  REQ_SCROLL_FETCH = 23,
  REQ_SCROLL = 24,
  REQ_DATABASE_LIST = 26,
  REQ_NAMES = 32,
  REQ_PROCEDURE_VALUES = 33,
  REQ_BEGIN = 35,
  REQ_DATABASE = 36,
  REQ_CLOSE_DATABASE = 37,
  REQ_BLOB_FETCH = 38,
  REQ_BLOB_VALUES = 41,
  REQ_CANCEL = 40,
  REQ_HOLD = 43,
  REQ_PREPARE_END = 49,
  REQ_EXECUTE_INTO = 59,
  REQ_OPEN_OPTIMIZED = 87,
  REQ_AUTOFREE = 108,
  REQ_DESCRIBE_DEFERRED = 111,
};

const int kTaken[] = {REQ_COMMAND,        REQ_PREPARE,
                      REQ_CURSOR_NAME,    REQ_STATEMENT_ID,
                      REQ_BIND,           REQ_OPEN,
                      REQ_EXECUTE,        REQ_FETCH,
                      REQ_CLOSE,          REQ_RELEASE,
                      REQ_SELECT_INTO,    REQ_PUT_ROWS,
                      REQ_NAMES,          REQ_PROCEDURE_VALUES,
                      REQ_COMMIT,         REQ_ROLLBACK,
                      REQ_DESCRIBE,       REQ_SCROLL_FETCH,
                      REQ_SCROLL,         REQ_DATABASE_LIST,
                      REQ_BEGIN,          REQ_DATABASE,
                      REQ_CLOSE_DATABASE, REQ_BLOB_FETCH,
                      REQ_BLOB_VALUES,    REQ_CANCEL,
                      REQ_HOLD,           REQ_PREPARE_END,
                      REQ_EXECUTE_INTO,   REQ_OPEN_OPTIMIZED,
                      REQ_AUTOFREE,       REQ_DESCRIBE_DEFERRED};

// A new statement from its text; it becomes the current one.
void new_statement(StandinEngine *e, const std::string &text) {
  // Entered in the table and made current before any check, so the failing paths below have one
  // common end in eng_release. In a batch that has already failed the text is only recorded:
  // nothing is prepared and no further error is raised here.
  EngineStatement *s = new EngineStatement();
  s->id = e->next_id++;
  s->type = eng_statement_type(text);
  s->text = text;
  e->statements[s->id] = s;
  e->current = s;
  if (e->failed) return;
  if (s->type < 0) {
    eng_error(e, ENG_ESYNTAX, "");
  } else if (s->type == STMT_EXECUTE_PROCEDURE) {
    // Procedures are refused as soon as their text arrives; message 59 gets the same error in
    // statement_request.
    eng_error(e, ENG_EPROCEDURE, eng_word(text, 2));
  } else if (e->options->gateway != nullptr && text.find("systables") != std::string::npos) {
    // A gateway refuses the full server's catalog.
    std::string tag = e->options->gateway;
    // At most three characters of the tag are used: "ABCDEF" gives "ABC09400", and "AB" gives
    // "AB09400".
    eng_error(e, ENG_EGATEWAY, tag.substr(0, 3) + "09400");
  } else if (eng_describe(e, s) == 0) {
    return;
  }
  eng_release(e, s);  // a statement that failed to prepare is not kept
}

// A command carries its length and padded bytes, a prepare a string in the form eng_get_string
// reads; a count word comes before both. -1 means the bytes could not be read. A text that fails
// to prepare is answered with an error and still returns 0.
int read_text(StandinEngine *e, bool command) {
  int count = 0, len = 0;
  std::string text;
  if (eng_get_u16(e, &count) != 0) return -1;
  if (command) {
    if (eng_get_u16(e, &len) != 0) return -1;
    text.resize(static_cast<size_t>(len));
    if (eng_get_bytes(e, text.data(), len) != 0 || eng_skip_pad(e, len) != 0) return -1;
  } else if (eng_get_string(e, &text) != 0) {
    return -1;
  }
  new_statement(e, eng_from_wire(e, text));
  return 0;
}

// Null when no statement is current or the batch has failed. Callers with a body read it before
// they ask, because a null here ends their work and unread bytes would be taken for the next
// request.
EngineStatement *current(StandinEngine *e) {
  if (e->current == nullptr && !e->failed) eng_error(e, ENG_ENO_STATEMENT, "");
  return e->failed ? nullptr : e->current;
}

// The values are read even when no statement is current, to stay in step with the client. They
// replace the earlier set as a whole, and only after the last one was read, so a broken message
// leaves the old set in place.
int read_bind(StandinEngine *e) {
  int count = 0;
  if (eng_get_u16(e, &count) != 0) return -1;
  std::vector<EngineValue> values(static_cast<size_t>(count));
  for (EngineValue &v : values) {
    if (eng_read_value(e, &v) != 0) return -1;
  }
  if (e->current != nullptr) e->current->values = std::move(values);
  return 0;
}

// The large objects of the bound values, in the order of the values.
int read_blob_values(StandinEngine *e) {
  int count = 0;
  if (eng_get_u16(e, &count) != 0) return -1;
  std::vector<std::string> blobs;
  for (int i = 0; i < count; ++i) {
    std::string value;
    int r = eng_read_chunks(e, &value);
    if (r < 0) return -1;
    // eng_read_chunks returns 1 when message 40 comes in place of a chunk. That ends the whole
    // message: the values still counted are not read, and the large objects already collected are
    // dropped.
    if (r > 0) {  // the client gave up this value
      e->failed = true;
      return 0;
    }
    blobs.push_back(std::move(value));
  }
  if (e->current == nullptr) return 0;
  // Rows waiting from a PUT take the large objects; without such rows they go to the bound values.
  if (!e->current->put_rows.empty()) {
    eng_put_blobs(e, e->current, &blobs);
    return 0;
  }
  size_t next = 0;
  for (EngineValue &v : e->current->values) {
    // A null or a value of another type uses up no large object. With values of types 2, 11, 12
    // (null) and 12 and two objects, the second value gets the first object and the fourth gets
    // the second.
    if ((v.type == 11 || v.type == 12) && !v.null && next < blobs.size()) v.text = blobs[next++];
  }
  return 0;
}

// Message 32: a count, the names, a zero word. They stay with the
// current statement.
int read_names(StandinEngine *e) {
  int count = 0, end = 0;
  if (eng_get_u16(e, &count) != 0) return -1;
  std::vector<std::string> names(static_cast<size_t>(count));
  for (std::string &name : names) {
    if (eng_get_string(e, &name) != 0) return -1;
  }
  // Checked before the names are stored, so a message with a nonzero end word counts as unreadable
  // and leaves the statement's earlier names alone.
  if (eng_get_u16(e, &end) != 0 || end != 0) return -1;
  if (e->current != nullptr) e->current->names = std::move(names);
  return 0;
}

int statement_id(StandinEngine *e) {
  int id = 0;
  if (eng_get_u16(e, &id) != 0) return -1;
  // The word is looked up as a signed 16-bit number: 0xFFFF searches for -1. An unknown id leaves
  // no statement current, so the requests after it cannot act on the one selected before.
  auto it = e->statements.find(static_cast<int16_t>(id));
  e->current = it == e->statements.end() ? nullptr : it->second;
  if (e->current == nullptr && !e->failed) eng_error(e, ENG_ENO_STATEMENT, "");
  return 0;
}

// Requests of the current statement without a body.
void statement_request(StandinEngine *e, int code) {
  // These requests have no body, so returning early leaves nothing unread.
  EngineStatement *s = current(e);
  if (s == nullptr) return;
  switch (code) {
    case REQ_DESCRIBE:
    case REQ_DESCRIBE_DEFERRED:
    case REQ_PREPARE_END:
      break;  // the description went with the text
    case REQ_EXECUTE:
      eng_execute(e, s);
      break;
    case REQ_SELECT_INTO:
      eng_select_into(e, s);
      break;
    case REQ_EXECUTE_INTO:
      eng_error(e, ENG_EPROCEDURE, "");
      break;
    case REQ_OPEN:
    case REQ_OPEN_OPTIMIZED:
      eng_open(e, s, code == REQ_OPEN_OPTIMIZED);
      break;
    case REQ_CLOSE:
      eng_close(e, s);
      break;
    case REQ_SCROLL:
      // Has to come before the open, as does hold: eng_open looks at both flags to decide whether
      // to keep all rows, and a fetch with either flag set reads only those kept rows.
      s->scroll = true;
      break;
    case REQ_HOLD:
      s->hold = true;
      break;
    case REQ_AUTOFREE:
      // eng_close then releases the statement itself.
      s->autofree = true;
      break;
    default:
      break;
  }
}

// Each case reads its whole body before it looks at the failure flag. In a failed batch a fetch
// still takes its size word, though it sends no rows.
int session_request(StandinEngine *e, int code) {
  std::string text;
  int word = 0;
  int64_t position = 0;
  switch (code) {
    case REQ_DATABASE:
      if (eng_get_string(e, &text) != 0 || eng_get_u16(e, &word) != 0) return -1;
      if (!e->failed) eng_open_database(e, eng_from_wire(e, text), false, 0);
      return 0;
    case REQ_CLOSE_DATABASE:
      // A nonzero result of eng_refuse_in_transaction leaves the database open; the request still
      // counts as read.
      if (!e->failed && eng_refuse_in_transaction(e) == 0) eng_close_database(e);
      return 0;
    case REQ_DATABASE_LIST:
      if (!e->failed) eng_list_databases(e);
      return 0;
    case REQ_BEGIN:
    case REQ_COMMIT:
      if (!e->failed) eng_transaction(e, code == REQ_BEGIN ? STMT_BEGIN_WORK : STMT_COMMIT_WORK);
      return 0;
    case REQ_ROLLBACK:
      if (eng_get_u16(e, &word) != 0) return -1;
      if (!e->failed) eng_transaction(e, STMT_ROLLBACK_WORK);
      return 0;
    case REQ_FETCH:
      if (eng_get_u16(e, &word) != 0) return -1;
      // The word is the size of the client's fetch buffer in bytes: 4096 with rows of 100 bytes
      // lets 40 tuples through, and the next fetch goes on from there.
      if (current(e) != nullptr) eng_fetch(e, e->current, word);
      return 0;
    case REQ_SCROLL_FETCH: {
      int direction = 0, size = 0;
      if (eng_get_u16(e, &direction) != 0 || eng_get_u32(e, &position) != 0 ||
          eng_get_u16(e, &size) != 0)
        return -1;
      // The cast gives the position its sign: 0xFFFFFFFF becomes -1, so direction 7 at row 5
      // starts from row 4.
      if (current(e) != nullptr)
        eng_scroll_fetch(e, e->current, direction, static_cast<int32_t>(position), size);
      return 0;
    }
    case REQ_CURSOR_NAME:
      if (eng_get_string(e, &text) != 0) return -1;
      if (current(e) != nullptr) e->current->cursor_name = eng_from_wire(e, text);
      return 0;
    case REQ_BLOB_FETCH: {
      uint8_t descriptor[ENG_BLOB_SIZE];
      if (eng_get_bytes(e, descriptor, ENG_BLOB_SIZE) != 0) return -1;
      // Bytes 4 to 7 hold the object's number, high byte first and counted from 1, so 0 0 0 2
      // picks e->blobs[1]. The list is emptied by an open and by a fetch from a cursor that keeps
      // no rows.
      if (!e->failed) eng_send_blob(e, descriptor);
      return 0;
    }
    case REQ_CANCEL:
      e->failed = true;  // the client abandoned what it was sending
      return 0;
    case REQ_RELEASE:  // a statement freed by its CLOSE is released already
      if (e->current != nullptr && !e->failed) eng_release(e, e->current);
      return 0;
    default:
      statement_request(e, code);
      return 0;
  }
}

}  // namespace

bool standin_engine_takes(int code) {
  for (int c : kTaken) {
    if (c == code) return true;
  }
  return false;
}

int standin_engine_request(StandinEngine *e, int code, StandinWire *wire) {
  // Set on every request, since the helpers read through e->wire and append to e->reply. Both
  // belong to the caller and must last until the call returns.
  e->wire = wire;
  e->reply = wire->reply;
  switch (code) {
    case REQ_COMMAND:
    case REQ_PREPARE:
      return read_text(e, code == REQ_COMMAND);
    case REQ_STATEMENT_ID:
      return statement_id(e);
    case REQ_BIND:
    case REQ_PROCEDURE_VALUES:
      return read_bind(e);
    case REQ_NAMES:
      return read_names(e);
    case REQ_PUT_ROWS:
      return eng_put_rows(e);
    case REQ_BLOB_VALUES:
      return read_blob_values(e);
    default:
      return session_request(e, code);
  }
}

// Without this call current() would return null for the rest of the session. The current statement
// stays, so the next batch can go on with it without sending its id.
void standin_engine_end_batch(StandinEngine *e) { e->failed = false; }

bool standin_engine_in_transaction(const StandinEngine *e) { return e->in_txn; }

StandinEngine *standin_engine_new(const StandinEngineOptions *options, const std::string &locale) {
  StandinEngine *e = new StandinEngine();
  // Kept as a pointer, so the options must outlive the engine.
  e->options = options;
  // A failure to open the conversions is only noted here; the engine is still created.
  e->charset_failed = eng_open_charset(e, locale) != 0;
  e->next_id = 1;
  e->rows_error = -1;
  const passwd *pw = getpwuid(getuid());
  // The catalog shows this name as the owner of the user's tables, so a process without a password
  // entry needs one too.
  e->user = pw != nullptr ? pw->pw_name : "talmoran";
  return e;
}

void standin_engine_free(StandinEngine *e) {
  if (e == nullptr) return;
  eng_close_database(e);
  eng_close_charset(e);
  delete e;
}

bool standin_engine_switch(int argc, char **argv, int *i, StandinEngineOptions *o) {
  static const char *const kHostile[] = {"", "tuples", "offsets", "list", "chunk"};
  const char *name = argv[*i];
  if (std::strcmp(name, "-basic") == 0) {
    o->basic = true;
    return true;
  }
  // The remaining switches take an argument. *i moves past it only when the switch is accepted,
  // and the strings are kept as pointers into argv.
  if (*i + 1 >= argc) return false;
  const char *arg = argv[*i + 1];
  if (std::strcmp(name, "-dir") == 0) {
    o->dir = arg;
  } else if (std::strcmp(name, "-gateway") == 0) {
    o->gateway = arg;
  } else if (std::strcmp(name, "-hostile") == 0) {
    o->hostile = -1;
    // The index in kHostile is the StandinHostile value, so both lists must keep the same order:
    // "chunk" is 4, STANDIN_HOSTILE_CHUNK. An unknown kind returns false.
    for (int k = 1; k < 5; ++k) {
      if (std::strcmp(arg, kHostile[k]) == 0) o->hostile = k;
    }
    if (o->hostile < 0) return false;
  } else {
    return false;
  }
  ++*i;
  return true;
}
