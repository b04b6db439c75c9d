// What the script file module shares between its reader, checker and
// writers.
#ifndef VORLA_SCRIPT_SCRIPT_FILE_IMPL_H
#define VORLA_SCRIPT_SCRIPT_FILE_IMPL_H

#include <cstdint>

#include "script/script_file.h"

// One row of the signature table.
struct ScriptSignature {
  char text[SCRIPT_SIGNATURE_BYTES + 1];
  int16_t version;    // the version given to the script
  bool charset_word;  // a 32-bit character-set id follows
  bool runtime;       // the runtime form
};

// The signatures, newest first; null when `bytes` matches none.
const ScriptSignature *script_signature_match(const uint8_t *bytes);
// The signature written for a script of code version `version`.
const char *script_signature_for(int version);

// Fills the header fields of `script` from `header` of `length` bytes
// (168, 76 or 88); fields the form lacks become 0.
void script_header_decode(const uint8_t *header, int length, ScriptObject *script);
// The header length of target version `version`: 168 from 3, else 76.
int script_header_length(int version);

// Whether the header's signed lengths and counts can be used at all: no
// negative length, offset or count. Posts error 1137 naming `name`.
int script_header_sane(const ScriptObject *script, const LenString *name);

// Parses a named-event table of `length` bytes (after its length word):
// the entries must fill it exactly, number `expected`, and each offset be
// a handler entry of the code. With `script` non-null each entry is
// registered with its named event. 1, or 0 with error 1137 (or 21).
int script_named_table_apply(const uint8_t *entries, int length, int expected, ScriptObject *script,
                             const LenString *name, bool register_them);

#endif
