// File-name wrappers over the system calls.
#include "locale/client_fs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>

#include "locale/client_convert.h"
#include "locale/client_hooks.h"

// Turns each caller's path into the bytes the file system expects, then makes the one matching
// system call. All the wrappers go through fs_path, which hands back either the caller's own
// pointer or the wrapper's stack buffer, so a converted path lives only until that wrapper
// returns. The flag below is read on every call, so a change takes effect with the next path.
int gl_8bit_fsys_flag = 0;

namespace {

// Path buffers, terminator included.
constexpr int kPathSize = 128;
constexpr int kFopenPathSize = 129;
constexpr int kChdirPathSize = 1025;

// The path to give the system: `path` itself, or its conversion in
// `buffer`; null when it does not convert or does not fit.
const char *fs_path(const char *path, char *buffer, int size) {
  // A null path takes the same failure route as one that does not convert, so no system call
  // receives it.
  if (!path) return nullptr;
  CodesetConversion *cv = gl_client_fs_conversion();
  if (!cv || gl_8bit_fsys_flag) return path;
  int too_small = 0;
  // A conversion that was cut still returns 0 or more, so too_small is tested as well; otherwise a
  // shortened path could name another file. The terminator counts too: 127 bytes that convert one
  // to one just fit a 128-byte buffer.
  if (gl_convert_buffer(cv, path, nullptr, buffer, size, &too_small) < 0 || too_small) {
    return nullptr;
  }
  buffer[size - 1] = '\0';
  return buffer;
}

}  // namespace

int gl_fs_access(const char *path, int mode) {
  char buffer[kPathSize];
  const char *p = fs_path(path, buffer, kPathSize);
  return p ? access(p, mode) : -1;
}

int gl_fs_stat(const char *path, struct stat *status) {
  char buffer[kPathSize];
  const char *p = fs_path(path, buffer, kPathSize);
  return p ? stat(p, status) : -1;
}

int gl_fs_chdir(const char *path) {
  char buffer[kChdirPathSize];
  const char *p = fs_path(path, buffer, kChdirPathSize);
  return p ? chdir(p) : -1;
}

FILE *gl_fs_fopen(const char *path, const char *mode) {
  char buffer[kFopenPathSize];
  const char *p = fs_path(path, buffer, kFopenPathSize);
  return p ? fopen(p, mode) : nullptr;
}

int gl_fs_rename(const char *old_path, const char *new_path) {
  char old_buffer[kPathSize];
  char new_buffer[kPathSize];
  const char *from = fs_path(old_path, old_buffer, kPathSize);
  // Each name has its own buffer because both pointers must stay valid for the one rename call.
  const char *to = from ? fs_path(new_path, new_buffer, kPathSize) : nullptr;
  return to ? rename(from, to) : -1;
}

int gl_fs_unlink(const char *path) {
  char buffer[kPathSize];
  const char *p = fs_path(path, buffer, kPathSize);
  return p ? unlink(p) : -1;
}

int gl_fs_creat(const char *path, mode_t mode) {
  char buffer[kPathSize];
  const char *p = fs_path(path, buffer, kPathSize);
  return p ? creat(p, mode) : -1;
}

int gl_fs_open(const char *path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list args;
    va_start(args, flags);
    // A mode_t narrower than int is promoted when passed through the ellipsis, so it is read as
    // int.
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  char buffer[kPathSize];
  const char *p = fs_path(path, buffer, kPathSize);
  return p ? open(p, flags, mode) : -1;
}
