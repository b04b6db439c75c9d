// The shared-memory transport's connection slots: connect through the
// rendezvous, close, its addresses, buffers and operations table.
#include "sqlclient/assoc/tp_shm.h"

#include <sys/sem.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcutil.h"
#include "sqlclient/assoc/tp_shm_impl.h"

namespace {

// Opens and closes the client's one shared-memory connection and supplies the table through which
// the driver reaches it. Connecting reserves a block through the rendezvous, posts a request to
// the server, waits for its acceptance and then registers four buffer descriptors; closing sends a
// last empty buffer and undoes all of that. The connection record hangs on the endpoint's `priv`,
// while the `connected` flag and the attached segments belong to the whole process. The block's
// state byte tells both sides how far the connection has come, so it changes at fixed points in
// these sequences.
enum { RENDEZVOUS_TRIES = 12, ADDRESS_MAX = 400, CONNECTION_TAG = 16 };

int nothing() { return 0; }
int init(NvcControl *, const void *, int, const char *) { return 0; }
int term(TransportEndpoint *, NvcControl *) { return 0; }

int refuse(NvcControl *control) {
  tp_set_error(control, TP_ENOTOFFERED, errno);
  return -1;
}
int listen_slot(TransportEndpoint *, const TpConnectRequest *, int, NvcControl *control) {
  return refuse(control);
}
int accept_slot(TransportEndpoint *, NvcAssoc *, const TpConnectRequest *, NvcControl *control) {
  return refuse(control);
}
int recv_urgent(TransportEndpoint *, rscbufctl **, NvcControl *control) { return refuse(control); }
int hand_off(TransportEndpoint *, void *, NvcControl *control) { return refuse(control); }
int poll_slot(TransportEndpoint *, int, NvcControl *control) { return refuse(control); }

int info(TransportEndpoint *, TpInfoItem *item, NvcControl *) {
  auto *answer = static_cast<int32_t *>(item->answer);
  // The caller's answer area must hold two 32-bit words.
  answer[0] = answer[1] = -1;
  return 0;
}

// With a block, `p` and `size` cover what follows the offset: 1024 bytes at offset 10 leave 1014.
// Without one they are null and 0, though `lbuff` still gives the full size.
void describe(rscbufctl *d, char *block, int size, int offset) {
  d->buff = block;
  d->lbuff = size;
  d->p_offset = offset;
  d->p = block != nullptr ? block + offset : nullptr;
  d->size = block != nullptr ? static_cast<uint32_t>(size - offset) : 0;
}

// A kind with no registered descriptor is skipped. `with_block` may be true only for a block from
// this process's heap, not for segment memory or the association's own area.
void free_registered(NvcAssoc *assoc, int flags, bool with_block) {
  rscbufctl *d = nullptr;
  if (nvc_buffer_take(assoc, flags, &d) != 0) return;
  if (with_block) mem_free_and_null(&d->buff);
  mem_free_and_null(&d);
}

// `block` is not freed here because it points into the server's segment, which goes away by
// detaching.
void free_connection(ShmConnection **c) {
  if (*c == nullptr) return;
  mem_free_and_null(&(*c)->spare);
  mem_free_and_null(c);
}

// Detaches and frees a connection that did not come about: -1 with `code`.
int fail_connect(ShmConnection **c, NvcControl *control, int code, int os_error) {
  shm_detach_all();
  free_connection(c);
  tp_set_error(control, code, os_error);
  return -1;
}

// Step 3: the rendezvous, once a second while the server is not there.
int meet(ShmConnection *c, const char *server, NvcControl *control) {
  // The twelfth failure returns before sleeping, so the waits add up to about 11 seconds. A
  // refusal ends the loop at once.
  for (int attempt = 1;; ++attempt) {
    int result = shm_rendezvous(c, server);
    if (result == SHM_RV_OK) return 0;
    if (result == SHM_RV_REFUSED) return tp_set_error(control, TP_SHM_EBAD, errno), -1;
    if (attempt == RENDEZVOUS_TRIES) return tp_set_error(control, TP_SHM_ECONNECT, errno), -1;
    sleep(1);
  }
}

// Step 4: the server told of the request, and its answer awaited.
int ask_server(ShmConnection *c, NvcControl *control) {
  char *b = c->block;
  int32_t semid = shm_get32(b, SHM_CLIENT_SEM);
  int32_t semnum = shm_get32(b, SHM_CLIENT_SEMNUM);
  // The offsets and the semaphore id come from memory the server shares, so they are checked
  // before anything is set or posted through them.
  if (shm_resolve(c->set_id, static_cast<uint32_t>(shm_get32(b, SHM_FLAGS_AT)), SHM_FLAGS_SIZE) ==
          nullptr ||
      shm_resolve(c->set_id, static_cast<uint32_t>(shm_get32(b, SHM_COUNTER_AT)),
                  SHM_COUNTER_SIZE) == nullptr ||
      !shm_sem_owned(semid))
    return tp_set_error(control, TP_SHM_EBAD, errno), -1;
  shm_put32(b, SHM_FLAGS_LOCAL, 0);
  shm_put32(b, SHM_COUNTER_LOCAL, 0);
  // The chain runs in this order and stops at the first failure. A wait that ends well is not
  // enough: the state must also read SHM_ACCEPTED.
  if (semctl(semid, semnum, SETVAL, 1) != 0 || shm_post(c, 0, SHM_FLAG_CONNECT) != 0 ||
      shm_wait(c, SHM_WAIT_CONNECT, 0) != 0 || shm_get8(b, SHM_STATE) != SHM_ACCEPTED)
    return tp_set_error(control, TP_SHM_ECONNECT, errno), -1;
  return 0;
}

}  // namespace

