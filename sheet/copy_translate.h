// Translating what a copied cell binds to its document (its style, its
// formula record and, inside the formula, defined names, document links and
// external functions) into another document. A block copy between two
// documents translates the whole source block first; every source entry
// then holds its counterpart's index in its translation slot until the
// copy ends.
#ifndef VORLA_SHEET_COPY_TRANSLATE_H
#define VORLA_SHEET_COPY_TRANSLATE_H

#include <cstddef>
#include <cstdint>

struct NameRecord;
struct WorksheetDocument;

// A translation slot without a counterpart (also as 16-bit unsigned).
constexpr int16_t TRANSLATION_NONE = -1;
// Longest formula a translation may produce, and the room the code buffer
// of formula_translate_to_doc must have.
constexpr size_t FORMULA_TRANSLATED_MAX = 1024;

// The copy state: one copy at a time.
struct BlockCopyState {
  int mode;  // the copy mode (cell_copy.h)
  WorksheetDocument *source;
  int16_t source_sheet;  // a sheet id
  int16_t source_rows[2];
  int16_t source_columns[2];
  WorksheetDocument *dest;
  int16_t dest_sheet;
  int last_name;  // the index the last name translation gave
  bool active;    // the slots hold the translations of source into dest
};

extern BlockCopyState block_copy_state;

// Whether a copy in `mode` carries styles, or formulas, between documents.
bool copy_mode_translates_styles(int mode);
bool copy_mode_translates_formulas(int mode);

// The block

// Resets the translation slots of the state's source document and
// translates every cell of its source block (style, and for modes 0 and
// 10 the formula). Uses the range walker: the caller has saved it. 0 at
// the first failure (error 21 or 1099 posted by what ran out; a formula
// too long says nothing); call block_copy_translate_end either way.
int block_copy_translate_begin();
// The walker step of the translation: the walker's cell. 0 stops the walk.
int block_copy_translate_cell();
// Gives back the references the translation took in the destination; the
// state is no longer active.
void block_copy_translate_end();

// Counterparts while the state is active: the destination's style index
// for a source style (0, the default style, when it has none), and its
// formula index for a source formula (CELL_NO_FORMULA when it has none).
uint16_t block_copy_style(unsigned style);
uint16_t block_copy_formula(unsigned formula);

// Formulas and names

// Rewrites the document-bound indexes of `*length` bytes of formula code
// in `code` (a buffer of FORMULA_TRANSLATED_MAX bytes) from the state's
// source into its destination, making missing names, links and external
// functions there. An external call whose index needs the two-byte form
// grows the code by 2 bytes (jumps over it follow); *length is updated. 0
// when the code is damaged, would pass FORMULA_TRANSLATED_MAX bytes, or an
// entry cannot be made.
int formula_translate_to_doc(uint8_t *code, size_t *length);
// The index in `dest` of a defined name of the record's text (case
// ignored), made there with its definition translated when missing; also
// left in the state's last_name. -1 when it cannot be made (a definition
// over 254 bytes after translation, or no memory).
int name_copy_to_doc(WorksheetDocument *dest, const NameRecord *record);

#endif
