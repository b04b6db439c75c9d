// The stand-in's shared-memory listener: it makes the segment set and the
// semaphores, publishes them in a rendezvous file of its own, accepts
// clients' blocks into bridge processes, and removes everything at SIGTERM.
#include "sqlclient/tests/standin/standin_shm.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// Serves clients over System V shared memory: it builds two adjacent segments and a semaphore set,
// names them in a file, and gives each waiting block to a forked bridge that inherits the attached
// memory. The serve loop both reaps ended bridges and starts new ones, until SIGTERM sets the flag
// here. Set-up must be finished before the file appears, because clients may use the set from then
// on.
volatile sig_atomic_t stopping = 0;

void on_term(int) { stopping = 1; }

void put32(char *at, int offset, int32_t v) { std::memcpy(at + offset, &v, 4); }
void put16(char *at, int offset, int16_t v) { std::memcpy(at + offset, &v, 2); }

// An interrupted call is retried unless SIGTERM has come, so the server is not held here while it
// should stop.
int sem_change(int semid, int num, int delta, int flags) {
  sembuf op = {static_cast<unsigned short>(num), static_cast<short>(delta),
               static_cast<short>(flags)};
  int r;
  do r = semop(semid, &op, 1);
  while (r != 0 && errno == EINTR && !stopping);
  return r;
}

// Two segments side by side below 4 GiB, so that the entry can name the
// address in its 32 bits.
int make_set(StandinShm *s) {
  // The mapping only finds a free low range big enough for both segments; it is released at once
  // so that shmat can attach at those exact addresses.
  void *hole = mmap(nullptr, 2 * SHM_SEGMENT, PROT_NONE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT | MAP_NORESERVE, -1, 0);
  if (hole == MAP_FAILED) return -1;
  munmap(hole, 2 * SHM_SEGMENT);
  s->shm_ids[0] = s->shm_ids[1] = -1;
  for (int k = 0; k < 2; ++k) {
    s->shm_ids[k] = shmget(IPC_PRIVATE, SHM_SEGMENT, IPC_CREAT | 0600);
    if (s->shm_ids[k] < 0) return -1;
    char *at = static_cast<char *>(hole) + k * SHM_SEGMENT;
    if (shmat(s->shm_ids[k], at, 0) != at) return -1;
  }
  s->base = static_cast<char *>(hole);
  s->sem_id = semget(IPC_PRIVATE, SEM_COUNT, IPC_CREAT | 0600);
  // The lock starts at 1, meaning free: taking it subtracts 1 and releasing it adds 1.
  if (s->sem_id < 0 || semctl(s->sem_id, SEM_LOCK, SETVAL, 1) != 0) return -1;
  put32(s->base, 0, SHM_MAGIC);
  put32(s->base, 8, s->shm_ids[1]);
  put32(s->base, 12, -1);
  put32(s->base, SHM_HEADER_TOTAL, 2 * SHM_SEGMENT);
  put32(s->base, SHM_HEADER_SEGMENT, SHM_SEGMENT);
  for (int i = 0; i < SHM_SET_BLOCKS; ++i) standin_shm_block_init(s, i);
  // One bit per block, set while the block is free; 3 blocks would give binary 111, or 7.
  s->base[SHM_AT_BITMAP] = (1 << SHM_SET_BLOCKS) - 1;
  return 0;
}

// Ids still at -1 are skipped, so a half-made set can be removed too. Segments live on until the
// last process detaches, but the semaphores vanish at once.
void remove_set(const StandinShm *s) {
  for (int32_t id : s->shm_ids) {
    if (id >= 0) shmctl(id, IPC_RMID, nullptr);
  }
  if (s->sem_id >= 0) semctl(s->sem_id, 0, IPC_RMID);
}

// The rendezvous file: one entry, host byte order, made anew.
int publish(const StandinShm *s, const char *path) {
  int32_t words[1 + SHM_ENTRY_SIZE / 4] = {
      1,
      s->shm_ids[0],
      s->sem_id,
      SEM_LISTENER,
      s->sem_id,
      SEM_LOCK,
      SHM_AT_BITMAP,
      SHM_SET_BLOCKS,
      SHM_AT_BLOCKS,
      static_cast<int32_t>(reinterpret_cast<uintptr_t>(s->base)),
  };
  // O_EXCL makes the start fail if the file already exists, rather than overwrite another server's
  // entry.
  int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  bool ok = write(fd, words, sizeof words) == static_cast<ssize_t>(sizeof words);
  close(fd);
  return ok ? 0 : -1;
}

// The owner of /proc/pid is the process's user; -1 means that the process could not be found.
long owner_of(int32_t pid) {
  char path[32];
  std::snprintf(path, sizeof path, "/proc/%d", static_cast<int>(pid));
  struct stat st;
  return stat(path, &st) == 0 ? static_cast<long>(st.st_uid) : -1;
}

