/*
 * Counts SIGUSR1 and SIGUSR2 as they arrive and later turns the counts into deliveries owed by
 * script events. The handlers touch nothing but the two atomic counters, while the lists and the
 * events are changed in ordinary code. Index 0 stands for SIGUSR1 and index 1 for SIGUSR2 in both
 * arrays.
 */
#include "shell/user_signals.h"

#include <atomic>
#include <csignal>

#include "foundation/memory.h"
#include "shell/timers.h"

namespace {

struct SignalLink {
  EventSource *event;
  SignalLink *next;
};

// Touched by the handlers: lock-free, so a handler never waits.
std::atomic<uint32_t> pending[2];
static_assert(std::atomic<uint32_t>::is_always_lock_free);
SignalLink *lists[2];

void count_signal(std::atomic<uint32_t> &counter) {
  // A failed exchange reloads seen, so the limit is tested again before each retry and a full
  // counter stays put instead of wrapping.
  uint32_t seen = counter.load(std::memory_order_relaxed);
  while (seen < USER_SIGNAL_MAX_PENDING &&
         !counter.compare_exchange_weak(seen, seen + 1, std::memory_order_relaxed)) {
  }
}

// Subtracting from the limit avoids an overflowing sum: with a = 65000 and b = 1000 only 535 are
// left, so the result is 65535. It needs a within the limit.
uint32_t add_saturating(uint32_t a, uint32_t b) {
  return b > USER_SIGNAL_MAX_PENDING - a ? USER_SIGNAL_MAX_PENDING : a + b;
}

void deliver(int index) {
  // Reading and zeroing in one step loses no signal: one that arrives later is counted for the
  // next call.
  uint32_t count = pending[index].exchange(0, std::memory_order_relaxed);
  if (count == 0) return;
  for (SignalLink *link = lists[index]; link != nullptr; link = link->next) {
    EventSource *event = link->event;
    event->deliveries = add_saturating(event->deliveries, count);
    timer_arm_now(event);
  }
}

}  // namespace

void on_sigusr1(int) { count_signal(pending[0]); }
void on_sigusr2(int) { count_signal(pending[1]); }

void user_signals_install() {
  struct sigaction action = {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  action.sa_handler = on_sigusr1;
  sigaction(SIGUSR1, &action, nullptr);
  action.sa_handler = on_sigusr2;
  sigaction(SIGUSR2, &action, nullptr);
}

bool usersig_register(EventSource *event) {
  if (event->parameter != 1 && event->parameter != 2) return false;
  auto *link = static_cast<SignalLink *>(mem_alloc_zero(sizeof(SignalLink)));
  if (link == nullptr) return false;
  link->event = event;
  SignalLink **tail = &lists[event->parameter - 1];
  while (*tail != nullptr) tail = &(*tail)->next;
  *tail = link;
  return true;
}

void usersig_unregister(EventSource *event) {
  for (SignalLink *&head : lists) {
    for (SignalLink **link = &head; *link != nullptr; link = &(*link)->next) {
      if ((*link)->event != event) continue;
      SignalLink *gone = *link;
      *link = gone->next;
      mem_free_and_null(&gone);
      return;
    }
  }
}

void deliver_user_signals() {
  deliver(0);
  deliver(1);
}
