// The 1-2-3 cell format byte and the native attribute word: one table each
// way, shared by the reader and the writer.
#ifndef VORLA_FORMATS_LOTUS_LOTUS_FORMAT_H
#define VORLA_FORMATS_LOTUS_LOTUS_FORMAT_H

#include <cstdint>

// The format byte whose bits 0-6 ask for the file's default format.
constexpr uint8_t LOTUS_FORMAT_DEFAULT = 0x7F;
// General format, written for every kind without a 1-2-3 match.
constexpr uint8_t LOTUS_FORMAT_GENERAL = 0x71;
// Bit 7 of the format byte: the cell is protected.
constexpr uint8_t LOTUS_FORMAT_PROTECTED = 0x80;
// The native hidden bit that format 0x76 gives.
constexpr uint16_t LOTUS_ATTRIBUTE_HIDDEN = 0x0800;

// The attribute bits of format byte bits 0-6 (bit 7 is ignored).
uint16_t lotus_format_to_attribute(uint8_t format);
// The format byte (bit 7 clear) for an attribute word; times only in WK1.
uint8_t lotus_format_from_attribute(uint16_t attribute, bool wk1);
// The date or time format byte (bit 7 clear) closest to a compiled
// number-format picture (its first section); general when it shows no
// date or time, and for times in WKS.
uint8_t lotus_format_from_picture(const uint8_t *picture, bool wk1);

#endif
