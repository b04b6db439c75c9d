// The embedded-SQL runtime's status objects: the per-process runtime
// record with its diagnostics area, the status code and SQLSTATE beside
// `sqlca`, and the routines that clear and set them.
#ifndef VORLA_SQLCLIENT_ESQL_ESQL_STATE_H
#define VORLA_SQLCLIENT_ESQL_ESQL_STATE_H

#include <cstdint>

#include "sqlclient/assoc/nvcpf.h"
#include "sqlclient/sqlca.h"

struct EsqlConnection;

enum {
  ESQL_NAME_MAX = 256,
  ESQL_STATE_SIZE = 6,  // five characters and a NUL
};

// Bits of EsqlState::mode.
enum : uint8_t {
  ESQL_MODE_DB_CONTEXT = 0x01,  // database-statement warnings, this statement
  ESQL_MODE_AUTOFREE_ON = 0x02,
  ESQL_MODE_AUTOFREE_OFF = 0x04,
  ESQL_MODE_DEFERRED_PREPARE = 0x08,
};

// One diagnostics record.
struct DiagRecord {
  char state[12];  // a warning's SQLSTATE; empty for an error or a success
  int32_t code;    // the status recorded, 0 for a warning
  char server[ESQL_NAME_MAX];
  char connection[ESQL_NAME_MAX];
  char text[ESQL_NAME_MAX];  // the message parameter (a copy of sqlerrm)
};

// The records of the current statement, `capacity` of them in one block
// after the header.
struct DiagArea {
  int32_t count;
  DiagRecord *items;
};

// The runtime record, one per process.
struct EsqlState {
  void *blob_buf;
  void *blob_cvt_buf;
  int32_t stmt_words[3];
  int32_t pending;  // large-object values to send with the current request
  int16_t busy;     // 1 while a reply is being read
  EsqlConnection *conn;
  ConnectOptions redirect;  // the pending redirect notice
  int32_t redirect_pending;
  int32_t assoc_options;
  int32_t stmt_word;
  int32_t in_check;  // stops the locale check from recursing
  DiagArea *diag;
  char server_name[ESQL_NAME_MAX];
  char connection_name[ESQL_NAME_MAX];
  uint8_t mode;
  int16_t connect_context;  // 1 during CONNECT, SET CONNECTION, DISCONNECT
  int32_t diag_capacity;
  char *cvt_buf;
  int32_t cvt_size;
  Sqlca *ca;
  int32_t *sqlcode;
  char *sqlstate;
  char stmt_areas[2][36];
  int32_t stmt_tail[3];      // the last is zeroed by every clear
  int16_t ansiwarn_recheck;  // 1: read DBANSIWARN at the next warnings
  int16_t ansiwarn_off;      // DBANSIWARN was unset: bit 4 is dropped
};

extern int32_t esql_sqlcode;
extern char esql_sqlstate[ESQL_STATE_SIZE];

// The runtime record, made on first use; null when memory fails or the
// value library's locale state is not usable (that error then set).
EsqlState *esql_current_connection();

// Statement start: the status cleared; esql_sqlcode (-439 when a reply is
// being read).
int esql_clear_errors(EsqlState *state);
void esql_set_error(int32_t code);
void esql_set_error_text(int32_t code, int32_t secondary, const char *text);
// The status without a diagnostics record, SQLSTATE "QD000".
void esql_set_error_plain(int32_t code, EsqlState *state);
// Warning kinds 1 "01004", 3 "01I09", 4 "01I07", 5 "01I08"; -1 without a
// runtime record.
int esql_add_warning(int kind);
void esql_warnings_from_flags(int flags, EsqlState *state);
void esql_set_db_context(EsqlState *state);
void esql_set_connect_context(EsqlState *state);
void esql_set_names(const char *server, const char *connection, EsqlState *state);

void diag_reset(EsqlState *state);
int diag_record_status(EsqlState *state);
int diag_add_warning(const char *sqlstate, EsqlState *state);
int esql_set_sqlstate(EsqlState *state);

// The SQLSTATE of `code` (of warning `warn_state` when the code is 0) into
// `out`: the message number (0 for the code's own), or -1.
int sqlstate_for_code(char *out, int32_t code, const char *warn_state, EsqlState *state);
// Frees the mapping table, so that the next computation reads the file
// again.
void sqlstate_map_release();

// Prints the WHENEVER STOP dump of sqlca on the standard error stream.
void esql_stop_on_error();

#endif
