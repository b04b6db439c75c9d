// Script commands on the front document and its window: printing, row
// and column sizes, and screen updating.
#ifndef VORLA_SHEET_DOC_COMMANDS_H
#define VORLA_SHEET_DOC_COMMANDS_H

#include <cstdint>

// The print statement on a worksheet: sub-command byte, then its
// arguments.
int print_command(const uint8_t *block);
// Sets row (axis byte 0) or column (1) sizes from the header, the
// selection or a range argument. 1 when a size list changed.
int sheet_set_sizes_command(const uint8_t *block);
// The screen update statement; `front_kind` is the front window's kind.
int screen_update_command(const uint8_t *block, int front_kind);

#endif
