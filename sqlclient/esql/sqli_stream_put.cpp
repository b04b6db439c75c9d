// The send side of the message stream: items copied into the association's
// send buffer, whole buffers handed on by the flush.
#include <cstring>

#include "sqlclient/assoc/nvcutil.h"
#include "sqlclient/assoc/oslib_process.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/sqli_stream.h"
#include "sqlclient/esql/sqli_trace.h"
#include "sqlclient/values/sqlval_decimal.h"

int sqli_take_send_buffer(SqliStream *s) {
  rscbufctl *buffer = nullptr;
  if (sqli_nvc_get_buffer(&s->ctl, &buffer) != 0) {
    sqli_report_failure(&s->ctl);
    // With no room and no buffer, the next put goes through sqli_flush, which then only tries to
    // take a buffer again.
    s->send_buffer = nullptr;
    s->send_data = nullptr;
    s->send_room = 0;
    s->send_mark = s->send_cur = nullptr;
    return -1;
  }
  s->send_buffer = buffer;
  s->send_data = reinterpret_cast<uint8_t *>(buffer->p);
  // size is the capacity of a fresh buffer here; sqli_flush overwrites it with the number of bytes
  // to send.
  s->send_room = static_cast<int32_t>(buffer->size);
  s->send_mark = s->send_cur = s->send_data;
  return 0;
}

int sqli_flush(SqliStream *s) {
  // 1.
  if (sqli_trace_mode() != SQLI_TRACE_OFF && s->send_cur != nullptr)
    sqli_trace_buffer(1, sqli_connected_flag(s), s->ctl.ascid, s->send_mark,
                      static_cast<int>(s->send_cur - s->send_mark));
  if (s->send_buffer == nullptr) {
    // A stream whose last flush failed has nothing to send from.
    int result = sqli_take_send_buffer(s);
    s->ctl.timeout = -1;
    return result;
  }
  int told = 0;
  int result = 0;
  for (;;) {
    // A send can block as well, so the callback is told once; reply_wait sets no bound here.
    if (!told) told = sqli_wait_hook(1, s);                      // 2.
    s->send_buffer->p = reinterpret_cast<char *>(s->send_mark);  // 3.
    s->send_buffer->size = static_cast<uint32_t>(s->send_cur - s->send_mark);
    if (sqli_nvc_send(&s->ctl, s->send_buffer) == 0) {
      // The sent buffer is replaced at once. A -1 from this means that the bytes went out but no
      // new buffer was had.
      result = sqli_take_send_buffer(s);  // 6.
      break;
    }
    if (s->ctl.nvccode == SQLI_NVC_TIMED_OUT) {  // 4.
      // p is read back and size worked out again from send_mark on the next pass: if p has moved
      // on by 1000 of 4096 bytes, 3096 are offered.
      s->send_mark = reinterpret_cast<uint8_t *>(s->send_buffer->p);
      sqli_wait_hook(2, s);
      s->ctl.nvccode = 0;
      continue;
    }
    sqli_report_failure(&s->ctl);  // 5.
    // The buffer and its bytes stay in the stream; sqli_stream_reset drops them.
    result = -1;
    break;
  }
  // 7.
  sqli_wait_hook(0, s);
  s->ctl.timeout = -1;
  return result;
}

int sqli_put_bytes(const void *bytes, int count, SqliStream *s) {
  const auto *from = static_cast<const uint8_t *>(bytes);
  while (count > 0) {
    // Flushes only when more bytes are waiting, so an item that exactly fills the buffer stays in
    // it until the next put or an explicit flush.
    if (s->send_room <= 0 && sqli_flush(s) != 0) return -1;
    // Stops on a fresh buffer of size 0, which would otherwise be flushed over and over.
    if (s->send_room <= 0) return -1;
    int n = count < s->send_room ? count : s->send_room;
    std::memcpy(s->send_cur, from, static_cast<size_t>(n));
    s->send_cur += n;
    s->send_room -= n;
    from += n;
    count -= n;
  }
  return 0;
}

int sqli_put_byte(int value, SqliStream *s) {
  const uint8_t b = static_cast<uint8_t>(value);
  return sqli_put_bytes(&b, 1, s);
}

int sqli_put_ushort(uint16_t value, SqliStream *s) {
  const uint8_t b[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  return sqli_put_bytes(b, 2, s);
}

int sqli_put_short(int16_t value, SqliStream *s) {
  return sqli_put_ushort(static_cast<uint16_t>(value), s);
}

int sqli_put_long(int32_t value, SqliStream *s) {
  const auto v = static_cast<uint32_t>(value);
  const uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                        static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
  return sqli_put_bytes(b, 4, s);
}

int sqli_put_float(float value, SqliStream *s) { return sqli_put_bytes(&value, 4, s); }

int sqli_put_double(double value, SqliStream *s) { return sqli_put_bytes(&value, 8, s); }

int sqli_put_int8(int32_t value, SqliStream *s) {
  const int32_t pair[2] = {value, 0};
  return sqli_put_bytes(pair, sizeof pair, s);
}

int sqli_put_pad(SqliStream *s) { return sqli_put_byte(0, s); }

int sqli_put_unpadded(const void *bytes, int count, SqliStream *s) {
  return sqli_put_bytes(bytes, count, s);
}

int sqli_put_padded(const void *bytes, int count, SqliStream *s) {
  if (sqli_put_bytes(bytes, count, s) != 0) return -1;
  return (count & 1) != 0 ? sqli_put_pad(s) : 0;
}

int sqli_put_string(const void *bytes, int count, SqliStream *s) {
  // The count leaves out the pad and must fit 16 bits: 3 bytes travel as 0, 3, the bytes and a 0,
  // six in all.
  if (sqli_put_ushort(static_cast<uint16_t>(count), s) != 0) return -1;
  return sqli_put_padded(bytes, count, s);
}

int sqli_put_decimal(const SqlDecimal *value, SqliStream *s) {
  uint8_t packed[SQLVAL_DECIMAL_DIGITS + 1];
  // One byte more than the digits, cut to the array: 3 digits give 4 packed bytes, 6 on the stream
  // with the count.
  int length = value->digit_count + 1;
  if (length > static_cast<int>(sizeof packed)) length = sizeof packed;
  sqlval_decimal_to_stored(value, packed, length);
  return sqli_put_string(packed, length, s);
}

int sqli_put_blob_descriptor(const SqliBlobDescriptor *d, SqliStream *s) {
  // Each put gives 0 or -1, so OR-ing keeps a failure while the later fields are still tried; the
  // order must match sqli_get_blob_descriptor.
  int bad = 0;
  for (uint16_t v : d->head) bad |= sqli_put_ushort(v, s);
  for (uint32_t v : d->words) bad |= sqli_put_long(static_cast<int32_t>(v), s);
  for (uint16_t v : d->shorts) bad |= sqli_put_ushort(v, s);
  for (uint32_t v : d->tail) bad |= sqli_put_long(static_cast<int32_t>(v), s);
  return bad != 0 ? -1 : 0;
}
