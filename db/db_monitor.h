// Progress, cancel and time-out watch for long database operations. The
// callback gets event 1 at the beginning, 2 at each poll and 0 at the end;
// a nonzero answer asks to stop.
#ifndef VORLA_DB_DB_MONITOR_H
#define VORLA_DB_DB_MONITOR_H

#include <cstdint>

#include "db/db_fwd.h"
#include "db/db_object.h"

enum { DB_MONITOR_END = 0, DB_MONITOR_BEGIN = 1, DB_MONITOR_POLL = 2 };
// `Status` after a stop: the callback's answer, or the time-out.
enum { DB_MONITOR_STOPPED = 1, DB_MONITOR_TIMED_OUT = 2 };

class DbMonitor : public DbObject {
 public:
  int16_t Enabled() const { return enabled_; }

  virtual DbMonitorCallback Callback() const { return callback_; }
  virtual int32_t Status() const { return status_; }
  virtual int32_t Timeout() const { return timeout_seconds_; }
  // Whether the back end can cancel a running operation: here never.
  virtual int16_t CanCancel() const { return 0; }
  virtual int16_t Poll();
  virtual void Enable(int16_t flag) { enabled_ = flag; }
  virtual void SetCallback(DbMonitorCallback callback, void *user_data);
  // Seconds, 0 for none; a negative value stores 0.
  virtual void SetTimeout(int32_t seconds) { timeout_seconds_ = seconds < 0 ? 0 : seconds; }
  virtual int16_t Begin();
  virtual int16_t End();

 private:
  void *user_data_ = nullptr;
  int16_t enabled_ = 0;
  DbMonitorCallback callback_ = nullptr;
  int32_t status_ = 0;
  int32_t timeout_seconds_ = 0;
  int64_t started_ = 0;
};

#endif
