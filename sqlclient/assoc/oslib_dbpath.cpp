// The absolute directory of a database kept as a ".dbs" directory.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sqlclient/assoc/oslib_auth.h"

namespace {

// The directory made absolute into `out` (AUTH_PATH_SIZE): 0; 1 when it
// does not exist or cannot be entered; -1 when the result is too long.
// realpath answers what entering it and reading the working directory
// would, without moving the process's own working directory.
int absolute_dir(const char *dir, char *out) {
  struct stat st;
  if (stat(dir, &st) != 0 || !S_ISDIR(st.st_mode) || access(dir, X_OK) != 0) return 1;
  char resolved[PATH_MAX];
  if (realpath(dir, resolved) == nullptr) return 1;
  if (std::strlen(resolved) >= AUTH_PATH_SIZE) return -1;
  std::strcpy(out, resolved);
  return 0;
}

void drop_dbs(char *path) {
  size_t len = std::strlen(path);
  if (len >= 4 && std::strcmp(path + len - 4, ".dbs") == 0) path[len - 4] = '\0';
}

}  // namespace

int db_resolve_path(const char *name, char *out, int out_len, int *remote) {
  // 1.
  if (out == nullptr || remote == nullptr || out_len < 1) return -1;
  out[0] = '\0';
  *remote = 0;
  if (name == nullptr) return 0;
  // 2. The directory to look for.
  size_t len = std::strlen(name);
  bool dbs = len > 0 && name[len - 1] != '/';
  char dir[PATH_MAX];
  if (std::snprintf(dir, sizeof dir, "%s%s", len == 0 ? "./" : name, dbs ? ".dbs" : "") >=
      static_cast<int>(sizeof dir))
    return -1;
  // 3. Absolute, else through the parent of a ".dbs" name.
  char absolute[AUTH_PATH_SIZE];
  const char *kept = nullptr;
  int found = absolute_dir(dir, absolute);
  if (found == 1 && dbs) {
    char *slash = std::strrchr(dir, '/');
    kept = slash != nullptr ? slash + 1 : dir;
    if (slash == dir)
      found = absolute_dir("/", absolute);
    else if (slash == nullptr)
      found = absolute_dir(".", absolute);
    else {
      *slash = '\0';
      found = absolute_dir(dir, absolute);
    }
  }
  if (found < 0) return -1;
  if (found == 1) {
    if (static_cast<int>(len) >= out_len) return -1;
    std::strcpy(out, name);
    return 0;
  }
  // 4. The directory, the kept component, no trailing ".dbs".
  int n = kept != nullptr ? std::snprintf(out, static_cast<size_t>(out_len), "%s/%s",
                                          std::strcmp(absolute, "/") == 0 ? "" : absolute, kept)
                          : std::snprintf(out, static_cast<size_t>(out_len), "%s", absolute);
  if (n < 0 || n >= out_len) {
    out[0] = '\0';
    return -1;
  }
  drop_dbs(out);
  return 0;
}
