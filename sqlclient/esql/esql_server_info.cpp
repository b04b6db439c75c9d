// The exchanges that tell the client about its server and the server
// about its client: the version, the product information and the
// settings handed to servers of at least "6.00".
#include <cstring>
#include <initializer_list>

#include "sqlclient/assoc/oslib_env.h"
#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_reply.h"
#include "sqlclient/esql/esql_server.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/sqli_stream.h"

namespace {

// Short exchanges with a server over the SQLI stream: a request is written word by word, sent, and
// its reply read in the order the server gives it. The version exchange yields the flags that gate
// the others. Product information is asked for, the environment sent and the transaction state
// queried only when the flags hold ESQL_SERVER_6. The first takes the flags from a fresh version
// exchange, the other two from the connection. Reply codes that do not fit end in a protocol
// error.
enum {
  VERSION_KEEP = 8,
  INFO_ASK = 1,
  INFO_PRODUCT = 2,
  INFO_FLAGS_A = 3,
  INFO_FLAGS_B = 4,
  INFO_ENVIRONMENT = 6,
  ENOMEM = -406,
};

// The first code of a reply, which ends the wait for it.
int reply_code(SqliStream *s, EsqlState *state) {
  int code = sqli_get_short(s);
  state->busy = 0;
  return code;
}

// Rounds up to an even count: 5 gives 6, and 6 stays 6.
int even(int n) { return n + (n & 1); }

// Words of an item OR-ed into a flag word; a rest under 4 bytes skipped.
void or_words(int length, int32_t *flags, SqliStream *s) {
  // An item of 10 bytes gives two words and leaves 2 bytes to skip, so the stream then stands at
  // the next item's type.
  for (int i = 0; i < length / 4; ++i) *flags |= sqli_get_long(s);
  sqli_skip(length % 4, s);
}

// Walks items of type, length and body up to a type of 0 or below. As that value alone does not
// tell a plain end from a failed read, esql_sqlcode decides the result. Unknown types are skipped
// by their length, which keeps the walk in step.
int read_items(EsqlProductInfo *rec, SqliStream *s) {
  for (;;) {
    int type = sqli_get_short(s);
    if (type <= 0) return esql_sqlcode < 0 ? -1 : 0;
    int length = sqli_get_ushort(s);
    if (type == INFO_PRODUCT) {
      // The version word takes 4 bytes of the item; a shorter length would make the text length
      // below negative.
      if (length < 4) return -1;
      rec->version = sqli_get_long(s);
      sqli_get_cut(rec->product, length - 4, ESQL_PRODUCT_SIZE - 1, s);
    } else if (type == INFO_FLAGS_A) {
      or_words(length, &rec->flags_a, s);
    } else if (type == INFO_FLAGS_B) {
      or_words(length, &rec->flags_b, s);
    } else {
      sqli_skip(length, s);
    }
  }
}

}  // namespace

// Writes *version_flags only after the whole reply, its SQLI_EOT included, has been read; on -1
// the caller's value is unchanged.
int esql_check_server_version(EsqlState *state, uint8_t *version_flags) {
  SqliStream *s = esql_current_stream();
  if (s == nullptr || state == nullptr) return -1;
  sqli_put_short(SQLI_VERSION, s);
  if (sqli_send_eot() != 0) return -1;
  if (reply_code(s, state) != SQLI_VERSION) {
    esql_protocol_error();
    return -1;
  }
  // One zeroed byte beyond the limit keeps the text terminated for esql_version_flags.
  char text[VERSION_KEEP + 1] = {};
  sqli_get_cut(text, sqli_get_ushort(s), VERSION_KEEP, s);
  if (sqli_get_short(s) != SQLI_EOT) {
    esql_protocol_error();
    return -1;
  }
  *version_flags = static_cast<uint8_t>(esql_version_flags(text));
  return 0;
}

int esql_client_product_info(EsqlProductInfo *rec) {
  if (rec == nullptr) return -1;
  *rec = {};
  rec->version = ESQL_CLIENT_VERSION_FLAGS;
  rec->flags_b = 1;
  // With its four trailing spaces the text has 32 characters, so product must hold at least 33
  // bytes.
  std::strcpy(rec->product, "TALMORAN-ESQL Version 7.24.U    ");
  return 0;
}

