// The shared-memory transport's data slots: send buffers taken from the
// block, filled and posted; receive buffers taken from the ring, held
// until the next receive gives them back; the urgent byte.
#include <cerrno>
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/nvc_zozudere.h"
#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcutil.h"
#include "sqlclient/assoc/tp_shm_impl.h"

namespace {

// Moves data through the connection block's send and receive entries. At most one buffer is held
// in each direction, its index kept in the block with -1 for none. A send fills and posts the held
// buffer, then takes the next one so that the caller's descriptor has somewhere to write; a
// receive first gives back the buffer of the receive before it, then waits for a filled one. Each
// entry and its buffer carry a status, and the two are changed together.
ShmConnection *connection_of(const TransportEndpoint *ep) {
  return static_cast<ShmConnection *>(ep->priv);
}

// `errno` is read at the call, so nothing that may change it should run between the failing step
// and this.
int fail(NvcControl *control, int code) {
  tp_set_error(control, code, errno);
  return -1;
}

// Counts the entries whose status, at offset 4, is free: statuses 0, 1, 0 give 2.
int free_entries(const ShmConnection *c, int in_use) {
  int n = 0;
  for (int i = 0; i < in_use; ++i) n += shm_get8(shm_slot(c, SHM_SEND_ENTRIES, i), 4) == SHM_FREE;
  return n;
}

// Hands free send entries above `index` back to the server, from the top,
// down to the count the block says to keep; `in_use` entries are in use.
void give_back(ShmConnection *c, int index, int in_use, int wanted) {
  char *b = c->block;
  int keep = shm_get16(b, SHM_SEND_KEEP);
  int spare = free_entries(c, in_use);
  // With 6 entries in use, all free, `index` 3, `keep` 2 and `wanted` 1, entries 5 and 4 go back;
  // the loop stops at 4 in use, because entry 3 is the one about to be used.
  while (in_use - 1 > index && in_use > keep && in_use > 1 && spare > wanted) {
    char *slot = shm_slot(c, SHM_SEND_ENTRIES, in_use - 1);
    char *buffer = shm_slot_buffer(c, slot);
    // Entries in use are always the lowest ones, so the first busy one from the top ends the
    // giving back.
    if (buffer == nullptr || shm_get8(slot, 4) != SHM_FREE) break;
    if (shm_get8(buffer, SHM_BUF_STATUS) != SHM_FREE) {
      nvc_log_assert("shm_fe", 941, "shm wrong buffer status");
      break;
    }
    shm_put8(buffer, SHM_BUF_STATUS, SHM_GIVEN);
    shm_put8(slot, 4, SHM_GIVEN);
    shm_put8(b, SHM_GIVEN_BACK, static_cast<uint8_t>(shm_get8(b, SHM_GIVEN_BACK) + 1));
    --in_use;
    --spare;
  }
  shm_put16(b, SHM_SEND_IN_USE, static_cast<int16_t>(in_use));
}

// The send descriptor pointed at a send buffer's data and registered.
void register_send(TransportEndpoint *ep, rscbufctl *d, char *data) {
  d->buff = data;
  d->lbuff = TP_SHM_DATA;
  d->p_offset = ep->assoc->header_room;
  // A descriptor of type -2 is not registered. `p` and `size` stay as the caller left them.
  if (d->type != -2) nvc_buffer_put(ep->assoc, NVC_BUF_SEND, d);
}

// The held send buffer, when `d` describes bytes inside its data.
char *held_send_buffer(ShmConnection *c, const rscbufctl *d) {
  int held = shm_get16(c->block, SHM_HELD_SEND);
  if (held < 0 || held >= SHM_SLOTS) return nullptr;
  char *buffer = shm_slot_buffer(c, shm_slot(c, SHM_SEND_ENTRIES, held));
  if (buffer == nullptr) return nullptr;
  char *data = buffer + SHM_BUF_DATA;
  // The size is bounded before it is added to `p`. From `data + 10`, 1014 bytes still fit and 1015
  // do not. A descriptor on the spare block fails the first test.
  bool inside = d->buff == data && d->p >= data && d->size <= TP_SHM_DATA &&
                d->p + d->size <= data + TP_SHM_DATA;
  return inside ? buffer : nullptr;
}

// Waits for a filled receive buffer and holds it: the buffer, or null
// with `nvccode` set.
char *next_receive(ShmConnection *c, NvcControl *control) {
  // A zero timeout polls once and reports TP_WOULDBLOCK when nothing has come.
  int mode = control->timeout == 0 ? SHM_WAIT_POLL : SHM_WAIT_RECV;
  int index = shm_wait(c, mode, 0);
  // Tested first, since SHM_NOTHING is negative too and would otherwise pass for a failure.
  if (index == SHM_NOTHING) return control->nvccode = TP_WOULDBLOCK, nullptr;
  if (index == -1) return fail(control, TP_SHM_ERECV), nullptr;
  if (index < 0) return fail(control, TP_SHM_EBAD), nullptr;
  int pos = shm_get16(c->block, SHM_READ_POS);
  // The read position wraps from 9 to 0, and moves on even if the buffer then proves unusable.
  shm_put16(c->block, SHM_READ_POS, static_cast<int16_t>((pos + 1) % SHM_SLOTS));
  char *buffer = shm_slot_buffer(c, shm_slot(c, SHM_RECV_ENTRIES, index));
  // As an unsigned number a negative length is huge, so one comparison refuses both kinds of bad
  // length.
  if (buffer == nullptr || static_cast<uint32_t>(shm_get32(buffer, SHM_BUF_LENGTH)) > TP_SHM_DATA)
    return fail(control, TP_SHM_EBAD), nullptr;
  shm_put16(c->block, SHM_HELD_RECV, static_cast<int16_t>(index));
  return buffer;
}

}  // namespace

