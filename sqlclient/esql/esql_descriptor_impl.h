// What the descriptor statements share inside the folder.
#ifndef VORLA_SQLCLIENT_ESQL_ESQL_DESCRIPTOR_IMPL_H
#define VORLA_SQLCLIENT_ESQL_ESQL_DESCRIPTOR_IMPL_H

#include "sqlclient/esql/esql_state.h"

// Statement start: the status cleared and the rows processed zeroed;
// null when the runtime is not available or a reply is being read.
EsqlState *esql_descriptor_begin();
// Records a successful statement's status: 0. An error keeps its code.
int esql_descriptor_end(EsqlState *state);
// Sets the error and answers it.
int esql_descriptor_fail(int code);

#endif
