// The bridge of one accepted block: a session (or an echo) runs on a
// loop-back socket; what the client posts goes into the socket, and what
// the session writes comes back in receive buffers through the ring.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/sem.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "sqlclient/tests/standin/standin.h"
#include "sqlclient/tests/standin/standin_shm.h"

namespace {

// Carries bytes between one shared-memory block and a loop-back socket whose other end a forked
// child serves. The calling thread drains the client's ring into the socket, while a second thread
// reads the socket and fills receive entries the client has released. Both share one Bridge, with
// a mutex and condition on which the second thread waits for entries. When the upstream loop ends,
// done is set, the socket is shut down and the second thread is joined before the descriptor
// closes. Segment fields are read with acquire and written with release, so data stored before an
// index is visible to whoever reads that index.
int32_t get32(const char *at, int offset) {
  return __atomic_load_n(reinterpret_cast<const int32_t *>(at + offset), __ATOMIC_ACQUIRE);
}
void bridge_put32(char *at, int offset, int32_t v) {
  __atomic_store_n(reinterpret_cast<int32_t *>(at + offset), v, __ATOMIC_RELEASE);
}
int16_t get16(const char *at, int offset) {
  return __atomic_load_n(reinterpret_cast<const int16_t *>(at + offset), __ATOMIC_ACQUIRE);
}
void bridge_put16(char *at, int offset, int16_t v) {
  __atomic_store_n(reinterpret_cast<int16_t *>(at + offset), v, __ATOMIC_RELEASE);
}
uint8_t get8(const char *at, int offset) {
  return __atomic_load_n(reinterpret_cast<const uint8_t *>(at + offset), __ATOMIC_ACQUIRE);
}
void put8(char *at, int offset, uint8_t v) {
  __atomic_store_n(reinterpret_cast<uint8_t *>(at + offset), v, __ATOMIC_RELEASE);
}

// Lives on the stack of standin_shm_bridge, which joins the second thread before returning. Only
// upstream moves up_pos and only the downstream thread moves down_pos, so neither needs the lock.
struct Bridge {
  const StandinShm *shm;
  int index;
  char *block;
  char *flags;
  int fd;
  int hostile;
  int up_pos = 0;    // next client-to-server ring entry
  int down_pos = 0;  // next server-to-client ring entry
  std::mutex lock;
  std::condition_variable released;
  std::atomic<bool> done{false};
};

// The semaphore counts, so a post made before the client waits is not lost.
void wake_client(const Bridge *g) {
  sembuf op = {static_cast<unsigned short>(SEM_CLIENT + g->index), 1, 0};
  semop(g->shm->sem_id, &op, 1);
}

char *buffer_of(const Bridge *g, int first, int entry) {
  return g->shm->base + get32(g->block + first + SHM_SLOT_SIZE * entry, 8);
}

// A socket may take only part of the data, so this loops until all n bytes are written; -1 means
// an error.
int write_all(int fd, const char *data, int n) {
  while (n > 0) {
    ssize_t w = write(fd, data, static_cast<size_t>(n));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return -1;
    data += w;
    n -= static_cast<int>(w);
  }
  return 0;
}

// The free receive entry to fill, waiting for the client to release one:
// its index, or -1 once the block is closed.
int free_receive(Bridge *g) {
  std::unique_lock<std::mutex> hold(g->lock);
  for (;;) {
    if (g->done || get8(g->block, SHM_STATE) > SHM_ACCEPTED) return -1;
    for (int j = 0; j < SHM_SLOTS; ++j) {
      // Both must hold: the entry is free, and the ring position has been read back to -1.
      // Otherwise an index the client has not read yet would be overwritten.
      if (get8(g->block + SHM_RECV_ENTRIES + SHM_SLOT_SIZE * j, 4) == SHM_FREE &&
          get32(g->block, SHM_RING_DOWN + 4 * g->down_pos) == -1)
        return j;
    }
    bridge_put16(g->block, SHM_RELEASE_GEN,
                 static_cast<int16_t>(get16(g->block, SHM_RELEASE_GEN) + 1));
    // The time limit makes the loop look again at the state and the entries even when no
    // notification comes.
    g->released.wait_for(hold, std::chrono::milliseconds(50));
  }
}

// The hostile value asked for, put in with the first delivery.
void spoil(Bridge *g, char *buffer, int *entry) {
  switch (g->hostile) {
    case SHM_HOSTILE_RING:
      *entry = 77;
      break;
    case SHM_HOSTILE_LENGTH:
      bridge_put32(buffer, SHM_BUF_LENGTH, 5000);
      break;
    case SHM_HOSTILE_OFFSET:
      bridge_put32(g->block + SHM_RECV_ENTRIES + SHM_SLOT_SIZE * *entry, 8, 0x7FFFFFF0);
      break;
    case SHM_HOSTILE_READPOS:
      bridge_put16(g->block, SHM_READ_POS, 50);
      break;
  }
  g->hostile = 0;
}

// Fills the buffer first and puts the entry's index into the ring last, so a client that sees the
// index finds data, length and status in place. Here n must not exceed TP_SHM_DATA.
int deliver(Bridge *g, const char *data, int n) {
  int j = free_receive(g);
  if (j < 0) return -1;
  char *buffer = buffer_of(g, SHM_RECV_ENTRIES, j);
  std::memcpy(buffer + SHM_BUF_DATA, data, static_cast<size_t>(n));
  bridge_put32(buffer, SHM_BUF_LENGTH, n);
  put8(buffer, SHM_BUF_STATUS, SHM_IN_USE);
  put8(g->block + SHM_RECV_ENTRIES + SHM_SLOT_SIZE * j, 4, SHM_IN_USE);
  int entry = j;
  // Runs after the copy, so a spoiled offset or length does not affect where this delivery's data
  // went.
  if (g->hostile != 0) spoil(g, buffer, &entry);
  bridge_put32(g->block, SHM_RING_DOWN + 4 * g->down_pos, entry);
  g->down_pos = (g->down_pos + 1) % SHM_SLOTS;
  wake_client(g);
  return 0;
}

// The session's output, 1024 bytes a buffer; at its end the block is
// closed once the client took everything.
void downstream(Bridge *g) {
  char data[TP_SHM_DATA];
  // With 2500 bytes waiting, the reads give deliveries of 1024, 1024 and 452 bytes.
  for (ssize_t n; (n = read(g->fd, data, sizeof data)) > 0;) {
    if (deliver(g, data, static_cast<int>(n)) != 0) return;
  }
  std::unique_lock<std::mutex> hold(g->lock);
  // At most 100 rounds of 50 ms, about five seconds, so a client that never releases its entries
  // cannot hold up the close for good.
  for (int round = 0; round < 100 && !g->done; ++round) {
    bool all_free = true;
    for (int j = 0; j < SHM_SLOTS; ++j)
      all_free = all_free && get8(g->block + SHM_RECV_ENTRIES + SHM_SLOT_SIZE * j, 4) == SHM_FREE;
    if (all_free) break;
    g->released.wait_for(hold, std::chrono::milliseconds(50));
  }
  // A state already past accepted is left as it is.
  if (get8(g->block, SHM_STATE) <= SHM_ACCEPTED) put8(g->block, SHM_STATE, SHM_SERVER_CLOSED);
  wake_client(g);
}

// A posted send entry: its data into the socket, the entry free again.
// 1 when it was the closing client's last buffer.
int take_posted(Bridge *g, int32_t id) {
  if (id < 0 || id >= SHM_SLOTS) return 1;
  char *slot = g->block + SHM_SEND_ENTRIES + SHM_SLOT_SIZE * id;
  char *buffer = buffer_of(g, SHM_SEND_ENTRIES, id);
  // Read before the status is set to free below, which would wipe the mark.
  bool last = get8(buffer, SHM_BUF_STATUS) == SHM_LAST;
  int32_t n = get32(buffer, SHM_BUF_LENGTH);
  if (n > 0 && n <= TP_SHM_DATA) write_all(g->fd, buffer + SHM_BUF_DATA, n);
  put8(buffer, SHM_BUF_STATUS, SHM_FREE);
  put8(slot, 4, SHM_FREE);
  return last ? 1 : 0;
}

// More send entries, as the client asked.
void extend(Bridge *g) {
  int ask = get32(g->block, SHM_SEND_ASK);
  int in_use = get16(g->block, SHM_SEND_IN_USE);
  // With 4 entries in use and 3 asked for, entries 4 to 6 are freed and the count becomes 7. The
  // count is raised only after the entries are free, and stops at SHM_SLOTS.
  for (int k = in_use; k < in_use + ask && k < SHM_SLOTS; ++k) {
    put8(buffer_of(g, SHM_SEND_ENTRIES, k), SHM_BUF_STATUS, SHM_FREE);
    put8(g->block + SHM_SEND_ENTRIES + SHM_SLOT_SIZE * k, 4, SHM_FREE);
  }
  int grown = in_use + ask < SHM_SLOTS ? in_use + ask : SHM_SLOTS;
  bridge_put16(g->block, SHM_SEND_IN_USE, static_cast<int16_t>(grown));
  bridge_put32(g->block, SHM_SEND_ASK, 0);
}

void attention(Bridge *g) {
  // Cleared before the requests are looked at, so one raised meanwhile sets the flag again and is
  // seen in the next round.
  bridge_put32(g->flags, 4 * SHM_FLAG_ATTENTION, 0);
  uint8_t urgent = get8(g->block, SHM_URGENT);
  if (urgent != 0) {
    put8(g->block, SHM_URGENT, 0);
    send(g->fd, &urgent, 1, MSG_OOB);
  }
  if (get32(g->block, SHM_SEND_ASK) > 0) extend(g);
  if (get32(g->block, SHM_RELEASED) != 0) bridge_put32(g->block, SHM_RELEASED, 0);
  // Taking the lock means a waiter that has just found no free entry is already waiting when the
  // notification comes.
  std::lock_guard<std::mutex> hold(g->lock);
  g->released.notify_all();
}

bool client_gone(const Bridge *g) {
  pid_t pid = get32(g->block, SHM_PID);
  // Signal 0 only tests that the process exists. A refusal for lack of rights still means it is
  // there, so ESRCH alone counts as gone.
  return kill(pid, 0) != 0 && errno == ESRCH;
}

// What the client posts, until its close or its end.
void upstream(Bridge *g) {
  const timespec slice = {0, 200 * 1000000L};
  sembuf op = {static_cast<unsigned short>(SEM_SERVER + g->index), -1, 0};
  bool closing = false;
  while (!closing) {
    if (semtimedop(g->shm->sem_id, &op, 1, &slice) != 0 && client_gone(g)) break;
    bool worked = get32(g->flags, 4 * SHM_FLAG_ATTENTION) != 0;
    if (worked) attention(g);
    for (int32_t id; (id = get32(g->block, SHM_RING_UP + 4 * g->up_pos)) != -1; worked = true) {
      bridge_put32(g->block, SHM_RING_UP + 4 * g->up_pos, -1);
      g->up_pos = (g->up_pos + 1) % SHM_UP_RING;
      // A last buffer ends the outer loop only after the entries behind it in the ring are taken
      // too.
      closing = take_posted(g, id) != 0 || closing;
    }
    if (get8(g->block, SHM_STATE) >= SHM_SERVER_CLOSED) closing = true;
    if (worked) wake_client(g);
  }
}

}  // namespace

