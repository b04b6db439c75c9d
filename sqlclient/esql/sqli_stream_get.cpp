// The receive side of the message stream: items read out of the buffers
// the association delivers, completed from the next receive when they
// straddle two.
#include <cerrno>
#include <cstring>

#include "sqlclient/assoc/driver.h"
#include "sqlclient/assoc/nvcutil.h"
#include "sqlclient/assoc/oslib_process.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/sqli_stream.h"
#include "sqlclient/esql/sqli_trace.h"
#include "sqlclient/values/sqlval_decimal.h"

namespace {

enum { DECIMAL_MAX_BYTES = 20 };

// 3. A broken connection reads as 0xFF bytes from here on.
void fail_rest(uint8_t *to, int count, SqliStream *s) {
  // Only the undelivered part is filled: when 1 byte of a long has arrived, it is kept and the
  // other 3 become 0xFF.
  std::memset(to, 0xFF, static_cast<size_t>(count));
  s->recv_failed = 1;
  if (s->process_record != nullptr) s->process_record->trace[0] = 1;
  sqli_wait_hook(0, s);
}

// A reply that stayed away past the bound, with no wait callback to ask:
// the server is taken for lost.
void report_lost_reply(SqliStream *s) {
  s->ctl.nvccode = TP_EMODE;
  s->ctl.oserr = ETIMEDOUT;
  // An empty errstr makes sqli_report_failure pass no text, so a message left by an earlier
  // failure is not attached to this one.
  s->ctl.errstr[0] = '\0';
  sqli_report_failure(&s->ctl);
}

// Reads and drops n bytes, through a small scratch area.
void skip_exactly(int n, SqliStream *s) {
  uint8_t scratch[SQLI_SKIP_AREA];
  // 300 bytes go as 128, 128 and 44; a count of 0 or below reads nothing.
  while (n > 0) {
    int piece = n < SQLI_SKIP_AREA ? n : SQLI_SKIP_AREA;
    sqli_get_bytes(scratch, piece, s);
    n -= piece;
  }
}

}  // namespace

int sqli_receive(SqliStream *s) {
  rscbufctl *buffer = nullptr;
  if (sqli_nvc_receive(&s->ctl, &buffer) != 0 || buffer == nullptr) {
    // A time-out is left to sqli_get_bytes, which either waits on or reports the reply as lost.
    if (s->ctl.nvccode != SQLI_NVC_TIMED_OUT) sqli_report_failure(&s->ctl);
    return -1;
  }
  s->recv_buffer = buffer;
  s->recv_data = reinterpret_cast<uint8_t *>(buffer->p);
  s->recv_avail = static_cast<int32_t>(buffer->size);
  return 0;
}

void sqli_get_bytes(void *out, int count, SqliStream *s) {
  auto *to = static_cast<uint8_t *>(out);
  if (s->recv_failed) {
    std::memset(to, 0xFF, static_cast<size_t>(count));
    return;
  }
  int told = 0;
  while (count > 0) {
    // 1. to 3.
    while (s->recv_avail <= 0) {
      // Once told is set it holds for the whole call, so an item that needs several receives
      // announces phase 1 once. The hook also puts the callback's time-out into ctl; reply_wait
      // applies only when the hook told nobody.
      if (!told) told = sqli_wait_hook(1, s);
      if (!told) s->ctl.timeout = s->reply_wait > 0 ? s->reply_wait : -1;
      if (sqli_receive(s) == 0) {
        s->recv_cur = s->recv_start = s->recv_data;
        if (sqli_trace_mode() != SQLI_TRACE_OFF)
          sqli_trace_buffer(0, sqli_connected_flag(s), s->ctl.ascid, s->recv_data, s->recv_avail);
        sqli_wait_hook(0, s);
        // recv_avail is tested again, so a buffer of size 0 leads to another receive.
        continue;
      }
      if (s->ctl.nvccode == SQLI_NVC_TIMED_OUT && told) {
        sqli_wait_hook(2, s);
        // With a callback a time-out is no failure: the code is cleared and the receive is tried
        // again.
        s->ctl.nvccode = 0;
        continue;
      }
      if (s->ctl.nvccode == SQLI_NVC_TIMED_OUT) report_lost_reply(s);
      fail_rest(to, count, s);
      // Comes after fail_rest, whose hook call can load the callback's time-out again.
      s->ctl.timeout = -1;
      return;
    }
    // 4.
    int n = count < s->recv_avail ? count : s->recv_avail;
    // With 1 byte left, a long takes that byte now and its other 3 after the next receive.
    std::memcpy(to, s->recv_cur, static_cast<size_t>(n));
    s->recv_cur += n;
    s->recv_avail -= n;
    to += n;
    count -= n;
  }
  // 5.
  s->ctl.timeout = -1;
}

