// The files that file-name host variables name: opened by name, read and
// written whole, each failure with its own code.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "sqlclient/assoc/oslib_string.h"
#include "sqlclient/esql/esql_blob.h"
#include "sqlclient/esql/esql_state.h"

int blob_file_open(const char *name, int length, int for_read) {
  // A length of 0 means the name ends at its NUL. Otherwise it may be a blank-padded field, which
  // is trimmed and copied because open needs a terminated string.
  if (name != nullptr && length == 0) length = int(std::strlen(name));
  const int n = name != nullptr ? cli_rtrim_len(name, length) : 0;
  if (n < 1 || n > LOC_NAME_MAX) {
    esql_set_error(LOC_ERR_HOST_NAME);
    return -1;
  }
  char path[LOC_NAME_MAX + 1];
  std::memcpy(path, name, size_t(n));
  path[n] = '\0';
  // Writing empties an existing file; a new one is accessible to its owner only.
  const int fd =
      for_read != 0 ? open(path, O_RDONLY) : open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) esql_set_error(LOC_ERR_FILE_OPEN);
  return fd;
}

int blob_file_close(int fd) {
  if (close(fd) == 0) return 0;
  esql_set_error(LOC_ERR_FILE_CLOSE);
  return -1;
}

int blob_file_read(int fd, char *buffer, int count, int *got) {
  // *got is 0 both at the end of the file and on failure, so only the return value tells them
  // apart.
  const long n = read(fd, buffer, size_t(count));
  *got = n > 0 ? int(n) : 0;
  if (n >= 0) return 0;
  esql_set_error(LOC_ERR_FILE_READ);
  return -1;
}

int blob_file_write(int fd, const char *data, int count) {
  // A partial write counts as a failure and is not continued.
  if (write(fd, data, size_t(count)) == count) return 0;
  esql_set_error(LOC_ERR_FILE_WRITE);
  return -1;
}
