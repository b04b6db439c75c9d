// GET DIAGNOSTICS: the statement's items and each record's items,
// delivered into host variables.
#ifndef VORLA_SQLCLIENT_ESQL_ESQL_GETDIAG_H
#define VORLA_SQLCLIENT_ESQL_ESQL_GETDIAG_H

#include <cstdint>

enum DiagItem : int16_t {
  DIAG_END = 0,
  DIAG_NUMBER = 1,
  DIAG_MORE = 2,
  DIAG_RETURNED_SQLSTATE = 3,
  DIAG_CLASS_ORIGIN = 4,
  DIAG_SUBCLASS_ORIGIN = 5,
  DIAG_MESSAGE_TEXT = 6,
  DIAG_MESSAGE_LENGTH = 7,
  DIAG_ROW_COUNT = 8,
  DIAG_SERVER_NAME = 9,
  DIAG_CONNECTION_NAME = 10,
  DIAG_NATIVE_CODE = 11,
};

// One item asked for, with the host variable that receives it.
struct DiagItemRequest {
  void *dest;
  int16_t item;  // DIAG_END ends the list
  int16_t dest_type;
  int32_t dest_len;
};

// `record` -1 reads statement items, 1 and up that record's items:
// esql_sqlcode, or -1 (-489 set for a bad item or record).
int esql_get_diagnostics(const DiagItemRequest *items, int record);

#endif
