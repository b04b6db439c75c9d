// The shared connection: up to 64 associations over one transport
// connection, its carrier, and the routing of packets to their
// associations. The client is single-threaded, so a packet read for
// another association waits in that association's inbox.
#include <cstring>
#include <initializer_list>

#include "foundation/memory.h"
#include "sqlclient/assoc/driver.h"
#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcslsqi.h"
#include "sqlclient/assoc/oslib_string.h"

namespace {

// A descriptor and its block of `size` bytes, the data after `offset`.
rscbufctl *new_buffer(int size, int offset) {
  // Both allocations are made before either is checked, so one failure path can release whichever
  // succeeded.
  auto *d = static_cast<rscbufctl *>(mem_alloc_zero_quiet(sizeof(rscbufctl)));
  char *block = static_cast<char *>(mem_alloc_zero_quiet(static_cast<size_t>(size)));
  if (d == nullptr || block == nullptr) {
    mem_free_and_null(&d);
    mem_free_and_null(&block);
    return nullptr;
  }
  d->buff = block;
  d->lbuff = size;
  d->p_offset = offset;
  d->type = -1;
  nvc_buffer_reset(d);
  return d;
}

// The data block goes first, because its address is held in the descriptor. An empty slot is left
// alone.
void free_buffer(rscbufctl **d) {
  if (*d == nullptr) return;
  mem_free_and_null(&(*d)->buff);
  mem_free_and_null(d);
}

// Frees a buffer the association has registered in `slot`.
void free_registered(NvcAssoc *assoc, int slot) { free_buffer(&assoc->buffers[slot]); }

// A sub-connection's own buffers, unregistered and freed.
void free_own_buffers(NvcAssoc *assoc, SlSession *s) {
  // Slots 1 and 3 hold the normal and the urgent send buffer. A slot is cleared only if it still
  // points at the session's own buffer, so that no registration outlives the memory and a foreign
  // buffer stays registered.
  for (int slot : {1, 3}) {
    rscbufctl *own = slot == 1 ? s->own_send : s->own_urgent;
    if (own != nullptr && assoc->buffers[slot] == own) assoc->buffers[slot] = nullptr;
  }
  free_buffer(&s->own_send);
  free_buffer(&s->own_urgent);
}

void free_inbox(SlInbox *inbox) {
  mem_free_and_null(&inbox->data);
  mem_free_and_null(&inbox->retired);
  *inbox = {};
}

// Passes the transport block from the leaving carrier to `to`: its
// receive registrations follow the block, the leaving carrier's send
// buffers go, and `to`'s own buffers become the transport's.
void hand_over(MuxConnection *m, NvcAssoc *from, NvcAssoc *to) {
  // The leaving association must give up every pointer it passes on, or both would own the same
  // transport and buffers.
  to->transport = from->transport;
  from->transport = nullptr;
  std::memcpy(to->prefix, from->prefix, sizeof to->prefix);
  std::memcpy(to->protocol, from->protocol, sizeof to->protocol);
  to->endpoint_state = from->endpoint_state;
  from->endpoint_state = 0;
  std::memset(from->prefix, 0, sizeof from->prefix);
  std::memset(from->protocol, 0, sizeof from->protocol);
  // The endpoint points back at its association, which is now the new carrier.
  if (to->transport != nullptr) to->transport->endpoint.assoc = to;
  to->buffers[0] = from->buffers[0];
  from->buffers[0] = nullptr;
  rscbufctl *urgent = from->buffers[2];
  from->buffers[2] = nullptr;
  if (urgent != nullptr) {
    // The urgent receive buffer's data lies inside the association's own urgent_area, not in a
    // block of its own. It must be moved to the new carrier's area, since the old one goes away
    // with its association.
    urgent->buff = reinterpret_cast<char *>(to->urgent_area + 1);
    urgent->p = urgent->buff;
  }
  to->buffers[2] = urgent;
  free_registered(from, 1);
  free_registered(from, 3);
  // These buffers stay registered in slots 1 and 3. Clearing the session's pointers passes their
  // ownership on, so free_own_buffers will not free them when this association leaves.
  to->session->own_send = nullptr;
  to->session->own_urgent = nullptr;
  m->carrier = to;
}

// Copies the driver's outcome back into the caller's control block.
void take_outcome(NvcControl *control, const NvcControl *inner) {
  // Driver calls run on a copy made by sl_mux_control, so without this step their error codes and
  // text would be lost to the caller.
  control->nvccode = inner->nvccode;
  control->oserr = inner->oserr;
  std::memcpy(control->errstr, inner->errstr, sizeof control->errstr);
}

// The next receive buffer of the connection, the consumed one given back.
int next_buffer(NvcControl *control, MuxConnection *m) {
  // Giving the old buffer back ends the life of any pointer into m->pending. That is why bodies
  // are copied into inboxes or request packets before the next read. After a failed receive,
  // pending stays null.
  NvcControl inner = sl_mux_control(control, m);
  if (m->pending != nullptr) {
    nvc_buffer_put(m->carrier, NVC_BUF_RECEIVE, m->pending);
    m->pending = nullptr;
  }
  rscbufctl *buffer = nullptr;
  int result = sl_transport_recv(&inner, &buffer);
  take_outcome(control, &inner);
  if (result == 0) m->pending = buffer;
  return result;
}

// Appends a copy of the bytes. When they do not fit, a new block takes just the undelivered part:
// with cap 4096, len 4000, delivered 3000 and n 200, the new block is again 4096 and ends up
// holding 1000 + 200 bytes. If the allocation fails the inbox is unchanged.
int inbox_append(SlInbox *inbox, const uint8_t *bytes, uint32_t n) {
  if (inbox->len + n > inbox->cap) {
    uint32_t keep = inbox->len - inbox->delivered;
    // Starts at 4096 and doubles: a first append of 5000 bytes gets a block of 8192.
    uint32_t cap = inbox->cap < 4096 ? 4096 : inbox->cap;
    while (cap < keep + n) cap *= 2;
    auto *block = static_cast<uint8_t *>(mem_alloc_zero_quiet(cap));
    if (block == nullptr) return -1;
    if (keep > 0) std::memcpy(block, inbox->data + inbox->delivered, keep);
    // Bytes handed out stay readable until the next receive.
    if (inbox->delivered > 0 && inbox->retired == nullptr)
      inbox->retired = inbox->data;
    else
      mem_free_and_null(&inbox->data);
    inbox->data = block;
    inbox->cap = cap;
    inbox->len = keep;
    inbox->delivered = 0;
  }
  std::memcpy(inbox->data + inbox->len, bytes, n);
  inbox->len += n;
  return 0;
}

// The next header of the shared stream and where its body goes.
int route_header(NvcControl *control, SlSession *s) {
  // A header may be split over two transport buffers. Its partial bytes stay in recv_header while
  // the loop fetches the next buffer, and the bytes after it stay in pending as the start of the
  // body.
  MuxConnection *m = s->mux;
  SlHeader *h = &m->recv_header;
  *h = {};
  for (;;) {
    if ((m->pending == nullptr || m->pending->size == 0) && next_buffer(control, m) != 0) return -1;
    const uint8_t *p = reinterpret_cast<const uint8_t *>(m->pending->p);
    uint32_t n = m->pending->size;
    int more = sl_header_decode(h, &p, &n);
    m->pending->p = reinterpret_cast<char *>(const_cast<uint8_t *>(p));
    m->pending->size = n;
    if (more == 0) break;
  }
  // A packet without a body is an error, so remaining is at least 1 after a good header.
  // sl_mux_pump relies on this, taking remaining 0 to mean that a header comes next.
  if (h->length <= SL_HEADER_SIZE) return nvc_fail(control, SL_EMALFORMED, nullptr);
  m->remaining = h->length - SL_HEADER_SIZE;
  m->route = SL_ROUTE_NONE;
  int index = h->flags & 0x7F;
  switch (h->type) {
    case SL_DATA:
      // The whole flags byte is compared, not just the index, so a data packet with the top bit
      // set is rejected too.
      if (h->flags >= SL_MUX_SLOTS) return nvc_fail(control, SL_EMALFORMED, nullptr);
      break;
    case SL_SUB_ACCEPTED:
    case SL_SUB_REFUSED_TYPE:
      if (index >= SL_MUX_SLOTS) return nvc_fail(control, SL_EMALFORMED, nullptr);
      // The waiting session finds its answer's type and flags here, while the body goes to its
      // inbox like data.
      if (m->slots[index] != nullptr) m->slots[index]->session->reply_header = *h;
      break;
    case SL_SUB_CONNECT: {
      // Only the server's side listens for sub-connections.
      bool server = m->carrier->kind == NVC_KIND_ACCEPTED;
      if (server) m->collecting = sl_mux_pending_new(m, h);
      // Nothing collects the body of a refused request. The route stays SL_ROUTE_NONE and
      // remaining is already set, so sl_mux_pump skips over the body and the stream stays in step.
      if (m->collecting == nullptr) return sl_mux_refuse(control, m, server ? index : 0);
      m->route = SL_ROUTE_PENDING;
      return 0;
    }
    default:
      return nvc_fail(control, -408, nullptr);
  }
  // Data for an index nobody holds (one that has just closed) is dropped.
  if (m->slots[index] != nullptr) m->route = index;
  return 0;
}

}  // namespace

