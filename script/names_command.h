// The names command: defines, deletes, renames and makes names of the
// current document from its statement's arguments (sheet/names.h).
#ifndef VORLA_SCRIPT_NAMES_COMMAND_H
#define VORLA_SCRIPT_NAMES_COMMAND_H

// The worksheet executor of the names command: the first argument byte is
// a NameAction, texts follow (read with arg_as_string). 1, or 0 with the
// error posted. Sets the document's modified flag on success.
int exec_names_command(const unsigned char *args);

#endif
