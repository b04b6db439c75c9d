#include "sqlclient/esql/sqli_trace.h"

// The client has no message stream yet, so there is nothing to trace.
void sqli_trace_init() {}
