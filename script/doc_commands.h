// Script commands on the front document and its window, read with the
// statement argument decoders (sheet/doc_commands.h, sheet/doc_settings.h
// and sheet/picture_command.h do the work).
#ifndef VORLA_SCRIPT_DOC_COMMANDS_H
#define VORLA_SCRIPT_DOC_COMMANDS_H

#include <cstdint>

// The print statement on a worksheet: sub-command byte, then its
// arguments.
int print_command(const uint8_t *block);
// Sets row (axis byte 0) or column (1) sizes from the header, the
// selection or a range argument. 1 when a size list changed.
int sheet_set_sizes_command(const uint8_t *block);
// The screen update statement; `front_kind` is the front window's kind.
int screen_update_command(const uint8_t *block, int front_kind);
// Makes one setting of the front worksheet document (sheet/doc_settings.h).
int doc_settings_command(const uint8_t *block);
// The picture statement's arguments after its command number
// (sheet/picture_command.h). 1 or 0 with the error posted.
int exec_picture_command(const uint8_t *args);

#endif
