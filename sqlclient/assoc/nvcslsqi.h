// The session layer: the connection exchange in packets with a 6-byte
// header, and headers on data packets once multiplexing is agreed. Peers
// below protocol version 60 get no headers; their SQLI-style replies are
// turned into headers on arrival.
#ifndef VORLA_SQLCLIENT_ASSOC_NVCSLSQI_H
#define VORLA_SQLCLIENT_ASSOC_NVCSLSQI_H

#include <cstdint>

#include "sqlclient/assoc/nvcutil.h"

struct NvcControl;
struct TpConnectRequest;

enum {
  SL_HEADER_SIZE = 6,
  SL_PACKET_MAX = 2056,
  SL_TEXT_PREFIX = 10,  // "sq" and the header in eight base-64 characters
  SL_EMALFORMED = -25595,
  SL_ESTATE = -25598,
  SL_ENOBUFFER = -25567,
  SL_ENOREPLY = -27001,
  SL_REFUSED = 7,
  SL_SUB_REFUSED = 10,
};

// Header types.
enum {
  SL_CONNECT = 1,
  SL_ACCEPTED = 2,
  SL_REFUSED_TYPE = 3,
  SL_DATA = 6,
  SL_OLD_ACCEPTED = 8,
  SL_OLD_REFUSED = 9,
  SL_SUB_CONNECT = 10,
  SL_SUB_ACCEPTED = 11,
  SL_SUB_REFUSED_TYPE = 12,
};

// A header and the state of its incremental decoding.
struct SlHeader {
  uint16_t length;  // bytes of the packet, header included
  uint8_t type;
  uint8_t flags;  // version and 0x80, or the sub-connection index
  uint16_t size;
  int32_t seen;  // header bytes decoded so far (0 to 6)
  uint8_t bytes[SL_HEADER_SIZE];
};

// Session states.
enum {
  SL_STATE_SENDING = 10,
  SL_STATE_READING = 12,
  SL_STATE_REFUSED = 13,
  SL_STATE_OPEN = 20,
  SL_STATE_CLOSED = 50,
  SL_STATE_FAILED = 100,
};

// Session flags.
enum { SL_HEADERS = 0x01, SL_SHARED = 0x02, SL_CONNECTING = 0x04 };

struct SlSession {
  int32_t state;
  int32_t form;          // 0x100 text, 0x200 binary
  int32_t connect_type;  // 1, 2 or 4
  int32_t version;       // in force: 0 below 60, else the smaller of both
  int32_t peer_version;
  int32_t index;
  uint8_t flags;
  SlHeader send_header;
  SlHeader recv_header;
  rscbufctl *pending;  // the receive buffer being consumed
  uint32_t remaining;  // data bytes of the current packet still to deliver
  rscbufctl result;    // what the last receive delivered
};

void sl_header_encode(const SlHeader *header, uint8_t *out);
// Consumes up to the header's missing bytes from *data: 0 when complete,
// 1 when more bytes are needed.
int sl_header_decode(SlHeader *header, const uint8_t **data, uint32_t *n);
// Turns the start of an old peer's SQLI reply into a header: 0 with the
// bytes to drop in *drop, or -1 when no header can be made.
int sl_header_from_reply(SlHeader *header, const uint8_t *data, uint32_t n, int connect_type,
                         uint32_t *drop);

// Opens a new transport connection and exchanges the connection packets:
// `type` is the connect type with 0x100 (text) or 0x200 (binary); the
// reply packet comes back as a new block in *reply (length *reply_len).
// 0, or -1 with `nvccode` set (7 when the server refused).
int sl_connect(NvcControl *control, int type, const TpConnectRequest *request, int version,
               int multiplex, const uint8_t *packet, int packet_len, uint8_t **reply,
               int *reply_len);
int sl_send(NvcControl *control, rscbufctl *buffer);
// The next data for this association in *buffer (the session's result
// descriptor).
int sl_receive(NvcControl *control, rscbufctl **buffer);
// Sends the interrupt byte 'B' on the urgent channel.
int sl_interrupt(NvcControl *control);
// Closes the session and its transport; `flags` 9 release, 10 abort.
int sl_close(NvcControl *control, int flags);

#endif
