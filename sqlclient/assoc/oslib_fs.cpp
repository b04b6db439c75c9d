/*
 * Tells whether a path can be read and what the current directory is, the path handling going
 * through the client's code set conversions.
 */
#include <unistd.h>

#include <cstring>

#include "locale/client_convert.h"
#include "locale/client_fs.h"
#include "sqlclient/assoc/oslib_os.h"
#include "sqlclient/values/sqlval_locale.h"

int cli_readable(const char *path) { return gl_fs_access(path, R_OK) == 0 ? 1 : 0; }

int cli_getcwd(char *buf) {
  char raw[CLI_CWD_SIZE];
  if (getcwd(raw, sizeof raw) == nullptr) return -1;
  CodesetConversion *cv = sqlval_conversion(SQLVAL_ENV_TO_CLIENT);
  // With no conversion to make, the bytes are handed over as getcwd gave them.
  if (cv == nullptr) {
    std::memcpy(buf, raw, std::strlen(raw) + 1);
    return 0;
  }
  // The converted name, its terminator included, must fit 1025 bytes.
  int too_small = 0;
  int written = gl_convert_buffer(cv, raw, nullptr, buf, CLI_CWD_SIZE - 1, &too_small);
  if (written < 0 || too_small) return -1;
  return 0;
}
