// The formula table of a document: the compiled code of every formula its
// cells (and names, controls, saved undo forms) hold. A formula cell holds
// an index into the table; identical code with identical flags is stored
// once and shared by use count. Records are found by a hash of their code
// and flags, so storing a formula costs the same however many the document
// holds.
#ifndef VORLA_SHEET_FORMULA_TABLE_H
#define VORLA_SHEET_FORMULA_TABLE_H

#include <cstddef>
#include <cstdint>

struct WorksheetDocument;

// One shared formula. A single block: this header, then `length` bytes of
// code (verified formula bytecode ending with the end opcode 255), which a
// reader's formula cursor starts at (formula_record_code).
struct FormulaRecord {
  int32_t use_count;    // cells and other holders using the record
  int16_t translation;  // counterpart in the destination of a block copy; -1 none
  uint16_t length;      // bytes of code
  uint8_t flags;        // formula flags of the compiler (formula/bytecode.h)
  uint32_t hash;        // of the code and flags, for the table's lookup
};

// The document's formula_index, a FormulaIndex private to this module,
// finds records by their code; it is freed with the table.

// The largest number of slots: a formula index is 16-bit and 0xFFFF marks
// no formula (CELL_NO_FORMULA), so indexes run 0..0xFFFE.
constexpr unsigned FORMULA_SLOTS_MAX = 0xFFFF;

// Access

// The code that follows the record's header.
inline const uint8_t *formula_record_code(const FormulaRecord *record) {
  return reinterpret_cast<const uint8_t *>(record + 1);
}
// The record of formula `index`, or null for a free or unknown index or no
// document. Owned by the table.
FormulaRecord *formula_record(const WorksheetDocument *document, unsigned index);
// The code of formula `index` and its length in *length; null (and
// *length 0) for a free or unknown index or no document.
const uint8_t *doc_formula_code(const WorksheetDocument *document, unsigned index, size_t *length);
// The formula flags of formula `index`; 0 when there is none.
uint16_t doc_formula_flags(const WorksheetDocument *document, unsigned index);

// Uses

// Finds a record with the same code and flags or makes a new one, takes one
// use of it, raises the document's and the sheet's formula-cell counts
// (sheet: a sheet id, negative for the current sheet) and writes its index
// to *out_index. New code is verified first, since it may come from a
// file: code the verifier refuses gives 0 with error 1003. A new record's
// references are collected for recalculation (formula_collect_refs); when
// that fails the record is dropped again and the result is 0. 0 with
// error 21 when memory is short or the table already has
// FORMULA_SLOTS_MAX slots. Does not disturb a scan in progress.
int formula_store(WorksheetDocument *document, int sheet, const uint8_t *code, size_t length,
                  uint16_t *out_index, unsigned flags);
// Takes one more use of formula `index`, raises both counts and writes the
// index to *out_index (which may be the cell's own field).
void formula_addref(WorksheetDocument *document, int sheet, unsigned index, uint16_t *out_index);
// Drops one use of formula `index` and lowers both counts; the last use
// frees the record and its dependency block and empties its slot. A free
// or unknown index is ignored.
void formula_release(WorksheetDocument *document, int sheet, unsigned index);

// Repairs (file readers and writers, which rebuild the use counts
// themselves)

// Frees the record of formula `index` whatever its use count, with its
// dependency block, and empties its slot. The counts of cells are not
// touched. A free or unknown index is ignored.
void formula_drop(WorksheetDocument *document, unsigned index);
// Puts a new record of `code` and `flags` with use count 0 into slot
// `index` (below the slot count), in place of the one there. The code is
// not verified: callers store only code they built. 0 (error 21) when
// memory is short; the old record then stays.
int formula_put_record(WorksheetDocument *document, unsigned index, const uint8_t *code,
                       size_t length, unsigned flags);
// Tells the table that the code or flags of formula `index` were changed
// in place (same length): its lookup hash is computed again.
void formula_record_changed(WorksheetDocument *document, unsigned index);

// Freeing

// Frees every record, their dependency blocks, both tables and the lookup
// index, and zeroes the slot and formula-cell counts (not the sheets').
// doc_free calls it; the document record itself stays.
void formula_table_free(WorksheetDocument *document);

#endif
