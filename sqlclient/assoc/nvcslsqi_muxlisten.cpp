// The listener of sub-connections ("sqlmux"): sub-connection requests
// that arrive on shared connections wait in its queue until an accept
// takes them, and the accepted association joins the connection that
// carried its request.
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/al.h"
#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcpf.h"
#include "sqlclient/assoc/nvcslsqi.h"

namespace {

enum { EQUEUE = -27003 };

// One listener and the requests waiting for it.
struct MuxListener {
  NvcAssoc *listener;
  MuxPending *head, *tail;
  MuxListener *next;
};

// The multiplexer's word in the global record: the list of listeners.
constexpr int kListenersWord = 1;

MuxListener **listeners() {
  NvcGlobal *g = nvc_global_state();
  return g != nullptr ? reinterpret_cast<MuxListener **>(&g->owned[kListenersWord]) : nullptr;
}

void free_pending(MuxPending **p) {
  if (*p == nullptr) return;
  mem_free_and_null(&(*p)->packet);
  mem_free_and_null(p);
}

// Refuses a request that will not be accepted, through a copy of
// `control`: the refusal failing (its peer gone) fails nothing else.
void refuse(const NvcControl *control, const MuxPending *p) {
  NvcControl quiet = *control;
  sl_mux_refuse(&quiet, p->mux, p->header.flags & 0x7F);
}

// Drops the queued requests of `node` that `keep` refuses, each refused
// to its peer first when `refusing` is given.
template <typename Keep>
void filter_queue(MuxListener *node, Keep keep, const NvcControl *refusing) {
  MuxPending **link = &node->head;
  node->tail = nullptr;
  while (*link != nullptr) {
    if (keep(*link)) {
      node->tail = *link;
      link = &(*link)->next;
      continue;
    }
    MuxPending *gone = *link;
    *link = gone->next;
    if (refusing != nullptr) refuse(refusing, gone);
    free_pending(&gone);
  }
}

// The first listener, which takes every request.
MuxListener *first_listener() {
  MuxListener **head = listeners();
  return head != nullptr ? *head : nullptr;
}

MuxListener *listener_of(const NvcAssoc *assoc) {
  for (MuxListener *node = first_listener(); node != nullptr; node = node->next) {
    if (node->listener == assoc) return node;
  }
  return nullptr;
}

}  // namespace

int sl_mux_listen(NvcControl *control, NvcAssoc *listener) {
  MuxListener **head = listeners();
  if (head == nullptr) return nvc_fail(control, EQUEUE, nullptr);
  auto *node = static_cast<MuxListener *>(mem_alloc_zero_quiet(sizeof(MuxListener)));
  if (node == nullptr) return nvc_fail(control, PF_ENOMEM, nullptr);
  node->listener = listener;
  while (*head != nullptr) head = &(*head)->next;
  *head = node;
  return 0;
}

void sl_mux_unlisten(const NvcControl *control, NvcAssoc *listener) {
  MuxListener **link = listeners();
  while (link != nullptr && *link != nullptr && (*link)->listener != listener)
    link = &(*link)->next;
  if (link == nullptr || *link == nullptr) return;
  MuxListener *node = *link;
  *link = node->next;
  filter_queue(
      node, [](const MuxPending *) { return false; }, control);
  mem_free_and_null(&node);
}

int sl_mux_listening() { return first_listener() != nullptr ? 1 : 0; }

MuxPending *sl_mux_pending_new(MuxConnection *m, const SlHeader *header) {
  int index = header->flags & 0x7F;
  if (first_listener() == nullptr || index == 0 || index >= SL_MUX_SLOTS ||
      m->slots[index] != nullptr || header->length <= SL_HEADER_SIZE)
    return nullptr;
  auto *p = static_cast<MuxPending *>(mem_alloc_zero_quiet(sizeof(MuxPending)));
  uint32_t body = header->length - SL_HEADER_SIZE;
  uint8_t *packet = static_cast<uint8_t *>(mem_alloc_zero_quiet(body + 1));
  if (p == nullptr || packet == nullptr) {
    mem_free_and_null(&p);
    mem_free_and_null(&packet);
    return nullptr;
  }
  p->header = *header;
  p->mux = m;
  p->packet = packet;
  return p;
}

int sl_mux_collect(NvcControl *control, MuxConnection *m, const uint8_t *bytes, uint32_t n) {
  MuxPending *p = m->collecting;
  std::memcpy(p->packet + p->len, bytes, n);
  p->len += n;
  if (p->len < static_cast<uint32_t>(p->header.length - SL_HEADER_SIZE)) return 0;
  m->collecting = nullptr;
  MuxListener *node = first_listener();
  if (node == nullptr) {
    // The listener stopped while the request came in.
    int result = sl_mux_refuse(control, m, p->header.flags & 0x7F);
    free_pending(&p);
    return result;
  }
  if (node->tail != nullptr)
    node->tail->next = p;
  else
    node->head = p;
  node->tail = p;
  return 1;
}

void sl_mux_forget(MuxConnection *m) {
  free_pending(&m->collecting);
  for (MuxListener *node = first_listener(); node != nullptr; node = node->next)
    filter_queue(
        node, [m](const MuxPending *p) { return p->mux != m; }, nullptr);
}

int sl_mux_accept(NvcControl *control, NvcAssoc *listener, NvcAssoc *accepted, uint8_t **packet,
                  int *len) {
  MuxListener *node = listener_of(listener);
  MuxPending *p = node != nullptr ? node->head : nullptr;
  if (p == nullptr) return nvc_fail(control, EQUEUE, nullptr);
  node->head = p->next;
  if (node->head == nullptr) node->tail = nullptr;
  SlSession *s = accepted->session;
  int result = 0;
  if (p->header.type != SL_SUB_CONNECT || p->header.length <= SL_HEADER_SIZE)
    result = nvc_fail(control, SL_EFIRST, nullptr);
  else if (sl_mux_join(s, accepted, p->mux->carrier, p->header.flags & 0x7F) != 0) {
    refuse(control, p);
    result = nvc_fail(control, PF_ENOMEM, nullptr);
  }
  if (result == 0) {
    s->state = SL_STATE_RECEIVED;
    s->recv_header = p->header;
    *packet = p->packet;
    *len = static_cast<int>(p->len);
    p->packet = nullptr;
  }
  free_pending(&p);
  return result;
}