// A client waits in block `index`: its bridge takes it over.
pid_t accept_block(const StandinShm *s, int index, const StandinOptions *o) {
  char *b = standin_shm_block(s, index);
  put32(b, SHM_SERVER_SEM, s->sem_id);
  put32(b, SHM_SERVER_SEMNUM, SEM_SERVER + index);
  long uid = owner_of(*reinterpret_cast<int32_t *>(b + SHM_PID));
  pid_t pid = fork();
  if (pid == 0) {
    // The inherited handler would merely set a flag in the child, so the default action is
    // restored to let SIGTERM end a bridge.
    signal(SIGTERM, SIG_DFL);
    standin_shm_bridge(s, index, uid, o);
    _exit(0);
  }
  return pid;
}

// Gives the block of an ended bridge back to the bitmap.
void recycle(const StandinShm *s, int index) {
  // The block is reset before its bit is set, since a client may claim it as soon as the bit
  // shows.
  standin_shm_block_init(s, index);
  if (sem_change(s->sem_id, SEM_LOCK, -1, SEM_UNDO) != 0) return;
  s->base[SHM_AT_BITMAP] = static_cast<char>(s->base[SHM_AT_BITMAP] | (1 << index));
  sem_change(s->sem_id, SEM_LOCK, 1, SEM_UNDO);
}

void serve(const StandinShm *s, const StandinOptions *o) {
  pid_t bridges[SHM_SET_BLOCKS] = {};
  const timespec slice = {0, 200 * 1000000L};
  sembuf wait = {SEM_LISTENER, -1, 0};
  while (!stopping) {
    // The result is not needed: a post only shortens the wait, and the scan below runs after a
    // timeout as well.
    semtimedop(s->sem_id, &wait, 1, &slice);
    for (int i = 0; i < SHM_SET_BLOCKS; ++i) {
      char *b = standin_shm_block(s, i);
      int status = 0;
      if (bridges[i] > 0 && waitpid(bridges[i], &status, WNOHANG) == bridges[i]) {
        bridges[i] = 0;
        recycle(s, i);
      }
      char *flags = s->base + SHM_AT_FLAGS + 16 * i;
      if (bridges[i] == 0 && b[SHM_STATE] == SHM_WAITING && flags[4 * SHM_FLAG_CONNECT] != 0) {
        // Cleared before the fork, so one request does not start a second bridge later.
        flags[4 * SHM_FLAG_CONNECT] = 0;
        bridges[i] = accept_block(s, i, o);
      }
    }
  }
}

}  // namespace

void standin_shm_block_init(const StandinShm *s, int index) {
  char *b = standin_shm_block(s, index);
  std::memset(b, 0, SHM_BLOCK_SIZE);
  for (int j = 0; j < 2 * SHM_SLOTS; ++j) {
    char *slot = b + SHM_RECV_ENTRIES + SHM_SLOT_SIZE * j;
    // Buffers are numbered across all blocks: were SHM_SLOTS 4, slot 5 of block 1 would get buffer
    // 1 * 8 + 5 = 13, and its own number would be 5 % 4 = 1.
    int32_t at = SHM_AT_BUFFERS + (index * 2 * SHM_SLOTS + j) * SHM_BUFFER_SIZE;
    put32(slot, 0, j % SHM_SLOTS);
    put32(slot, 8, at);
    std::memset(s->base + at, 0, SHM_BUFFER_SIZE);
  }
  put16(b, SHM_RECV_IN_USE, SHM_SLOTS);
  put16(b, SHM_SEND_IN_USE, SHM_SLOTS);
  put16(b, SHM_SEND_KEEP, SHM_KEEP);
  put16(b, SHM_HELD_RECV, -1);
  put16(b, SHM_HELD_SEND, -1);
  put32(b, SHM_CLIENT_SEM, s->sem_id);
  put32(b, SHM_CLIENT_SEMNUM, SEM_CLIENT + index);
  put32(b, SHM_FLAGS_AT, SHM_AT_FLAGS + 16 * index);
  put32(b, SHM_COUNTER_AT, SHM_AT_COUNTERS + 8 * index);
  for (int k = 0; k < SHM_UP_RING; ++k) put32(b, SHM_RING_UP + 4 * k, -1);
  for (int k = 0; k < SHM_SLOTS; ++k) put32(b, SHM_RING_DOWN + 4 * k, -1);
  // Posts left over from the block's previous use would otherwise wake the next bridge too early.
  semctl(s->sem_id, SEM_SERVER + index, SETVAL, 0);
}

int standin_shm_serve(const char *name, const StandinOptions *options) {
  char path[64];
  std::snprintf(path, sizeof path, "/tmp/.tlm.%s", name);
  struct sigaction term = {};
  term.sa_handler = on_term;
  sigaction(SIGTERM, &term, nullptr);
  // An ignored SIGCHLD can be inherited, and children would then vanish without waitpid ever
  // returning their pid to the serve loop.
  signal(SIGCHLD, SIG_DFL);
  StandinShm s = {nullptr, {-1, -1}, -1};
  if (make_set(&s) != 0 || publish(&s, path) != 0) {
    std::perror("sql_standin");
    remove_set(&s);
    return 1;
  }
  // Printed where the socket server prints its port, and only after publishing, so whoever reads
  // the line can open the file.
  std::printf("0\n");
  std::fflush(stdout);
  serve(&s, options);
  // The file goes first, so that no new client finds ids of a set already removed.
  unlink(path);
  remove_set(&s);
  return 0;
}
