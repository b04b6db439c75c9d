// The session layer's server side: listening, the first packet of an
// accepted connection and the reply packet that answers it.
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/driver.h"
#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcpf.h"
#include "sqlclient/assoc/nvcslsqi.h"

namespace {

// The header of the first packet and where its packet starts.
int first_header(NvcControl *control, SlSession *s, SlPacketBytes *first, SlHeader *h,
                 uint32_t *skip) {
  // Parses from the start again after each read, since sl_first_header clears the header every
  // time.
  for (;;) {
    int code = sl_first_header(first->data, first->len, h, skip);
    if (code == 0) return 0;
    // An error on two bytes or fewer only means that too little has come in yet, so it is treated
    // like code 1.
    if (code != 1 && first->len > 2) return sl_fail(control, s, SL_EFIRST);
    if (sl_receive_more(control, s, first) != 0) return -1;
  }
}

// A plain text request runs to its NUL.
int text_length(NvcControl *control, SlSession *s, SlPacketBytes *first, uint32_t *len) {
  // The length includes the NUL, so "abc" gives 4. Bytes after the NUL are ignored.
  for (;;) {
    const void *nul = std::memchr(first->data, 0, first->len);
    if (nul != nullptr) {
      *len = static_cast<uint32_t>(static_cast<const uint8_t *>(nul) - first->data) + 1;
      return *len <= SL_PACKET_MAX ? 0 : sl_fail(control, s, SL_EMALFORMED);
    }
    // Stops a peer that never sends a NUL from making the buffer grow without limit.
    if (first->len >= SL_PACKET_MAX) return sl_fail(control, s, SL_EMALFORMED);
    if (sl_receive_more(control, s, first) != 0) return -1;
  }
}

// A connection whose peer can multiplex, while a listener of
// sub-connections exists: its data packets carry headers, and it carries
// the sub-connections its peer opens.
int share_connection(NvcControl *control, SlSession *s) {
  // The accepted association becomes index 0 and carrier. It must already have its transport,
  // whose peer address is copied as the connection's address.
  NvcAssoc *assoc = control->ascid;
  const TpPeerAddress *peer = assoc->transport->endpoint.peer;
  int code = sl_mux_create(s, assoc, peer != nullptr ? peer->text : nullptr, s->version);
  if (code != 0) return sl_fail(control, s, code);
  s->mux->peer_version = s->peer_version;
  s->flags = SL_HEADERS | SL_SHARED;
  return 0;
}

// Steps 3 and 4 after the driver's accept: the header and the packet.
int read_first(NvcControl *control, SlSession *s, uint8_t **packet, int *len) {
  // Each step runs only if the ones before it gave 0, so all paths after this allocation meet at
  // the one release at the end.
  auto *first = static_cast<SlPacketBytes *>(mem_alloc_zero_quiet(sizeof(SlPacketBytes)));
  if (first == nullptr) return sl_fail(control, s, PF_ENOMEM);
  SlHeader h = {};
  uint32_t skip = 0;
  uint32_t want = 0;
  int result = sl_receive_more(control, s, first);
  if (result == 0) result = first_header(control, s, first, &h, &skip);
  // A skip of 0 marks a plain text request, which has no length field to go by.
  if (result == 0 && skip == 0) result = text_length(control, s, first, &want);
  if (result == 0 && skip != 0) {
    // A header length of 58 gives a want of 52. The subtraction below cannot wrap, because
    // sl_first_header has seen at least skip bytes before it sets skip.
    want = h.length - SL_HEADER_SIZE;
    while (result == 0 && first->len - skip < want) result = sl_receive_more(control, s, first);
    // The peer must wait for the reply, so bytes beyond the first packet are an error.
    if (result == 0 && first->len - skip > want) result = sl_fail(control, s, SL_EMALFORMED);
  }
  if (result == 0) {
    // Kept NUL-terminated, in a block of length - 5 bytes.
    *packet = static_cast<uint8_t *>(mem_alloc_zero_quiet(want + 1));
    if (*packet == nullptr) {
      result = sl_fail(control, s, PF_ENOMEM);
    } else {
      std::memcpy(*packet, first->data + skip, want);
      *len = static_cast<int>(want);
      s->peer_version = skip != 0 ? h.flags & 0x7F : 0;
      // The lower version wins: 5 here and 3 at the peer gives 3. A text request counts as version
      // 0.
      if (s->peer_version < s->version) s->version = s->peer_version;
      // Data packets carry headers only where a listener of
      // sub-connections exists.
      s->flags = 0;
      // The top bit is the peer's offer to put headers on data packets, the same bit
      // sl_reply_prefix sets in the answer.
      if (skip != 0 && (h.flags & 0x80) != 0 && sl_mux_listening() != 0)
        result = share_connection(control, s);
    }
  }
  mem_free_and_null(&first);
  return result;
}

// Sends the bytes in as many buffers as it takes.
int send_all(NvcControl *control, const uint8_t *bytes, int len) {
  // With 5000 bytes and buffers of 2048 it sends 2048, 2048 and 904. A length of 0 sends nothing
  // and succeeds.
  int sent = 0;
  while (sent < len) {
    rscbufctl *buffer = nullptr;
    if (nvc_buffer_take(control->ascid, NVC_BUF_SEND, &buffer) != 0)
      return nvc_fail(control, SL_ENOBUFFER, nullptr);
    int piece = len - sent < buffer->lbuff ? len - sent : buffer->lbuff;
    std::memcpy(buffer->buff, bytes + sent, static_cast<size_t>(piece));
    buffer->p = buffer->buff;
    buffer->size = static_cast<uint32_t>(piece);
    // Going through sl_mux_send lets the same loop serve carriers and sub-connections.
    if (sl_mux_send(control, control->ascid->session, buffer) != 0) return -1;
    sent += piece;
  }
  return 0;
}

}  // namespace

