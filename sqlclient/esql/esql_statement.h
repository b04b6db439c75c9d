// A statement or cursor of a connection as the runtime keeps it: its
// server statement, its description and the fetch buffer of its rows.
#ifndef VORLA_SQLCLIENT_ESQL_ESQL_STATEMENT_H
#define VORLA_SQLCLIENT_ESQL_ESQL_STATEMENT_H

#include <cstdint>

#include "sqlclient/esql/esql_descriptor.h"

// One column of a description.
struct ColumnDesc {
  uint16_t name_offset;  // into the statement's name area
  int16_t data_offset;   // into the row image
  int16_t type;          // SQL type, the bits 0x0700 removed
  int16_t length;        // DECIMAL, MONEY: precision word; DATETIME, INTERVAL: qualifier
  int16_t nullable;
};

// Bits of EsqlStatement::flags.
enum : uint16_t {
  STMT_DECLARED = 0x0001,
  STMT_OPEN = 0x0002,
  STMT_DONE = 0x0004,
  STMT_FOR_PREPARED = 0x0008,
  STMT_SCROLL = 0x0020,
  STMT_OPENED_ONCE = 0x0040,
  STMT_WINDOW_INVALID = 0x0080,
  STMT_OWNED_BY_CURSOR = 0x0100,
  STMT_FIXED = 0x0200,
  STMT_AUTOFREE_SERVER = 0x0400,
  STMT_DEFERRED = 0x0800,
  STMT_HOLD = 0x1000,
  STMT_AUTOFREE = 0x2000,
  STMT_CLOSED_ONCE = 0x4000,
  STMT_PREPARED = 0x8000,
};

// Bits of EsqlStatement::opt_flags.
enum : uint8_t {
  STMT_OPT_OPTIMIZE = 0x01,       // the held-back OPEN asked for the optimized form
  STMT_OPT_SERVER_CLOSED = 0x02,  // the server reported the cursor closed
};

struct EsqlStatement {
  EsqlStatement *partner;
  int16_t stmt_type;
  int16_t stmt_id;  // -1: none
  uint16_t flags;
  int16_t column_count;
  int16_t in_count;
  int16_t out_count;
  int16_t rows_left;
  int16_t row_size;
  int16_t fetch_size;
  SqlVariable *in_vars;
  SqlVariable *out_vars;
  char **text;
  ColumnDesc *columns;
  char *names;
  uint8_t *fetch_buf;
  uint8_t *fetch_pos;
  char *name;
  int32_t window_first;
  int32_t window_last;
  char *names_translated;
  int16_t open_state;
  char *open_desc_name;
  SqlDescriptorArea *open_vars;
  uint8_t opt_flags;
  int32_t names_size;  // bytes of `names`
  int32_t put_count;   // PUTs of an insert cursor without a row size
};

#endif
