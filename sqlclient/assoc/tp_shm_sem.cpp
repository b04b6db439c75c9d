// Semaphores of the shared-memory transport. Waits go in slices, so that
// a server that died without a word ends the wait instead of hanging it.
#include <signal.h>
#include <sys/sem.h>
#include <sys/shm.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "sqlclient/assoc/tp_shm_impl.h"

namespace {

enum { SLICE_MS = 200 };

// A process that ended and waits for its parent counts as gone.
bool ended(int32_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  FILE *f = std::fopen(path, "r");
  if (f == nullptr) return false;
  char line[512];
  bool zombie = false;
  if (std::fgets(line, sizeof line, f) != nullptr) {
    const char *paren = std::strrchr(line, ')');
    zombie = paren != nullptr && paren[1] == ' ' && (paren[2] == 'Z' || paren[2] == 'X');
  }
  std::fclose(f);
  return zombie;
}

// Whether the set was removed or its creator is no more.
bool server_gone(int32_t set_id) {
  shmid_ds ds;
  if (shmctl(set_id, IPC_STAT, &ds) != 0) return true;
  int32_t creator = shm_set_creator(set_id);
  if (creator <= 0) creator = ds.shm_cpid;
  if (kill(creator, 0) != 0 && errno == ESRCH) return true;
  return ended(creator);
}

}  // namespace

int shm_sem_add(int32_t semid, int32_t semnum, int delta, bool undo) {
  if (semnum < 0 || semnum > 0xFFFF) return errno = EINVAL, -1;
  sembuf op = {static_cast<unsigned short>(semnum), static_cast<short>(delta),
               static_cast<short>(undo ? SEM_UNDO : 0)};
  int result;
  do result = semop(semid, &op, 1);
  while (result != 0 && errno == EINTR);
  return result;
}

int shm_sem_take(int32_t semid, int32_t semnum, int32_t set_id, bool undo) {
  if (semnum < 0 || semnum > 0xFFFF) return errno = EINVAL, -1;
  sembuf op = {static_cast<unsigned short>(semnum), -1, static_cast<short>(undo ? SEM_UNDO : 0)};
  const timespec slice = {0, SLICE_MS * 1000000L};
  if (semtimedop(semid, &op, 1, &slice) == 0) return 0;
  if (errno != EAGAIN && errno != EINTR) return -1;
  if (server_gone(set_id)) return errno = EIDRM, -1;
  return 1;
}