// The initialisers are positional, so their order must follow the members of TransportOps.
const TransportOps tp_shm_ops = {
    init,
    term,
    tp_shm_connect,
    listen_slot,
    accept_slot,
    tp_shm_send,
    tp_shm_recv,
    tp_shm_send_urgent,
    recv_urgent,
    tp_shm_close,
    hand_off,
    hand_off,
    info,
    poll_slot,
    tp_shm_parse_address,
    tp_shm_format_address,
    nothing,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// The name is what lies between the first and the last bar: "h|PROD|ipcshm" gives "PROD". A null
// text, a single bar, an empty name or 400 characters and more are refused.
int tp_shm_parse_address(const char *text, void *area, NvcControl *control, TransportEndpoint *) {
  auto *name = static_cast<char *>(area);
  const char *bar = text != nullptr ? std::strchr(text, '|') : nullptr;
  const char *last = text != nullptr ? std::strrchr(text, '|') : nullptr;
  if (bar == nullptr || last == bar + 1 || bar == last || std::strlen(text) >= ADDRESS_MAX) {
    tp_set_error(control, TP_EBADADDR, 0);
    return -1;
  }
  size_t len = static_cast<size_t>(last - bar - 1);
  // Longer names are cut to 15 characters, so `area` needs room for 16 bytes with the terminator.
  if (len > TP_SHM_NAME_MAX) len = TP_SHM_NAME_MAX;
  std::memcpy(name, bar + 1, len);
  name[len] = '\0';
  return 0;
}

int tp_shm_format_address(const TpSockAddress *, TpPeerAddress **out, TransportEndpoint *,
                          NvcControl *control) {
  char host[257];
  if (gethostname(host, sizeof host) != 0) host[0] = '\0';
  // gethostname may leave a truncated name unterminated.
  host[sizeof host - 1] = '\0';
  char text[ADDRESS_MAX];
  std::snprintf(text, sizeof text, "%s||ipcshm", host);
  return tp_peer_address_new(8, text, out, control);
}

int tp_shm_connect(TransportEndpoint *ep, const TpConnectRequest *request, NvcControl *control) {
  ShmProcess *p = shm_process();
  // 1.
  if (p->connected) return tp_set_error(control, TP_SHM_ETWICE, 0), -1;
  // 2.
  ep->flags |= TP_ACTIVE;
  if (tp_bind_ops(ep) != 0) return tp_set_error(control, TP_ENOOPS, 0), -1;
  // For other address kinds `ep->server` is used as it already stands.
  if (request->address_kind == 1 &&
      tp_shm_parse_address(request->address, ep->server, control, ep) != 0)
    return -1;
  auto *c = static_cast<ShmConnection *>(mem_alloc_zero_quiet(sizeof(ShmConnection)));
  if (c == nullptr) return tp_set_error(control, TP_SHM_ECONNECT, ENOMEM), -1;
  c->tag = CONNECTION_TAG;
  // 3. and 4.
  if (meet(c, ep->server, control) != 0 || ask_server(c, control) != 0)
    return fail_connect(&c, control, control->nvccode, control->oserr);
  // 5.
  ep->priv = c;
  ep->buffer_size = TP_SHM_DATA;
  // tp_shm_close says goodbye to the server only from SHM_OPEN; in any other state it takes the
  // peer as gone.
  shm_put8(c->block, SHM_STATE, SHM_OPEN);
  // The present generation is the baseline: shm_release posts to the server only once this number
  // has changed.
  p->last_generation = shm_get16(c->block, SHM_RELEASE_GEN);
  p->unconsumed = 0;
  // Needs `ep->priv` set, since the first send buffer is taken through it.
  if (tp_alloc_shm_buffers(ep, ep->assoc, control) != 0) {
    // fail_connect frees the record, so the endpoint must not keep pointing at it.
    ep->priv = nullptr;
    return fail_connect(&c, control, control->nvccode, control->oserr);
  }
  // Set only on success, so a failed attempt leaves the process free to try again.
  p->connected = true;
  return 0;
}

int tp_shm_close(TransportEndpoint *ep, int flags, NvcControl *control) {
  auto *c = static_cast<ShmConnection *>(ep->priv);
  // 1. and 2.
  if (c == nullptr || c->block == nullptr) return 0;
  if (shm_get8(c->block, SHM_STATE) != SHM_OPEN) {
    ep->flags |= TP_PEER_GONE;
  } else if ((flags & TP_ABORTIVE) == 0) {
    // 3. The last buffer, marked as the closing client's, goes to the server.
    if (shm_get16(c->block, SHM_HELD_RECV) != -1) shm_release(c, control);
    char *data = nullptr;
    int held = shm_get16(c->block, SHM_HELD_SEND);
    // A send buffer is normally already held; one is fetched only when none is.
    if (held == -1 && shm_get_send_buffer(c, 1, &data, control) == 0)
      held = shm_get16(c->block, SHM_HELD_SEND);
    // The held index lives in shared memory, so its range is checked before it selects an entry.
    // Without a usable buffer the farewell is skipped and the close goes on.
    char *slot = held >= 0 && held < SHM_SLOTS ? shm_slot(c, SHM_SEND_ENTRIES, held) : nullptr;
    char *buffer = slot != nullptr ? shm_slot_buffer(c, slot) : nullptr;
    if (buffer != nullptr) {
      shm_put32(buffer, SHM_BUF_LENGTH, 0);
      shm_put8(buffer, SHM_BUF_STATUS, SHM_LAST);
      shm_put8(slot, 4, SHM_LAST);
      // Length, both statuses and the state are written before the post, so that the server finds
      // them complete when it is told. The wait follows only a post that succeeded.
      shm_put8(c->block, SHM_STATE, SHM_CLIENT_CLOSED);
      if (shm_post(c, shm_get32(slot, 0), SHM_FLAG_DATA) == 0) shm_wait(c, SHM_WAIT_CLOSE, 0);
    }
  }
  // 4.
  shm_detach_all();
  // Works after the detach because the descriptors into the segment are freed without touching
  // their blocks.
  tp_free_shm_buffers(ep, ep->assoc);
  shm_process()->connected = false;
  free_connection(&c);
  ep->priv = nullptr;
  ep->flags |= TP_CLOSED;
  return 0;
}

int tp_alloc_shm_buffers(TransportEndpoint *ep, NvcAssoc *assoc, NvcControl *control) {
  rscbufctl *d[4] = {};
  for (rscbufctl *&one : d) one = static_cast<rscbufctl *>(mem_alloc_zero_quiet(sizeof(rscbufctl)));
  char *urgent = static_cast<char *>(mem_alloc_zero_quiet(1));
  char *data = nullptr;
  bool have =
      d[0] != nullptr && d[1] != nullptr && d[2] != nullptr && d[3] != nullptr && urgent != nullptr;
  // No send buffer is taken from the server unless all the heap memory is there.
  if (!have ||
      shm_get_send_buffer(static_cast<ShmConnection *>(ep->priv), 1, &data, control) != 0) {
    for (rscbufctl *&one : d) mem_free_and_null(&one);
    mem_free_and_null(&urgent);
    // When shm_get_send_buffer fails it has already set the error, so only a lack of memory is
    // recorded here.
    if (!have) tp_set_error(control, TP_ENOMEM, ENOMEM);
    return -1;
  }
  // Send data starts after the header room. The receive descriptor has no block until tp_shm_recv
  // points it at a filled buffer.
  describe(d[0], data, TP_SHM_DATA, assoc->header_room);
  describe(d[1], nullptr, TP_SHM_DATA, 0);
  describe(d[2], reinterpret_cast<char *>(assoc->urgent_area + 1), 1, 0);
  describe(d[3], urgent, 1, 0);
  nvc_buffer_put(assoc, NVC_BUF_SEND, d[0]);
  nvc_buffer_put(assoc, NVC_BUF_RECEIVE, d[1]);
  nvc_buffer_put(assoc, NVC_BUF_RECEIVE | NVC_BUF_URGENT, d[2]);
  nvc_buffer_put(assoc, NVC_BUF_SEND | NVC_BUF_URGENT, d[3]);
  return 0;
}

void tp_free_shm_buffers(TransportEndpoint *, NvcAssoc *assoc) {
  free_registered(assoc, NVC_BUF_SEND, false);
  free_registered(assoc, NVC_BUF_RECEIVE, false);
  // Only the urgent send byte was allocated on the heap, so only its block is freed with its
  // descriptor.
  free_registered(assoc, NVC_BUF_SEND | NVC_BUF_URGENT, true);
  free_registered(assoc, NVC_BUF_RECEIVE | NVC_BUF_URGENT, false);
}
