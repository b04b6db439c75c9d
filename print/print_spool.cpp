/*
 * Writes a rendered document to a file, looks for the print program, lays out its arguments and
 * starts it as a child process. The path that print_spool_write fills in and the program path
 * found by print_spool_program both go into print_spool_argv, whose result print_spool_start runs.
 * Failures to write or start are reported to the user here, while a failed search only returns 0.
 * A SpoolArgv points into itself, so it must be passed by address and not copied.
 */
#include "print/print_spool.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "foundation/startup_globals.h"
#include "foundation/stream.h"
#include "foundation/temp_dir.h"
#include "platform/children.h"

extern char **environ;

namespace {

// A full disk, a file size limit and an exhausted quota share one status; errors not listed become
// the general one.
int status_of(int error) {
  switch (error) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return IO_TOO_LARGE;
    case EACCES:
    case EPERM:
    case EROFS:
      return IO_PERMISSION;
    case ENAMETOOLONG:
      return IO_NAME_TOO_LONG;
    default:
      return IO_ERROR;
  }
}

// Writes everything or reports why not.
bool write_all(int fd, const char *text, int32_t length) {
  while (length > 0) {
    // A write may take only part of the text: if 4096 of 10000 bytes go out, the next round starts
    // at byte 4096 with 5904 left.
    const ssize_t n = write(fd, text, size_t(length));
    // A signal interrupted the call before anything was written, so the same bytes are tried
    // again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text += n;
    length -= int32_t(n);
  }
  return true;
}

int open_spool(char *path, size_t path_size) {
  if (path[0] != '\0') return open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  // snprintf returns the length it needed, so a result of path_size or more means the name was cut
  // and the X's that mkostemp needs may be gone.
  if (std::snprintf(path, path_size, "%s/TlmrXXXXXX", temp_directory()) >= int(path_size)) {
    path[0] = '\0';
    errno = ENAMETOOLONG;
    return -1;
  }
  // Replaces the X's inside the caller's buffer, which is how the new file's name gets back.
  // Close-on-exec keeps the descriptor out of programs started meanwhile.
  const int fd = mkostemp(path, O_CLOEXEC);
  if (fd < 0) path[0] = '\0';
  return fd;
}

// Directories usually pass the X_OK test as well, hence the check for a regular file.
bool executable(const char *path) {
  struct stat st {};
  return stat(path, &st) == 0 && S_ISREG(st.st_mode) && access(path, X_OK) == 0;
}

// A null text becomes an empty argument, so later ones keep their positions. Nothing checks the
// count: print_spool_argv adds at most 11 of the 12 that fit.
void add(SpoolArgv *out, const char *text) {
  std::snprintf(out->texts[out->count], SPOOL_TEXT_MAX, "%s", text != nullptr ? text : "");
  out->argv[out->count] = out->texts[out->count];
  out->argv[++out->count] = nullptr;
}

}  // namespace

int print_spool_write(const char *text, int32_t length, char *path, size_t path_size) {
  const int fd = open_spool(path, path_size);
  bool ok = fd >= 0 && write_all(fd, text, length);
  // Saved at once, because fstat and close may overwrite errno.
  const int error = errno;
  struct stat st {};
  // Only a regular file may be removed after a failure; a chosen path can also name a device,
  // which must stay.
  const bool regular = fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (fd >= 0 && close(fd) != 0) ok = false;
  if (ok) return 1;
  // What was written is no document: a file made here goes again.
  if (regular) unlink(path);
  stream_status = status_of(ok ? EIO : error);
  report_io_error();
  return 0;
}

int print_spool_program(char *out, size_t out_size) {
  const char *name = msgfile_cstr(4000);
  out[0] = '\0';
  if (name[0] == '\0') return 0;
  if (std::strchr(name, '/') != nullptr) {
    std::snprintf(out, out_size, "%s", name);
    return executable(out);
  }
  const char *product = startup_globals.product_dir;
  if (product == nullptr || product[0] == '\0') product = std::getenv("VORLA3");
  if (product != nullptr && product[0] != '\0') {
    std::snprintf(out, out_size, "%s/%s/%s", product, msgfile_cstr(4001), name);
    if (executable(out)) return 1;
  }
  // Only absolute entries of PATH: an empty or relative one names the
  // working directory, where anybody may have left a program of that name.
  const char *path = std::getenv("PATH");
  // With "/usr/bin::tools:/bin" only /usr/bin and /bin are tried, in that order.
  for (const char *dir = path; dir != nullptr && *dir != '\0';) {
    const char *end = std::strchr(dir, ':');
    const int n = int(end != nullptr ? end - dir : std::strlen(dir));
    if (n > 0 && dir[0] == '/') {
      std::snprintf(out, out_size, "%.*s/%s", n, dir, name);
      if (executable(out)) return 1;
    }
    dir = end != nullptr ? end + 1 : nullptr;
  }
  // Wipes the last candidate tried, so a failed search leaves no path behind.
  out[0] = '\0';
  return 0;
}

void print_spool_argv(const SpoolJob *job, const char *program, const char *spool_file,
                      SpoolArgv *out) {
  out->count = 0;
  out->argv[0] = nullptr;
  char text[SPOOL_TEXT_MAX];
  add(out, program);
  add(out, job->print_argument);
  if (job->printer_argument != nullptr && job->printer_argument[0] != '\0')
    add(out, job->printer_argument);
  if (job->copies_argument != nullptr && job->copies_argument[0] != '\0')
    add(out, job->copies_argument);
  add(out, job->type_word);
  add(out, job->colour_word);
  // There are 1440 twips to the inch, so a width of 12240 is passed as 8.5 inches.
  format_text(text, sizeof text, "%5.2f", job->paper_width_twips / 1440.0);
  add(out, text);
  format_text(text, sizeof text, "%5.2f", job->paper_height_twips / 1440.0);
  add(out, text);
  format_text(text, sizeof text, "%d", job->resolution);
  add(out, text);
  add(out, job->install_dir);
  add(out, spool_file);
}

int print_spool_start(const SpoolArgv *args, pid_t *child) {
  pid_t pid = -1;
  // posix_spawn returns the error number instead of setting errno, and takes the path as given
  // without searching PATH.
  const int error = posix_spawn(&pid, args->argv[0], nullptr, nullptr, args->argv, environ);
  if (error != 0) {
    char text[SPOOL_TEXT_MAX];
    format_text(text, sizeof text, msgfile_cstr(2014), args->argv[0]);
    report_error_cstr(text, 2014);
    return 0;
  }
  platform_child_watch_add_reported(pid);
  if (child != nullptr) *child = pid;
  return 1;
}
