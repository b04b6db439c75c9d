/*
 * Answers from a file-wide pinned copy while one is set, and otherwise breaks the system time into
 * local fields with localtime_r.
 */
#include "platform/clock.h"

#include <ctime>

namespace {

bool pinned = false;
PlatformTime pinned_time;

}  // namespace

bool platform_local_time(PlatformTime *time) {
  if (pinned) {
    *time = pinned_time;
    return true;
  }
  const time_t now = std::time(nullptr);
  struct tm local;
  if (!localtime_r(&now, &local)) return false;
  *time = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
           local.tm_hour,        local.tm_min,     local.tm_sec > 59 ? 59 : local.tm_sec};
  return true;
}

void platform_clock_pin(const PlatformTime *time) {
  // Null only clears the flag; the old moment stays stored but unread.
  pinned = time != nullptr;
  if (pinned) pinned_time = *time;
}
