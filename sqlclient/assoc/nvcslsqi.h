// The session layer: the connection exchange in packets with a 6-byte
// header, and headers on data packets once multiplexing is agreed. Peers
// below protocol version 60 get no headers; their SQLI-style replies are
// turned into headers on arrival.
#ifndef VORLA_SQLCLIENT_ASSOC_NVCSLSQI_H
#define VORLA_SQLCLIENT_ASSOC_NVCSLSQI_H

#include <cstdint>

#include "sqlclient/assoc/nvcutil.h"

struct NvcAssoc;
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
  SL_EFIRST = -408,  // a first packet of a wrong type or size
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

enum {
  SL_MUX_SLOTS = 64,       // index 0, the opener, and sub-connections 1 to 63
  SL_REFUSAL_LENGTH = 22,  // a refused type-10 packet: header and 16 bytes
  SL_FORM_SHARED = 512,    // the form of a sub-connection's packet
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
  SL_STATE_LISTENING = 1,
  SL_STATE_ACCEPTING = 15,
  SL_STATE_FIRST = 16,  // reading the first packet
  SL_STATE_RECEIVED = 17,
  SL_STATE_REPLYING = 18,
  SL_STATE_OPEN = 20,
  SL_STATE_CLOSED = 50,
  SL_STATE_EXPORTED = 60,
  SL_STATE_IMPORTING = 61,
  SL_STATE_FAILED = 100,
};

enum {
  SL_ACCEPT_WAIT_MS = 180000,  // for the first packet, when the caller gives no time
  SL_DRAIN_WAIT_MS = 1000,     // for a refused peer's last words
};

// Session flags.
enum { SL_HEADERS = 0x01, SL_SHARED = 0x02, SL_CONNECTING = 0x04 };

struct MuxPending;

// One transport connection and the associations that use it. The
// carrier is the association whose transport block carries the
// connection; when it leaves while others stay, the block passes on.
struct MuxConnection {
  int32_t version;  // in force: 0 below 60, else the smaller of both
  int32_t peer_version;
  int32_t users;
  NvcAssoc *slots[SL_MUX_SLOTS];
  uint8_t waits[SL_MUX_SLOTS];  // 0 running, 1 waiting, 2 woken
  char *address;                // owned copy of the server address
  NvcAssoc *carrier;
  NvcAssoc *sender;    // the association sending, or null
  NvcAssoc *receiver;  // the association reading, or null
  SlHeader recv_header;
  rscbufctl *pending;      // the carrier's receive buffer being consumed
  uint32_t remaining;      // body bytes of the current packet still unread
  int32_t route;           // the index the current packet's body goes to, -1 none
  MuxPending *collecting;  // a sub-connection request whose body is being read
};

// Where a packet's body goes besides an index: nowhere, or the
// sub-connection request being collected.
enum { SL_ROUTE_NONE = -1, SL_ROUTE_PENDING = -2 };

// Data that arrived for an association on a shared connection and that
// it has not yet taken.
struct SlInbox {
  uint8_t *data;
  uint32_t len, cap;
  uint32_t delivered;  // handed out by the last receive, dropped by the next
  uint8_t *retired;    // a block outgrown while handed out, freed by the next
};

struct SlSession {
  int32_t state;
  int32_t form;          // 0x100 text, 0x200 binary, 512 sub-connection
  int32_t connect_type;  // 1, 2 or 4
  int32_t version;       // in force: 0 below 60, else the smaller of both
  int32_t peer_version;
  int32_t index;
  uint8_t flags;
  SlHeader send_header;
  SlHeader recv_header;
  rscbufctl *pending;  // the receive buffer being consumed
  rscbufctl result;    // what the last receive delivered
  MuxConnection *mux;  // owned by the connection's last user
  SlInbox inbox;
  SlHeader reply_header;  // the type-11 or 12 reply of a sub-connection
  // A sub-connection's own send and urgent send buffers, owned.
  rscbufctl *own_send;
  rscbufctl *own_urgent;
};

void sl_header_encode(const SlHeader *header, uint8_t *out);
// Consumes up to the header's missing bytes from *data: 0 when complete,
// 1 when more bytes are needed.
int sl_header_decode(SlHeader *header, const uint8_t **data, uint32_t *n);
// Turns the start of an old peer's SQLI reply into a header: 0 with the
// bytes to drop in *drop, or -1 when no header can be made.
int sl_header_from_reply(SlHeader *header, const uint8_t *data, uint32_t n, int connect_type,
                         uint32_t *drop);