// A type-12 header and 16 bytes the peer ignores; the index refused lets
// the peer's waiting sub-connection hear of it instead of waiting for ever.
int sl_mux_refuse(NvcControl *control, MuxConnection *m, int index) {
  char bytes[SL_REFUSAL_LENGTH] = {};
  SlHeader h = {};
  h.length = SL_REFUSAL_LENGTH;
  h.type = SL_SUB_REFUSED_TYPE;
  h.flags = static_cast<uint8_t>(0x80 | index);
  sl_header_encode(&h, reinterpret_cast<uint8_t *>(bytes));
  // Type -2: the driver keeps no hold of this one-off buffer.
  rscbufctl refusal = {bytes, SL_REFUSAL_LENGTH, -2, nullptr, bytes, SL_REFUSAL_LENGTH, 0};
  NvcControl inner = sl_mux_control(control, m);
  int result = sl_transport_send(&inner, &refusal);
  take_outcome(control, &inner);
  return result;
}

// Returns 1 when another association may join: the session is open, its packets are shared and a
// slot is free.
int sl_can_share(const NvcAssoc *assoc) {
  if (!nvc_assoc_valid(assoc) || assoc->session == nullptr) return 0;
  const SlSession *s = assoc->session;
  return s->mux != nullptr && (s->flags & SL_SHARED) != 0 && s->state == SL_STATE_OPEN &&
                 s->mux->users < SL_MUX_SLOTS
             ? 1
             : 0;
}

