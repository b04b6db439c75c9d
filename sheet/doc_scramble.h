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

// The document-protection key: a program setting, not a constant, so a
// site can change it (files written with one key read back only with the
// same key). Default 9c3e71a05bf2d648, key byte 0 first. Never logged.
extern uint8_t doc_scramble_key[8];
// Sets the key from 16 hexadecimal digits (either case), key byte 0
// first. 1 on success; 0 for any other text, the key unchanged.
int doc_scramble_set_key(const char *hex);
// Puts the default key back.
void doc_scramble_reset_key();

// Transforms `length` bytes of `buffer` in place: byte n of the stream is
// combined with (key[n & 7] + n) & 0xff. Nothing happens (the counter
// stays) when the mode is 0 or the length 0. Cannot fail.
void doc_scramble(uint8_t *buffer, uint32_t length);

#endif
