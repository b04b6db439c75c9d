// The end of a request batch and the reading of a short reply: errors,
// warnings, the end code or the server's exit, and a broken exchange.
#ifndef VORLA_SQLCLIENT_ESQL_ESQL_REPLY_H
#define VORLA_SQLCLIENT_ESQL_ESQL_REPLY_H

struct EsqlStatement;
struct SqliStream;

enum {
  ESQL_PROTOCOL_ERROR = -408,
  ESQL_ERROR_ZERO = -407,  // an error body whose code is 0
  ESQL_SKIPPED_ERROR = -619,
  ESQL_ERROR_NO_TEXT = -368,
};

// Ends the current connection's batch with 12, flushes it and marks a
// reply awaited: 0 or -1.
int sqli_send_eot();
// Sends 12 and reads one reply to its end, into the record the request
// concerns (null for none): the last decoder's value. A message that
// does not belong in a reply aborts the connection (-408).
int esql_read_reply(EsqlStatement *record);
// 1 when the current connection's association has ended (a broken reply
// or the server's exit): the records of its statements are gone with it.
int esql_connection_ended();
// Reads a reply of errors, one completion or row-count error, the cost
// and the end.
void esql_read_short_reply();
// A description (its code 8 read) into the record: 0 or the error (set).
int esql_decode_description(EsqlStatement *record, SqliStream *s);
// The server ended the session: it is answered and the connection ends.
void esql_server_exit();
// Sends 12 and reads a reply of errors and its end.
void esql_send_eot_read_end();
// The tail of a reply whose code was read: errors, then 12 or 56.
void esql_read_reply_end(int code);
// One error body (its code 13 read) into sqlca; the error set.
void esql_decode_error();
// -408 unless an error is set, and the current connection aborted.
void esql_protocol_error();
// The server's warning bits into sqlwarn and the diagnostics.
void esql_apply_warnings(int bits);

#endif