void standin_shm_bridge(const StandinShm *s, int index, long peer_uid,
                        const StandinOptions *options) {
  int fds[2];
  if (standin_socket_pair(fds) != 0) return;
  pid_t session = fork();
  if (session == 0) {
    close(fds[0]);
    if (options->echo)
      standin_echo(fds[1], fds[1]);
    else
      standin_serve(fds[1], fds[1], peer_uid, options);
    _exit(0);
  }
  // The parent must drop its copy of the child's end, or read would not report the end when the
  // session exits.
  close(fds[1]);
  Bridge g;
  g.shm = s;
  g.index = index;
  g.block = standin_shm_block(s, index);
  g.flags = s->base + SHM_AT_FLAGS + 16 * index;
  g.fd = fds[0];
  g.hostile = options->shm_hostile;
  put8(g.block, SHM_STATE, SHM_ACCEPTED);
  wake_client(&g);
  std::thread down(downstream, &g);
  upstream(&g);
  g.done = true;
  // Wakes the second thread if it is blocked in read. The descriptor stays open until the join, so
  // its number cannot be reused under that thread.
  shutdown(g.fd, SHUT_RDWR);
  {
    std::lock_guard<std::mutex> hold(g.lock);
    g.released.notify_all();
  }
  down.join();
  close(g.fd);
  kill(session, SIGTERM);
  waitpid(session, nullptr, 0);
}
