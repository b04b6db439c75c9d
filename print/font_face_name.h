// The face name of a font family in a style: "Helvetica" bold becomes
// "Helvetica-Bold", "Times-Roman" italic "Times-Italic". The faces known
// are those of the current printer's font set.
#ifndef VORLA_PRINT_FONT_FACE_NAME_H
#define VORLA_PRINT_FONT_FACE_NAME_H

#include "foundation/pstring.h"

// Rewrites the family name in `name` (a 256-byte LenString buffer) as the
// face that carries the style's bold (1) and italic (2) bits, spelled as
// the font set spells it; an unknown family becomes "Helvetica", else the
// first face. Other style bits are ignored.
void printer_font_face_name(LenString *name, int style);
// The current printer's face equal to `name` (case ignored), or null.
const LenString *printer_font_lookup(const LenString *name);
// The current printer's font name `index` (from 0, never negative; a
// final "*" marks a prefix), or null past the last.
const LenString *printer_font_name(int index);
// How the current printer's font list knows `name`: 3 exactly, 2 by a
// prefix entry ("*"), -1 not at all.
int printer_font_match(const LenString *name);

#endif
