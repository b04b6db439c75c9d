// The program's command-line option words and the running of the command
// line. Each option word is a core message from 3151 on (up to the first
// empty one): the word, the names of the arguments it takes (none, one
// or two), "|", then the script command it stands for, whose %s
// conversions receive the arguments as script string literals.
#ifndef VORLA_SHELL_OPTION_WORDS_H
#define VORLA_SHELL_OPTION_WORDS_H

#include <cstdint>

#include "foundation/pstring.h"

// Bits of the option flags.
enum : uint32_t {
  OPTION_FLAG_BATCH = 0x1,      // run the command line, then end
  OPTION_FLAG_NO_SPLASH = 0x2,  // no splash screen
  OPTION_FLAG_SYNC = 0x4,       // start-up itself does not act on it
};

// Core messages of the option words.
enum { OPTION_WORD_FIRST_MESSAGE = 3151 };

// Finds `argument` among the option words (ignoring case): sets its flag
// bit in *flags, its argument count in *count and copies its command
// template into `out` (256 bytes). Returns `out`, or null for an unknown
// word.
const char *parse_option_word(const char *argument, char *out, int *count, uint32_t *flags);

// Loads the commands file `path`, then checks the arguments after the
// program name: every one that begins with "-" must be an option word,
// followed by the arguments it takes. 0 when all were understood, the
// index of the first that was not, or -1 when the commands file could not
// be loaded.
int parse_command_line(const LenString *path, int argc, char **argv, uint32_t *flags);

// Runs the command line as script commands, from the first argument on:
// an option word as its template (arguments that are missing as empty
// texts), any other argument as the command that opens it as a document
// (core message 2999), an empty one as an empty command. A command that
// leaves an error pending has it shown and stops the rest. Returns 1.
int run_command_line(int argc, char **argv, uint32_t *flags);

#endif