// Codes 2 and 258 succeed without touching the answer; the rest, except SL_INFO_MUX, go to the
// transport.
int sl_info(NvcControl *control, TpInfoItem *item) {
  if (item->code == 2 || item->code == 258) return 0;
  if (item->code != SL_INFO_MUX) return sl_transport_info(control, item);
  const NvcAssoc *assoc = control->ascid;
  if (!nvc_assoc_valid(assoc) || assoc->session == nullptr)
    return nvc_fail(control, NVC_EBADASSOC, nullptr);
  const SlSession *s = assoc->session;
  auto *info = static_cast<SlMuxInfo *>(item->answer);
  // The answer points at live fields rather than copies, so it must not be used after the session
  // or its connection is freed.
  info->users = s->mux != nullptr && s->state == SL_STATE_OPEN ? &s->mux->users : nullptr;
  info->flags = &s->flags;
  return 0;
}

// The creator becomes index 0, carrier and receiver in one. The session is linked last, so a
// failure leaves it as it was.
int sl_mux_create(SlSession *s, NvcAssoc *assoc, const char *address, int version) {
  auto *m = static_cast<MuxConnection *>(mem_alloc_zero_quiet(sizeof(MuxConnection)));
  char *copy = cli_text_copy(address != nullptr ? address : "");
  if (m == nullptr || copy == nullptr) {
    mem_free_and_null(&m);
    mem_free_and_null(&copy);
    return -406;
  }
  m->version = version;
  m->users = 1;
  m->slots[0] = assoc;
  m->address = copy;
  m->carrier = assoc;
  m->receiver = assoc;
  m->route = -1;
  s->mux = m;
  s->index = 0;
  return 0;
}

