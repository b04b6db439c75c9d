// Cancels a statement that blocks in a driver which runs statements only
// synchronously (psqlODBC takes the asynchronous option and ignores it).
// While a call is armed for longer than a tenth of a second, a second
// thread polls for the interrupt key and the connection's monitor, and on
// a stop calls SQLCancel, which ODBC allows from another thread. The
// watching thread is then the only one to use the display: the caller is
// inside the driver until it disarms, and disarming waits for a poll in
// progress.
#ifndef VORLA_DB_ODBC_WATCHDOG_H
#define VORLA_DB_ODBC_WATCHDOG_H

#include <pthread.h>

#include "db/db_monitor.h"
#include "db/odbc_api.h"

class OdbcWatchdog {
 public:
  OdbcWatchdog();
  ~OdbcWatchdog();
  OdbcWatchdog(const OdbcWatchdog &) = delete;
  OdbcWatchdog &operator=(const OdbcWatchdog &) = delete;

  // Watches `hstmt` until Disarm; the monitor (may be null) is polled when
  // it is enabled. False when the thread could not be started: the call
  // then runs unwatched.
  bool Arm(SQLHSTMT hstmt, DbMonitor *monitor);
  // Ends the watch: DB_MONITOR_STOPPED or DB_MONITOR_TIMED_OUT when the
  // statement was cancelled, else 0.
  int Disarm();

 private:
  static void *Run(void *self);
  // One look at the armed statement; called with the lock held.
  void Look();

  pthread_mutex_t lock_;
  pthread_cond_t wake_;
  pthread_t thread_{};
  bool started_ = false;
  bool stopping_ = false;
  bool idle_ = false;         // waiting for an Arm, without a time-out
  SQLHSTMT hstmt_ = nullptr;  // armed on this statement; null when idle
  DbMonitor *monitor_ = nullptr;
  long armed_at_ms_ = 0;
  int cancelled_ = 0;
};

#endif
