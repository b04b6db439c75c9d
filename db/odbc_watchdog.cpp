/*
 * Keeps one helper thread, started by the first Arm and reused until destruction, that can cancel
 * the statement its owner is blocked in. Both sides share the armed handle, the monitor and the
 * outcome under one lock, and the thread sleeps on a condition between looks. Each Arm is to be
 * paired with a Disarm before the statement handle is freed.
 */
#include "db/odbc_watchdog.h"

#include <ctime>

#include "db/odbc_table.h"
#include "foundation/hooks.h"

namespace {

// A statement shorter than this is never looked at from the other thread.
constexpr long kFirstLookMs = 100;
constexpr long kLookEveryMs = 50;

long now_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

// 1,250 ms becomes 1 second and 250,000,000 nanoseconds.
timespec at_ms(long ms) { return timespec{static_cast<time_t>(ms / 1000), (ms % 1000) * 1000000}; }

}  // namespace

OdbcWatchdog::OdbcWatchdog() {
  pthread_mutex_init(&lock_, nullptr);
  pthread_condattr_t attributes;
  pthread_condattr_init(&attributes);
  // The deadlines come from now_ms, so the condition must run on the same monotonic clock; its
  // default is the wall clock.
  pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
  pthread_cond_init(&wake_, &attributes);
  pthread_condattr_destroy(&attributes);
}

OdbcWatchdog::~OdbcWatchdog() {
  if (started_) {
    pthread_mutex_lock(&lock_);
    stopping_ = true;
    pthread_cond_signal(&wake_);
    // Unlocked before the join, because the thread needs the lock to leave its wait and see the
    // flag.
    pthread_mutex_unlock(&lock_);
    pthread_join(thread_, nullptr);
  }
  pthread_cond_destroy(&wake_);
  pthread_mutex_destroy(&lock_);
}

bool OdbcWatchdog::Arm(SQLHSTMT hstmt, DbMonitor *monitor) {
  // A thread that could not be started is tried again at the next Arm.
  if (!started_) started_ = pthread_create(&thread_, nullptr, Run, this) == 0;
  if (!started_) return false;
  pthread_mutex_lock(&lock_);
  hstmt_ = hstmt;
  monitor_ = monitor;
  cancelled_ = 0;
  armed_at_ms_ = now_ms();
  // A thread already counting down looks at the new statement when its
  // wait ends: quick statements in a row wake it once a tenth of a second.
  if (idle_) pthread_cond_signal(&wake_);
  pthread_mutex_unlock(&lock_);
  return true;
}

// Look holds the lock while it cancels, so once this returns, the thread no longer uses the handle
// and a late cancel cannot hit the next statement.
int OdbcWatchdog::Disarm() {
  pthread_mutex_lock(&lock_);
  hstmt_ = nullptr;
  monitor_ = nullptr;
  const int cancelled = cancelled_;
  pthread_mutex_unlock(&lock_);
  return cancelled;
}

void OdbcWatchdog::Look() {
  // One cancel per armed statement: the driver may need time to return after it.
  if (cancelled_ != 0) return;
  const bool interrupted = foundation_hooks.poll_interrupt();
  const bool stopped = !interrupted && monitor_ != nullptr && monitor_->Poll() != 0;
  if (!interrupted && !stopped) return;
  odbc_functions.SQLCancel(hstmt_);
  // A time-out is reported only when the monitor caused the stop; the interrupt key counts as
  // stopped.
  cancelled_ = stopped && monitor_->Status() == DB_MONITOR_TIMED_OUT ? DB_MONITOR_TIMED_OUT
                                                                     : DB_MONITOR_STOPPED;
}

void *OdbcWatchdog::Run(void *self) {
  auto *w = static_cast<OdbcWatchdog *>(self);
  pthread_mutex_lock(&w->lock_);
  long next_look_ms = 0;
  while (!w->stopping_) {
    if (w->hstmt_ == nullptr) {
      // Tells Arm that a signal is needed, as this wait has no deadline of its own.
      w->idle_ = true;
      pthread_cond_wait(&w->wake_, &w->lock_);
      w->idle_ = false;
      next_look_ms = 0;
      continue;
    }
    const long now = now_ms();
    const long first = w->armed_at_ms_ + kFirstLookMs;
    // Waits for the later of the two times: armed at 1000 ms, the first look comes at 1100 and the
    // next about 1150. The loop tests everything again after a wait, so an early wake does no
    // harm.
    if (now < first || now < next_look_ms) {
      const timespec until = at_ms(next_look_ms > first ? next_look_ms : first);
      pthread_cond_timedwait(&w->wake_, &w->lock_, &until);
      continue;
    }
    w->Look();
    next_look_ms = now + kLookEveryMs;
  }
  pthread_mutex_unlock(&w->lock_);
  return nullptr;
}