// Index 0 asks for the lowest free slot from 1 up: with 0, 1 and 3 taken it gives 2. Any other
// index is the peer's choice and is used as it is, or the join fails if it is taken.
int sl_mux_join(SlSession *s, NvcAssoc *assoc, NvcAssoc *share, int index) {
  MuxConnection *m = share->session->mux;
  if (index == 0) {
    index = 1;
    while (index < SL_MUX_SLOTS && m->slots[index] != nullptr) ++index;
  }
  if (index >= SL_MUX_SLOTS || m->slots[index] != nullptr || m->carrier->transport == nullptr)
    return -1;
  // The send buffer is as large as the transport's, with room in front for the headers.
  int size = m->carrier->transport->endpoint.buffer_size;
  s->own_send = new_buffer(size, NVC_HEADER_ROOM);
  s->own_urgent = new_buffer(1, 0);
  if (s->own_send == nullptr || s->own_urgent == nullptr ||
      nvc_buffer_put(assoc, NVC_BUF_SEND, s->own_send) != 0 ||
      nvc_buffer_put(assoc, NVC_BUF_SEND | NVC_BUF_URGENT, s->own_urgent) != 0) {
    free_own_buffers(assoc, s);
    return -1;
  }
  assoc->header_room = NVC_HEADER_ROOM;
  // The connection is changed only after everything that can fail, so a failed join has just its
  // own buffers to undo.
  m->slots[index] = assoc;
  m->waits[index] = 0;
  m->users++;
  s->mux = m;
  s->index = index;
  s->version = m->version;
  s->peer_version = m->peer_version;
  s->flags = SL_HEADERS | SL_SHARED;
  return 0;
}

// Takes the association off its connection. While others remain the transport stays open, moving
// to another of them if the carrier is the one leaving. The last one to leave frees the connection
// itself.
void sl_mux_leave(NvcControl *control, NvcAssoc *assoc, int close_flags) {
  SlSession *s = assoc->session;
  MuxConnection *m = s->mux;
  if (m == nullptr) return;
  free_own_buffers(assoc, s);
  free_inbox(&s->inbox);
  m->slots[s->index] = nullptr;
  m->waits[s->index] = 0;
  m->users--;
  if (m->sender == assoc) m->sender = nullptr;
  if (m->receiver == assoc) m->receiver = nullptr;
  // The rest of a half-read packet for this index is then dropped. With the old route, sl_mux_pump
  // would follow an empty slot.
  if (m->route == s->index) m->route = -1;
  s->mux = nullptr;
  if (m->users > 0) {
    if (m->carrier == assoc) {
      // The search ends because users above 0 means that some slot is still filled.
      int next = 0;
      while (m->slots[next] == nullptr) ++next;
      hand_over(m, assoc, m->slots[next]);
    }
    return;
  }
  // The last user is also the carrier, so the receive buffer goes back to it, and this must come
  // before the transport is closed.
  if (m->pending != nullptr) nvc_buffer_put(assoc, NVC_BUF_RECEIVE, m->pending);
  m->pending = nullptr;
  // Queued requests point at this connection and must be gone before it is freed.
  sl_mux_forget(m);
  // With close_flags 0 the transport is left as it is. The close runs on a copy, so its outcome
  // does not reach the caller's control.
  if (close_flags != 0 && assoc->transport != nullptr) {
    NvcControl inner = *control;
    inner.ascid = assoc;
    sl_transport_close(&inner, close_flags);
  }
  mem_free_and_null(&m->address);
  mem_free_and_null(&m);
}

