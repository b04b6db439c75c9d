/*
 * Reads the temporary directory's name from the environment on each call, and tests with stat and
 * access whether files can be made there.
 */
#include "foundation/temp_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

const char *temp_directory() {
  const char *dir = std::getenv("TMPDIR");
  return dir != nullptr && dir[0] != '\0' ? dir : "/tmp";
}

bool temp_directory_usable() {
  struct stat st {};
  if (stat(temp_directory(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode)) {
    // stat succeeded, so errno has to be set by hand.
    errno = ENOTDIR;
    return false;
  }
  return access(temp_directory(), W_OK | X_OK) == 0;
}