// The server's side. The header of a connection's first packet: binary,
// "sq" and eight base-64 characters, or none before a plain text request
// (which starts with its service word; its header then counts all `n`
// bytes). 0 with *skip the bytes before the packet, 1 when more bytes are
// needed, or SL_EFIRST.
int sl_first_header(const uint8_t *data, uint32_t n, SlHeader *header, uint32_t *skip);
// What a server writes before its reply packet: from version 60 the
// header (types 2 and 3 on index 0, 11 and 12 on a sub-connection; flags
// the version or the index, 0x80 when data packets carry headers); below,
// for an accepted reply, the old peers' prefix of `kind` (1: 00 0F 00 0F,
// 2: 00 0F). Writes at most 6 bytes to `out`; their count.
struct SlReply {
  int version;
  int index;
  int headers;
  int refused;
  int kind;
  int buffer_size;
  int packet_len;
};
int sl_reply_prefix(const SlReply *reply, uint8_t *out);

// Opens a new transport connection, or a sub-connection over the one
// `share` uses, and exchanges the connection packets: `type` is the
// connect type with 0x100 (text) or 0x200 (binary); the reply packet comes
// back as a new block in *reply (length *reply_len). A refused
// sub-connection is retried on a new connection. 0, or -1 with `nvccode`
// set (7 when the server refused).
struct SlConnectRequest {
  int type;
  const TpConnectRequest *transport;
  int version;    // offered
  int multiplex;  // the server entry's option
  const uint8_t *packet;
  int packet_len;
  NvcAssoc *share;  // the association to share, or null
};
int sl_connect(NvcControl *control, const SlConnectRequest *request, uint8_t **reply,
               int *reply_len);
// 1 when `assoc` carries a shared connection with a free sub-connection
// index (the multiplex bit of information item 9 and fewer than 64 users).
int sl_can_share(const NvcAssoc *assoc);
// Information item 9: where the connection's count of users and the
// session's flags are (null users: no shared connection).
enum { SL_INFO_MUX = 9 };
struct SlMuxInfo {
  const int32_t *users;
  const uint8_t *flags;
};
// Items 2 and 258: nothing; 9: SlMuxInfo at `item->answer`; others go to
// the driver.
int sl_info(NvcControl *control, struct TpInfoItem *item);
int sl_send(NvcControl *control, rscbufctl *buffer);
// The next data for this association in *buffer (the session's result
// descriptor).
int sl_receive(NvcControl *control, rscbufctl **buffer);
// Sends the interrupt byte 'B' on the urgent channel.
int sl_interrupt(NvcControl *control);
// Closes the session and its transport; `flags` 9 release, 10 abort.
int sl_close(NvcControl *control, int flags);
// Gives back the session's buffers and takes it out of its connection;
// the transport closes with `flags` when non-zero and nobody else uses it.
void sl_session_drop(NvcControl *control, int flags);

// A connection packet as it arrives: at most one packet and one buffer
// more (nvcslsqi_bytes.cpp).
struct SlPacketBytes {
  uint8_t data[SL_PACKET_MAX * 2];
  uint32_t len;
};
// The session failed with `code`: -1.
int sl_fail(NvcControl *control, SlSession *s, int code);
// Appends the next received buffer and gives it back: 0, or -1 with
// -25595 (more than the bytes hold) or -27001 (nothing came: a time-out
// or a closed connection).
int sl_receive_more(NvcControl *control, SlSession *s, SlPacketBytes *bytes);

// The server's side (nvcslsqi_server.cpp). Listens on the request's
// address with the offered `version`; option bits other than 0x10 fail
// with -25557.
int sl_listen(NvcControl *control, const TpConnectRequest *request, int version, int options);
// Accepts the next connection of the control block's listener as
// `accepted` and reads its first packet into a new NUL-terminated block
// (*packet, *len): 0, or -1 with -408 (a first packet of a wrong type or
// size), -25595 (longer than announced) or -27001 (it did not come).
int sl_accept(NvcControl *control, NvcAssoc *accepted, const TpConnectRequest *request,
              uint8_t **packet, int *len);
// Sends the reply packet of an accepted association after its header
// (or the old peers' prefix of `kind`); a refused connection is closed
// after its peer's last words are read and dropped.
int sl_send_packet(NvcControl *control, int kind, int refused, const uint8_t *packet, int len);

