/*
 * Prints start-up's message-file texts on standard error through a fixed "%s" format, after
 * format_text has put in the argument, if any.
 */
#include "shell/process_messages.h"

#include <cstdio>

#include "foundation/format_text.h"
#include "foundation/messages.h"

namespace {

constexpr size_t kLineSize = 1024;

}  // namespace

void print_startup_message(int n) { std::fprintf(stderr, "%s", msgfile_cstr(n)); }

void print_startup_message_with(int n, const char *argument) {
  char line[kLineSize];
  format_text(line, sizeof line, msgfile_cstr(n), argument);
  std::fprintf(stderr, "%s", line);
}
