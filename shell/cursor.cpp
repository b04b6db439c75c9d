#include "shell/cursor.h"

int16_t current_cursor_kind = CURSOR_NORMAL;
int16_t busy_cursor_suppressed;

// No window shows a cursor yet: the kind is only remembered.
void set_cursor_kind(int kind) { current_cursor_kind = static_cast<int16_t>(kind); }
