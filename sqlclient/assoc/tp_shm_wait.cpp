// Posts to the server and waits for what it hands back: filled receive
// buffers in the server-to-client ring, free send entries, the state of
// the block. Every index the server leaves in the block is checked.
#include <sys/sem.h>

#include <cerrno>

#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/tp_shm_impl.h"

namespace {

enum { UNCONSUMED_MAX = 3000 };

// The block's count of send entries in use, 1 to 10, or -1.
int send_in_use(const char *block) {
  int n = shm_get16(block, SHM_SEND_IN_USE);
  return n >= 1 && n <= SHM_SLOTS ? n : -1;
}

// Modes 0 and 5: a filled receive buffer's index, SHM_NOTHING, -1 when the
// block is no longer open, or TP_SHM_EBAD.
int look_receive(ShmConnection *c) {
  char *b = c->block;
  if (shm_get8(b, SHM_STATE) != SHM_OPEN) return -1;
  int pos = shm_get16(b, SHM_READ_POS);
  if (pos < 0 || pos >= SHM_SLOTS) return TP_SHM_EBAD;
  int32_t index = shm_get32(b, SHM_RING_DOWN + 4 * pos);
  if (index < 0) return SHM_NOTHING;
  if (index >= SHM_SLOTS) return TP_SHM_EBAD;
  shm_put32(b, SHM_RING_DOWN + 4 * pos, -1);
  return index;
}

// Asks the server for more send buffers, once until it answers.
int extend(ShmConnection *c, int in_use, int wanted) {
  if (shm_get32(c->block, SHM_SEND_ASK) != 0) return 0;
  int room = SHM_SLOTS - in_use;
  int ask = room == 0 ? 1 : (wanted < room ? wanted : room);
  shm_put32(c->block, SHM_SEND_ASK, ask);
  return shm_post(c, 0, SHM_FLAG_ATTENTION) == 0 ? 0 : TP_SHM_EBAD;
}

// Mode 1: a free send entry's index, SHM_NOTHING, -1 or TP_SHM_EBAD.
int look_send(ShmConnection *c, int wanted) {
  char *b = c->block;
  if (shm_get8(b, SHM_STATE) != SHM_OPEN) return -1;
  int in_use = send_in_use(b);
  int hint = shm_get16(b, SHM_SEND_HINT);
  if (in_use < 0 || hint < 0 || hint >= in_use) return TP_SHM_EBAD;
  if (shm_get8(shm_slot(c, SHM_SEND_ENTRIES, hint), 4) == SHM_FREE) return hint;
  for (int i = 0; i < in_use; ++i) {
    if (shm_get8(shm_slot(c, SHM_SEND_ENTRIES, i), 4) == SHM_FREE) return i;
  }
  int asked = extend(c, in_use, wanted);
  return asked == 0 ? SHM_NOTHING : asked;
}

// Mode 2: gives back the receive entries matching the send entries still
// in use; done once the client's close is in the block.
int look_close(ShmConnection *c) {
  for (int i = 0; i < SHM_SLOTS; ++i) {
    if (shm_get8(shm_slot(c, SHM_SEND_ENTRIES, i), 4) != SHM_IN_USE) continue;
    shm_put16(c->block, SHM_HELD_RECV, static_cast<int16_t>(i));
    NvcControl ignored = {};
    shm_release(c, &ignored);
  }
  return shm_get8(c->block, SHM_STATE) != SHM_OPEN ? 0 : SHM_NOTHING;
}

int look(ShmConnection *c, int mode, int wanted) {
  switch (mode) {
    case SHM_WAIT_RECV:
    case SHM_WAIT_POLL:
      return look_receive(c);
    case SHM_WAIT_SEND:
      return look_send(c, wanted);
    case SHM_WAIT_CLOSE:
      return look_close(c);
    default:
      return shm_get8(c->block, SHM_STATE) != SHM_WAITING ? 0 : SHM_NOTHING;
  }
}

// Semaphore posts the client did not wait for pile up in its semaphore;
// past 3000 they are taken off, or the semaphore is set back to 0.
int settle_posts(ShmConnection *c, int mode) {
  ShmProcess *p = shm_process();
  if (p->unconsumed <= UNCONSUMED_MAX) return 0;
  int32_t semid = shm_get32(c->block, SHM_CLIENT_SEM);
  int32_t semnum = shm_get32(c->block, SHM_CLIENT_SEMNUM);
  if (mode == SHM_WAIT_POLL && semnum >= 0 && semnum <= 0xFFFF) {
    sembuf op = {static_cast<unsigned short>(semnum), static_cast<short>(-p->unconsumed),
                 IPC_NOWAIT};
    if (semop(semid, &op, 1) == 0) p->unconsumed = 0;
  }
  if (p->unconsumed <= UNCONSUMED_MAX) return 0;
  p->unconsumed = 0;
  return semctl(semid, semnum, SETVAL, 0) == 0 ? 0 : -1;
}

}  // namespace

char *shm_slot(const ShmConnection *c, int first, int index) {
  return c->block + first + SHM_SLOT_SIZE * index;
}

char *shm_slot_buffer(const ShmConnection *c, const char *slot) {
  return shm_resolve(c->set_id, static_cast<uint32_t>(shm_get32(slot, 8)), SHM_BUFFER_SIZE);
}

int shm_post(ShmConnection *c, int32_t value, int flag) {
  char *b = c->block;
  char *flags =
      shm_resolve(c->set_id, static_cast<uint32_t>(shm_get32(b, SHM_FLAGS_AT)), SHM_FLAGS_SIZE);
  char *counter =
      shm_resolve(c->set_id, static_cast<uint32_t>(shm_get32(b, SHM_COUNTER_AT)), SHM_COUNTER_SIZE);
  if (flags == nullptr || counter == nullptr) return errno = EINVAL, -1;
  if (flag == SHM_FLAG_DATA) {
    shm_put32(b, SHM_RING_UP + 4 * c->write_pos, value);
    c->write_pos = (c->write_pos + 1) % SHM_UP_RING;
  }
  shm_put32(flags, 4 * flag, 1);
  if (shm_sem_add(shm_get32(b, SHM_SERVER_SEM), shm_get32(b, SHM_SERVER_SEMNUM), 1, false) != 0)
    return -1;
  uint32_t posts = static_cast<uint32_t>(shm_get32(counter, 4)) + 1;
  shm_put32(counter, 4, static_cast<int32_t>(posts));
  return 0;
}

int shm_wait(ShmConnection *c, int mode, int wanted) {
  bool waited = false;
  int found;
  for (;;) {
    if (shm_get8(c->block, SHM_STATE) == SHM_SERVER_CLOSED) return -1;
    found = look(c, mode, wanted);
    if (found != SHM_NOTHING || mode == SHM_WAIT_POLL) break;
    int taken = shm_sem_take(shm_get32(c->block, SHM_CLIENT_SEM),
                             shm_get32(c->block, SHM_CLIENT_SEMNUM), c->set_id, false);
    if (taken < 0) return TP_SHM_EBAD;
    waited = waited || taken == 0;
  }
  bool from_ring = mode == SHM_WAIT_RECV || mode == SHM_WAIT_POLL;
  if (from_ring && found >= 0 && !waited) shm_process()->unconsumed++;
  if (settle_posts(c, mode) != 0) return TP_SHM_EBAD;
  return found;
}
