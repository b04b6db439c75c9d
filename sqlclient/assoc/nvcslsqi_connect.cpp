// The session layer's connection exchange: the connection packet out in
// one or more buffers, the reply packet back.
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/driver.h"
#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcpf.h"
#include "sqlclient/assoc/nvcslsqi.h"

namespace {

// The packet's bytes after the header (or the text form's prefix), in as
// many buffers as it takes.
int send_packet(NvcControl *control, SlSession *s, const uint8_t *packet, int len) {
  uint8_t prefix[SL_TEXT_PREFIX];
  int prefix_len = 0;
  // With version 0 the peer gets no header: prefix_len stays 0 and the packet starts at the
  // buffer's first byte.
  if (s->version >= PF_VERSION) {
    sl_header_encode(&s->send_header, prefix);
    if (s->form == PF_FORM_TEXT) {
      uint8_t header[SL_HEADER_SIZE];
      // The header is copied out first because its encoded form is written over the same prefix
      // array. Six bytes become eight characters, which with "sq" make the ten of SL_TEXT_PREFIX.
      std::memcpy(header, prefix, sizeof header);
      prefix[0] = 's';
      prefix[1] = 'q';
      cli_base64_encode(header, SL_HEADER_SIZE, reinterpret_cast<char *>(prefix + 2));
      prefix_len = SL_TEXT_PREFIX;
    } else {
      prefix_len = SL_HEADER_SIZE;
    }
  }
  int sent = 0;
  // The test comes last so that an empty packet still sends one buffer, the one with its header.
  do {
    rscbufctl *buffer = nullptr;
    if (nvc_buffer_take(control->ascid, NVC_BUF_SEND, &buffer) != 0)
      return sl_fail(control, s, SL_ENOBUFFER);
    int room = buffer->lbuff;
    int used = 0;
    if (sent == 0) {
      std::memcpy(buffer->buff, prefix, static_cast<size_t>(prefix_len));
      used = prefix_len;
    }
    // Only the first buffer loses room to the prefix. With 2048-byte buffers, a 6-byte header and
    // a 3000-byte packet, the pieces are 2042 and 958 bytes.
    int piece = len - sent < room - used ? len - sent : room - used;
    std::memcpy(buffer->buff + used, packet + sent, static_cast<size_t>(piece));
    buffer->p = buffer->buff;
    buffer->size = static_cast<uint32_t>(used + piece);
    if (sl_mux_send(control, s, buffer) != 0) {
      s->state = SL_STATE_FAILED;
      return -1;
    }
    sent += piece;
  } while (sent < len);
  s->state = SL_STATE_READING;
  return 0;
}

// Accepts the reply types 2, 3, 8, 9, 11 and 12; the connect types 1 and 10 and the data type 6
// are no answer to a connect.
bool type_ok(int type) { return type >= 2 && type <= 12 && (type < 4 || type > 7) && type != 10; }

// The reply's header, read or made from an old peer's reply; *start is
// where its data begins. 0, or -1.
int reply_header(NvcControl *control, SlSession *s, SlPacketBytes *reply, uint32_t *start) {
  SlHeader *h = &s->recv_header;
  // Each pass decodes again from the first gathered byte, with the header cleared and p and n as
  // fresh copies, so a header split over several buffers needs no state kept between passes.
  for (;;) {
    const uint8_t *p = reply->data;
    uint32_t n = reply->len;
    *h = {};
    bool complete = sl_header_decode(h, &p, &n) == 0;
    bool short_old =
        reply->len >= 2 && reply->data[0] == 0 && reply->data[1] == 15 && s->connect_type == 4;
    // A length of 15 or less marks an old peer's reply, not a real header. With connect type 4 the
    // bytes 00 0F settle that even before six bytes are there, so the loop does not wait for more.
    if ((complete && h->length <= 15) || (!complete && short_old)) {
      if (sl_header_from_reply(h, reply->data, reply->len, s->connect_type, start) != 0)
        return sl_fail(control, s, SL_EMALFORMED);
      return 0;
    }
    // From here the length is at least 16, so taking the header's 6 bytes off it in collect_reply
    // cannot wrap.
    if (complete) {
      *start = SL_HEADER_SIZE;
      if (h->length < 1 || h->length > SL_PACKET_MAX || !type_ok(h->type))
        return sl_fail(control, s, SL_EMALFORMED);
      return 0;
    }
    if (sl_receive_more(control, s, reply) != 0) return -1;
  }
}

// The reply's packet into a new block.
int collect_reply(NvcControl *control, SlSession *s, uint8_t **out, int *out_len) {
  // The zeroed block also sets reply->len to 0, where sl_receive_more starts to append.
  SlPacketBytes *reply = static_cast<SlPacketBytes *>(mem_alloc_zero_quiet(sizeof(SlPacketBytes)));
  if (reply == nullptr) return sl_fail(control, s, PF_ENOMEM);
  uint32_t start = 0;
  int result = reply_header(control, s, reply, &start);
  SlHeader *h = &s->recv_header;
  // After a failed reply_header this number means nothing, but each use below tests result first.
  // For a header length of 106 the body wanted is 100 bytes.
  uint32_t want = h->length - SL_HEADER_SIZE;
  while (result == 0 && reply->len - start < want) result = sl_receive_more(control, s, reply);
  // Nothing may follow the reply in the gathered bytes: they are freed below, and anything extra
  // would be lost to the later receives.
  if (result == 0 && reply->len - start > want) result = sl_fail(control, s, SL_EMALFORMED);
  // The block has one byte more than the body, left zero, so the packet is NUL-terminated while
  // *out_len counts only the body.
  if (result == 0) {
    *out = static_cast<uint8_t *>(mem_alloc_zero_quiet(want + 1));
    if (*out == nullptr)
      result = sl_fail(control, s, PF_ENOMEM);
    else
      std::memcpy(*out, reply->data + start, want);
    *out_len = static_cast<int>(want);
  }
  mem_free_and_null(&reply);
  return result;
}

// After the reply: the versions and the outcome of its type.
int settle(NvcControl *control, SlSession *s) {
  const SlHeader *h = &s->recv_header;
  // Headers on data packets need the peer's consent. Without 0x80 in the reply both flags go, and
  // sl_send and sl_receive then work on plain buffers.
  if ((h->flags & 0x80) == 0) s->flags &= static_cast<uint8_t>(~(SL_HEADERS | SL_SHARED));
  // The excluded types bring no version to settle: a sub-connection's flags hold its index. For
  // the others flags 0xBC, for example, mean version 60 with headers agreed. The smaller version
  // wins, and the shared record is kept equal to the session's.
  if (h->type != SL_SUB_ACCEPTED && h->type != SL_SUB_REFUSED_TYPE && h->type != SL_OLD_ACCEPTED &&
      h->type != SL_OLD_REFUSED) {
    s->peer_version = h->flags & 0x7F;
    if (s->peer_version < s->version) s->version = s->peer_version;
    if (s->mux != nullptr) {
      s->mux->version = s->version;
      s->mux->peer_version = s->peer_version;
    }
  }
  s->flags &= static_cast<uint8_t>(~SL_CONNECTING);
  switch (h->type) {
    case SL_ACCEPTED:
    case SL_OLD_ACCEPTED:
    case SL_SUB_ACCEPTED:
      s->state = SL_STATE_OPEN;
      return 0;
    // The transport stays open here because other associations use it. The code SL_SUB_REFUSED is
    // what makes attempt ask for a retry.
    case SL_SUB_REFUSED_TYPE:
      s->state = SL_STATE_REFUSED;
      control->nvccode = SL_SUB_REFUSED;
      return -1;
    default:
      // This state tells sl_close that the transport is closed already and only the record is left
      // to drop.
      s->state = SL_STATE_REFUSED;
      control->nvccode = SL_REFUSED;
      sl_transport_close(control, 10);
      return -1;
  }
}

// A sub-connection's reply: its type-11 or 12 header and body arrive in
// its inbox among the other associations' packets.
int collect_sub_reply(NvcControl *control, SlSession *s, uint8_t **out, int *out_len) {
  const SlHeader *h = &s->reply_header;
  // Type 0 means that no reply header has come yet, which relies on the session starting zeroed. A
  // pump result of 1, a request queued for the listener, is no failure and the loop goes on.
  while (h->type == 0 || s->inbox.len < static_cast<uint32_t>(h->length - SL_HEADER_SIZE)) {
    if (sl_mux_pump(control, s) < 0) {
      if (control->nvccode != SL_EMALFORMED) control->nvccode = SL_ENOREPLY;
      s->state = SL_STATE_FAILED;
      return -1;
    }
  }
  uint32_t want = h->length - SL_HEADER_SIZE;
  *out = static_cast<uint8_t *>(mem_alloc_zero_quiet(want + 1));
  if (*out == nullptr) return sl_fail(control, s, PF_ENOMEM);
  std::memcpy(*out, s->inbox.data, want);
  *out_len = static_cast<int>(want);
  // Marking just the body as handed out lets the settle drop it at once; bytes that came after it
  // stay in the inbox for the first sl_receive.
  s->inbox.delivered = want;
  sl_inbox_settle(&s->inbox);
  // settle reads recv_header, so the routed reply is copied there to be judged like one from a
  // connection of its own.
  s->recv_header = *h;
  return 0;
}

// 2. A sub-connection over the connection `share` uses: 0, 1 when none
// can be had here, or -1.
int join(NvcControl *control, SlSession *s, const SlConnectRequest *r) {
  // Neither case is an error: 1 sends attempt on to open_new.
  if (r->share == nullptr || !sl_can_share(r->share)) return 1;
  if (sl_mux_join(s, control->ascid, r->share, 0) != 0) return 1;
  s->send_header.type = SL_SUB_CONNECT;
  s->send_header.flags = static_cast<uint8_t>(s->index);
  // This is not the text form, so send_packet writes the header as raw bytes.
  s->form = SL_FORM_SHARED;
  return 0;
}

// 3. A new transport connection.
int open_new(NvcControl *control, SlSession *s, const SlConnectRequest *r) {
  // Any offer below PF_VERSION becomes 0, which makes send_packet leave out the header.
  s->version = r->version < PF_VERSION ? 0 : r->version;
  s->send_header.type = SL_CONNECT;
  s->send_header.flags = static_cast<uint8_t>(s->version & 0x7F);
  s->form = r->type & (PF_FORM_TEXT | PF_FORM_BINARY);
  // The shared record must exist before the first send. Bit 0x80 offers headers on data packets,
  // and settle withdraws the flags set here if the reply does not carry it.
  if (r->multiplex) {
    int code = sl_mux_create(s, control->ascid, r->transport->address, s->version);
    if (code != 0) return sl_fail(control, s, code);
    s->flags = SL_HEADERS | SL_SHARED;
    s->send_header.flags |= 0x80;
  }
  // Passing the driver's own code through sl_fail keeps it for the caller and marks the session
  // failed.
  if (sl_transport_connect(control, r->transport) != 0)
    return sl_fail(control, s, control->nvccode);
  return 0;
}

// One attempt: 0, -1, or 1 when a refused sub-connection should be
// retried on a new connection.
int attempt(NvcControl *control, SlSession *s, const SlConnectRequest *r, bool share,
            uint8_t **reply, int *reply_len) {
  // 1.
  s->state = SL_STATE_SENDING;
  // 0 means a sub-connection was joined, 1 that a new transport is needed; the same value later
  // picks where the reply is read from.
  int joined = share ? join(control, s, r) : 1;
  if (joined != 0 && open_new(control, s, r) != 0) return -1;
  // 4.
  s->flags |= SL_CONNECTING;
  // The length covers the header too: a packet of 100 bytes is announced as 106.
  s->send_header.length = static_cast<uint16_t>(r->packet_len + SL_HEADER_SIZE);
  // Drops the form bits: type 0x204 leaves connect type 4.
  s->connect_type = r->type & 0xFF;
  // 5. The connect steps.
  if (send_packet(control, s, r->packet, r->packet_len) != 0) return -1;
  int collected = joined == 0 ? collect_sub_reply(control, s, reply, reply_len)
                              : collect_reply(control, s, reply, reply_len);
  if (collected != 0) return -1;
  // Clears what earlier steps left, so that the test after settle sees only the code settle gave.
  control->nvccode = 0;
  if (settle(control, s) == 0) return 0;
  return control->nvccode == SL_SUB_REFUSED ? 1 : -1;
}

}  // namespace

