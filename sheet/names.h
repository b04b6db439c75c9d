// Defined names of a document: the name record, the name table operations
// (find, resolve, define, copy, list) and the names command.
//
// The table is the document's array of record pointers (`names`, count
// `name_count`). A name's index is its slot, and formulas refer to a name
// by that index, so a name keeps its slot for life; a deleted name leaves
// a null slot that the next new name takes. Names are compared ignoring
// case.
#ifndef VORLA_SHEET_NAMES_H
#define VORLA_SHEET_NAMES_H

#include <cstdint>

#include "foundation/pstring.h"

struct WorksheetDocument;

// One defined name, one block of 7 + code length + name length bytes: the
// compiled reference (one operand, ending in 255) followed by the name's
// LenString, which starts `name_offset` bytes after the `name_offset`
// field. Stored in documents: do not reorder.
struct NameRecord {
  // While a block copy runs, the counterpart in its destination (-1 none);
  // else 0, as old files store it.
  int16_t translation;
  uint16_t usage;       // non-zero while formulas depend on the name
  uint8_t usage_flags;  // NAME_USAGE_TRACKED
  uint8_t name_offset;  // code length + 1
  uint8_t code[1];      // code length bytes, then the name
};

// Usage flags: the name takes part in dependency tracking.
enum : uint8_t { NAME_USAGE_TRACKED = 0x01 };

// Longest code of a name.
constexpr int NAME_CODE_MAX = 254;

// Error numbers of the names command (core messages).
enum NameError {
  NAME_ERR_IN_USE = 1001,   // a name formulas use, or a name already defined
  NAME_ERR_INVALID = 1349,  // not a valid name
};

// Actions of the names command (its first argument byte).
enum NameAction {
  NAME_ACTION_DEFINE = 0,
  NAME_ACTION_DELETE = 1,
  NAME_ACTION_RENAME = 2,
  NAME_ACTION_FROM_LABELS = 3,
};

// Raised by the formula compiler around its look-ups so that name_find
// only reports the index (the name's reference is not evaluated).
extern int name_index_only;
// The index found by the last name_find, or -1.
extern int name_index;

// Records

// A new record for `name` with a copy of `code_length` bytes of code
// (usage 0); null for a code longer than NAME_CODE_MAX, or with error 21
// posted when memory is short. The caller owns it until it is put into a
// name table.
NameRecord *name_record_new(const LenString *name, const uint8_t *code, int code_length);
// The name's text inside the record.
const LenString *name_record_text(const NameRecord *record);
// Bytes of the record's code, its closing 255 included.
int name_record_code_length(const NameRecord *record);

// Look-up and resolution

// The index of the name in the document's table (searched from the last
// slot down, case ignored), or -1 (also for a null document). Unless
// name_index_only is raised the name is also resolved (name_resolve_range)
// and the result is the resolution's: -1 when its reference is not valid.
// The result is left in name_index; name_range receives the range (zeros
// and the document when only the index was asked for).
int name_find(const LenString *name, WorksheetDocument *document);
// Evaluates the code of name `index` with `document` current and leaves
// its range in name_range (both sheet names set from the sheets, positions
// -1; a missing sheet becomes the document's current sheet). The index,
// or -1 when the slot is empty or the code does not give a reference to
// an open document.
int name_resolve_range(WorksheetDocument *document, int index);

// Definition

// Defines or redefines `name` in the current document as the reference
// text `reference` (both LenStrings). A redefinition keeps the slot, the
// usage word and flags, so formulas that use the name follow it. 0 after
// posting the compile error (11 code too long, 13 not a reference, 64 a
// reference into a document that is not open, or the compiler's), or on
// lack of memory; the old definition then stays unless it was already
// freed. Does not check the name (name_is_valid).
int name_define(const LenString *name, const LenString *reference);
// Adds a copy of `record` (from another document, usage reset) to the
// document unless it has a name of that text. 0 only when memory is short.
int name_add_copy(WorksheetDocument *document, const NameRecord *record);
// Whether `text` is a valid name: a letter, then letters, digits, blanks
// and "_".
bool name_is_valid(const LenString *text);

// Listing

// A new array of new LenStrings: the current document's names, each after
// the document's name and ":" while link_source_window is set, cut at 255
// characters. With `sheet_filter` -1 every name; otherwise the names whose
// reference cannot be scanned as a range or lies in the current document
// with both sheets equal to the filter. Null with *count 0 when there is
// no current document or no name, null with *count -1 when memory is
// short. The caller frees the strings and the array.
LenString **name_list(int sheet_filter, int *count);

// The names command

// The actions on the current document. Define refuses an invalid name
// (error 1349). Delete refuses a name that is used (its usage word or
// tracked flag, or any formula of the document naming it: error 1001);
// a name that does not exist is deleted silently. Rename refuses a new
// name that is not valid (1349) or that another name has (1001), and does
// nothing when the old name does not exist. From labels: see the command.
int names_define_command(const LenString *name, const LenString *reference);
int names_delete_command(const LenString *name);
int names_rename_command(const LenString *old_name, const LenString *new_name);
// For every cell range of the front worksheet window's selection, names
// the cells below each text label of its top row (`top_row` non-zero) or
// to the right of each of its left column, with an absolute range in the
// document's style. A label that is not a valid name or a failed
// definition stops with error 1349; a label cell without text marks the
// command failed (error 1349 at the end) until a later definition
// succeeds.
int names_from_labels_command(int top_row);
// The range walker's per-cell step of the delete check: 0 (stop) when the
// walker's formula cell names the name whose index is in
// name_check_index.
int name_in_formula_check();
// The index name_in_formula_check looks for.
extern int name_check_index;

#endif
