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
  if (s->pending != nullptr) {
    nvc_buffer_put(control->ascid, NVC_BUF_RECEIVE, s->pending);
    s->pending = nullptr;
  }
  rscbufctl *buffer = nullptr;
  if (sl_transport_recv(control, &buffer) != 0) return -1;
  s->pending = buffer;
  return 0;
}

// The next packet's header, across buffers: 0, or -1.
int next_header(NvcControl *control, SlSession *s) {
  SlHeader *h = &s->recv_header;
  *h = {};
  for (;;) {
    if (s->pending == nullptr || s->pending->size == 0) {
      if (next_buffer(control, s) != 0) return -1;
    }
    const uint8_t *p = reinterpret_cast<const uint8_t *>(s->pending->p);
    uint32_t n = s->pending->size;
    int more = sl_header_decode(h, &p, &n);
    s->pending->p = reinterpret_cast<char *>(const_cast<uint8_t *>(p));
    s->pending->size = n;
    if (more == 0) break;
  }
  if (h->length <= SL_HEADER_SIZE) return nvc_fail(control, SL_EMALFORMED, nullptr);
  if (h->type != SL_DATA) return nvc_fail(control, -408, nullptr);
  // Sub-connections are not opened by this client: another index is
  // a packet that belongs to nobody.
  if (h->flags != s->index) return nvc_fail(control, SL_EMALFORMED, nullptr);
  s->remaining = h->length - SL_HEADER_SIZE;
  return 0;
}

}  // namespace

int sl_send(NvcControl *control, rscbufctl *buffer) {
  SlSession *s = session_of(control);
  if (s == nullptr) return -1;
  if (s->state != SL_STATE_OPEN) return nvc_fail(control, SL_ESTATE, nullptr);
  if ((s->flags & SL_HEADERS) != 0) {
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
  return sl_transport_send(control, buffer);
}

int sl_receive(NvcControl *control, rscbufctl **out) {
  SlSession *s = session_of(control);
  if (s == nullptr) return -1;
  if (s->state != SL_STATE_OPEN) return nvc_fail(control, SL_ESTATE, nullptr);
  if ((s->flags & SL_HEADERS) == 0) {
    if (next_buffer(control, s) != 0) return -1;
    s->result = *s->pending;
    s->pending->size = 0;
  } else {
    if (s->remaining == 0 && next_header(control, s) != 0) return -1;
    if (s->pending->size == 0 && next_buffer(control, s) != 0) return -1;
    uint32_t n = s->pending->size < s->remaining ? s->pending->size : s->remaining;
    s->result = *s->pending;
    s->result.size = n;
    s->pending->p += n;
    s->pending->size -= n;
    s->remaining -= n;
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

int sl_close(NvcControl *control, int flags) {
  SlSession *s = session_of(control);
  if (s == nullptr) return -1;
  bool abort = flags == 10 || flags == 0x800A;
  if (s->state == SL_STATE_CLOSED) return 0;
  if (s->state != SL_STATE_REFUSED) {
    if (!abort && s->state != SL_STATE_OPEN) return nvc_fail(control, -25563, nullptr);
    if (s->pending != nullptr) nvc_buffer_put(control->ascid, NVC_BUF_RECEIVE, s->pending);
    s->pending = nullptr;
    sl_transport_close(control, abort ? flags : flags & ~0x8000);
  }
  s->state = SL_STATE_CLOSED;
  return 0;
}
