// The script-file statement: loading, running, compiling and editing
// script files and the scripts of documents, the macro recorder, external
// libraries and servers, and a few controls of the pending error, the
// trace level and the debugger.
#ifndef VORLA_DOCFILE_SCRIPT_FILE_COMMAND_H
#define VORLA_DOCFILE_SCRIPT_FILE_COMMAND_H

#include <cstdint>

// Runs the statement's command bytes (the first is the sub-command) in a
// window of kind `active_kind`. The sub-command's result: 1 success, 0
// failure (with the error posted).
int script_file_command(const uint8_t *block, int active_kind, const uint8_t **saved_pc);

// The trace level the statement last set.
int script_file_trace_level();

#endif
