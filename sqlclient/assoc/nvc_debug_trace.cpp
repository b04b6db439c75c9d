// Trace records of the debug dump.
#include <cstdarg>
#include <ctime>

#include "sqlclient/assoc/nvc_debug.h"

void nvc_debug_trace(const NvcDebug *debug, int category, const char *file, int line,
                     const char *format, ...) {
  // One shared bit is enough, so a record may name several categories and appears if at least one
  // is on.
  if (debug == nullptr || (debug->categories & category) == 0 || debug->stream == nullptr) return;
  if ((debug->options & NVC_DBG_TIME) != 0) {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm local;
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%T", &local);
    std::fprintf(debug->stream, "%s ", stamp);
  }
  if ((debug->options & NVC_DBG_FILE_LINE) != 0) std::fprintf(debug->stream, "%s:%d ", file, line);
  va_list args;
  va_start(args, format);
  std::vfprintf(debug->stream, format, args);
  va_end(args);
  // The newline is added here, so a format needs none of its own.
  std::fputc('\n', debug->stream);
  // Flushing per record keeps the dump complete up to the last call if the process dies.
  std::fflush(debug->stream);
}
