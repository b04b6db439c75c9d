// The program's entry, in the least form it has until the shell arrives:
// it loads the character-set, message and commands files the way start-up
// does, runs the core initialisation, answers -version, and says what is
// not there yet.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/chartables.h"
#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "shell/core_init.h"
#include "shell/foundation_hooks.h"

namespace {

const char program_version[] = "0.1";

// Data files are looked for in the product directory when one is set
// (run.sh sets it to the built data), else by name as start-up does.
std::string data_file_name(const char *name) {
  const char *dir = std::getenv("VORLA3");
  if (dir && *dir) return std::string(dir) + "/" + name;
  return name;
}

int load_data_file(int (*loader)(const LenString *), const char *name) {
  LenString pname[256];
  std::string path = data_file_name(name);
  if (path.size() > 255) return 0;
  return loader(c_to_pstr(path.c_str(), pname));
}

}  // namespace

int main(int argc, char **argv) {
  shell_install_foundation_hooks();
  if (!load_data_file(load_charset_file, "charset.dat") ||
      !load_data_file(load_message_file, "msgs.dat")) {
    std::fprintf(stderr, "%s: unable to load the data files\n", argv[0]);
    return 1;
  }
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "-version") == 0) {
      std::printf("%s %s\n", argv[0], program_version);
      return 0;
    }
  }
  if (!load_data_file(core_init, "cmds.dat")) {
    std::fprintf(stderr, "Fatal error: unable to load commands\n");
    return 1;
  }
  std::printf("VorlaPro %s: data files loaded; the windows are not built yet.\n", program_version);
  return 0;
}
