// Writes code-set conversion objects (.cvo): the header, the shift
// sequences and lengths of the two code sets, the expansion factor and the
// mapping tables (initial state, and shifted state for a stateful source).
#ifndef VORLA_DATA_TOOLS_LKQ_CVO_WRITE_H
#define VORLA_DATA_TOOLS_LKQ_CVO_WRITE_H

#include <cstdint>
#include <cstdio>
#include <string>

#include "data/tools/lkq/codeset.h"

namespace lkq {

// Entry-byte bits of a mapping value; stored in conversion objects.
enum CvoEntry : uint8_t {
  CVO_COUNT = 0x07,       // target bytes
  CVO_TERMINATOR = 0x08,  // the source's NUL: ends a NUL-terminated run
  CVO_MAPPED = 0x10,      // an ordinary mapping
  CVO_INEXACT = 0x20,     // not exact: the run reports a substitution
  CVO_SHIFTED = 0x40,     // the target bytes are of the target's shifted state
  CVO_SHIFT = 0x80,       // the source bytes switch the source's state
};

// Writes the conversion from every character of `source` into `target`
// (characters the target lacks map to no entry: the run fails there).
bool cvo_write(FILE *stream, const Codeset &source, Codeset &target, const std::string &origin,
               std::string &error);

// Writes one mapping value: the entry byte, then its target bytes, each as
// two hexadecimal digits.
int cvo_write_value(FILE *stream, const void *value, uint32_t value_size);

}  // namespace lkq

#endif
