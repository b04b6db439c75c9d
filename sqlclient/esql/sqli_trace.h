// The SQLI protocol trace, selected by SQLIDEBUG.
#ifndef VORLA_SQLCLIENT_ESQL_SQLI_TRACE_H
#define VORLA_SQLCLIENT_ESQL_SQLI_TRACE_H

// Sets up the trace once per process, for the current client record.
void sqli_trace_init();

#endif