// The carrier can change when an association leaves, so this copy is made afresh for each driver
// call and not kept.
NvcControl sl_mux_control(const NvcControl *control, const MuxConnection *mux) {
  NvcControl inner = *control;
  inner.ascid = mux->carrier;
  return inner;
}

int sl_mux_send(NvcControl *control, SlSession *s, rscbufctl *buffer) {
  MuxConnection *m = s->mux;
  NvcAssoc *assoc = control->ascid;
  if (m == nullptr || m->carrier == assoc) return sl_transport_send(control, buffer);
  // The driver gives a sent buffer back to the carrier unless marked -2.
  int type = buffer->type;
  buffer->type = -2;
  NvcControl inner = sl_mux_control(control, m);
  int result = sl_transport_send(&inner, buffer);
  take_outcome(control, &inner);
  buffer->type = type;
  // The association's own buffer returns to it whether or not the send worked, into slot 1
  // directly after a failure. A buffer that came in as -2 stays with the caller.
  if (type != -2) {
    if (result == 0)
      nvc_buffer_put(assoc, NVC_BUF_SEND, buffer);
    else if (assoc->buffers[1] == nullptr)
      assoc->buffers[1] = buffer;
  }
  return result;
}

// Does one step: reads a header, or moves one piece of a body to its target. Returns 1 when a
// sub-connection request has just been queued, 0 after other steps and negative on failure, so
// callers repeat it until what they wait for has arrived.
int sl_mux_pump(NvcControl *control, SlSession *s) {
  MuxConnection *m = s->mux;
  if (m->remaining == 0) return route_header(control, s);
  if ((m->pending == nullptr || m->pending->size == 0) && next_buffer(control, m) != 0) return -1;
  // Never goes past the packet's end: with 300 bytes pending and 100 remaining it takes 100, and
  // the other 200 start with the next header.
  uint32_t n = m->pending->size < m->remaining ? m->pending->size : m->remaining;
  int queued = 0;
  if (m->route == SL_ROUTE_PENDING) {
    queued = sl_mux_collect(control, m, reinterpret_cast<const uint8_t *>(m->pending->p), n);
  } else if (m->route >= 0) {
    SlSession *target = m->slots[m->route]->session;
    // Failing here leaves the bytes unconsumed, as pending and remaining have not moved yet.
    if (inbox_append(&target->inbox, reinterpret_cast<const uint8_t *>(m->pending->p), n) != 0)
      return nvc_fail(control, -406, nullptr);
  }
  m->pending->p += n;
  m->pending->size -= n;
  m->remaining -= n;
  return queued;
}

// A sub-connection has no transport of its own and gets the carrier's. The result can be null.
const TransportConnection *sl_transport_of(const NvcAssoc *assoc) {
  if (assoc->transport != nullptr || assoc->session == nullptr || assoc->session->mux == nullptr)
    return assoc->transport;
  return assoc->session->mux->carrier->transport;
}

// Ends the life of bytes handed out earlier, so it may run only when their reader is done with
// them. With len 500 and delivered 300, the last 200 bytes move to the front; the ranges may
// overlap, hence memmove.
void sl_inbox_settle(SlInbox *inbox) {
  mem_free_and_null(&inbox->retired);
  if (inbox->delivered == 0) return;
  std::memmove(inbox->data, inbox->data + inbox->delivered, inbox->len - inbox->delivered);
  inbox->len -= inbox->delivered;
  inbox->delivered = 0;
}
