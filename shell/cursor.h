// The mouse cursor kind: the busy cursor requested by long operations and
// commands, the pointer shapes windows ask for, and the normal cursor
// they restore. Busy requests are cheap: a short operation never shows the
// busy cursor, only one that is still asking a second after it began.
#ifndef VORLA_SHELL_CURSOR_H
#define VORLA_SHELL_CURSOR_H

#include <cstdint>

#include "graphics/cursor_kinds.h"  // the pointer shapes
#include "sheet/user_hooks.h"       // the kinds the model asks for

struct WindowRecord;

// Values of busy_due besides a time.
enum : int32_t {
  BUSY_SHOW_AT_ONCE = 0,        // the next busy request shows the cursor
  BUSY_ARMED = 0x7fffffff,      // the next busy request starts the delay
  BUSY_DELAY_HUNDREDTHS = 100,  // how long a busy request waits
};

// The cursor kind last set (negative values for special kinds).
extern int16_t current_cursor_kind;
// While non-zero, commands do not request the busy cursor.
extern int16_t busy_cursor_suppressed;
// When a pending busy request may show the busy cursor, in hundredths of
// a second of cursor_ops.clock, or one of the values above.
extern int32_t busy_due;
// What the cursor kind needs of the system: the clock of the delay
// (hundredths of a second below 2^31 - the delay, going back only when
// the count starts again) and the X cursor shape (graphics'
// set_x_cursor_shape). Tests put a fake clock and a recorder here.
struct CursorOps {
  int32_t (*clock)();
  void (*show_shape)(int kind);
};
// Until the shell installs the system's at start-up
// (shell/foundation_hooks.h), as in programs without a display, the
// headless ones: the clock, and no window to show a shape in.
extern CursorOps cursor_ops;
extern const CursorOps headless_cursor_ops;
extern const CursorOps system_cursor_ops;
// The clock of both.
int32_t cursor_clock_hundredths();

// Sets the cursor kind of the program's windows and shows its shape in
// the current port's window. The busy kind 5 shows only once a second
// busy request comes at least a second after the first (-5: at once);
// other kinds are left alone while a message or progress box is up.
void set_cursor_kind(int kind);

// Keeps the cursor kind a window shows while a short piece of work runs:
// the push remembers it and asks for the busy cursor, the pop shows the
// remembered kind again. Pushes nest; past the stack's depth they are
// counted but remember nothing. Every pop follows its push.
void cursor_push_busy(WindowRecord *window);
void cursor_pop(WindowRecord *window);

#endif