int esql_server_product_info(EsqlProductInfo *rec) {
  if (rec == nullptr) return -1;
  *rec = {};
  EsqlState *state = esql_current_connection();
  uint8_t flags = 0;
  // This call also catches a null state, which is why state->busy can be written below without a
  // check of its own.
  if (esql_check_server_version(state, &flags) != 0 || (flags & ESQL_SERVER_6) == 0) return -1;
  SqliStream *s = esql_current_stream();
  for (int word : {int{SQLI_INFO}, int{INFO_ASK}, 0, 0})
    sqli_put_short(static_cast<int16_t>(word), s);
  if (sqli_flush(s) != 0) return -1;
  // Marks the wait for the reply: until reply_code clears it, esql_clear_errors answers a new
  // statement with -439.
  state->busy = 1;
  if (reply_code(s, state) != SQLI_INFO || read_items(rec, s) != 0) {
    esql_protocol_error();
    return -1;
  }
  return 0;
}

int conn_send_environment(EsqlConnection *conn, EsqlState *) {
  if ((conn->version_flags & ESQL_SERVER_6) == 0) return 0;
  ConnectEnv list = {};
  if (cli_env_table_init2(&list) != 0) {
    esql_set_error(ENOMEM);
    return ENOMEM;
  }
  // The sizes go out ahead of the strings, so a first pass computes them. A single entry with a
  // 6-character name and a 5-character value gives name 6, value 6 and total 6 + 6 + 6 + 4 = 22. A
  // null value counts as 0 and is sent as an empty string.
  int total = 6, longest_name = 0, longest_value = 0;
  for (int i = 0; i < list.count; ++i) {
    int name = even(static_cast<int>(std::strlen(list.names[i])));
    int value = list.values[i] != nullptr ? even(static_cast<int>(std::strlen(list.values[i]))) : 0;
    total += name + value + 4;
    if (name > longest_name) longest_name = name;
    if (value > longest_value) longest_value = value;
  }
  SqliStream *s = &conn->stream;
  for (int word : {int{SQLI_INFO}, int{INFO_ENVIRONMENT}, total, longest_name, longest_value})
    sqli_put_ushort(static_cast<uint16_t>(word), s);
  for (int i = 0; i < list.count; ++i) {
    const char *value = list.values[i] != nullptr ? list.values[i] : "";
    sqli_put_string(list.names[i], static_cast<int>(std::strlen(list.names[i])), s);
    sqli_put_string(value, static_cast<int>(std::strlen(value)), s);
  }
  sqli_put_ushort(0, s);
  sqli_put_ushort(0, s);
  cli_free_string_list(&list);
  esql_send_eot_read_end();
  return esql_sqlcode;
}

// Asks whether conn may be left; a nonzero result stops the caller. Below "6.00" an open database
// is enough to refuse, with `code` as the error. Otherwise the server is asked, and a nonzero
// state word refuses with the same code.
int conn_check_leave(EsqlConnection *conn, int code, EsqlState *state) {
  if ((conn->version_flags & ESQL_SERVER_6) == 0) {
    if (conn->db_open == 0) return 0;
    esql_set_error(code);
    return -1;
  }
  // conn may not be the current connection. sqli_send_eot and the error routines take no stream,
  // so conn is made current for the exchange and the earlier one put back at the end, whatever the
  // reply.
  EsqlConnection *earlier = state->conn;
  esql_switch_connection(conn, state);
  SqliStream *s = &conn->stream;
  sqli_put_short(SQLI_TXN_STATE, s);
  int result = sqli_send_eot();
  int reply = result == 0 ? reply_code(s, state) : -1;
  if (reply == SQLI_ERROR) {
    esql_decode_error();
  } else if (reply == SQLI_TXN_STATE) {
    if (sqli_get_ushort(s) != 0) {
      esql_set_error(code);
      result = -1;
    }
  } else {
    esql_protocol_error();
    result = -1;
  }
  // Only a reply of a known kind is read to its end; after any other code it is unclear what
  // follows in the stream.
  if (reply == SQLI_ERROR || reply == SQLI_TXN_STATE) esql_read_reply_end(sqli_get_short(s));
  esql_switch_connection(earlier, state);
  return result;
}
