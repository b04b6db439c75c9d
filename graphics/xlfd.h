// Fields of X logical font description names
// ("-adobe-helvetica-medium-r-normal--12-120-75-75-p-67-iso8859-1").
#ifndef VORLA_GRAPHICS_XLFD_H
#define VORLA_GRAPHICS_XLFD_H

#include <cstddef>

// Field numbers of the fields the font list reads.
enum { XLFD_FIELD_FAMILY = 2, XLFD_FIELD_POINT_SIZE = 8 };

// Copies field `n` of the X font name (the characters after exactly n
// "-" separators, up to the next one) into `out`, which holds `out_size`
// bytes: at most out_size - 1 characters, then a NUL. A name with fewer
// fields gives the empty text. Returns the characters copied.
size_t xlfd_field(const char *name, char *out, size_t out_size, int n);

#endif
