// The file search along the data-file path, and the directory helpers of
// the script commands.
#include "foundation/filesys.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "foundation/chartables.h"
#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/startup_globals.h"
#include "foundation/stream.h"
#include "foundation/stream_impl.h"

namespace {

// Well-known files: each even message of this range is a file name, the odd
// one after it its location under the product directory.
enum { MSG_WELL_KNOWN_FIRST = 4000, MSG_WELL_KNOWN_LAST = 4008 };

enum { PATH_BUFFER = 1024 };  // path_canonicalize's buffer

// Uses the stored start directory when there is one, else the working directory, else ".". The
// pointer is borrowed: fs_change_dir frees the stored string and a later call overwrites the
// static buffer, so callers must copy or finish with it first.
const char *start_dir() {
  if (startup_globals.start_dir != nullptr) return startup_globals.start_dir;
  static char cwd[PATH_MAX];
  return getcwd(cwd, sizeof cwd) != nullptr ? cwd : ".";
}

// May return null when neither the setting nor HOME exists; find_file then leaves this place out
// of its list.
const char *home_dir() {
  return startup_globals.home_dir != nullptr ? startup_globals.home_dir : getenv("HOME");
}

// `dest` needs the length of `src` plus 2 bytes, so 257 for a name of 255 characters.
void copy_with_nul(const LenString *src, LenString *dest) {
  memcpy(dest, src, src[0] + 1u);
  dest[src[0] + 1] = 0;
}

// `dir` + "/" + `name` into `dest` (with a NUL); false when it does not fit
// in a LenString.
bool join_path(const char *dir, const LenString *name, LenString *dest) {
  size_t dir_len = strlen(dir);
  // The NUL is not counted in the length. With a `dir` of 7 bytes and a `name` of 5 the length is
  // 13, the slash lands at index 8, the name at 9..13 and the NUL at 14. On false `dest` is left
  // untouched, so it may still hold an earlier path.
  if (dir_len + 1 + name[0] > PSTR_MAX_LEN) return false;
  dest[0] = static_cast<LenString>(dir_len + 1 + name[0]);
  memcpy(dest + 1, dir, dir_len);
  dest[dir_len + 1] = '/';
  memcpy(dest + dir_len + 2, name + 1, name[0]);
  dest[dest[0] + 1] = 0;
  return true;
}

bool is_readable_file(const LenString *path) {
  char sys[PSTR_MAX_LEN + 1];
  path_to_system(path, sys);
  struct stat st;
  // stat follows symbolic links, so a link to a readable file passes and a link to a directory
  // does not. Devices and pipes are accepted too. access tests the real user ID, not the effective
  // one.
  return stat(sys, &st) == 0 && !S_ISDIR(st.st_mode) && access(sys, R_OK) == 0;
}

int dir_status(int result) { return io_set_status(result == 0 ? IO_OK : IO_ERROR); }

// Sockets fall through to 'U'. 'L' can come up only because list_entry asks for the link itself
// and not its target.
char kind_letter(mode_t mode) {
  if (S_ISREG(mode)) return 'F';
  if (S_ISDIR(mode)) return 'D';
  if (S_ISBLK(mode)) return 'B';
  if (S_ISCHR(mode)) return 'C';
  if (S_ISFIFO(mode)) return 'P';
  if (S_ISLNK(mode)) return 'L';
  return 'U';
}

// A heap LenString (with a NUL after it) of `n` bytes of `text`.
LenString *heap_pstr(const char *text, size_t n) {
  if (n > PSTR_MAX_LEN) n = PSTR_MAX_LEN;
  auto *block = static_cast<LenString *>(mem_alloc_raw(n + 2));
  if (block == nullptr) return nullptr;
  block[0] = static_cast<LenString>(n);
  memcpy(block + 1, text, n);
  return block;
}

struct Listing {
  LenString **names;
  LenString **kinds;
  int32_t *sizes;
  int32_t count;
};

// Works on a partly filled listing: an array that could not be allocated is null and is skipped,
// and `count` covers just the entries begun.
void free_listing(Listing *l) {
  for (int32_t i = 0; i < l->count; i++) {
    if (l->names != nullptr) mem_free_and_null(&l->names[i]);
    if (l->kinds != nullptr) mem_free_and_null(&l->kinds[i]);
  }
  mem_free_and_null(&l->names);
  mem_free_and_null(&l->kinds);
  mem_free_and_null(&l->sizes);
}

// Fills entry `i` of the listing from the directory entry `name`.
bool list_entry(int dir_fd, const char *name, Listing *l, int32_t i) {
  struct stat st;
  // An entry that cannot be examined, for instance one deleted since it was read, is still listed,
  // with kind U and size 0.
  bool known = fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
  char letter = known ? kind_letter(st.st_mode) : 'U';
  // Sizes are held to 32 bits: a file of 3 GB is listed as 2147483647.
  l->sizes[i] = !known ? 0 : st.st_size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(st.st_size);
  l->kinds[i] = heap_pstr(&letter, 1);
  l->names[i] = heap_pstr(name, strlen(name));
  // The name must be tested before its bytes are translated in place; the kind can wait until the
  // return. After a false return one of the two blocks may exist, and free_listing releases it.
  if (l->names[i] == nullptr) return false;
  xlat_bytes(l->names[i] + 1, l->names[i] + 1, l->names[i][0], ExternalToInternalTable, 1);
  return l->kinds[i] != nullptr;
}

}  // namespace

