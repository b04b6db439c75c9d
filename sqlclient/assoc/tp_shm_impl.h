// What the shared-memory transport's files share: the process's attached
// segment sets, field access to the server's memory, semaphores.
#ifndef VORLA_SQLCLIENT_ASSOC_TP_SHM_IMPL_H
#define VORLA_SQLCLIENT_ASSOC_TP_SHM_IMPL_H

#include <sys/types.h>

#include <cstdint>

#include "sqlclient/assoc/tp_shm.h"

enum { SHM_SETS = 10, SHM_SEGMENTS_MAX = (SHM_HEADER_TOTAL - 8) / 4 };

struct ShmSet {
  int32_t id;  // -1: a free row
  char *base;
  uint32_t size;
  uint32_t segment_size;
  int32_t segments;
  int32_t creator;  // shm_cpid, whose end ends every wait
};

// The process's one shared-memory connection and what it attached.
struct ShmProcess {
  ShmSet sets[SHM_SETS];
  uintptr_t attach_at;  // 0: where the system chooses
  bool connected;
  uid_t owner;         // the rendezvous file's owner, who must own the server's objects
  int32_t unconsumed;  // ring entries taken without a semaphore wait
  int32_t last_generation;
};

ShmProcess *shm_process();

// Fields of the server's memory, read and written whole. Every offset the
// server gives is checked by shm_resolve before it is used here.
inline int32_t shm_get32(const char *at, int offset) {
  return __atomic_load_n(reinterpret_cast<const int32_t *>(at + offset), __ATOMIC_ACQUIRE);
}
inline void shm_put32(char *at, int offset, int32_t value) {
  __atomic_store_n(reinterpret_cast<int32_t *>(at + offset), value, __ATOMIC_RELEASE);
}
inline int16_t shm_get16(const char *at, int offset) {
  return __atomic_load_n(reinterpret_cast<const int16_t *>(at + offset), __ATOMIC_ACQUIRE);
}
inline void shm_put16(char *at, int offset, int16_t value) {
  __atomic_store_n(reinterpret_cast<int16_t *>(at + offset), value, __ATOMIC_RELEASE);
}
inline uint8_t shm_get8(const char *at, int offset) {
  return __atomic_load_n(reinterpret_cast<const uint8_t *>(at + offset), __ATOMIC_ACQUIRE);
}
inline void shm_put8(char *at, int offset, uint8_t value) {
  __atomic_store_n(reinterpret_cast<uint8_t *>(at + offset), value, __ATOMIC_RELEASE);
}

// Segment sets (tp_shm_segments.cpp).
// Attaches the set whose first segment is `id`, owned by the rendezvous
// file's owner: 0, or -1.
int shm_attach(int32_t id);
// `length` bytes at `offset` of set `id`, 4-byte aligned and inside the
// set (an unknown id is attached first); null otherwise.
char *shm_resolve(int32_t id, uint32_t offset, uint32_t length);
void shm_detach_all();
// The process that created set `id` (0 when the set is not attached).
int32_t shm_set_creator(int32_t id);
// 1 when the semaphore set exists and belongs to the rendezvous file's owner.
int shm_sem_owned(int32_t semid);

// Semaphores (tp_shm_sem.cpp): 0, or -1 with errno.
int shm_sem_add(int32_t semid, int32_t semnum, int delta, bool undo);
// Takes one from the semaphore within a slice of time: 0, 1 when the
// slice passed with the creator of set `set_id` alive, -1 with errno
// (EIDRM: the set or its creator is gone).
int shm_sem_take(int32_t semid, int32_t semnum, int32_t set_id, bool undo);

// The reservation of a block in the server's set (tp_shm_rendezvous.cpp).
enum { SHM_RV_OK = 0, SHM_RV_RETRY = -1, SHM_RV_REFUSED = -2 };
int shm_rendezvous(ShmConnection *c, const char *name);

// Buffers and posts (tp_shm_io.cpp).
int shm_post(ShmConnection *c, int32_t value, int flag);
// The data of a free send buffer, held by the client: 0, or -1 with
// `nvccode` set.
int shm_get_send_buffer(ShmConnection *c, int wanted, char **data, NvcControl *control);
int shm_release(ShmConnection *c, NvcControl *control);
// Waits modes: 0 receive, 1 free send entry, 2 close, 3 connect, 5 poll.
enum {
  SHM_WAIT_RECV = 0,
  SHM_WAIT_SEND = 1,
  SHM_WAIT_CLOSE = 2,
  SHM_WAIT_CONNECT = 3,
  SHM_WAIT_POLL = 5,
  SHM_NOTHING = -99
};
// The index found (receive or send entry), 0 for modes 2 and 3, -99 for
// an empty poll, -1 when the server closed, or TP_SHM_EBAD.
int shm_wait(ShmConnection *c, int mode, int wanted);
// The entry `index` (receive or send) of the block and its buffer.
char *shm_slot(const ShmConnection *c, int first, int index);
char *shm_slot_buffer(const ShmConnection *c, const char *slot);

#endif
