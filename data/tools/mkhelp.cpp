// Compiles help source text into a compiled help file with the program's
// own help compiler, loading the character set and the commands file (the
// core's messages) the compiler needs from the build's data folder.
//
//   mkhelp DATA_DIR SOURCE OUTPUT
#include <cstdio>
#include <string>

#include "formula/cmdfile.h"
#include "foundation/chartables.h"
#include "foundation/errors.h"
#include "foundation/pstring.h"
#include "help/help_compiler.h"

namespace {

int load(int (*loader)(const LenString *), const std::string &path) {
  LenString name[PSTR_MAX_LEN + 2];
  return path.size() <= PSTR_MAX_LEN && loader(c_to_pstr(path.c_str(), name));
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: mkhelp DATA_DIR SOURCE OUTPUT\n");
    return 2;
  }
  const std::string data = argv[1];
  if (!load(load_charset_file, data + "/charset.dat") ||
      !load(load_commands_file, data + "/cmds.dat")) {
    std::fprintf(stderr, "mkhelp: the data files in %s cannot be loaded\n", argv[1]);
    return 1;
  }
  const int result = help_compile(argv[2], argv[3]);
  if (result != 0) {
    std::fprintf(stderr, "mkhelp: %s: %.*s\n", argv[2], pending_error.text[0],
                 reinterpret_cast<const char *>(pending_error.text + 1));
  }
  cmdfile_unload();
  return result;
}
