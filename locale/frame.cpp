// Memory wrappers, digit counts and the debug log of the locale library.
#include "locale/frame.h"

#include <cstdarg>
#include <ctime>

#include "locale/os_services.h"

namespace {

// The log switches, read from the environment on the first log line.
struct LogSwitches {
  int read;
  int to_file;
  int to_screen;
};
LogSwitches log_switches;

const char log_file_name[] = "lkq.log";

int switch_is_on(const char *value) {
  return value && (value[0] == 'o' || value[0] == 'O') && (value[1] == 'n' || value[1] == 'N');
}

// The log writes with the C library directly, never through the services:
// a host's replacement streams must not see the library's own log.
void log_append(const char *text) {
  FILE *file = fopen(log_file_name, "a");
  if (!file) return;
  fputs(text, file);
  fclose(file);
}

void read_log_switches() {
  log_switches.read = 1;
  log_switches.to_file = switch_is_on(gl_getenv("LKQLOG"));
  log_switches.to_screen = switch_is_on(gl_getenv("LKQDEBUG"));
  if (!log_switches.to_file) return;
  time_t now = time(nullptr);
  char stamp[32];
  char line[96];
  snprintf(line, sizeof line, "LKQ log started %s", ctime_r(&now, stamp));
  log_append("----\n");
  log_append(line);
  log_append("----\n");
}

}  // namespace

void *gl_mem_alloc(size_t size) {
  if (size == 0) return nullptr;
  return gl_sys_malloc(size);
}

void gl_free(void *block) {
  if (block) gl_sys_free(block);
}

void gl_free_ptr(void *block) { gl_free(block); }

int32_t gl_digits_signed(int32_t value, int32_t base) {
  int32_t digits = 1;
  while (value / base > 0) {
    value /= base;
    digits++;
  }
  return digits;
}

int32_t gl_digits_unsigned(uint32_t value, uint32_t base) {
  int32_t digits = 1;
  while ((value /= base) != 0) digits++;
  return digits;
}

void gl_log(const char *message) {
  if (!log_switches.read) read_log_switches();
  if (log_switches.to_file) {
    FILE *file = fopen(log_file_name, "a");
    if (file) {
      fprintf(file, "%s\n", message);
      fclose(file);
    }
  }
  if (log_switches.to_screen) printf("%s: %s\n", "LKQ", message);
}

void gl_logf(const char *format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  gl_log(line);
}

char *gl_getenv_nonempty(const char *name) {
  char *value = gl_getenv(name);
  return value && value[0] ? value : nullptr;
}
