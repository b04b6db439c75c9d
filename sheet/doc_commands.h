// Script commands on the front document and its window: printing, row
// and column sizes, and screen updating, reading their arguments with the
// decoders the script layer passes (script/doc_commands.h runs them).
#ifndef VORLA_SHEET_DOC_COMMANDS_H
#define VORLA_SHEET_DOC_COMMANDS_H

#include <cstdint>

struct SheetArgReaders;

// The print statement on a worksheet: sub-command byte, then its
// arguments.
int print_command_with(const uint8_t *block, const SheetArgReaders *readers);
// Sets row (axis byte 0) or column (1) sizes from the header, the
// selection or a range argument. 1 when a size list changed.
int sheet_set_sizes_command_with(const uint8_t *block, const SheetArgReaders *readers);
// The screen update statement; `front_kind` is the front window's kind.
int screen_update_command_with(const uint8_t *block, int front_kind,
                               const SheetArgReaders *readers);

#endif
