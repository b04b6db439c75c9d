// Small services of the X11 side the core calls: the GIF encoding of a
// picture for export, the current printer's font names and the beep that
// reports success.
#ifndef VORLA_SHELL_PLATFORM_HOOKS_H
#define VORLA_SHELL_PLATFORM_HOOKS_H

#include <cstdint>

#include "foundation/gif_encode.h"

struct PictRecord;

// Gives the picture a GIF element (kind 13) encoded from its pixel image
// (kind 9) unless it has one: 1 when it has one afterwards. A pixel image
// that fails the image check is not encoded (0).
int export_picture_gif(PictRecord *picture);
// The encoder export_picture_gif uses: write_gif unless a test put
// another here.
extern int (*gif_writer)(void *object, const GifEncodeOps *ops, GifOutputFn output);

// The current printer's font names, a trailing "*" removed: 1 with a new
// array (owned here, freed by the next call), 0 when memory runs out.
int printer_font_names(char ***names, int *count);

// Rings the bell at half volume. (Not named plain "beep": a library the
// program links defines that name, and the toolkit's calls would land here.)
void app_beep();
// When set, app_beep calls it instead of ringing (tests count beeps).
extern void (*app_beep_hook)();
// Beeps and answers 1; the short form is the command hook's.
int beep_ok();
int16_t beep_ok_short(int, int, int);

#endif
