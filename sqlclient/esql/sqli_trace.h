// The SQLI protocol trace, selected by SQLIDEBUG: "1[:prefix]" traces in
// text, "2:prefix" in records, each process into its own file named by
// the prefix, "_" and its process id.
#ifndef VORLA_SQLCLIENT_ESQL_SQLI_TRACE_H
#define VORLA_SQLCLIENT_ESQL_SQLI_TRACE_H

#include <cstdint>

enum { SQLI_TRACE_OFF = 0, SQLI_TRACE_TEXT = 4, SQLI_TRACE_RECORD = 8 };

// Sets up the trace once per process, for the current client record.
void sqli_trace_init();
int sqli_trace_mode();
// Traces a buffer before it is sent (`sent` 1) or after it was received
// (0); `connected` says the client is connected to a server.
void sqli_trace_buffer(int sent, int connected, const void *assoc, const uint8_t *data, int len);
// Closes the trace files, so that the next start reads SQLIDEBUG again.
void sqli_trace_release();

#endif
