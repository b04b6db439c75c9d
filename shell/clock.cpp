/*
 * Fills the shared date_fields with the current local date and time, leaving them unchanged when
 * the conversion fails.
 */
#include "shell/clock.h"

#include <ctime>

#include "foundation/datetime.h"

void read_clock() {
  time_t now = time(nullptr);
  struct tm local;
  if (!localtime_r(&now, &local)) return;
  // Years count from 1900 and months from 0: 124 and 0 give 2024 and 1.
  date_fields.year = static_cast<int16_t>(local.tm_year + 1900);
  date_fields.month = static_cast<int16_t>(local.tm_mon + 1);
  date_fields.day = static_cast<int16_t>(local.tm_mday);
  date_fields.hour = static_cast<int16_t>(local.tm_hour);
  date_fields.minute = static_cast<int16_t>(local.tm_min);
  // A leap second reads as the last ordinary one.
  date_fields.second = static_cast<int16_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
  date_fields.hundredths = 0;
}
