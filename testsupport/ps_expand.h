// PostScript documents as the tests read them: each page drawing the
// printer writes compressed (LZ, then ASCII85 of LZW codes) is decoded
// in place, so that the tests find the operators and strings they look for.
#ifndef VORLA_TESTSUPPORT_PS_EXPAND_H
#define VORLA_TESTSUPPORT_PS_EXPAND_H

#include <string>

// The bytes an ASCII85 text stands for, up to its "~>"; whitespace is
// skipped.
std::string ps_ascii85_decoded(const std::string &text);
// The bytes of LZW codes as the LZWDecode filter reads them (9 to 12
// bits, the width growing one code early, 256 a clear, 257 the end).
std::string ps_lzw_decoded(const std::string &codes);
// The document with every "LZ\n...~>\n" replaced by the drawing it holds.
std::string ps_expanded(const std::string &document);

#endif