// File search

int find_file(const LenString *name, LenString *dest) {
  io_set_current_path(name);
  dest[0] = 0;
  dest[1] = 0;
  if (name == nullptr || name[0] == 0) return 0;
  // An absolute name skips the search places and the bundles. `dest` keeps the path even when the
  // result is 0.
  if (name[1] == '/') {
    copy_with_nul(name, dest);
    return is_readable_file(dest) ? 1 : 0;
  }

  // Four slots match the four places that can be added below; another place needs a larger array.
  const char *places[4];
  int count = 0;
  places[count++] = start_dir();
  if (const char *home = home_dir()) places[count++] = home;
  const char *search = startup_globals.search_dir;
  if (search != nullptr && search[0] != '\0') places[count++] = search;
  char product_place[PATH_MAX];
  int location = special_file_message(name);
  if (location > 0 && startup_globals.product_dir != nullptr) {
    snprintf(product_place, sizeof product_place, "%s/%s", startup_globals.product_dir,
             msgfile_cstr(location));
    places[count++] = product_place;
  }
  // The first readable match wins, so the order in which the places were added is their priority.
  // A place whose joined path is too long is passed over.
  for (int i = 0; i < count; i++)
    if (join_path(places[i], name, dest) && is_readable_file(dest)) return 1;

  int bundle = foundation_hooks.find_bundle_holding(BUNDLE_ALL, name, 0);
  // Bundles come last, so a file on disk hides a bundle entry of the same name. Results up to 1
  // count as not found, since 1 is this function's own answer for a file on disk.
  if (bundle > 1) {
    copy_with_nul(name, dest);
    return bundle;
  }
  // `dest` may still hold the last place tried, so the start directory path is built again for the
  // caller, for example to name a file yet to be created.
  if (!join_path(start_dir(), name, dest)) {
    dest[0] = 0;
    dest[1] = 0;
    errno = ENAMETOOLONG;
  }
  return 0;
}

int special_file_message(const LenString *name) {
  for (int n = MSG_WELL_KNOWN_FIRST; n <= MSG_WELL_KNOWN_LAST; n += 2) {
    const LenString *file = msgfile_pstr(n);
    // An empty message names no file and is skipped. A match on message 4002 returns 4003, its
    // location.
    if (file[0] != 0 && pstr_compare(file, name) == 0) return n + 1;
  }
  return -1;
}

// Directories

const LenString *current_dir_pstr() {
  // One buffer serves all calls, so the text lasts only until the next call.
  static LenString buffer[PSTR_MAX_LEN + 2];
  c_to_pstr(start_dir(), buffer);
  buffer[buffer[0] + 1] = 0;
  return buffer;
}

