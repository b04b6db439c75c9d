/*
 * Wraps system calls for files, the user, the host name, memory and pauses, and supplies lock
 * calls that always succeed. Failures are explained through cli_errno, a single global that the
 * next helper may overwrite, so a caller must read it at once.
 */
#include "sqlclient/assoc/oslib_os.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/oslib_wait.h"

int cli_errno = 0;

namespace {

// -7 for a null path, -6 for an empty one, else 0.
int path_argument_status(const char *path) {
  if (path == nullptr) return CLI_ENULL;
  return path[0] == '\0' ? CLI_EEMPTY : CLI_OK;
}

}  // namespace

int cli_unlink(const char *path) {
  cli_errno = path_argument_status(path);
  if (cli_errno != CLI_OK) return -1;
  int result = unlink(path);
  cli_errno = result == 0 ? 0 : errno;
  return result;
}

int cli_rename(const char *from, const char *to) {
  cli_errno = path_argument_status(from);
  // The second path is judged only when the first is good, so with both bad the status describes
  // from.
  if (cli_errno == CLI_OK) cli_errno = path_argument_status(to);
  if (cli_errno != CLI_OK) return -1;
  int result = rename(from, to);
  cli_errno = result == 0 ? 0 : errno;
  return result;
}

const char *cli_home_dir() {
  cli_errno = CLI_OK;
  const char *login = getlogin();
  const passwd *entry = login != nullptr ? getpwnam(login) : nullptr;
  // Also reached when the login name has no password entry.
  if (entry == nullptr) entry = getpwuid(getuid());
  if (entry == nullptr || entry->pw_dir == nullptr || entry->pw_dir[0] == '\0') {
    cli_errno = CLI_ENOTFOUND;
    return nullptr;
  }
  // This text lies in the C library's storage; a later password lookup, cli_login_name included,
  // may overwrite it.
  return entry->pw_dir;
}

// The password entry of the real user: getlogin needs a terminal, which
// batch runs and services do not have.
const char *cli_login_name() {
  cli_errno = CLI_OK;
  const passwd *entry = getpwuid(getuid());
  if (entry == nullptr || entry->pw_name == nullptr) {
    cli_errno = CLI_ENOTFOUND;
    return nullptr;
  }
  return entry->pw_name;
}

int cli_host_name(char *buf, int size) {
  cli_errno = CLI_OK;
  if (size < 1) return -1;
  int result = gethostname(buf, static_cast<size_t>(size));
  // gethostname need not terminate a name it had to cut.
  buf[size - 1] = '\0';
  return result;
}

int cli_fd_table_size() { return getdtablesize(); }

void *cli_calloc(int, size_t n) { return mem_alloc_zero_quiet(n); }

int cli_free(int, void *p) {
  if (p == nullptr) return -1;
  // This clears only the local copy of the pointer; the caller's still holds the freed address.
  mem_free_and_null(&p);
  return 0;
}

void cli_sleep(unsigned seconds) {
  // Under a deadline the pause ends at it, or when the program asks to
  // stop; the caller looks at cli_wait_stopped.
  if (cli_wait_bound(-1) < 0) {
    sleep(seconds);
    return;
  }
  long left = cli_wait_bound(static_cast<int>(seconds) * 1000);
  // Sleeping in steps lets a stop request be noticed between two of them; the last step is just
  // what is left.
  while (left > 0 && !cli_wait_stop_asked()) {
    const long step = left < CLI_WAIT_STEP_MS ? left : CLI_WAIT_STEP_MS;
    usleep(static_cast<useconds_t>(step * 1000));
    left -= step;
  }
}

int cli_lock_create(void *, const char *) { return 0; }
int cli_lock_destroy(void *) { return 0; }
int cli_lock_acquire(void *) { return 0; }
int cli_lock_release(void *) { return 0; }

int cli_lock_wait(int *out, const char *) {
  *out = 0;
  return 0;
}
