// Starting other programs for the script commands: shell commands, and the
// web browser that shows a URL.
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>

#include "foundation/filesys.h"
#include "foundation/hooks.h"
#include "foundation/stream.h"
#include "foundation/stream_impl.h"
#include "platform/children.h"

extern char **environ;

short browser_opt_raise = 1;
short browser_opt_new_window = 1;
char browser_command[256] = "xdg-open";
short browser_launcher_on = 1;

namespace {

// A URL goes into the browser's remote command "OpenURL(url,...)": the
// characters that would end or split that command are percent-encoded.
bool encode_for_remote(const char *url, char *out, size_t size) {
  static const char hex[] = "0123456789ABCDEF";
  size_t n = 0;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(url); *p != '\0'; p++) {
    bool escape = *p == ',' || *p == '(' || *p == ')' || *p <= ' ' || *p == 0x7F;
    if (n + (escape ? 3 : 1) >= size) return false;
    if (escape) {
      out[n++] = '%';
      out[n++] = hex[*p >> 4];
      out[n++] = hex[*p & 15];
    } else {
      out[n++] = static_cast<char>(*p);
    }
  }
  out[n] = '\0';
  return true;
}

bool remote_open(const char *url) {
  char encoded[3 * PSTR_MAX_LEN + 1];
  if (!encode_for_remote(url, encoded, sizeof encoded)) return false;
  char command[sizeof encoded + 32];
  snprintf(command, sizeof command, "OpenURL(%s%s)", encoded,
           browser_opt_new_window ? ",new-window" : "");
  const char *args[] = {browser_opt_raise ? "-raise" : "-noraise", command, nullptr};
  return foundation_hooks.browser_remote(args) >= 0;
}

}  // namespace

int run_shell_command(const LenString *command) {
  io_set_current_path(command);
  char sys[PSTR_MAX_LEN + 1];
  path_to_system(command, sys);
  if (sys[0] == '\0') return io_set_status(IO_ERROR);
  int result = system(sys);
  bool ok = result != -1 && WIFEXITED(result) && WEXITSTATUS(result) == 0;
  return io_set_status(ok ? IO_OK : IO_ERROR);
}

int launch_browser(const LenString *url) {
  if (!browser_launcher_on) return io_set_status(IO_FETCH_UNSUPPORTED);
  char sys[PSTR_MAX_LEN + 1];
  path_to_system(url, sys);
  // A leading '-' would make the URL an option of the browser.
  if (sys[0] == '\0' || sys[0] == '-') return io_set_status(IO_ERROR);
  if (remote_open(sys)) return io_set_status(IO_OK);
  // Started in the background; the reaper of ended children collects it.
  char *argv[] = {browser_command, sys, nullptr};
  pid_t pid;
  int failed = posix_spawnp(&pid, browser_command, nullptr, nullptr, argv, environ);
  if (!failed) platform_child_watch_add(pid);
  return io_set_status(failed ? IO_ERROR : IO_OK);
}

int browser_set_options(const LenString *letters) {
  for (int i = 1; i <= letters[0]; i++) {
    switch (letters[i]) {
      case 'N':
        browser_opt_new_window = 1;
        break;
      case 'n':
        browser_opt_new_window = 0;
        break;
      case 'R':
        browser_opt_raise = 1;
        break;
      case 'r':
        browser_opt_raise = 0;
        break;
      default:
        break;
    }
  }
  return 0;
}

int browser_set_command(const char *command) {
  if (command == nullptr || command[0] == '\0' || strlen(command) >= sizeof browser_command)
    return 0;
  memcpy(browser_command, command, strlen(command) + 1);
  return 1;
}