// Hand-offs to another process of this program: the session's 16 bytes,
// then the driver's part. A shared connection is handed off only by its
// last user (else -25548).
struct NvcPack;
int sl_export(NvcControl *control, NvcPack *pack);
int sl_import(NvcControl *control, NvcPack *pack);

// The shared connection (nvcslsqi_mux.cpp).
// A new connection record with `assoc` in slot 0 as its carrier: 0, or
// -406.
int sl_mux_create(SlSession *s, NvcAssoc *assoc, const char *address, int version);
// Joins `s` of `assoc` to the connection of `share` at `index`, or at the
// first free index 1 to 63 when `index` is 0, with its own send and
// urgent buffers: 0, or -1 when the index is taken or memory fails.
int sl_mux_join(SlSession *s, NvcAssoc *assoc, NvcAssoc *share, int index);
// Takes `assoc` out of its connection: the last user destroys it (and
// closes the transport with `close_flags` when non-zero); a leaving
// carrier hands the transport block to another user.
void sl_mux_leave(NvcControl *control, NvcAssoc *assoc, int close_flags);
// A control block for the driver: the caller's with the carrier as its
// association.
NvcControl sl_mux_control(const NvcControl *control, const MuxConnection *mux);
// Sends a buffer through the connection's carrier; a sub-connection's own
// buffer comes back to its own registration. 0, or -1 with `nvccode`.
int sl_mux_send(NvcControl *control, SlSession *s, rscbufctl *buffer);
// Reads the next piece of the shared stream into its association's inbox
// (a type-11 or 12 header is kept as that association's reply header):
// 0, 1 when a sub-connection request has just been queued for the
// listener of sub-connections, or -1 with `nvccode`.
int sl_mux_pump(NvcControl *control, SlSession *s);
// Refuses the sub-connection request for `index` that came on `m`: a
// type-12 header (with 0 for `index` from the client's side, which takes
// no sub-connections). 0, or -1 with `nvccode`.
int sl_mux_refuse(NvcControl *control, MuxConnection *m, int index);
// Drops the inbox bytes the last receive handed out.
void sl_inbox_settle(SlInbox *inbox);
// The transport connection an association's data travels on: its own, or
// its shared connection's carrier's.
struct TransportConnection;
const TransportConnection *sl_transport_of(const NvcAssoc *assoc);

// The listener of sub-connections ("sqlmux", nvcslsqi_muxlisten.cpp). A
// sub-connection request read from a shared connection waits in its
// listener's queue, with the packet it carried, until an accept takes it.
struct MuxPending {
  SlHeader header;
  MuxConnection *mux;  // the connection that carried it
  uint8_t *packet;     // the body, NUL-terminated
  uint32_t len;
  MuxPending *next;
};
// Puts `listener` in the process's list of listeners of sub-connections:
// 0, or -1 with -406.
int sl_mux_listen(NvcControl *control, NvcAssoc *listener);
// Takes `listener` out of that list; its queued requests are refused
// (through `control`'s copy: a peer gone meanwhile fails nothing) and
// dropped.
void sl_mux_unlisten(const NvcControl *control, NvcAssoc *listener);
// 1 when a listener of sub-connections exists.
int sl_mux_listening();
// A new request on `m` for index `header->flags`, queued once its body
// is collected (sl_mux_collect): null when nobody listens or the index
// is not free.
MuxPending *sl_mux_pending_new(MuxConnection *m, const SlHeader *header);
// Appends body bytes to the request being collected: 1 when it is
// complete and queued, 0 when more is to come or it was refused because
// nobody listens any more, -1 with `nvccode` when the refusal failed.
int sl_mux_collect(NvcControl *control, MuxConnection *m, const uint8_t *bytes, uint32_t n);
// Drops the queued requests of a connection that goes.
void sl_mux_forget(MuxConnection *m);
// Accepts the first queued request of the listener of sub-connections as
// `accepted`: its session joins the connection at the request's index
// and the packet comes back as a new block (*packet, *len). 0, or -1
// with -27003 (none queued), -408 (not a sub-connection request) or -406;
// a request that cannot join is refused.
int sl_mux_accept(NvcControl *control, NvcAssoc *listener, NvcAssoc *accepted, uint8_t **packet,
                  int *len);

#endif
