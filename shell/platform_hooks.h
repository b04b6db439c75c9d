// Small services of the X11 side: the current printer's font names and
// the beep that reports success (the model rings it through its hooks,
// sheet/user_hooks.h).
#ifndef VORLA_SHELL_PLATFORM_HOOKS_H
#define VORLA_SHELL_PLATFORM_HOOKS_H

#include <cstdint>

// The current printer's font names, a trailing "*" removed: 1 with a new
// array (owned here, freed by the next call), 0 when memory runs out.
int printer_font_names(char ***names, int *count);

// Rings the bell at half volume. (Not named plain "beep": a library the
// program links defines that name, and the toolkit's calls would land here.)
void app_beep();
// Beeps and answers 1; the short form is the command hook's.
int beep_ok();
int16_t beep_ok_short(int, int, int);

#endif
