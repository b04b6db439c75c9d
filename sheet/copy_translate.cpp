// The translation of a source block into the destination document: every
// style and formula record the block's cells use gets its counterpart
// once, however many cells share it.
#include "sheet/copy_translate.h"

#include <cstring>

#include "sheet/cell_copy.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/format_intern.h"
#include "sheet/format_table.h"
#include "sheet/formula_table.h"
#include "sheet/links.h"
#include "sheet/names.h"
#include "sheet/range_walk.h"

// Shared by all the functions below. The source, its sheet, rows and columns, the destination and
// its sheet, and the mode must be set before block_copy_translate_begin, which only reads them.
BlockCopyState block_copy_state = {};

namespace {

constexpr uint16_t kNone = static_cast<uint16_t>(TRANSLATION_NONE);

// Translations are kept in the source's own records, so a value left by an earlier copy would pass
// for an index in the present destination. The formula, link, name and external slots are reset
// only when formulas are translated.
void reset_slots(WorksheetDocument *source, bool formulas) {
  for (int i = 0; i < source->format_count; i++) source->formats[i].translation = kNone;
  if (!formulas) return;
  for (unsigned i = 0; i < source->formula_slot_count; i++) {
    FormulaRecord *record = formula_record(source, i);
    if (record != nullptr) record->translation = TRANSLATION_NONE;
  }
  for (int i = 0; i < source->link_count; i++) source->links[i].translation = TRANSLATION_NONE;
  for (int i = 0; i < source->name_count; i++) {
    if (source->names[i] != nullptr) source->names[i]->translation = TRANSLATION_NONE;
  }
  for (int i = 0; i < source->external_count; i++)
    source->externals[i].translation = TRANSLATION_NONE;
}

// An index outside the format table counts as success and stays untranslated; block_copy_style
// later answers 0 for it. If 500 cells share style 3, the first interns it and the other 499
// return at the first test.
bool translate_style(unsigned style) {
  WorksheetDocument *source = block_copy_state.source;
  if (style >= source->format_count || source->formats[style].translation != kNone) return true;
  uint16_t index = 0;
  if (!doc_format_intern(block_copy_state.dest, &source->formats[style], &index)) return false;
  source->formats[style].translation = index;
  return true;
}

// The formula's code rewritten for the destination and stored there with
// the record's flags; the stored record's index becomes the translation.
bool translate_formula(unsigned formula) {
  FormulaRecord *record = formula_record(block_copy_state.source, formula);
  if (record == nullptr || record->translation != TRANSLATION_NONE) return true;
  // Checked before the copy, which would otherwise overrun the fixed buffer.
  if (record->length > FORMULA_TRANSLATED_MAX) return false;
  uint8_t code[FORMULA_TRANSLATED_MAX];
  size_t length = record->length;
  std::memcpy(code, formula_record_code(record), length);
  // The rewriting works on the local copy, leaving the source's formula as it was, and may change
  // the length.
  if (!formula_translate_to_doc(code, &length)) return false;
  uint16_t index = 0;
  if (!formula_store(block_copy_state.dest, block_copy_state.dest_sheet, code, length, &index,
                     record->flags))
    return false;
  // The slot is signed: index 40000 is kept as -25536, and the cast back to uint16_t in
  // block_copy_formula restores 40000.
  record->translation = static_cast<int16_t>(index);
  return true;
}

}  // namespace

bool copy_mode_translates_styles(int mode) {
  return mode == COPY_WHOLE || mode == COPY_VALUES || mode == COPY_FORMATS ||
         mode == COPY_VALUES_TRANSLATED;
}

bool copy_mode_translates_formulas(int mode) {
  return mode == COPY_WHOLE || mode == COPY_VALUES_TRANSLATED;
}

int block_copy_translate_begin() {
  BlockCopyState &s = block_copy_state;
  s.last_name = -1;
  reset_slots(s.source, copy_mode_translates_formulas(s.mode));
  // Set before the walk, so that after a walk that fails halfway block_copy_translate_end still
  // releases what was translated.
  s.active = true;
  RangeIterState &walk = range_iter;
  walk.range = {s.source_rows[0], s.source_rows[1], s.source_columns[0], s.source_columns[1],
                s.source,         s.source_sheet,   s.source_sheet};
  walk.cell_fn = block_copy_translate_cell;
  // range_iter is shared between walks, so callbacks left by another one must be cleared.
  walk.row_start_fn = walk.row_end_fn = nullptr;
  walk.mode = WALK_NON_EMPTY;
  walk.no_unpack = 0;
  walk.resume = 0;
  return range_walk();
}

// The walk's step for one cell; 0 reports a failed translation. The style goes first, so when the
// formula fails the style's translation is already recorded for the release at the end.
int block_copy_translate_cell() {
  const CellImage &cell = range_iter.cell;
  if (!translate_style(cell.style)) return 0;
  if (copy_mode_translates_formulas(block_copy_state.mode) && cell_is_formula(cell.state))
    return translate_formula(cell.formula);
  return 1;
}

// Gives up the destination's styles and formulas obtained during translation, once per record and
// not per cell. Clearing the active flag makes a second call do nothing, so nothing is released
// twice.
void block_copy_translate_end() {
  BlockCopyState &s = block_copy_state;
  if (!s.active) return;
  s.active = false;
  WorksheetDocument *source = s.source;
  for (int i = 0; i < source->format_count; i++) {
    if (source->formats[i].translation != kNone)
      doc_format_release(s.dest, source->formats[i].translation);
  }
  // In the other modes the formula slots were not reset and may hold indexes from an earlier copy,
  // which must not be released here.
  if (!copy_mode_translates_formulas(s.mode)) return;
  // A name's slot is its record's first word, which reads 0 outside a copy.
  for (int i = 0; i < source->name_count; i++) {
    if (source->names[i] != nullptr) source->names[i]->translation = 0;
  }
  for (unsigned i = 0; i < source->formula_slot_count; i++) {
    FormulaRecord *record = formula_record(source, i);
    if (record != nullptr && record->translation != TRANSLATION_NONE)
      formula_release(s.dest, s.dest_sheet, static_cast<uint16_t>(record->translation));
  }
}

// To be asked between begin and end: the end releases the style but leaves its index in the slot.
uint16_t block_copy_style(unsigned style) {
  const WorksheetDocument *source = block_copy_state.source;
  if (style >= source->format_count || source->formats[style].translation == kNone) return 0;
  return source->formats[style].translation;
}

uint16_t block_copy_formula(unsigned formula) {
  const FormulaRecord *record = formula_record(block_copy_state.source, formula);
  // A missing record and an untranslated one both give CELL_NO_FORMULA, so the caller never
  // receives the marker as an index.
  if (record == nullptr || record->translation == TRANSLATION_NONE) return CELL_NO_FORMULA;
  return static_cast<uint16_t>(record->translation);
}
