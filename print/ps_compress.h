// Compressed page drawings: PostScript text encoded for the LZWDecode
// filter under ASCII85Decode (language level 2), which the prolog's LZ
// runs from the document.
#ifndef VORLA_PRINT_PS_COMPRESS_H
#define VORLA_PRINT_PS_COMPRESS_H

#include <cstdint>

// The `length` bytes of `text` LZW-encoded (codes of 9 to 12 bits, the
// first a table clear, the last the end of data, the width growing one
// code early) and written in ASCII85 lines ending in "~>". No line starts
// with '%', so none reads as a document comment. A new NUL-terminated
// block the caller frees, its length in *out_length; null when memory ran
// out.
char *ps_compress(const char *text, int32_t length, int32_t *out_length);

#endif
