// The character set of the texts in 1-2-3 files: the DOS multilingual code
// page (850), which holds every character of ours above 127 and which the
// other spreadsheets read 1-2-3 texts in.
#ifndef VORLA_FORMATS_LOTUS_LOTUS_CHARSET_H
#define VORLA_FORMATS_LOTUS_LOTUS_CHARSET_H

#include <cstdint>

// A character of ours as the file's byte; "?" for the control codes
// 128-159, which the file's set lacks.
uint8_t lotus_char_from_internal(uint8_t c);
// A byte of the file as a character of ours; "?" for the line-drawing and
// other characters we lack.
uint8_t lotus_char_to_internal(uint8_t c);

#endif
