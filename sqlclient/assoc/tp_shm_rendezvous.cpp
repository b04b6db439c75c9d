// The rendezvous: the server's file names its segment sets, and the client
// reserves a free connection block in one of them. The file lies in a
// directory anyone may write, so it is believed only when nobody but its
// owner may change it and that owner also owns the segments and semaphores
// it names; every count and offset in it is checked before use.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sqlclient/assoc/oslib_env.h"
#include "sqlclient/assoc/tp_shm_impl.h"

namespace {

enum { ENTRIES_MAX = 4096, BLOCKS_MAX = 1 << 20 };

struct ShmRendezvousEntry {
  int32_t set_id;
  int32_t server_sem, server_semnum;
  int32_t lock_sem, lock_semnum;
  uint32_t bitmap_at;
  int32_t blocks;
  uint32_t blocks_at;
  uint32_t address;
};

struct RendezvousFile {
  int fd;
  int32_t count;
};

// Opens the file under the compiled-in directory, else under /tmp: the
// descriptor, -1 when there is none, -2 when it is not to be believed.
int open_file(const char *name) {
  char path[64];
  std::snprintf(path, sizeof path, "/TALMORANTMP/.tlm.%s", name);
  int fd = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    std::snprintf(path, sizeof path, "/tmp/.tlm.%s", name);
    fd = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  }
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    close(fd);
    return -2;
  }
  shm_process()->owner = st.st_uid;
  return fd;
}

int read_word(int fd, off_t at, int32_t *out) {
  uint8_t b[4];
  if (pread(fd, b, sizeof b, at) != static_cast<ssize_t>(sizeof b)) return -1;
  std::memcpy(out, b, sizeof b);  // host byte order, as the server wrote it
  return 0;
}

int read_entry(const RendezvousFile *f, int index, ShmRendezvousEntry *e) {
  int32_t w[SHM_ENTRY_SIZE / 4];
  for (int i = 0; i < SHM_ENTRY_SIZE / 4; ++i) {
    if (read_word(f->fd, 4 + static_cast<off_t>(index) * SHM_ENTRY_SIZE + 4 * i, &w[i]) != 0)
      return -1;
  }
  *e = {w[0],
        w[1],
        w[2],
        w[3],
        w[4],
        static_cast<uint32_t>(w[5]),
        w[6],
        static_cast<uint32_t>(w[7]),
        static_cast<uint32_t>(w[8])};
  return 0;
}

// Clears the first set bit below the block count, lowest bit of each byte
// first: its block number, or -1.
int take_bit(char *bitmap, int32_t blocks) {
  for (int32_t i = 0; i < blocks; ++i) {
    uint8_t byte = shm_get8(bitmap, i / 8);
    uint8_t bit = static_cast<uint8_t>(1u << (i % 8));
    if ((byte & bit) != 0) {
      shm_put8(bitmap, i / 8, static_cast<uint8_t>(byte & ~bit));
      return i;
    }
  }
  return -1;
}

// Step 4 for one entry: the reserved block, or null; *refused when the
// entry is not to be believed.
char *reserve(const ShmRendezvousEntry *e, bool *refused) {
  uintptr_t base = 0;
  *refused = shm_base_address(cli_getenv("TALMORANSHMBASE"), e->address, &base) != 0 ||
             !shm_sem_owned(e->server_sem) || !shm_sem_owned(e->lock_sem) || e->blocks <= 0 ||
             e->blocks > BLOCKS_MAX;
  if (*refused) return nullptr;
  shm_process()->attach_at = base;
  // Segments that are gone, or not the file owner's, are not to be believed.
  *refused = shm_attach(e->set_id) != 0;
  if (*refused) return nullptr;
  char *bitmap = shm_resolve(e->set_id, e->bitmap_at, static_cast<uint32_t>(e->blocks + 7) / 8);
  char *blocks =
      shm_resolve(e->set_id, e->blocks_at, static_cast<uint32_t>(e->blocks) * SHM_BLOCK_SIZE);
  *refused = bitmap == nullptr || blocks == nullptr;
  if (*refused) return nullptr;
  int taken;
  while ((taken = shm_sem_take(e->lock_sem, e->lock_semnum, e->set_id, true)) == 1) {
  }
  if (taken != 0) return nullptr;
  int index = take_bit(bitmap, e->blocks);
  char *block = index >= 0 ? blocks + static_cast<uint64_t>(index) * SHM_BLOCK_SIZE : nullptr;
  if (block != nullptr) {
    shm_put8(block, SHM_STATE, SHM_RESERVED);
    shm_put32(block, SHM_PID, getpid());
  }
  shm_sem_add(e->lock_sem, e->lock_semnum, 1, true);
  return block;
}

// Steps 2 and 4: tries the entries from a random one, then all in order.
int search(const RendezvousFile *f, ShmConnection *c) {
  int start = 0;
  if (f->count >= 2) {
    std::srand(static_cast<unsigned>(getpid()));
    start = std::rand() % f->count;
  }
  for (int attempt = 0; attempt <= f->count; ++attempt) {
    int index = attempt == 0 ? start : attempt - 1;
    ShmRendezvousEntry e;
    if (read_entry(f, index, &e) != 0) return SHM_RV_REFUSED;
    bool refused = false;
    char *block = reserve(&e, &refused);
    if (refused) {
      shm_detach_all();
      return SHM_RV_REFUSED;
    }
    if (block != nullptr) {
      // 5. The state last, once the block says all the server needs.
      shm_put32(block, SHM_PID, getpid());
      shm_put32(block, SHM_SET_ID, e.set_id);
      shm_put32(block, SHM_SERVER_SEM, e.server_sem);
      shm_put32(block, SHM_SERVER_SEMNUM, e.server_semnum);
      shm_put8(block, SHM_URGENT, 0);
      shm_put8(block, SHM_STATE, SHM_WAITING);
      c->block = block;
      c->set_id = e.set_id;
      return SHM_RV_OK;
    }
    shm_detach_all();
  }
  return SHM_RV_RETRY;
}

}  // namespace

int shm_base_address(const char *setting, uint32_t entry_address, uintptr_t *out) {
  *out = 0;
  if (setting == nullptr || setting[0] == '\0') return 0;
  if (std::strcmp(setting, "-") == 0) {
    *out = entry_address;
    return 0;
  }
  bool hex = setting[0] == '0' && (setting[1] == 'x' || setting[1] == 'X');
  const char *digits = hex ? setting + 2 : setting;
  if (digits[0] == '\0' || digits[0] == '-' || digits[0] == '+') return -1;
  char *end = nullptr;
  errno = 0;
  unsigned long long kilobytes = std::strtoull(digits, &end, hex ? 16 : 10);
  if (errno != 0 || *end != '\0' || kilobytes > (~0ull >> 11)) return -1;
  uint64_t bytes = kilobytes * 1024;
  *out = static_cast<uintptr_t>((bytes + 4095) / 4096 * 4096);
  return 0;
}

int shm_rendezvous(ShmConnection *c, const char *name) {
  // 1.
  RendezvousFile f = {open_file(name), 0};
  if (f.fd == -1) return SHM_RV_RETRY;
  if (f.fd < 0) return SHM_RV_REFUSED;
  struct stat st;
  int result = SHM_RV_REFUSED;
  if (read_word(f.fd, 0, &f.count) == 0 && fstat(f.fd, &st) == 0 && f.count > 0 &&
      f.count <= ENTRIES_MAX && st.st_size >= 4 + static_cast<off_t>(f.count) * SHM_ENTRY_SIZE)
    result = search(&f, c);
  close(f.fd);
  return result;
}
