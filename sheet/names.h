// Defined names of a document: the name record and the look-up by name
// that reference text goes through.
#ifndef VORLA_SHEET_NAMES_H
#define VORLA_SHEET_NAMES_H

#include <cstdint>

#include "foundation/pstring.h"

struct WorksheetDocument;

// One defined name, one block: the compiled reference (ending in 255)
// followed by the name's LenString, which starts `name_offset` bytes after
// the `name_offset` field.
struct NameRecord {
  uint16_t reserved;    // 0 when the name is defined
  uint16_t usage;       // non-zero while formulas depend on the name
  uint8_t usage_flags;  // bit 0: takes part in dependency tracking
  uint8_t name_offset;  // code length + 1
  uint8_t code[1];      // code length bytes, then the name
};

constexpr int NAME_CODE_MAX = 254;

// Raised by the formula compiler around its look-ups so that name_find
// only reports the index (the name's reference is not evaluated).
extern int name_index_only;
// The index found by the last name_find, or -1.
extern int name_index;

// Records

// A new record for `name` with a copy of `code_length` bytes of code;
// null (error 21 posted) when memory is short, null for a code longer than
// NAME_CODE_MAX. The caller owns it until it is put into a name table.
NameRecord *name_record_new(const LenString *name, const uint8_t *code, int code_length);
// The name's text inside the record.
const LenString *name_record_text(const NameRecord *record);

// Look-up

// The index of the defined name `name` in the document's table (the last
// definition first, case ignored), or -1 when absent or `document` is
// null; also left in name_index.
int name_find(const LenString *name, const WorksheetDocument *document);

#endif
