#include "shell/signals_child.h"

#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <csignal>

#include "foundation/precondition.h"

namespace {

constexpr int kMaxChildren = 64;

// 0 marks a free slot. Lock-free, so the handler may read and clear it.
std::atomic<pid_t> children[kMaxChildren];
static_assert(std::atomic<pid_t>::is_always_lock_free);

// Clears every slot whose child has ended (or is no longer ours).
void reap_watched() {
  for (auto &slot : children) {
    pid_t pid = slot.load();
    if (pid == 0) continue;
    pid_t got = waitpid(pid, nullptr, WNOHANG);
    if (got == pid || (got < 0 && errno == ECHILD)) slot.compare_exchange_strong(pid, 0);
  }
}

void on_sigchld(int) {
  int saved = errno;
  reap_watched();
  errno = saved;
}

}  // namespace

void child_signals_install() {
  struct sigaction action = {};
  action.sa_handler = on_sigchld;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
  sigaction(SIGCHLD, &action, nullptr);
}

bool child_watch_add(pid_t pid) {
  PRECONDITION(pid > 0, false);
  for (auto &slot : children) {
    pid_t free_slot = 0;
    if (!slot.compare_exchange_strong(free_slot, pid)) continue;
    reap_watched();  // it may have ended before it was handed over
    return true;
  }
  return false;
}

int child_watch_count() {
  int count = 0;
  for (auto &slot : children) count += slot.load() != 0;
  return count;
}
