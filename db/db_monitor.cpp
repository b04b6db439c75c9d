#include "db/db_monitor.h"

#include "db/db_hooks.h"

void DbMonitor::SetCallback(DbMonitorCallback callback, void *user_data) {
  callback_ = callback;
  user_data_ = user_data;
}

// The start is recorded whenever the monitor is enabled: a time-out
// without a callback counts from here too.
int16_t DbMonitor::Begin() {
  if (!enabled_) return 0;
  started_ = db_hooks.now_seconds();
  if (callback_ == nullptr) return 0;
  status_ = callback_(DB_MONITOR_BEGIN, user_data_);
  return status_ != 0;
}

int16_t DbMonitor::Poll() {
  if (!enabled_) return 0;
  if (timeout_seconds_ != 0 && db_hooks.now_seconds() > started_ + timeout_seconds_) {
    status_ = DB_MONITOR_TIMED_OUT;
    return 1;
  }
  if (callback_ == nullptr) return 0;
  status_ = callback_(DB_MONITOR_POLL, user_data_);
  return status_ != 0;
}

int16_t DbMonitor::End() {
  if (!enabled_ || callback_ == nullptr) return 0;
  status_ = callback_(DB_MONITOR_END, user_data_);
  return status_ != 0;
}
