// One cell copied into the store state's slot. The destination keeps its
// link flags, dependency link and recalculation mark; it is counted when
// it gains content, and its dependents are scheduled as for any change.
#include "sheet/cell_copy.h"

#include <cstring>

#include "formula/bytecode.h"
#include "foundation/memory.h"
#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"
#include "sheet/copy_translate.h"
#include "sheet/document.h"
#include "sheet/format_table.h"
#include "sheet/formula_hooks.h"
#include "sheet/formula_table.h"
#include "sheet/range_walk.h"

namespace {

// A sheet id of -1 or -2 has this bit set too, so negative ids also mean the current sheet.
constexpr uint16_t kCurrentSheetBit = 0x8000;
constexpr uint16_t kDivideByZero = 9;

// Where the copy goes.
struct Dest {
  WorksheetDocument *document;
  int sheet, row, column;
  CellSlot *slot;
  CellImage old;  // the slot's content before the copy
};

// A sheet outside the document's sheet index raises the document's total alone.
void count_cell(const Dest &d) {
  d.document->cell_count++;
  if (d.sheet >= 0 && d.sheet < d.document->sheet_index_count)
    d.document->sheet_index[d.sheet].cell_count++;
}

// The link fields are parameters, not read from the slot, because copy_whole asks before its image
// is packed. A nonzero dep_link counts as a reference only while CELL_LINK_REFS_REGISTERED is
// clear or the dependency class is 2.
bool has_dependents(const Dest &d, uint16_t link_flags, int32_t dep_link) {
  const bool referred =
      ((link_flags & CELL_LINK_REFS_REGISTERED) == 0 || (link_flags & CELL_LINK_DEP_CLASS) == 2) &&
      dep_link != 0;
  return referred || formula_hooks->range_list_contains(d.document, d.sheet, d.row, d.column) ||
         formula_hooks->counted_by_range(d.document, d.sheet, d.row, d.column) ||
         (link_flags & CELL_LINK_RECALC) != 0;
}

// After a number or a format was stored: the dependents are scheduled,
// a formula only gets its mark.
void update_dependents(const Dest &d) {
  CellSlot *slot = d.slot;
  if (has_dependents(d, slot->link_flags, slot->dep_link)) {
    formula_hooks->mark_dirty(d.document, slot, d.sheet, d.row, d.column);
  } else if (cell_is_formula(slot->state)) {
    slot->marks |= CELL_MARK_RECALC;
  }
}

// Erased cells and formulas fail the test even when they hold a number. A formula source still
// passes in the arithmetic modes, because cell_copy has cleared its CELL_FORMULA bit by then.
bool plain_number(const CellImage &image) {
  return (image.state & (CELL_KIND_MASK | CELL_FORMULA | CELL_ERASED)) == CELL_NUMBER;
}

// The image starts from the old content, so the destination's value, formula and links survive.
// Marks come from the source except the recalculation mark, which belongs to the destination's own
// content.
int copy_formats(const Dest &d, const CellImage &source) {
  CellImage image = d.old;
  image.format = source.format;
  image.style = source.style;
  image.state = static_cast<uint8_t>((image.state & ~CELL_LOCKED) | (source.state & CELL_LOCKED));
  image.marks =
      static_cast<uint8_t>((source.marks & ~CELL_MARK_RECALC) | (d.old.marks & CELL_MARK_RECALC));
  const bool was_empty = d.old.state == 0;
  // A cell with state 0 has to become a blank one to carry a format, and from then on it counts as
  // a cell.
  if (was_empty) image.state = static_cast<uint8_t>(CELL_BLANK | (source.state & CELL_LOCKED));
  cell_pack(&image, d.slot);
  if (was_empty) count_cell(d);
  // The new style is referenced before the old one is released: when both are the same entry, the
  // other order could drop its last reference. A cell that was empty held no reference to give
  // back.
  doc_format_addref(d.document, image.style);
  if (!was_empty) doc_format_release(d.document, d.old.style);
  update_dependents(d);
  return 1;
}

// The text or datum of the copy, owned by the new cell.
bool duplicate_content(CellImage *image) {
  // Until here the image still points at the source's text or datum; a shared pointer would leave
  // two cells owning one block.
  switch (cell_kind(image->state)) {
    case CELL_LONG_TEXT:
      image->value.long_text = pstr_dup(image->value.long_text);
      return image->value.long_text != nullptr;
    case CELL_DATUM: {
      const size_t n = std::strlen(image->value.datum) + 1;
      char *copy = static_cast<char *>(mem_alloc_raw(n));
      if (copy == nullptr) return false;
      std::memcpy(copy, image->value.datum, n);
      image->value.datum = copy;
      return true;
    }
    default:
      return true;
  }
}

// The old content's text, style reference and count are not given back here, so the slot must have
// been emptied beforehand, as a block copy does for its whole-cell modes.
int copy_whole(const Dest &d, CellImage image) {
  const bool formula = cell_is_formula(image.state);
  image.marks =
      static_cast<uint8_t>((image.marks & ~CELL_MARK_RECALC) | (d.old.marks & CELL_MARK_RECALC));
  image.link_flags = d.old.link_flags;
  image.dep_link = d.old.dep_link;
  // The old image is what identifies the registrations to remove, so this uses d.old rather than
  // the new content.
  formula_hooks->unregister_cell_at(d.document, &d.old, d.sheet, d.row, d.column);
  if (has_dependents(d, image.link_flags, image.dep_link) ||
      (formula && (doc_formula_flags(d.document, image.formula) & FORMULA_FLAG_SCRIPT) != 0)) {
    // The slot is not written yet, so the marking works on the image, and cell_pack then stores
    // the result. Script formulas take this path even without dependents.
    formula_hooks->mark_dirty_image(d.document, &image, d.sheet, d.row, d.column);
  } else if (formula) {
    image.marks |= CELL_MARK_RECALC;
  }
  // Done before cell_pack, so that running out of memory leaves the slot's content unwritten.
  if (!duplicate_content(&image)) return 0;
  cell_pack(&image, d.slot);
  doc_format_addref(d.document, image.style);
  if (formula) {
    // Both calls work on the slot itself and therefore have to follow cell_pack, which would
    // overwrite the formula field.
    formula_addref(d.document, d.sheet, image.formula, &d.slot->formula);
    formula_hooks->register_cell(d.document, d.slot, d.sheet, d.row, d.column);
  }
  count_cell(d);
  return 1;
}

double combined(int mode, double into, double by, bool *by_zero) {
  *by_zero = false;
  switch (mode) {
    case COPY_ADD:
      return into + by;
    case COPY_SUBTRACT:
      return into - by;
    case COPY_MULTIPLY:
      return into * by;
    default:
      *by_zero = by == 0;
      return *by_zero ? 0 : into / by;
  }
}

// Pairs that cannot be combined, such as a text source or a text destination, are skipped and
// still return 1, so a block copy goes on past them.
int copy_arithmetic(const Dest &d, const CellImage &source, int mode) {
  const bool empty = cell_kind(d.old.state) <= CELL_BLANK || (d.old.state & CELL_ERASED) != 0;
  CellImage image = d.old;
  if (empty) {
    if (!plain_number(source)) return 1;
    image.state = CELL_NUMBER;
    // An empty destination does not act as zero: a source of 5 gives -5 when subtracting, but 5
    // when multiplying or dividing.
    image.value.number = mode == COPY_SUBTRACT ? -source.value.number : source.value.number;
    image.format = source.format;
    image.marks =
        static_cast<uint8_t>((d.old.marks & ~CELL_MARK_RECALC) | (source.marks & CELL_MARK_RECALC));
    image.style = 0;
    cell_pack(&image, d.slot);
    count_cell(d);
  } else {
    if (!plain_number(source) || !plain_number(d.old)) return 1;
    // Modes 7 to 9 stop here, since they fill empty cells and leave existing numbers alone.
    if (mode > COPY_DIVIDE) return 1;
    bool by_zero = false;
    image.value.number = combined(mode, d.old.value.number, source.value.number, &by_zero);
    // 12 divided by 4 stores 3; 12 divided by 0 turns the cell into an error cell holding 9.
    if (by_zero) {
      image.state = CELL_ERROR;
      image.value.number = 0;
      image.value.error = kDivideByZero;
    }
    cell_pack(&image, d.slot);
  }
  update_dependents(d);
  return 1;
}

// Between documents outside a block copy: the one cell is translated as
// a block of its own.
int copy_translated(WorksheetDocument *source, int source_sheet, int source_row, int source_column,
                    WorksheetDocument *dest, int dest_sheet, int dest_row, int dest_column,
                    int mode) {
  // A block copy between another pair of documents may be under way, so its state and the range
  // walker's are put back at the end.
  const BlockCopyState outer = block_copy_state;
  RangeIterState walk;
  range_iter_save(&walk);
  const auto row = static_cast<int16_t>(source_row);
  const auto column = static_cast<int16_t>(source_column);
  block_copy_state = {mode,
                      source,
                      static_cast<int16_t>(source_sheet < 0 ? source->current_sheet : source_sheet),
                      {row, row},
                      {column, column},
                      dest,
                      static_cast<int16_t>(dest_sheet),
                      -1,
                      false};
  // The translation touches no cell of the destination: its slot stays
  // the store state's.
  int ok = block_copy_translate_begin();
  // With the translation running, translating() holds for this pair, which keeps the inner call
  // from coming back here.
  if (ok)
    ok = cell_copy(source, source_sheet, source_row, source_column, dest, dest_sheet, dest_row,
                   dest_column, mode);
  // Runs even when the begin step failed.
  block_copy_translate_end();
  range_iter_restore(&walk);
  block_copy_state = outer;
  return ok;
}

bool translating(const WorksheetDocument *source, const WorksheetDocument *dest) {
  const BlockCopyState &s = block_copy_state;
  return s.active && s.source == source && s.dest == dest;
}

}  // namespace