int shm_get_send_buffer(ShmConnection *c, int wanted, char **data, NvcControl *control) {
  // A second buffer may not be taken while one is held. The caller gets an error, with the spare
  // block as a place to write if it could be allocated.
  if (shm_get16(c->block, SHM_HELD_SEND) != -1) {
    if (c->spare == nullptr) c->spare = static_cast<char *>(mem_alloc_zero_quiet(TP_SHM_DATA));
    *data = c->spare;
    return fail(control, TP_SHM_EBAD);
  }
  int index = shm_wait(c, SHM_WAIT_SEND, wanted);
  int in_use = shm_get16(c->block, SHM_SEND_IN_USE);
  if (index < 0 || in_use < 1 || in_use > SHM_SLOTS || index >= in_use)
    return fail(control, TP_SHM_EBAD);
  // Giving back is tried only when the entry found is the middle one, such as 3 of 6, and more
  // entries are free than wanted.
  if (index == in_use / 2 && free_entries(c, in_use) > wanted) {
    give_back(c, index, in_use, wanted);
    // give_back may have lowered the count. With 4 left, index 3 makes the next hint 0; the old
    // count of 6 would point at entry 4, just given away.
    in_use = shm_get16(c->block, SHM_SEND_IN_USE);
  }
  char *slot = shm_slot(c, SHM_SEND_ENTRIES, index);
  char *buffer = shm_slot_buffer(c, slot);
  if (buffer == nullptr) return fail(control, TP_SHM_EBAD);
  shm_put8(buffer, SHM_BUF_STATUS, SHM_IN_USE);
  shm_put8(slot, 4, SHM_IN_USE);
  shm_put16(c->block, SHM_HELD_SEND, static_cast<int16_t>(index));
  shm_put16(c->block, SHM_SEND_HINT, static_cast<int16_t>((index + 1) % in_use));
  // Added unsigned, so the sequence number wraps instead of overflowing.
  uint32_t sequence = static_cast<uint32_t>(shm_get32(c->block, SHM_SEQUENCE)) + 1;
  shm_put32(c->block, SHM_SEQUENCE, static_cast<int32_t>(sequence));
  shm_put32(buffer, SHM_BUF_SEQUENCE, static_cast<int32_t>(sequence));
  *data = buffer + SHM_BUF_DATA;
  return 0;
}

int shm_release(ShmConnection *c, NvcControl *control) {
  char *b = c->block;
  int held = shm_get16(b, SHM_HELD_RECV);
  if (held < 0 || held >= SHM_SLOTS) return fail(control, TP_SHM_EBAD);
  char *slot = shm_slot(c, SHM_RECV_ENTRIES, held);
  char *buffer = shm_slot_buffer(c, slot);
  if (buffer == nullptr) return fail(control, TP_SHM_EBAD);
  shm_put32(buffer, SHM_BUF_RELEASED, -1);
  shm_put8(buffer, SHM_BUF_STATUS, SHM_FREE);
  shm_put8(slot, 4, SHM_FREE);
  shm_put16(b, SHM_HELD_RECV, -1);
  ShmProcess *p = shm_process();
  int generation = shm_get16(b, SHM_RELEASE_GEN);
  // The server is told of a release only when its generation number has moved since the last one,
  // and once for each change seen.
  if (generation == p->last_generation) return 0;
  p->last_generation = generation;
  shm_put32(b, SHM_RELEASED, 1);
  return shm_post(c, 0, SHM_FLAG_ATTENTION) == 0 ? 0 : fail(control, TP_SHM_EBAD);
}

