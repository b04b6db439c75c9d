// The interrupt key as the window layer keeps it, for the tests that run
// without one: a flag that raising the interrupt sets, and that the
// foundation's hooks report as pending and as polled. Installed over the
// hooks for the stand-in's lifetime; the flag starts and ends cleared.
#ifndef VORLA_FORMULA_TESTS_INTERRUPT_STANDIN_H
#define VORLA_FORMULA_TESTS_INTERRUPT_STANDIN_H

#include <atomic>
#include <cstdint>

#include "foundation/hooks.h"
#include "sheet/user_hooks.h"

class InterruptStandIn {
 public:
  InterruptStandIn() {
    flag = 0;
    foundation_hooks.interrupt_pending = pending;
    foundation_hooks.poll_interrupt = pending;
    user_hooks.raise_interrupt = [] { flag = 1; };
  }
  ~InterruptStandIn() {
    foundation_hooks.interrupt_pending = saved_pending_;
    foundation_hooks.poll_interrupt = saved_poll_;
    user_hooks.raise_interrupt = saved_raise_;
    flag = 0;
  }
  InterruptStandIn(const InterruptStandIn &) = delete;
  InterruptStandIn &operator=(const InterruptStandIn &) = delete;

  // Set from a watchdog's thread too: read and written whole.
  static inline std::atomic<int16_t> flag{0};

 private:
  static bool pending() { return flag.load() != 0; }

  bool (*const saved_pending_)() = foundation_hooks.interrupt_pending;
  bool (*const saved_poll_)() = foundation_hooks.poll_interrupt;
  void (*const saved_raise_)() = user_hooks.raise_interrupt;
};

#endif
