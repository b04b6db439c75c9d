// The character encoding of text files other programs write: UTF-8 when
// the file says so (a byte-order mark, an HTML charset declaration, a SYLK
// file from a writer known to write UTF-8) or when every byte above 127
// forms a UTF-8 sequence; otherwise external text, as the character-set
// tables translate it. Lines of a UTF-8 file are decoded into the
// internal character set, characters it lacks becoming "?".
#ifndef VORLA_FOUNDATION_TEXT_ENCODING_H
#define VORLA_FOUNDATION_TEXT_ENCODING_H

#include <cstdint>

enum TextEncoding { TEXT_ENCODING_EXTERNAL = 0, TEXT_ENCODING_UTF8 = 1 };

// The scan of a whole file for UTF-8, fed its bytes in order in pieces.
struct Utf8Scan {
  int pending;   // continuation bytes the open sequence still needs
  bool high;     // a byte above 127 was seen
  bool invalid;  // a byte broke a sequence or begins none
};

// Feeds the next `n` bytes of the file to the scan.
void utf8_scan_feed(Utf8Scan *scan, const uint8_t *bytes, long n);

// The encoding of a file: what its first `n` bytes declare, else UTF-8
// when the scan of the whole file found bytes above 127, all in whole
// sequences. A declaration of any other charset keeps external text.
TextEncoding text_encoding_of(const uint8_t *head, long n, const Utf8Scan *scan);

// Bytes of a UTF-8 byte-order mark at the start of `line` (0 or 3).
int utf8_bom_length(const char *line);

// Decodes the UTF-8 line (NUL-terminated) in place into the internal
// character set; a byte that begins no whole sequence is taken as
// external text. The line only shrinks.
void utf8_line_to_internal(char *line);

// Decodes n bytes of UTF-8 in place into one byte a character: the
// character's code when it is below 256, else "?"; a byte that begins no
// whole sequence stays as it is. The new length (never more than n).
long utf8_to_codes(char *text, long n);
// Encodes n bytes, each a character code below 256, as UTF-8 into `out`
// (room for 2n bytes); the length written.
long codes_to_utf8(const char *text, long n, char *out);

#endif
