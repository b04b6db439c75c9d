// BYTE and TEXT values on the connection's stream: sent with a statement
// as chunk sequences after SQLI_BLOB_VALUES, fetched for a row with
// SQLI_BLOB_FETCH, into and out of locators and files, TEXT converted
// between the code sets on the way.
#ifndef VORLA_SQLCLIENT_ESQL_ESQL_BLOB_H
#define VORLA_SQLCLIENT_ESQL_ESQL_BLOB_H

#include <cstdint>

#include "sqlclient/esql/esql_descriptor.h"
#include "sqlclient/esql/esql_locator.h"
#include "sqlclient/esql/sqli_codes.h"
#include "sqlclient/values/sqlval_value.h"

struct EsqlState;
struct EsqlStatement;

enum {
  SQLI_BLOB_FETCH = 38,
  SQLI_BLOB_VALUES = 41,
  BLOB_PIECE = 1024,       // bytes read from a source for one chunk
  BLOB_BUF_SIZE = 1028,    // a piece and the bytes carried before it
  BLOB_CVT_SIZE = 4101,    // a converted piece
  BLOB_CARRY_MAX = 4,      // bytes of a character cut at a piece's end
  BLOB_DESC_NULL = 0x01,   // descriptor flags (offset 38)
  BLOB_DESC_VALUE = 0x10,  // handed to the locator's `oflags` as 0x20
  BLOB_ERR_NO_DESTINATION = -402,
  BLOB_ERR_NO_INDICATOR = -467,
  BLOB_ERR_HOST_TYPE = -608,
  BLOB_ERR_FILE_IN_LOCATORS = -999,
};

// File-name host variables: a name of `length` bytes (0: up to its NUL),
// trailing blanks ignored. The descriptor, or -1 with -466 or -461 set;
// a file to write is created with mode 0600.
int blob_file_open(const char *name, int length, int for_read);
// 0, or -1 with -462, -463 (`got` 0) or -464 set.
int blob_file_close(int fd);
int blob_file_read(int fd, char *buffer, int count, int *got);
int blob_file_write(int fd, const char *data, int count);

// The work buffers of the transfers: 0, or -406 (set).
int blob_buffers_alloc(EsqlState *state);

// Sending. The large-object input values of the last SQLI_BIND, after
// SQLI_BLOB_VALUES and the count of `pending` (nothing when it is 0): those
// of the value list, or without one those of the area's items. 0, or the
// first failure's code (set).
int blob_send_pending(SqlValue *values, int value_count, SqlDescriptorArea *items,
                      EsqlState *state);
// The same without SQLI_BLOB_VALUES.
int blob_send_values(const SqlVariable *items, int count, EsqlState *state);
// One value as chunks: 0, -452, -453 or -454.
int blob_send_locator(Locator *loc, EsqlState *state);
// One file's bytes as chunks: 0, -461, -462 or -463.
int blob_send_file(const char *name, int length, int type, EsqlState *state);

// The descriptor `desc` unpacked into `h`, its NULL and value flags into
// the locator, made ready for a value of `type`: true for NULL.
bool blob_take_descriptor(const uint8_t *desc, int type, Locator *loc, CliBlobHeader *h);

// Fetching one value described by `desc` (`desc_len` must be 56): asks for
// it and reads it to the end of the reply. `truncated` becomes -1 for
// NULL, 1 when the destination refused the rest (-451), 0 otherwise.
// 0 or -1.
int blob_fetch_to_locator(const uint8_t *desc, int type, int desc_len, Locator *loc, int *truncated,
                          EsqlState *state, EsqlStatement *stmt);
int blob_fetch_to_file(const uint8_t *desc, int desc_len, const char *name, int length,
                       int *truncated, int type, EsqlState *state, EsqlStatement *stmt);
// SQLI_BLOB_FETCH and the descriptor, unless the value is NULL: 0 or -1.
int blob_request(const uint8_t *desc, int desc_len, EsqlState *state);
// A value's chunks, asked for earlier, into the locator: 0 or -1.
int blob_receive_to_locator(const uint8_t *desc, int type, int desc_len, Locator *loc,
                            int *truncated, EsqlState *state);
// Replies up to SQLI_EOT after a value: 0 or -1.
int blob_read_reply_end(EsqlState *state, EsqlStatement *stmt);
// The same after a failed receive: the chunk sequences still unread are
// skipped first, so that the stream stays aligned. The status stands.
void blob_drain_reply(EsqlState *state, EsqlStatement *stmt);

// The large-object columns of the row at the statement's fetch position:
// their requests, then their values into the items' locators (`advance`
// moves each destination on by its length first). 0 or the first error.
int blob_request_columns(EsqlStatement *stmt, int count, SqlVariable *items, EsqlState *state);
int blob_receive_columns(EsqlStatement *stmt, int count, SqlVariable *items, int need_indicator,
                         int advance, EsqlState *state);
// Both for the row of a FETCH, with the exchange between them: 0 or the
// first error.
int blob_fetch_columns(EsqlStatement *stmt, int count, SqlVariable *items, int need_indicator,
                       EsqlState *state);
// Readies the locators of `rows` rows (each large-object item points at
// an array of them) from the descriptors of the fetch buffer: the number
// of values that are not NULL.
int blob_init_locators(EsqlStatement *stmt, SqlVariable *items, int rows);

#endif
