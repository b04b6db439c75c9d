// The server's segment sets as the client attaches them: each set checked
// for its magic word, its owner and its sizes, its segments laid side by
// side, and every offset the server gives checked against the set.
#include <sys/mman.h>
#include <sys/sem.h>
#include <sys/shm.h>

#include <cerrno>
#include <cstring>

#include "sqlclient/assoc/tp_shm_impl.h"

namespace {

enum { PAGE = 4096 };

ShmProcess process_state = [] {
  ShmProcess p = {};
  for (ShmSet &s : p.sets) s.id = -1;
  return p;
}();

void *attach_at(int32_t id, uintptr_t address) {
  void *at;
  do at = shmat(id, reinterpret_cast<void *>(address), 0);
  while (at == reinterpret_cast<void *>(-1) && errno == EINTR);
  return at == reinterpret_cast<void *>(-1) ? nullptr : at;
}

void detach(const void *at) {
  if (at != nullptr) shmdt(at);
}

// The segment's size when it belongs to the rendezvous file's owner, else 0.
uint64_t owned_size(int32_t id, int32_t *creator) {
  shmid_ds ds;
  if (shmctl(id, IPC_STAT, &ds) != 0 || ds.shm_perm.uid != process_state.owner) return 0;
  if (creator != nullptr) *creator = ds.shm_cpid;
  return ds.shm_segsz;
}

// Where the next set goes: the address asked for, after the sets before.
uintptr_t next_address() {
  uintptr_t at = process_state.attach_at;
  if (at == 0) return 0;
  for (const ShmSet &s : process_state.sets) {
    if (s.id < 0) continue;
    uintptr_t end =
        reinterpret_cast<uintptr_t>(s.base) + static_cast<uintptr_t>(s.segments) * s.segment_size;
    if (end > at) at = end;
  }
  return at;
}

// A hole of `size` bytes the system would give, for the whole set.
uintptr_t find_hole(uint64_t size) {
  void *probe = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (probe == MAP_FAILED) return 0;
  munmap(probe, size);
  return reinterpret_cast<uintptr_t>(probe);
}

// The header's further segment ids (ended by a negative word) into
// `ids`; their count, or -1 when the list does not end in the header.
int further_ids(const char *header, int32_t *ids) {
  for (int i = 0; i < SHM_SEGMENTS_MAX; ++i) {
    int32_t id = shm_get32(header, 8 + 4 * i);
    if (id < 0) return i;
    ids[i] = id;
  }
  return -1;
}

void detach_set(const ShmSet *s) {
  for (int k = 0; k < s->segments; ++k)
    detach(s->base + static_cast<uint64_t>(k) * s->segment_size);
}

// Attaches the set `s` describes at `address` (0: first segment where the
// system chooses), the further segments right after: 0, or -1.
int attach_segments(ShmSet *s, const int32_t *further, uintptr_t address) {
  char *first = static_cast<char *>(attach_at(s->id, address));
  if (first == nullptr) return -1;
  s->base = first;
  for (int k = 1; k < s->segments; ++k) {
    uint64_t offset = static_cast<uint64_t>(k) * s->segment_size;
    if (attach_at(further[k - 1], reinterpret_cast<uintptr_t>(first) + offset) == nullptr) {
      s->segments = k;
      detach_set(s);
      return -1;
    }
  }
  return 0;
}

// Reads and checks the header of set `id`: sizes, further segments and
// their owners. 0, or -1.
int read_header(ShmSet *s, const char *header, uint64_t first_size, int32_t *further) {
  if (shm_get32(header, 0) != SHM_MAGIC) return -1;
  int more = further_ids(header, further);
  int32_t total = shm_get32(header, SHM_HEADER_TOTAL);
  int32_t segment = shm_get32(header, SHM_HEADER_SEGMENT);
  if (more < 0 || total < SHM_HEADER_SIZE || segment <= 0) return -1;
  uint64_t span = static_cast<uint64_t>(segment) * static_cast<uint64_t>(more + 1);
  if (static_cast<uint64_t>(total) > span) return -1;
  if (more > 0 && (segment % PAGE != 0 || first_size < static_cast<uint64_t>(segment))) return -1;
  if (more == 0 && first_size < static_cast<uint64_t>(total)) return -1;
  for (int k = 0; k < more; ++k) {
    if (owned_size(further[k], nullptr) < static_cast<uint64_t>(segment)) return -1;
  }
  s->size = static_cast<uint32_t>(total);
  s->segment_size = static_cast<uint32_t>(segment);
  s->segments = more + 1;
  return 0;
}

ShmSet *find_set(int32_t id) {
  for (ShmSet &s : process_state.sets) {
    if (s.id == id) return &s;
  }
  return nullptr;
}

}  // namespace

ShmProcess *shm_process() { return &process_state; }

int shm_attach(int32_t id) {
  if (id < 0) return -1;
  if (find_set(id) != nullptr) return 0;
  ShmSet *row = find_set(-1);
  ShmSet s = {id, nullptr, 0, 0, 1, 0};
  uint64_t first_size = owned_size(id, &s.creator);
  if (row == nullptr || first_size < SHM_HEADER_SIZE) return -1;
  uintptr_t address = next_address();
  // The header first, where it lands; then the set in one piece.
  const char *header = static_cast<const char *>(attach_at(id, address));
  if (header == nullptr) return -1;
  int32_t further[SHM_SEGMENTS_MAX];
  int ok = read_header(&s, header, first_size, further);
  if (ok == 0 && s.segments == 1) {
    s.base = const_cast<char *>(header);
    *row = s;
    return 0;
  }
  detach(header);
  if (ok != 0) return -1;
  if (address == 0) address = find_hole(static_cast<uint64_t>(s.segments) * s.segment_size);
  if (address == 0 || attach_segments(&s, further, address) != 0) return -1;
  *row = s;
  return 0;
}

char *shm_resolve(int32_t id, uint32_t offset, uint32_t length) {
  if (shm_attach(id) != 0) return nullptr;
  const ShmSet *s = find_set(id);
  if (offset % 4 != 0 || static_cast<uint64_t>(offset) + length > s->size) return nullptr;
  return s->base + offset;
}

void shm_detach_all() {
  for (ShmSet &s : process_state.sets) {
    if (s.id >= 0) detach_set(&s);
    s = {-1, nullptr, 0, 0, 0, 0};
  }
}

int shm_sem_owned(int32_t semid) {
  semid_ds ds;
  if (semid < 0 || semctl(semid, 0, IPC_STAT, &ds) != 0) return 0;
  return ds.sem_perm.uid == process_state.owner ? 1 : 0;
}

int32_t shm_set_creator(int32_t id) {
  const ShmSet *s = find_set(id);
  return s != nullptr ? s->creator : 0;
}
