#include "platform/children.h"

#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace {

constexpr int kMaxChildren = 64;

// 0 marks a free slot. Lock-free, so the handler may read and clear it.
std::atomic<pid_t> children[kMaxChildren];
static_assert(std::atomic<pid_t>::is_always_lock_free);
// Whether the failure of the slot's child is kept, and the last failure
// kept (its exit status, 128 + the signal; 0 none).
std::atomic<bool> reported[kMaxChildren];
std::atomic<int> last_failure;

int failure_of(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 0;
}

// Clears every slot whose child has ended (or is no longer ours).
void reap_watched() {
  for (int i = 0; i < kMaxChildren; i++) {
    pid_t pid = children[i].load();
    if (pid == 0) continue;
    int status = 0;
    pid_t got = waitpid(pid, &status, WNOHANG);
    if (got != pid && !(got < 0 && errno == ECHILD)) continue;
    if (got == pid && reported[i].load() && failure_of(status) != 0)
      last_failure.store(failure_of(status));
    if (children[i].compare_exchange_strong(pid, 0)) reported[i].store(false);
  }
}

bool watch(pid_t pid, bool report) {
  for (int i = 0; i < kMaxChildren; i++) {
    pid_t free_slot = 0;
    if (!children[i].compare_exchange_strong(free_slot, pid)) continue;
    reported[i].store(report);
    reap_watched();  // it may have ended before it was handed over
    return true;
  }
  return false;
}

void on_sigchld(int) {
  int saved = errno;
  reap_watched();
  errno = saved;
}

}  // namespace

void platform_child_signals_install() {
  struct sigaction action = {};
  action.sa_handler = on_sigchld;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
  sigaction(SIGCHLD, &action, nullptr);
}

bool platform_child_watch_add(pid_t pid) { return pid > 0 && watch(pid, false); }

bool platform_child_watch_add_reported(pid_t pid) { return pid > 0 && watch(pid, true); }

int platform_child_watch_take_failure() { return last_failure.exchange(0); }

int platform_child_watch_count() {
  int count = 0;
  for (auto &slot : children) count += slot.load() != 0;
  return count;
}
