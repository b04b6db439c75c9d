// The SQLI message stream of one connection: big-endian items written into
// and read out of the association's buffers, whole buffers handed to the
// association layer, and the wait hook that tells a caller while the
// client blocks. An item may straddle two buffers; it is split on sending
// and completed from the next receive on reading.
#ifndef VORLA_SQLCLIENT_ESQL_SQLI_STREAM_H
#define VORLA_SQLCLIENT_ESQL_SQLI_STREAM_H

#include <cstdint>

#include "sqlclient/assoc/nvcapi.h"

struct CliProcess;
struct EsqlConnection;
struct SqlDecimal;
struct rscbufctl;

// Message codes of the start-up and of every reply's end.
enum {
  SQLI_EOT = 12,
  SQLI_ERROR = 13,
  SQLI_BLOB_CHUNK = 39,
  SQLI_VERSION = 53,
  SQLI_EXIT = 56,
  SQLI_INFO = 81,
  SQLI_TXN_STATE = 84,
  SQLI_BLOB_DESCRIPTOR_SIZE = 56,
  SQLI_SKIP_AREA = 128,
  SQLI_NVC_TIMED_OUT = 6,  // nothing done within the time-out: not an error
};

struct SqliStream {
  int32_t recv_avail;  // unread bytes of the current receive buffer
  int32_t send_room;   // free bytes of the current send buffer
  uint8_t *recv_cur;
  uint8_t *send_cur;
  uint8_t *recv_data;
  uint8_t *recv_start;
  uint8_t *send_data;
  uint8_t *send_mark;  // first byte not yet handed to the association layer
  NvcControl ctl;      // its ascid is the connection's association
  rscbufctl *send_buffer;
  rscbufctl *recv_buffer;
  EsqlConnection *conn;
  CliProcess *process_record;  // trace[0] set to 1 when a receive fails for good
  int16_t *busy_flag;          // EsqlState::busy
  // Milliseconds a reply may keep the client waiting without a wait
  // callback: 0 or below for no bound.
  int32_t reply_wait;
  // Set when a receive failed for good: every later read gives 0xFF
  // bytes at once, without another receive or report, until the stream
  // is readied for a new connection.
  int16_t recv_failed;
};

// The large-object descriptor as it travels: every field big-endian.
struct SqliBlobDescriptor {
  uint16_t head[2];
  uint32_t words[7];   // words[2] (offset 12) the value's size
  uint16_t shorts[4];  // shorts[3] (offset 38) the flags
  uint32_t tail[4];
};

// Writing: every put appends to the send buffer, flushing it when full.
int sqli_put_bytes(const void *bytes, int count, SqliStream *s);
int sqli_put_byte(int value, SqliStream *s);
int sqli_put_short(int16_t value, SqliStream *s);
int sqli_put_ushort(uint16_t value, SqliStream *s);
int sqli_put_long(int32_t value, SqliStream *s);
int sqli_put_float(float value, SqliStream *s);  // native byte order
int sqli_put_double(double value, SqliStream *s);
int sqli_put_int8(int32_t value, SqliStream *s);  // a pair: the value, 0, native
int sqli_put_decimal(const SqlDecimal *value, SqliStream *s);
int sqli_put_blob_descriptor(const SqliBlobDescriptor *d, SqliStream *s);
// u16 count, the bytes, a zero byte after an odd count.
int sqli_put_string(const void *bytes, int count, SqliStream *s);
int sqli_put_padded(const void *bytes, int count, SqliStream *s);
int sqli_put_unpadded(const void *bytes, int count, SqliStream *s);
int sqli_put_pad(SqliStream *s);
// Hands the filled part of the send buffer to the association and takes
// a fresh buffer: 0, or -1 with the error set.
int sqli_flush(SqliStream *s);

// Reading: a failed receive fills what remains with 0xFF bytes, so that
// codes and lengths read as -1; it is reported once, and every later read
// gives 0xFF bytes at once. A reply that stays away longer than the
// stream's `reply_wait` fails as a lost connection (-25580, ETIMEDOUT).
void sqli_get_bytes(void *out, int count, SqliStream *s);
int sqli_get_byte(SqliStream *s);
int16_t sqli_get_short(SqliStream *s);
uint16_t sqli_get_ushort(SqliStream *s);
int32_t sqli_get_long(SqliStream *s);
float sqli_get_float(SqliStream *s);
double sqli_get_double(SqliStream *s);
int32_t sqli_get_int8(SqliStream *s);
// A decimal of at most 20 packed bytes: 0, or -1 for a longer one.
int sqli_get_decimal(SqlDecimal *out, SqliStream *s);
void sqli_get_blob_descriptor(SqliBlobDescriptor *d, SqliStream *s);
void sqli_skip_blob_descriptor(SqliStream *s);
void sqli_get_padded(void *out, int count, SqliStream *s);
// Reads `count` bytes and the pad of an odd count, keeping the first
// `keep` of them in `out`.
void sqli_get_cut(void *out, int count, int keep, SqliStream *s);
// Skips the count rounded up to even.
void sqli_skip(int count, SqliStream *s);
void sqli_skip_shorts(int n, SqliStream *s);
// Skips `sequences` runs of chunks (39, length, bytes; length 0 ends a
// run): 0, or -1 for another code.
int sqli_skip_blob_chunks(int sequences, SqliStream *s);
// The next receive buffer: 0, or -1 with the error set (except for a
// time-out, nvccode 6).
int sqli_receive(SqliStream *s);

// A fresh send buffer from the association (none after a failure, the
// error then set): 0 or -1.
int sqli_take_send_buffer(SqliStream *s);
// The association layer's failure as the client's status.
void sqli_report_failure(const NvcControl *ctl);
// The client record's connected flag, which selects the trace labels.
int sqli_connected_flag(const SqliStream *s);
// Readies the stream for a new connection, its reply wait bounded as
// esql_wait_bound gives it: 0 or -1.
int sqli_stream_reset(SqliStream *s);
// The milliseconds a wait may last: TALMORANCONTIME seconds when it is
// set to a number above 0, no bound (-1) when it is set otherwise, and
// `default_seconds` when it is unset.
int esql_wait_bound(int default_seconds);
int sqli_is_connected();
void sqli_set_connected(int flag);
// Tells the connection's wait callback of phase 0 (done), 1 (waiting) or
// 2 (still waiting) while a reply is awaited: 1 when it was told.
int sqli_wait_hook(int phase, SqliStream *s);
// Sets or clears the current connection's wait callback: 0 or the error.
int esql_register_wait_callback(int timeout, void (*callback)(int phase));
// -439 while a reply is awaited, 0 otherwise, -1 without the runtime.
int esql_reply_pending();

// The association requests of the stream: 0, or -1 with the control
// block's nvccode set.
int sqli_nvc_send(NvcControl *ctl, rscbufctl *buffer);
int sqli_nvc_receive(NvcControl *ctl, rscbufctl **buffer);
int sqli_nvc_get_buffer(NvcControl *ctl, rscbufctl **buffer);

#endif