int tp_shm_send(TransportEndpoint *ep, rscbufctl *buffer, NvcControl *control) {
  ShmConnection *c = connection_of(ep);
  char *held = held_send_buffer(c, buffer);
  if (held == nullptr) {
    // Registered again so that a refused send does not lose the descriptor.
    if (buffer->type != -2) nvc_buffer_put(ep->assoc, NVC_BUF_SEND, buffer);
    return fail(control, TP_SHM_ESEND);
  }
  char *data = held + SHM_BUF_DATA;
  // The data must start at the buffer's front, while the caller's bytes may begin after the header
  // room. The two ranges can overlap, hence memmove.
  if (buffer->p != data) std::memmove(data, buffer->p, buffer->size);
  int held_index = shm_get16(c->block, SHM_HELD_SEND);
  // Cleared before the next buffer is asked for, because shm_get_send_buffer refuses while one is
  // held. The index is saved first to find the entry's id.
  shm_put16(c->block, SHM_HELD_SEND, -1);
  shm_put32(held, SHM_BUF_LENGTH, static_cast<int32_t>(buffer->size));
  int32_t id = shm_get32(shm_slot(c, SHM_SEND_ENTRIES, held_index), 0);
  int posted = shm_post(c, id, SHM_FLAG_DATA);
  // Saved because taking the next buffer may change `errno` before the post's failure is reported.
  int error = errno;
  char *next = nullptr;
  int got = shm_get_send_buffer(c, 1, &next, control);
  // The spare keeps the descriptor on writable memory, but a later send from it is refused by
  // held_send_buffer.
  if (next == nullptr) {
    if (c->spare == nullptr) c->spare = static_cast<char *>(mem_alloc_zero_quiet(TP_SHM_DATA));
    next = c->spare;
  }
  if (next != nullptr) register_send(ep, buffer, next);
  if (posted != 0) return tp_set_error(control, TP_SHM_EPOST, error), -1;
  if (next == nullptr) return fail(control, TP_ENOMEM);
  // Can be -1 although this data was posted, when no next buffer could be had.
  return got;
}

int tp_shm_recv(TransportEndpoint *ep, rscbufctl **slot, NvcControl *control) {
  ShmConnection *c = connection_of(ep);
  rscbufctl *d = *slot;
  // A descriptor taken from the association goes back there on failure; one the caller passed
  // stays with the caller.
  bool taken = d == nullptr;
  if (taken && nvc_buffer_take(ep->assoc, NVC_BUF_RECEIVE, &d) != 0)
    return fail(control, TP_SHM_ERECV);
  // The previous receive's data is given up here, so the caller must have finished with it. A held
  // buffer with an empty descriptor is an error.
  bool held = shm_get16(c->block, SHM_HELD_RECV) != -1;
  char *buffer = nullptr;
  if (held && d->buff == nullptr)
    fail(control, TP_SHM_ERECV);
  else if (held && shm_release(c, control) != 0)
    d->buff = nullptr;
  else
    buffer = next_receive(c, control);
  if (buffer == nullptr) {
    d->buff = d->p = nullptr;
    d->size = 0;
    if (taken) nvc_buffer_put(ep->assoc, NVC_BUF_RECEIVE, d);
    return -1;
  }
  d->buff = d->p = buffer + SHM_BUF_DATA;
  d->lbuff = TP_SHM_DATA;
  d->size = static_cast<uint32_t>(shm_get32(buffer, SHM_BUF_LENGTH));
  *slot = d;
  return 0;
}

int tp_shm_send_urgent(TransportEndpoint *ep, rscbufctl *buffer, NvcControl *control) {
  ShmConnection *c = connection_of(ep);
  // The byte travels in the block itself, not in a buffer, and must be stored before the post that
  // announces it.
  shm_put8(c->block, SHM_URGENT, static_cast<uint8_t>(buffer->p[0]));
  // Returned before the post, so the descriptor is back whether or not the post succeeds.
  nvc_buffer_put(ep->assoc, NVC_BUF_SEND | NVC_BUF_URGENT, buffer);
  return shm_post(c, 0, SHM_FLAG_ATTENTION) == 0 ? 0 : fail(control, TP_SHM_ECONNECT);
}
