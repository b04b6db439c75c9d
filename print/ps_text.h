// Fonts and text of the PostScript device: a font request becomes a face
// of the printer's font set, re-encoded with the program's characters
// under a new name and selected with SF; texts are PostScript strings,
// with runs of symbol characters in the Symbol font and underline and
// shadow drawn by the prolog's ST and SD.
#ifndef VORLA_PRINT_PS_TEXT_H
#define VORLA_PRINT_PS_TEXT_H

#include <cstdint>

struct DeviceOps;

// The largest font size, in hundredths of a point.
constexpr int32_t PS_FONT_SIZE_MAX = 32767;

// Fills the font and text slots of the table.
void ps_install_text(DeviceOps *ops);
// Forgets the faces defined on the page (its restore undid them).
void ps_text_page_end();
// The escaped form of `count` bytes inside a PostScript string, through
// `map` (256 codes) when given; `out` holds 4 * count + 1 bytes. The length.
int32_t ps_escape_text(const unsigned char *text, int32_t count, const unsigned char *map,
                       char *out);

#endif
