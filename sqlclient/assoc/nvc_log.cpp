// Time-stamped diagnostic lines of the association services.
#include <cstdio>
#include <ctime>

#include "sqlclient/assoc/nvc_zozudere.h"

void nvc_log_line(const char *text) {
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::tm local;
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%T", &local);
  // The text is an argument, not the format, so a percent sign in it prints as it stands.
  std::printf("%s %s \n", stamp, text);
}

void nvc_log_assert(const char *file, int line, const char *text) {
  // A longer message is cut at 1023 characters.
  char message[1024];
  std::snprintf(message, sizeof message, "%s, line %d, %s", file, line, text);
  nvc_log_line(message);
}
