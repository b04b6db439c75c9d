// Where the program's own data files (charset.dat, msgs.dat, cmds.dat)
// come from: the product directory first, so a file of the same name in
// the working or home directory cannot stand in for them there.
#ifndef VORLA_SHELL_OPTIONS_DATA_FILES_H
#define VORLA_SHELL_OPTIONS_DATA_FILES_H

#include "foundation/pstring.h"

// The name the data file `name` is loaded by (`out`, 256 bytes): its
// absolute path in the product directory when it is there, else the bare
// name, which the loaders look up along the ordinary search (working
// directory, HOME, the open bundles).
LenString *program_data_name(const char *name, LenString *out);
// Loads the data file `name` through `loader`, found as above.
int load_program_data_file(int (*loader)(const LenString *), const char *name);

// Writes the commands file's name "cmds.dat" into `out` and returns it.
LenString *commands_file_name(LenString *out);

#endif