int cell_copy(WorksheetDocument *source, int source_sheet, int source_row, int source_column,
              WorksheetDocument *dest, int dest_sheet, int dest_row, int dest_column, int mode) {
  if (dest == nullptr || cell_store_state.slot == nullptr) return 0;
  const int sheet = (dest_sheet & kCurrentSheetBit) != 0 ? dest->current_sheet : dest_sheet;
  const bool other = source != nullptr && source != dest;
  if (other && copy_mode_translates_styles(mode) && !translating(source, dest))
    return copy_translated(source, source_sheet, source_row, source_column, dest, sheet, dest_row,
                           dest_column, mode);
  // With a null source, the image left by the caller's last lookup is used.
  if (source != nullptr) cell_lookup(source, source_sheet, source_row, source_column);
  CellImage image = cell_lookup_state.image;
  // Without the formula bit the cell is taken as the kind and value it currently shows.
  if (mode != COPY_WHOLE) image.state &= static_cast<uint8_t>(~CELL_FORMULA);
  // An empty source cell changes nothing and counts as success.
  if (image.state == 0) return 1;
  const Dest d{dest, sheet, dest_row, dest_column, cell_store_state.slot, cell_store_state.image};
  const bool styled = copy_mode_translates_styles(mode);
  if (other && styled) {
    // Style and formula numbers index the source document's tables and mean nothing in the
    // destination until translated.
    image.style = block_copy_style(image.style);
    if (cell_is_formula(image.state)) {
      image.formula = block_copy_formula(image.formula);
      if (image.formula == CELL_NO_FORMULA) return 0;
    }
  }
  if (mode == COPY_FORMATS) return copy_formats(d, image);
  if (styled) return copy_whole(d, image);
  return copy_arithmetic(d, image, mode);
}