int sl_listen(NvcControl *control, const TpConnectRequest *request, int version, int options) {
  // Any option other than NVC_OPT_LOCK is refused before anything is attached.
  if ((options & ~NVC_OPT_LOCK) != 0) return nvc_fail(control, NVC_EINTERNAL, nullptr);
  if (nvc_mux_attach(control) != 0) return -1;
  SlSession *s = control->ascid->session;
  s->state = SL_STATE_LISTENING;
  s->version = version;
  s->flags = SL_HEADERS;
  // The last bar counts, so earlier ones may be part of the address.
  const char *bar = request->address != nullptr ? std::strrchr(request->address, '|') : nullptr;
  // A listener of sub-connections has no transport of its own: its
  // requests arrive on the connections other listeners accepted.
  if (bar != nullptr && std::strcmp(bar + 1, "sqlmux") == 0) {
    s->flags |= SL_SHARED;
    return sl_mux_listen(control, control->ascid) == 0 ? 0 : sl_fail(control, s, control->nvccode);
  }
  if (sl_transport_listen(control, request, 0) != 0) return sl_fail(control, s, control->nvccode);
  return 0;
}

int sl_accept(NvcControl *control, NvcAssoc *accepted, const TpConnectRequest *request,
              uint8_t **packet, int *len) {
  *packet = nullptr;
  *len = 0;
  // control stays on the listener for the transport's accept, while inner is a copy aimed at the
  // accepted association for the attach and the first packet.
  NvcAssoc *listener = control->ascid;
  if (!nvc_assoc_valid(listener) || listener->session == nullptr)
    return nvc_fail(control, NVC_EBADASSOC, nullptr);
  // 1.
  NvcControl inner = *control;
  inner.ascid = accepted;
  if (nvc_mux_attach(&inner) != 0) return nvc_fail(control, inner.nvccode, nullptr);
  SlSession *s = accepted->session;
  s->version = listener->session->version;
  s->state = SL_STATE_ACCEPTING;
  // 2.
  if ((listener->session->flags & SL_SHARED) != 0) {
    // The request was already read in full from its shared connection, so there is no transport to
    // accept and nothing more to receive.
    if (sl_mux_accept(&inner, listener, accepted, packet, len) == 0) return 0;
    return sl_fail(control, s, inner.nvccode);
  }
  // 3.
  if (sl_transport_accept(control, accepted, request) != 0)
    return sl_fail(control, s, control->nvccode);
  s->state = SL_STATE_FIRST;
  // Bounds the wait for a peer that connects and then stays silent. It changes the copy, so the
  // caller's own timeout is kept.
  if (inner.timeout < 0) inner.timeout = SL_ACCEPT_WAIT_MS;
  int result = read_first(&inner, s, packet, len);
  control->nvccode = inner.nvccode;
  control->oserr = inner.oserr;
  if (result != 0) return -1;
  s->state = SL_STATE_RECEIVED;
  control->nvccode = 0;
  return 0;
}

int sl_send_packet(NvcControl *control, int kind, int refused, const uint8_t *packet, int len) {
  NvcAssoc *assoc = control->ascid;
  if (!nvc_assoc_valid(assoc) || assoc->session == nullptr)
    return nvc_fail(control, NVC_EBADASSOC, nullptr);
  SlSession *s = assoc->session;
  // Allows one reply per request, since the state leaves SL_STATE_RECEIVED before the first byte
  // is sent.
  if (s->state != SL_STATE_RECEIVED) return nvc_fail(control, SL_ESTATE, nullptr);
  rscbufctl *send = nullptr;
  // Looks at the send buffer just to learn its size for the reply header; send_all takes the
  // buffers it fills.
  if (nvc_buffer_take(assoc, NVC_BUF_SEND | NVC_BUF_LOOK, &send) != 0)
    return nvc_fail(control, SL_ENOBUFFER, nullptr);
  SlReply r = {s->version,  s->index, (s->flags & SL_HEADERS) != 0 ? 1 : 0, refused, kind,
               send->lbuff, len};
  // SL_HEADER_SIZE extra bytes are enough for each prefix sl_reply_prefix can write: 6, 4, 2 or 0.
  auto *whole =
      static_cast<uint8_t *>(mem_alloc_zero_quiet(static_cast<size_t>(len) + SL_HEADER_SIZE));
  if (whole == nullptr) return nvc_fail(control, PF_ENOMEM, nullptr);
  int prefix = sl_reply_prefix(&r, whole);
  std::memcpy(whole + prefix, packet, static_cast<size_t>(len));
  s->state = SL_STATE_REPLYING;
  int result = send_all(control, whole, prefix + len);
  mem_free_and_null(&whole);
  if (result != 0) return sl_fail(control, s, control->nvccode);
  s->state = refused ? SL_STATE_REFUSED : SL_STATE_OPEN;
  control->nvccode = 0;
  // A refused sub-connection stops here, because closing would cut off the others on the same
  // transport.
  if (!refused || s->index != 0) return 0;
  // The refused peer's last words, if any, are read and dropped.
  NvcControl drain = *control;
  drain.timeout = SL_DRAIN_WAIT_MS;
  rscbufctl *buffer = nullptr;
  if (sl_transport_recv(&drain, &buffer) == 0) {
    buffer->size = 0;
    nvc_buffer_put(assoc, NVC_BUF_RECEIVE, buffer);
  }
  // The refusal itself was sent, so the call reports success whatever the drain or this close came
  // to.
  sl_transport_close(control, NVC_ABORT);
  control->nvccode = 0;
  return 0;
}
