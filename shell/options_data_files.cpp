/*
 * Prefers the readable copy of a data file under startup_globals.product_dir, which must be set
 * beforehand, and otherwise passes on the bare name.
 */
#include "shell/options_data_files.h"

#include <unistd.h>

#include <cstdio>

#include "foundation/startup_globals.h"

LenString *program_data_name(const char *name, LenString *out) {
  const char *dir = startup_globals.product_dir;
  char path[PSTR_MAX_LEN + 1];
  if (dir != nullptr && dir[0] != '\0') {
    int length = std::snprintf(path, sizeof path, "%s/%s", dir, name);
    // A path cut short by the buffer is rejected before access could match some other file.
    if (length > 0 && length < static_cast<int>(sizeof path) && access(path, R_OK) == 0)
      return c_to_pstr(path, out);
  }
  return c_to_pstr(name, out);
}

int load_program_data_file(int (*loader)(const LenString *), const char *name) {
  LenString path[PSTR_MAX_LEN + 1];
  return loader(program_data_name(name, path));
}

LenString *commands_file_name(LenString *out) { return c_to_pstr("cmds.dat", out); }
