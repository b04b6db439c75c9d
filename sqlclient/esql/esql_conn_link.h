// What the statement and session requests take from the connection
// statements: the check that a connection exists, DISCONNECT, the
// implicit connection, the redirect notice and the database lists.
#ifndef VORLA_SQLCLIENT_ESQL_ESQL_CONN_LINK_H
#define VORLA_SQLCLIENT_ESQL_ESQL_CONN_LINK_H

#include "sqlclient/esql/esql_connlist.h"

#endif
