// The stand-in's shared-memory server: one segment set of two segments
// with four connection blocks, one semaphore set, and a rendezvous file.
// Each accepted block gets a bridge process that carries its buffers to
// and from a session on a loop-back socket.
#ifndef VORLA_SQLCLIENT_TESTS_STANDIN_STANDIN_SHM_H
#define VORLA_SQLCLIENT_TESTS_STANDIN_STANDIN_SHM_H

#include <cstdint>

#include "sqlclient/assoc/tp_shm.h"
#include "sqlclient/tests/standin/standin.h"

enum {
  SHM_SET_BLOCKS = 4,
  SHM_SEGMENT = 64 * 1024,
  SHM_AT_BITMAP = 1024,
  SHM_AT_FLAGS = 1088,     // 16 bytes a block
  SHM_AT_COUNTERS = 1280,  // 8 bytes a block
  SHM_AT_BLOCKS = 2048,
  SHM_AT_BUFFERS = 4096,  // 20 buffers a block: receive, then send
  SHM_KEEP = 4,           // send entries a client keeps at least
  // Semaphores of the set.
  SEM_LISTENER = 0,
  SEM_LOCK = 1,
  SEM_SERVER = 2,                            // + block: the bridge's wake-up
  SEM_CLIENT = SEM_SERVER + SHM_SET_BLOCKS,  // + block: the client's wake-up
  SEM_COUNT = SEM_CLIENT + SHM_SET_BLOCKS,
};

// Hostile values the bridge puts into the block with its first delivery.
enum {
  SHM_HOSTILE_RING = 1,     // a ring entry past the receive entries
  SHM_HOSTILE_LENGTH = 2,   // a buffer length over 1024
  SHM_HOSTILE_OFFSET = 3,   // a buffer offset outside the set
  SHM_HOSTILE_READPOS = 4,  // a read position past the ring
};

struct StandinShm {
  char *base;
  int32_t shm_ids[2];
  int32_t sem_id;
};

inline char *standin_shm_block(const StandinShm *s, int index) {
  return s->base + SHM_AT_BLOCKS + SHM_BLOCK_SIZE * index;
}

// Clears block `index` for its next client.
void standin_shm_block_init(const StandinShm *s, int index);
// Serves the accepted block `index` until either side closes; the client
// is `peer_uid`'s process.
void standin_shm_bridge(const StandinShm *s, int index, long peer_uid,
                        const StandinOptions *options);
// Publishes the server `name` and serves it until SIGTERM: the exit status.
int standin_shm_serve(const char *name, const StandinOptions *options);

#endif
