// The fixed parts of a PostScript document: the EPSF header comments, the
// prolog of short procedures the device writes with, and the trailer.
#ifndef VORLA_PRINT_PS_PROLOG_H
#define VORLA_PRINT_PS_PROLOG_H

#include <cstdint>

#include "foundation/rect_point.h"

// The header comments (box {top, left, bottom, right} in points, written
// left top right bottom). The login's For line is left out when no
// password entry is found.
void ps_write_header(const Rect &box);
// The prolog after the header (and its preview section): `scale` is the
// resolution divided by 72, `colour` picks the colour procedures.
void ps_write_prolog(double scale, int colour);
// A document of more than one page is no encapsulated PostScript file:
// its first line, as ps_write_header wrote it, loses the EPSF claim.
void ps_header_drop_eps_claim(char *text, int32_t *length);
// The dictionary end and the trailer with the page count.
void ps_write_trailer(int pages);

#endif
