// Saving a document so that a failed save never harms the old file: the
// new contents go to a fresh file in the target's directory, which is
// flushed, synced and only then renamed over the target. Until the rename
// the old file is held open (and, through stream_begin_save, exclusively
// locked), so a failure simply puts the stream back on it.
//
// The new file is named after the document (TEMP_PREFIX, the document's
// name, '.' and six letters or digits) and write-locked while it is
// written, so that the temporaries a killed save left behind can be told
// from live ones and removed at the document's next save.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "foundation/filesys.h"
#include "foundation/memory.h"
#include "foundation/startup_globals.h"
#include "foundation/stream.h"
#include "foundation/stream_impl.h"

namespace {

constexpr char TEMP_PREFIX[] = ".vls.";
// The most of the document's name a temporary's name carries, so that it
// stays within the file system's name limit.
constexpr size_t TEMP_NAME_PART = 200;
constexpr size_t TEMP_RANDOM_PART = 6;

// The one save under way.
struct SafeSave {
  bool active;
  bool was_open;  // the stream was open on the old file
  char *target;   // heap: the file the new one replaces (links resolved)
  char *temp;     // heap: the new file while it is written
  int old_fd;     // the old file, held until the save ends; -1 when none
};

SafeSave save = {false, false, nullptr, nullptr, -1};

char *heap_copy(const char *text) {
  void *copy = nullptr;
  mem_dup_block(text, &copy, strlen(text) + 1);
  return static_cast<char *>(copy);
}

// The directory of `path`: up to its last '/', "/" when that is its first
// character, "." when it has none.
void directory_of(const char *path, char *out, size_t size) {
  const char *slash = strrchr(path, '/');
  if (slash == nullptr)
    snprintf(out, size, ".");
  else if (slash == path)
    snprintf(out, size, "/");
  else
    snprintf(out, size, "%.*s", static_cast<int>(slash - path), path);
}

const char *base_name_of(const char *path) {
  const char *slash = strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

// Whether `name` is a temporary of the document whose name is `base`:
// the prefix, the (shortened) document name, '.' and six letters or
// digits, as mkostemp makes them.
bool is_temp_of(const char *name, const char *base) {
  size_t prefix = strlen(TEMP_PREFIX);
  size_t part = strnlen(base, TEMP_NAME_PART);
  if (strncmp(name, TEMP_PREFIX, prefix) != 0 || strncmp(name + prefix, base, part) != 0 ||
      name[prefix + part] != '.')
    return false;
  const char *random = name + prefix + part + 1;
  if (strlen(random) != TEMP_RANDOM_PART) return false;
  for (const char *c = random; *c != '\0'; c++)
    if (!isalnum(static_cast<unsigned char>(*c))) return false;
  return true;
}

// Whether nobody holds a lock on the open file: no save is writing it.
bool unlocked(int fd) {
  struct flock probe = {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  return fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type == F_UNLCK;
}

// Removes the document's temporaries in `dir` that a save killed part-way
// left behind: our own regular files by name that no live save holds
// locked. Without locking a live save cannot be told apart: none goes.
void remove_stale_temps(const char *dir, const char *base) {
  if (!startup_globals.locking) return;
  DIR *listing = opendir(dir);
  if (listing == nullptr) return;
  int dir_fd = dirfd(listing);
  while (const struct dirent *entry = readdir(listing)) {
    if (!is_temp_of(entry->d_name, base)) continue;
    int fd = openat(dir_fd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && unlocked(fd))
      unlinkat(dir_fd, entry->d_name, 0);
    close(fd);
  }
  closedir(listing);
}

mode_t default_permissions() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Makes the rename itself durable. A failure here cannot be undone (the
// old file is already replaced), so it is not reported.
void sync_directory_of(const char *path) {
  char dir[PATH_MAX];
  directory_of(path, dir, sizeof dir);
  int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// The exclusive claim on the old file: a write lock where the descriptor
// allows one, else the check that nobody else holds a lock on it.
bool hold_old_exclusively() {
  if (!startup_globals.locking) return true;
  if ((fcntl(save.old_fd, F_GETFL) & O_ACCMODE) != O_RDONLY)
    return !fd_lock_whole(save.old_fd, F_WRLCK);
  struct flock probe = {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  return fcntl(save.old_fd, F_OFD_GETLK, &probe) == 0 && probe.l_type == F_UNLCK;
}

// Whether the save may put a new file in place of `path`: nothing there
// yet, a regular file, or (for a backup, which replaces its path itself) a
// link. A device, pipe or directory is never renamed over: a save to
// /dev/null would turn the device into a file, and holding a pipe would
// wait for a writer. A path that cannot be looked at is left to fail where
// the save reaches it.
bool replaceable(const char *path, bool backup) {
  struct stat st;
  if ((backup ? lstat(path, &st) : stat(path, &st)) != 0) return true;
  return S_ISREG(st.st_mode) || S_ISLNK(st.st_mode);
}

void forget_save() {
  mem_free_and_null(&save.target);
  mem_free_and_null(&save.temp);
  save.old_fd = -1;
  save.active = false;
}

// Flushes and syncs the new file, gives it the shared lock and renames it
// over the target. 0, or the status of the step that failed.
int install_new_file(StreamRecord *s) {
  if (s->file != nullptr) {
    if (ferror(s->file)) {  // a write the caller did not check
      errno = EIO;
      return io_set_status(IO_ERROR);
    }
    if (fflush(s->file) != 0) return io_status_from_write_errno();
  }
  if (fsync(s->descriptor) != 0) return io_status_from_write_errno();
  if (fd_lock_whole(s->descriptor, F_RDLCK)) return io_status_from_errno();
  if (rename(save.temp, save.target) != 0) return io_status_from_write_errno();
  sync_directory_of(save.target);
  return IO_OK;
}

// Closes and deletes the new file, and puts the stream back on the old
// one (left closed when it was not open before the save).
void restore_old_file(StreamRecord *s) {
  if (s->file != nullptr)
    fclose(s->file);
  else if (s->descriptor >= 0)
    close(s->descriptor);
  s->file = nullptr;
  s->descriptor = -1;
  s->flags = static_cast<uint16_t>(s->flags & ~(STREAM_FLAG_OPEN | STREAM_FLAG_READING));
  unlink(save.temp);
  if (save.old_fd < 0) return;
  FILE *file = nullptr;
  if (save.was_open) {
    fd_lock_whole(save.old_fd, stream_mode_locks(s->mode) ? F_RDLCK : F_UNLCK);
    lseek(save.old_fd, 0, SEEK_SET);
    file = fdopen(save.old_fd, stream_fdopen_mode(s->mode));
  }
  if (file == nullptr) {
    close(save.old_fd);
    return;
  }
  s->descriptor = save.old_fd;
  s->file = file;
  s->flags = static_cast<uint16_t>((s->flags | STREAM_FLAG_OPEN) &
                                   ~(STREAM_FLAG_AT_END | STREAM_FLAG_READING));
}

}  // namespace

int safe_save_begin(StreamRecord *s) {
  assert(!save.active);  // one save at a time
  if (save.active) return io_set_status(IO_ERROR);
  io_set_current_path(s->full_path);
  if (s->kind == STREAM_KIND_BUNDLE) {  // bundles are read-only
    errno = EROFS;
    return io_status_from_errno();
  }
  char path[PSTR_MAX_LEN + 1];
  stream_system_path(s, path);
  if (path[0] == '\0') {
    errno = ENOENT;
    return io_set_status(IO_ERROR);
  }

  // Hold the old file (when there is one) and note its permissions.
  // A backup never follows a link: a link at its path counts as no file.
  const bool backup = (s->flags & STREAM_FLAG_BACKUP) != 0;
  if (!replaceable(path, backup)) {
    errno = EPERM;
    return io_status_from_errno();
  }
  save.was_open = (s->flags & STREAM_FLAG_OPEN) && s->descriptor >= 0;
  save.old_fd = save.was_open ? fcntl(s->descriptor, F_DUPFD_CLOEXEC, 0)
                              : open(path, O_RDONLY | O_CLOEXEC | (backup ? O_NOFOLLOW : 0));
  if (save.was_open && save.old_fd < 0) return io_status_from_errno();
  struct stat st;
  const mode_t fresh_permissions = backup ? 0600 : default_permissions();
  mode_t permissions =
      save.old_fd >= 0 && fstat(save.old_fd, &st) == 0 ? st.st_mode & 07777 : fresh_permissions;

  // The target, with symbolic links resolved so a link stays a link; a
  // backup replaces its path itself.
  char resolved[PATH_MAX];
  const char *target = !backup && realpath(path, resolved) != nullptr ? resolved : path;
  char temp[PATH_MAX];
  char dir[PATH_MAX];
  directory_of(target, dir, sizeof dir);
  const char *base = base_name_of(target);
  remove_stale_temps(dir, base);
  if (snprintf(temp, sizeof temp, "%s/%s%.*s.XXXXXX", dir, TEMP_PREFIX,
               static_cast<int>(TEMP_NAME_PART), base) >= static_cast<int>(sizeof temp)) {
    errno = ENAMETOOLONG;
    int status = io_status_from_errno();
    if (save.old_fd >= 0) close(save.old_fd);
    save.old_fd = -1;
    return status;
  }

  // The new file beside it, locked while it is written.
  int fd = mkostemp(temp, O_CLOEXEC);
  int status = fd < 0 ? io_status_from_errno() : IO_OK;
  if (status == IO_OK && fd_lock_whole(fd, F_WRLCK)) status = io_status_from_errno();
  if (status == IO_OK && fchmod(fd, permissions) != 0) status = io_status_from_errno();
  if (status == IO_OK) {
    save.target = heap_copy(target);
    save.temp = heap_copy(temp);
    if (save.target == nullptr || save.temp == nullptr) status = IO_NO_MEMORY;
  }
  if (status != IO_OK) {
    if (fd >= 0) {
      close(fd);
      unlink(temp);
    }
    if (save.old_fd >= 0) close(save.old_fd);
    forget_save();
    return io_set_status(status);
  }

  // Switch the stream over to it.
  save.active = true;
  stream_close(s);
  FILE *file = fdopen(fd, s->mode == STREAM_MODE_APPEND ? "a+" : "r+");
  if (file == nullptr) {
    close(fd);
    return safe_save_end(s, IO_NO_MEMORY);
  }
  s->descriptor = fd;
  s->file = file;
  s->flags = static_cast<uint16_t>((s->flags | STREAM_FLAG_OPEN) &
                                   ~(STREAM_FLAG_AT_END | STREAM_FLAG_READING));
  // A compound document is collected in memory and written at the end.
  const int begun = s->kind == STREAM_KIND_COMPOUND ? memory_write_begin(s) : IO_OK;
  if (begun != IO_OK) return safe_save_end(s, begun);
  return io_set_status(IO_OK);
}

int safe_save_end(StreamRecord *s, int status) {
  if (!save.active) return io_set_status(status);
  io_set_current_path(s->full_path);
  const int written = memory_write_finish(s, status == IO_OK);
  if (status == IO_OK) status = written;
  if (status == IO_OK) status = install_new_file(s);
  if (status != IO_OK) {
    int failure = errno;  // what the report tells
    restore_old_file(s);
    errno = failure;
  } else if (save.old_fd >= 0) {
    close(save.old_fd);
  }
  forget_save();
  return io_set_status(status);
}

int stream_begin_save(StreamRecord *s) {
  if (stream_is_url_kind(s->kind)) return io_set_status(IO_OK);
  if (safe_save_begin(s) != IO_OK) return stream_status;
  while (save.old_fd >= 0 && !hold_old_exclusively()) {
    if (!ask_retry_locked(s)) {
      safe_save_end(s, IO_ERROR);
      return io_set_status(IO_ERROR);
    }
  }
  return io_set_status(IO_OK);
}

int stream_end_save(StreamRecord *s, int failed) {
  if (stream_is_url_kind(s->kind)) return io_set_status(IO_UNSUPPORTED);
  int status = IO_OK;
  if (failed) status = stream_status != IO_OK ? stream_status : IO_ERROR;
  if (!save.active) {  // the save never began: nothing was written
    errno = EINVAL;
    status = status != IO_OK ? status : IO_ERROR;
  }
  status = safe_save_end(s, status);
  if (status != IO_OK) report_io_error();
  return status;
}
