// The statement operations: PREPARE, EXECUTE, EXECUTE IMMEDIATE and
// DESCRIBE, each one request batch and its reply.
#ifndef VORLA_SQLCLIENT_ESQL_ESQL_EXEC_H
#define VORLA_SQLCLIENT_ESQL_ESQL_EXEC_H

#include "sqlclient/esql/esql_descriptor.h"
#include "sqlclient/esql/esql_statement.h"
#include "sqlclient/values/sqlval_value.h"

enum {
  ESQL_VALUE_COUNT_DIFFERS = -254,
  ESQL_UNKNOWN_DESCRIPTOR = -469,
  ESQL_PROCEDURE_FEWER = -684,
  ESQL_PROCEDURE_MORE = -685,
  ESQL_OWNED_BY_CURSOR = -765,
  ESQL_DEFERRED_NOT_SENT = -1826,
};

// PREPARE name FROM text: the record, or null (the error set).
EsqlStatement *esql_prepare(const char *name, const char *text);
// Sends the record's text to be prepared and described (PREPARE, DESCRIBE
// or its deferred form, the end of the prepare), reading the reply unless
// `read_now` is 0: 0 or the error. A failed prepare drops the record.
int esql_prepare_send(EsqlStatement *record, int read_now);
// EXECUTE [USING the area, the named descriptor or the value list]
// [INTO the output area or the named descriptor]: the status.
int esql_execute(EsqlStatement *record, SqlDescriptorArea *in_area, const char *in_name,
                 SqlValue *values, int value_count, SqlDescriptorArea *out_area,
                 const char *out_name, int immediate);
int esql_execute_immediate(const char *text);
// DESCRIBE [INTO a new area at *area_out | USING SQL DESCRIPTOR name]:
// the status (the statement type for other than a SELECT).
int esql_describe(EsqlStatement *record, SqlDescriptorArea **area_out, const char *name);

#endif
