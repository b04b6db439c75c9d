// Scrambling of protected documents: every byte a native file holds after
// its protection byte is combined with an 8-byte key and a running byte
// counter. One routine serves both directions (it is its own inverse), and
// the stream is transformed as one sequence whatever the chunk sizes.
#ifndef VORLA_SHEET_DOC_SCRAMBLE_H
#define VORLA_SHEET_DOC_SCRAMBLE_H

#include <cstdint>

// 0: bytes pass unchanged; any other value: they are scrambled. The file
// reader and writer set it from the protection byte they have just read
// or written; the help-file code sets it to 0.
extern uint16_t doc_scramble_mode;
// Bytes passed through doc_scramble since the counter was last reset (the
// reader and writer reset it right after the protection byte).
extern uint32_t doc_scramble_count;

// The key every protected document is scrambled with: part of the file
// format (files of one key read back only with the same key), so a
// constant. Scrambling hides nothing from anyone who has the program; it
// is no encryption.
extern const uint8_t doc_scramble_key[8];

// Transforms `length` bytes of `buffer` in place: byte n of the stream is
// combined with (key[n & 7] + n) & 0xff. Nothing happens (the counter
// stays) when the mode is 0 or the length 0. Cannot fail.
void doc_scramble(uint8_t *buffer, uint32_t length);

#endif