int fs_change_dir(const LenString *path) {
  io_set_current_path(path);
  if (path == nullptr || path[0] == 0) return io_set_status(IO_ERROR);
  char sys[PSTR_MAX_LEN + 1];
  path_to_system(path, sys);
  char full[PATH_MAX];
  if (sys[0] == '/')
    snprintf(full, sizeof full, "%s", sys);
  else if (snprintf(full, sizeof full, "%s/%s", start_dir(), sys) >= static_cast<int>(sizeof full))
    return io_set_status(IO_ERROR);
  if (chdir(full) != 0) return io_set_status(IO_ERROR);
  char cwd[PATH_MAX];
  // Storing what getcwd reports removes ".." and links from the start directory; `full` stands in
  // when it fails.
  const char *now = getcwd(cwd, sizeof cwd) != nullptr ? cwd : full;
  void *copy = nullptr;
  if (!mem_dup_block(now, &copy, strlen(now) + 1)) return io_set_status(IO_ERROR);
  // `now` points into a local buffer and is already copied, so freeing the old string here cannot
  // pull away the text being stored.
  mem_free_and_null(&startup_globals.start_dir);
  startup_globals.start_dir = static_cast<char *>(copy);
  return io_set_status(IO_OK);
}

int fs_make_dir(const LenString *path) {
  io_set_current_path(path);
  char sys[PSTR_MAX_LEN + 1];
  path_to_system(path, sys);
  // The process umask can take bits away from 0775, and missing parent directories are not
  // created.
  return dir_status(mkdir(sys, 0775));
}

int fs_remove_dir(const LenString *path) {
  io_set_current_path(path);
  char sys[PSTR_MAX_LEN + 1];
  path_to_system(path, sys);
  return dir_status(rmdir(sys));
}

int list_directory(const LenString *dir, LenString ***names, LenString ***kinds, int32_t **sizes,
                   int32_t *count) {
  io_set_current_path(dir);
  *names = nullptr;
  *kinds = nullptr;
  *sizes = nullptr;
  *count = 0;
  char sys[PSTR_MAX_LEN + 1];
  path_to_system(dir, sys);
  DIR *d = opendir(sys);
  if (d == nullptr) return io_set_status(IO_ERROR);

  // Count the entries.
  int32_t total = 0;
  while (readdir(d) != nullptr && total < INT32_MAX) total++;
  rewinddir(d);
  if (total == 0) {
    closedir(d);
    return io_set_status(IO_ERROR);
  }

  // Fill the arrays; the directory may have changed since the count, so
  // the second pass stops at the count.
  Listing l = {};
  // Zeroed arrays let free_listing tell slots that were never filled, which are null.
  l.names = static_cast<LenString **>(mem_alloc_zero(sizeof(LenString *) * total));
  l.kinds = static_cast<LenString **>(mem_alloc_zero(sizeof(LenString *) * total));
  l.sizes = static_cast<int32_t *>(mem_alloc_zero(sizeof(int32_t) * total));
  bool ok = l.names != nullptr && l.kinds != nullptr && l.sizes != nullptr;
  const struct dirent *entry;
  while (ok && l.count < total && (entry = readdir(d)) != nullptr) {
    ok = list_entry(dirfd(d), entry->d_name, &l, l.count);
    // Counted even when list_entry failed, so that free_listing also reaches the half-made entry.
    l.count++;
  }
  closedir(d);
  if (!ok) {
    free_listing(&l);
    // list_entry fails only when a block cannot be allocated, hence this status for each failure
    // here.
    return io_set_status(IO_NO_MEMORY);
  }
  *names = l.names;
  *kinds = l.kinds;
  *sizes = l.sizes;
  *count = l.count;
  return io_set_status(IO_OK);
}

// Enters the directory and asks the system where it is. The working directory and the SIGCHLD
// action belong to the whole process, so both are changed for a moment and put back before
// returning.
void path_canonicalize(char *path) {
  struct sigaction default_action = {}, previous;
  default_action.sa_handler = SIG_DFL;
  sigaction(SIGCHLD, &default_action, &previous);
  // This descriptor is the way back. Without it the directory is not entered at all, and `path`
  // stays as it was.
  int here = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (here >= 0 && chdir(path) == 0) {
    char cwd[PATH_BUFFER];
    for (int attempt = 0; attempt < 50; attempt++) {
      if (getcwd(cwd, sizeof cwd) != nullptr) {
        // `cwd` has the size that `path` must have, so the result and its NUL fit.
        memcpy(path, cwd, strlen(cwd) + 1);
        break;
      }
    }
    int back = fchdir(here);  // fails only when the old directory vanished
    (void)back;
  }
  if (here >= 0) close(here);
  sigaction(SIGCHLD, &previous, nullptr);
}