// Any earlier session of the association is dropped before a new one is made. When the server
// refuses, the result is -1 but *reply still holds its packet, so the caller has a block to free
// in that case too.
int sl_connect(NvcControl *control, const SlConnectRequest *request, uint8_t **reply,
               int *reply_len) {
  *reply = nullptr;
  *reply_len = 0;
  NvcAssoc *assoc = control->ascid;
  if (!nvc_assoc_valid(assoc)) return nvc_fail(control, NVC_EBADASSOC, nullptr);
  if (assoc->session != nullptr) sl_session_drop(control, 0);
  mem_free_and_null(&assoc->session);
  assoc->session = static_cast<SlSession *>(mem_alloc_zero_quiet(sizeof(SlSession)));
  SlSession *s = assoc->session;
  if (s == nullptr) return nvc_fail(control, PF_ENOMEM, nullptr);
  int result = attempt(control, s, request, true, reply, reply_len);
  if (result != 1) return result;
  // A refused sub-connection: out of the shared connection, and again on
  // a new one.
  mem_free_and_null(reply);
  // The drop has to come before the session is cleared, since it needs the connection and buffers
  // recorded there. Flags 0 leave the shared transport open for its other users. Clearing then
  // removes the old reply header and index.
  sl_session_drop(control, 0);
  *s = {};
  // There is no third try: a result of 1 also becomes -1 here.
  return attempt(control, s, request, false, reply, reply_len) == 0 ? 0 : -1;
}
