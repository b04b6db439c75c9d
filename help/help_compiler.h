// The help compiler: help source text to a compiled help file, and the
// help statement's compile sub-command.
#ifndef VORLA_HELP_HELP_COMPILER_H
#define VORLA_HELP_HELP_COMPILER_H

#include <cstdint>

// Compiles the help source at `source` into the help file `output` (C
// strings, paths as the stream layer takes them). 0 when the file was
// written; 1 when it was not, with the first error pending: a source that
// does not parse, an index or definition error, or a failed write (the
// old file then stays as it was).
int help_compile(const char *source, const char *output);

// The help statement's sub-command 12 on the argument stream after the
// sub-command byte: the source and the output name. Refused with error
// 1930 in runtime mode. 1 when the file was written; else 0 with the
// error pending.
int help_compile_command(const uint8_t **cursor);

#endif
