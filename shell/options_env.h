// The environment start-up reads before any window exists: switches of the
// readers and the save code, the product directory and the program's own
// bundle, the character-set and message files, and the process facts.
#ifndef VORLA_SHELL_OPTIONS_ENV_H
#define VORLA_SHELL_OPTIONS_ENV_H

#include <cstdint>

// Values kept for the whole run besides the search places of
// startup_globals (product, home and start directories, descriptor table
// size).
struct EnvironmentValues {
  int16_t conversion_off;  // 1: the readers' text conversion is off ("ENABLE_CONV" turns it on)
  int16_t excel_saving;    // 1 unless "VL_NOBIFF" is set
  char application_class[16];
  char *language_dir;        // "" or the value of "QRMLANG" and "/" (heap)
  unsigned long data_limit;  // RLIMIT_DATA at start-up
  void *initial_break;       // the program break at start-up
};

extern EnvironmentValues environment_values;

// Reads the environment in start-up order and loads the character-set and
// message files. False after printing the one line that says why (start-up
// then ends with status 1).
bool init_environment();

// The path of the program's own runtime bundle (`out`, `size` bytes):
// /usr/talmoran/VorlaPro/LINUX/VorlaPro.brf without a language directory.
// False when it does not fit.
bool program_bundle_path(char *out, unsigned long size);

#endif