int sqli_get_byte(SqliStream *s) {
  uint8_t b = 0;
  sqli_get_bytes(&b, 1, s);
  return b;
}

uint16_t sqli_get_ushort(SqliStream *s) {
  uint8_t b[2];
  sqli_get_bytes(b, 2, s);
  return static_cast<uint16_t>(b[0] << 8 | b[1]);
}

int16_t sqli_get_short(SqliStream *s) { return static_cast<int16_t>(sqli_get_ushort(s)); }

int32_t sqli_get_long(SqliStream *s) {
  uint8_t b[4];
  sqli_get_bytes(b, 4, s);
  // Widened to unsigned first, since shifting a byte of 0x80 or above by 24 would overflow an int:
  // FF FF FF FE gives -2.
  return static_cast<int32_t>(static_cast<uint32_t>(b[0]) << 24 |
                              static_cast<uint32_t>(b[1]) << 16 | static_cast<uint32_t>(b[2]) << 8 |
                              b[3]);
}

float sqli_get_float(SqliStream *s) {
  float v = 0;
  sqli_get_bytes(&v, 4, s);
  return v;
}

double sqli_get_double(SqliStream *s) {
  double v = 0;
  sqli_get_bytes(&v, 8, s);
  return v;
}

int32_t sqli_get_int8(SqliStream *s) {
  int32_t pair[2] = {0, 0};
  sqli_get_bytes(pair, sizeof pair, s);
  return pair[0];
}

void sqli_get_padded(void *out, int count, SqliStream *s) {
  sqli_get_bytes(out, count, s);
  if ((count & 1) != 0) sqli_get_byte(s);
}

int sqli_get_decimal(SqlDecimal *out, SqliStream *s) {
  int length = sqli_get_ushort(s);
  if (length > DECIMAL_MAX_BYTES) {
    // Skipping the value and its pad keeps the next item readable. A failed stream lands here too,
    // its length reading as 65535.
    sqli_skip(length, s);
    sqlval_decimal_set_null(out);
    return -1;
  }
  uint8_t packed[DECIMAL_MAX_BYTES];
  sqli_get_padded(packed, length, s);
  sqlval_decimal_from_stored(out, packed, length);
  return 0;
}

void sqli_get_blob_descriptor(SqliBlobDescriptor *d, SqliStream *s) {
  // The fields travel in this order: 4 + 28 + 8 + 16 bytes make the 56 that
  // sqli_skip_blob_descriptor passes over.
  for (uint16_t &v : d->head) v = sqli_get_ushort(s);
  for (uint32_t &v : d->words) v = static_cast<uint32_t>(sqli_get_long(s));
  for (uint16_t &v : d->shorts) v = sqli_get_ushort(s);
  for (uint32_t &v : d->tail) v = static_cast<uint32_t>(sqli_get_long(s));
}

void sqli_skip_blob_descriptor(SqliStream *s) { sqli_skip(SQLI_BLOB_DESCRIPTOR_SIZE, s); }

void sqli_skip(int count, SqliStream *s) { skip_exactly(count + (count & 1), s); }

void sqli_get_cut(void *out, int count, int keep, SqliStream *s) {
  int take = count < keep ? count : keep;
  if (take == count) {
    sqli_get_padded(out, take, s);
    return;
  }
  sqli_get_bytes(out, take, s);
  // A count of 7 with keep 4 stores 4 bytes and drops 7 + 1 - 4 = 4.
  skip_exactly(count + (count & 1) - take, s);  // the rest and the pad
}

void sqli_skip_shorts(int n, SqliStream *s) { sqli_skip(2 * n, s); }

int sqli_skip_blob_chunks(int sequences, SqliStream *s) {
  for (int i = 0; i < sequences; ++i) {
    for (;;) {
      // A failed stream reads as -1, so it ends the loop here.
      if (sqli_get_short(s) != SQLI_BLOB_CHUNK) return -1;
      int length = sqli_get_short(s);
      if (length == 0) break;
      if (length < 0) return -1;
      sqli_skip(length, s);
    }
  }
  return 0;
}
