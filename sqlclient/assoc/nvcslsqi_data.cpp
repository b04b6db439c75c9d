// The session layer's data: packets with or without headers, the
// interrupt and the close.
#include "foundation/memory.h"
#include "sqlclient/assoc/driver.h"
#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcslsqi.h"

namespace {

SlSession *session_of(NvcControl *control) {
  NvcAssoc *assoc = control->ascid;
  if (!nvc_assoc_valid(assoc) || assoc->session == nullptr) {
    control->nvccode = NVC_EBADASSOC;
    return nullptr;
  }
  return assoc->session;
}

// Gives the consumed buffer back and receives the next one.
int next_buffer(NvcControl *control, SlSession *s) {
  // The buffer is kept until now because the last result pointed into it. Clearing the field keeps
  // sl_session_drop from giving it back a second time if the receive below fails.
  if (s->pending != nullptr) {
    nvc_buffer_put(control->ascid, NVC_BUF_RECEIVE, s->pending);
    s->pending = nullptr;
  }
  rscbufctl *buffer = nullptr;
  if (sl_transport_recv(control, &buffer) != 0) return -1;
  s->pending = buffer;
  return 0;
}

// The next data for this association on a connection whose packets carry
// headers: what waits in its inbox, else what the stream brings.
int receive_routed(NvcControl *control, SlSession *s) {
  // Ends the life of the bytes handed out last time; a caller must be done with them before it
  // receives again.
  sl_inbox_settle(&s->inbox);
  s->mux->receiver = control->ascid;
  // A pump may bring a piece for another association, so it repeats until this inbox has
  // something.
  while (s->inbox.len == 0) {
    int pumped = sl_mux_pump(control, s);
    if (pumped < 0) return -1;
    // A single thread serves both: the new sub-connection's accept comes
    // before this association's data, which has to wait.
    if (pumped == 1 && s->inbox.len == 0) return nvc_fail(control, NVC_WOULDBLOCK, nullptr);
  }
  s->result = {};
  // The result points into the inbox without a copy. Recording the whole length as delivered lets
  // the next receive drop exactly these bytes.
  s->result.buff = reinterpret_cast<char *>(s->inbox.data);
  s->result.p = s->result.buff;
  s->result.lbuff = static_cast<int32_t>(s->inbox.cap);
  s->result.size = s->inbox.len;
  s->inbox.delivered = s->inbox.len;
  return 0;
}

}  // namespace

int sl_send(NvcControl *control, rscbufctl *buffer) {
  SlSession *s = session_of(control);
  if (s == nullptr) return -1;
  if (s->state != SL_STATE_OPEN) return nvc_fail(control, SL_ESTATE, nullptr);
  if ((s->flags & SL_HEADERS) != 0) {
    // The header is written in place before the data, so the caller must leave 6 bytes free ahead
    // of p. The data may be at most 65529 bytes, as the 16-bit length counts the header: 100 bytes
    // of data give a length of 106.
    if (buffer->p - buffer->buff < SL_HEADER_SIZE || buffer->size > 0xFFFF - SL_HEADER_SIZE)
      return nvc_fail(control, SL_EMALFORMED, nullptr);
    SlHeader h = {};
    h.length = static_cast<uint16_t>(buffer->size + SL_HEADER_SIZE);
    h.type = SL_DATA;
    h.flags = static_cast<uint8_t>(s->index);
    buffer->p -= SL_HEADER_SIZE;
    buffer->size += SL_HEADER_SIZE;
    sl_header_encode(&h, reinterpret_cast<uint8_t *>(buffer->p));
  }
  MuxConnection *m = s->mux;
  if (m == nullptr) return sl_transport_send(control, buffer);
  // One association sends at a time on a shared connection; a second one is refused, not queued.
  if (m->sender != nullptr && m->sender != control->ascid)
    return nvc_fail(control, SL_EMALFORMED, nullptr);
  m->sender = control->ascid;
  int result = sl_mux_send(control, s, buffer);
  // Cleared whatever the result, or a failed send would shut out the other associations.
  m->sender = nullptr;
  return result;
}

int sl_receive(NvcControl *control, rscbufctl **out) {
  SlSession *s = session_of(control);
  if (s == nullptr) return -1;
  if (s->state != SL_STATE_OPEN) return nvc_fail(control, SL_ESTATE, nullptr);
  if ((s->flags & SL_HEADERS) != 0) {
    if (receive_routed(control, s) != 0) return -1;
  } else {
    if (next_buffer(control, s) != 0) return -1;
    // Only the descriptor is copied. The buffer itself stays with s->pending and is given back by
    // the next receive or by the drop.
    s->result = *s->pending;
    s->pending->size = 0;
  }
  s->result.type = -1;
  *out = &s->result;
  control->nvccode = 0;
  return 0;
}

int sl_interrupt(NvcControl *control) {
  SlSession *s = session_of(control);
  if (s == nullptr) return -1;
  if (s->state != SL_STATE_OPEN) return nvc_fail(control, NVC_EBADASSOC, nullptr);
  // A sub-connection reports success without sending anything; only index 0 uses the urgent
  // channel.
  if (s->index != 0) return 0;
  rscbufctl *urgent = nullptr;
  if (control->ascid->kind != NVC_KIND_CONNECTION ||
      nvc_buffer_take(control->ascid, NVC_BUF_SEND | NVC_BUF_URGENT, &urgent) != 0)
    return -1;
  urgent->p = urgent->buff;
  urgent->p[0] = 'B';
  urgent->size = 1;
  return sl_transport_send_urgent(control, urgent);
}

// Expects a session to be present, and leaves the record itself allocated: sl_connect frees it or
// uses it again.
void sl_session_drop(NvcControl *control, int flags) {
  NvcAssoc *assoc = control->ascid;
  SlSession *s = assoc->session;
  if (s->pending != nullptr) nvc_buffer_put(assoc, NVC_BUF_RECEIVE, s->pending);
  s->pending = nullptr;
  sl_mux_unlisten(control, assoc);
  // On a shared connection sl_mux_leave decides whether the transport closes, since others may
  // still use it. Otherwise it closes here, unless flags is 0.
  if (s->mux != nullptr)
    sl_mux_leave(control, assoc, flags);
  else if (flags != 0)
    sl_transport_close(control, flags);
}

int sl_close(NvcControl *control, int flags) {
  SlSession *s = session_of(control);
  if (s == nullptr) return -1;
  bool abort = flags == 10 || flags == 0x800A;
  // Closing twice is harmless: the second call succeeds and does nothing.
  if (s->state == SL_STATE_CLOSED) return 0;
  if (s->state == SL_STATE_REFUSED) {
    // The refused connection is closed already; only the record goes.
    sl_session_drop(control, 0);
  } else {
    // A release needs an open session, while an abort goes through from any other state, a failed
    // one included.
    if (!abort && s->state != SL_STATE_OPEN) return nvc_fail(control, -25563, nullptr);
    // An abort passes its flags on unchanged; a release loses bit 0x8000, so 0x8009 becomes 9.
    sl_session_drop(control, abort ? flags : flags & ~0x8000);
  }
  s->state = SL_STATE_CLOSED;
  return 0;
}
