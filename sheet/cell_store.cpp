// Looking cells up, storing typed values into them, writing computed
// results, and the cell getters of the sheet charts.
#include "sheet/cell_store.h"

#include <cassert>
#include <cstring>

#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/value.h"
#include "sheet/addin_events.h"
#include "sheet/cell_entry.h"
#include "sheet/cell_release.h"
#include "sheet/cell_text.h"
#include "sheet/compile_error_slot.h"
#include "sheet/current_window.h"
#include "sheet/datum.h"
#include "sheet/document.h"
#include "sheet/format_table.h"
#include "sheet/formula_hooks.h"
#include "sheet/formula_table.h"
#include "sheet/listeners.h"
#include "sheet/reference.h"
#include "sheet/row_table.h"
#include "sheet/sheet_view.h"

CellCursor cell_lookup_state = {nullptr, SHEET_LAST_COLUMN, 0, 0, nullptr, {}};
uint16_t cell_default_format = 0;

// Lookup

void cell_lookup(const WorksheetDocument *document, int sheet, int row, int column) {
  if (sheet == SHEET_CURRENT)
    sheet = current_document ? current_document->current_sheet : current_sheet;
  CellCursor &found = cell_lookup_state;
  found.row = nullptr;
  found.first = SHEET_LAST_COLUMN;
  found.last = 0;
  found.column = static_cast<int16_t>(column);
  found.slot = nullptr;
  found.image = CellImage{};
  const SheetRecord *record = sheet_record_of(document, sheet);
  if (!record || row < 0 || column < 0 || row > record->last_row) return;
  RowVector *vector = record->rows[row];
  if (!vector) return;
  found.row = vector;
  found.first = vector->first;
  found.last = vector->last;
  if (column < vector->first || column > vector->last) return;
  found.slot = row_slot(vector, column);
  cell_unpack(found.slot, &found.image);
  if (found.image.state == 0 || (found.image.state & CELL_ERASED)) {
    // An empty or erased cell reads as empty but keeps what lets formulas
    // that refer to it work.
    found.image = CellImage{};
    found.image.link_flags = found.slot->link_flags;
    found.image.dep_link = found.slot->dep_link;
  }
}

void cell_number_value(const WorksheetDocument *document, int sheet, int row, int column,
                       double *out) {
  cell_lookup(document, sheet, row, column);
  const CellImage &cell = cell_lookup_state.image;
  *out = cell_kind(cell.state) == CELL_NUMBER ? cell.value.number : 0;
}

// Storing

// Builds the new kind and value of a store in `cell` (the store image).
// 0 when memory runs out (error 21) or the formula cannot be stored.
static int build_content(WorksheetDocument *document, int sheet, CellImage *cell,
                         const uint8_t *data, const CellImage *tmpl, int value_kind,
                         size_t length) {
  cell->value = CellValue{};
  cell->extra = 0;
  cell->formula = 0;
  switch (value_kind) {
    case STORE_TEXT:
      assert(data);
      if (data[0] <= CELL_SHORT_TEXT_MAX) {
        cell_image_set_short_text(cell, data);
        cell->state = CELL_SHORT_TEXT;
      } else {
        cell->value.long_text = pstr_dup(data);
        if (!cell->value.long_text) return 0;
        cell->state = CELL_LONG_TEXT;
      }
      return 1;
    case STORE_NUMBER:
      cell->value.number = tmpl->value.number;
      cell->state = CELL_NUMBER;
      return 1;
    case STORE_ERROR:
      cell->value.error = tmpl->value.error;
      cell->state = CELL_ERROR;
      return 1;
    case STORE_DATUM: {
      const size_t size = strlen(tmpl->value.datum) + 1;
      char *copy = static_cast<char *>(mem_alloc_raw(size));
      if (!copy) return 0;
      memcpy(copy, tmpl->value.datum, size);
      cell->value.datum = copy;
      cell->extra = tmpl->extra;
      cell->state = CELL_DATUM;
      return 1;
    }
    default:
      if (!formula_store(document, sheet, data, length, &cell->formula, compile_formula_flags)) {
        return 0;
      }
      cell->value.number = 0;
      cell->state = CELL_FORMULA | CELL_NUMBER;
      return 1;
  }
}

static void adjust_cell_counts(WorksheetDocument *document, int sheet, int by) {
  document->cell_count += by;
  document->sheet_index[sheet].cell_count += by;
}

// Points the store state at the cell again after code that may have
// stored, moved or trimmed other cells, keeping `image`.
static void store_state_reload(WorksheetDocument *document, int sheet, int row, int column,
                               const CellImage *image) {
  CellCursor &state = cell_store_state;
  state.slot = cell_slot_find(document, sheet, row, column);
  state.row = state.slot ? sheet_record_of(document, sheet)->rows[row] : nullptr;
  state.first = state.row ? state.row->first : SHEET_LAST_COLUMN;
  state.last = state.row ? state.row->last : 0;
  state.column = static_cast<int16_t>(column);
  state.image = *image;
}

// What store_into did: failed, stored, stored a change that neither
// recalculation nor the formula mark took, which range listeners are told,
// or stored a change whose noting for recalculation it left to the caller.
enum StoreOutcome {
  STORE_FAILED = 0,
  STORE_DONE = 1,
  STORE_TELL_LISTENERS = 2,
  STORE_NOTE_LEFT = 3
};

// How a store notes its change: whether a range of the document's lists
// may hold the cell, and whether the noting is left to the caller.
struct StoreNoting {
  bool covered;
  bool left;
};

// Whether the change of the stored cell must go through recalculation.
static bool needs_recalc(WorksheetDocument *document, const CellImage *cell, int sheet, int row,
                         int column, StoreNoting noting) {
  if (noting.covered)
    return formula_hooks->change_needs_recalc(document, cell->link_flags, cell->dep_link, sheet,
                                              row, column);
  return formula_hooks->links_need_recalc(cell->link_flags, cell->dep_link);
}

// The store proper, into `slot` whose content `cell` holds unpacked: the
// new content replaces the image and goes into the slot.
static StoreOutcome store_into(WorksheetDocument *document, int sheet, int row, int column,
                               CellSlot *slot, CellImage *cell, const uint8_t *data,
                               const CellImage *tmpl, int value_kind, size_t length,
                               StoreNoting noting) {
  const uint8_t old_state = cell->state;
  const uint8_t old_marks = cell->marks;

  // The kind-and-state byte is built from scratch.
  if (!build_content(document, sheet, cell, data, tmpl, value_kind, length)) {
    cell_unpack(slot, cell);
    return STORE_FAILED;
  }
  if (old_state != 0) adjust_cell_counts(document, sheet, -1);
  // Link flags and dependency link stay those of the slot.
  cell->marks =
      static_cast<uint8_t>((tmpl->marks & ~CELL_MARK_RECALC) | (old_marks & CELL_MARK_RECALC));
  cell->format = tmpl->format;
  cell->state |= tmpl->state & CELL_LOCKED;
  cell->style = tmpl->style;
  doc_format_addref(document, cell->style);

  cell_pack(cell, slot);
  adjust_cell_counts(document, sheet, 1);

  if (needs_recalc(document, cell, sheet, row, column, noting)) {
    if (noting.left) {
      slot->marks |= CELL_MARK_RECALC;
      cell->marks = slot->marks;
      return STORE_NOTE_LEFT;
    }
    formula_hooks->mark_dirty(document, slot, sheet, row, column);
    cell->marks = slot->marks;
  } else if (cell_is_formula(cell->state)) {
    slot->marks |= CELL_MARK_RECALC;
    cell->marks = slot->marks;
  } else {
    return STORE_TELL_LISTENERS;
  }
  return STORE_DONE;
}

int store_cell(WorksheetDocument *document, int sheet, int row, int column, const uint8_t *data,
               const CellImage *tmpl, int value_kind, size_t length) {
  if (!document) return 0;
  if (sheet == SHEET_CURRENT) sheet = document->current_sheet;
  if (row < 0 || row > SHEET_LAST_ROW || column < 0 || column > SHEET_LAST_COLUMN) return 0;
  if (!cell_make_room(document, sheet, row, column, column)) return 0;
  CellImage *cell = &cell_store_state.image;
  const StoreOutcome done = store_into(document, sheet, row, column, cell_store_state.slot, cell,
                                       data, tmpl, value_kind, length, StoreNoting{true, false});
  if (done == STORE_TELL_LISTENERS && listener_tables.range_count > 0) {
    // A listener may store other cells: the store state is this cell's
    // again afterwards.
    const CellImage stored = *cell;
    notify_listeners(document, sheet, row, row, column, column, CHANGE_VALUES);
    store_state_reload(document, sheet, row, column, &stored);
  }
  return done != STORE_FAILED;
}

SlotStore store_cell_in_slot(WorksheetDocument *document, int sheet, int row, int column,
                             CellSlot *slot, CellImage *image, const uint8_t *data,
                             const CellImage *tmpl, int value_kind, bool covered) {
  const StoreOutcome done = store_into(document, sheet, row, column, slot, image, data, tmpl,
                                       value_kind, 0, StoreNoting{covered, true});
  if (done == STORE_TELL_LISTENERS && listener_tables.range_count > 0)
    notify_listeners(document, sheet, row, row, column, column, CHANGE_VALUES);
  if (done == STORE_NOTE_LEFT) return SLOT_STORE_TO_NOTE;
  return done != STORE_FAILED ? SLOT_STORED : SLOT_STORE_FAILED;
}

SlotStore store_number_in_empty_slot(WorksheetDocument *document, int sheet, int row, int column,
                                     CellSlot *slot, const CellImage *tmpl, bool covered) {
  assert(slot->state == 0 && slot->marks == 0);
  slot->state = static_cast<uint8_t>(CELL_NUMBER | (tmpl->state & CELL_LOCKED));
  slot->marks = static_cast<uint8_t>(tmpl->marks & ~CELL_MARK_RECALC);
  slot->format = tmpl->format;
  slot->style = tmpl->style;
  slot->value = CellValue{};
  slot->value.number = tmpl->value.number;
  slot->extra = 0;
  slot->formula = 0;
  doc_format_addref(document, slot->style);
  adjust_cell_counts(document, sheet, 1);
  // A slot no formula ever referred to has neither links nor flags.
  const bool linked = slot->link_flags != 0 || slot->dep_link != 0;
  const bool wanted =
      covered ? formula_hooks->change_needs_recalc(document, slot->link_flags, slot->dep_link,
                                                   sheet, row, column)
              : linked && formula_hooks->links_need_recalc(slot->link_flags, slot->dep_link);
  if (wanted) {
    slot->marks |= CELL_MARK_RECALC;
    return SLOT_STORE_TO_NOTE;
  }
  if (listener_tables.range_count > 0)
    notify_listeners(document, sheet, row, row, column, column, CHANGE_VALUES);
  return SLOT_STORED;
}

int store_cell_result(const RangeRef *range, const ValueRecord *value, uint16_t format,
                      uint16_t style) {
  if (value->tag != VAL_NUMBER && value->tag != VAL_ERROR && value->tag != VAL_DATUM &&
      value->tag != VAL_OWNED_TEXT) {
    return 1;
  }
  WorksheetDocument *document = range->document;
  if (!document) return 0;
  int sheet = range->first_sheet;
  if (sheet == SHEET_CURRENT)
    sheet = current_document ? current_document->current_sheet : current_sheet;
  const int row = range->first_row;
  const int column = range->first_column;

  cell_lookup(document, sheet, row, column);
  const CellImage old = cell_lookup_state.image;
  // A computed value lands on values only: a formula keeps its cell.
  if (cell_is_formula(old.state)) return 0;
  if (!cell_accepts_entry(document, &old)) return 0;
  formula_hooks->unregister_cell_at(document, &old, sheet, row, column);

  // The cell's old content, an erased one too, is given back first, so
  // that it holds exactly the new value and one style reference; an empty
  // cell takes the given format and style.
  CellImage tmpl = old;
  if (old.state == 0) {
    tmpl.format = format;
    tmpl.style = style;
  }
  CellSlot *slot = cell_slot_find(document, sheet, row, column);
  if (slot) cell_remove_content(document, slot, 0, sheet, row, column);

  int value_kind = STORE_NUMBER;
  const LenString *text = nullptr;
  switch (value->tag) {
    case VAL_NUMBER:
      tmpl.value.number = value->number;
      break;
    case VAL_ERROR:
      tmpl.value.error = static_cast<uint16_t>(value->error);
      value_kind = STORE_ERROR;
      break;
    case VAL_DATUM: {
      // Only byte strings become datum cells; store_cell copies the bytes.
      Datum datum;
      datum_from_value(value, &datum);
      char *bytes = datum.type == DATUM_BYTES ? static_cast<char *>(datum_data(&datum)) : nullptr;
      if (bytes) {
        tmpl.value.datum = bytes;
        tmpl.extra = datum.type;
        value_kind = STORE_DATUM;
      } else {
        tmpl.value.error = ERR_OUT_OF_MEMORY;
        value_kind = STORE_ERROR;
      }
      break;
    }
    default:
      text = val_owned_text(value);
      if (!text) text = reinterpret_cast<const LenString *>("");
      value_kind = STORE_TEXT;
      break;
  }

  if (!store_cell(document, sheet, row, column, text, &tmpl, value_kind, 0)) return 0;
  const CellImage stored = cell_store_state.image;
  formula_hooks->register_cell_at(document, &stored, sheet, row, column);
  addin_events.cell_changed(document, sheet, row, column, 1);
  return 1;
}

// Chart getters

// The number format the charts read for a cell whose format has no family.
constexpr uint16_t CHART_GENERAL_DIGITS = 0x0a;

// The document the sheet charts read: that of the current view.
static WorksheetDocument *chart_document() { return sheet_current_view_document(); }

// Looks up the cell the origin and offsets name; 0 for no origin or a
// negative origin row.
static int chart_lookup(const int16_t *origin, int sheet, int row_offset, int column_offset) {
  if (!origin || origin[0] < 0) return 0;
  cell_lookup(chart_document(), sheet, origin[0] + row_offset, origin[2] + column_offset);
  return 1;
}

int chart_cell_number(const int16_t *origin, int sheet, int row_offset, int column_offset,
                      double *out) {
  if (!chart_lookup(origin, sheet, row_offset, column_offset)) return 0;
  const CellImage &cell = cell_lookup_state.image;
  if ((cell.state & (CELL_KIND_MASK | CELL_ERASED)) == CELL_NUMBER) {
    *out = cell.value.number;
    return 1;
  }
  *out = 0;
  return 0;
}

// Fills `out` for the cell of the last lookup.
static int chart_fill_attributes(ChartCellAttributes *out) {
  const CellImage &cell = cell_lookup_state.image;
  const bool has_value = cell_has_value(cell.state);
  const bool empty = cell.state == 0 || (cell.state & CELL_ERASED);
  const uint16_t style = empty ? 0 : cell.style;
  uint16_t format = empty ? cell_default_format : cell.format;
  if ((format & CELL_FORMAT_FAMILY) == 0) {
    format = static_cast<uint16_t>((format & 0x7f00) | CHART_GENERAL_DIGITS);
  }
  *out = ChartCellAttributes{};
  out->format = format;
  const WorksheetDocument *document = chart_document();
  if (document && document->formats && style < document->format_count) {
    const FormatEntry &entry = document->formats[style];
    out->color = entry.text_color;
    out->font_size = entry.font_size;
    out->style = static_cast<uint8_t>(entry.style_bits);
    out->font_name = entry.font_name;
    out->picture = entry.picture;
  }
  return has_value ? 1 : 0;
}

int chart_cell_attributes(const int16_t *origin, int sheet, int row_offset, int column_offset,
                          ChartCellAttributes *out) {
  if (origin && !chart_lookup(origin, sheet, row_offset, column_offset)) return 0;
  return chart_fill_attributes(out);
}

int chart_cell_text(const int16_t *origin, int sheet, int row_offset, int column_offset,
                    LenString *text, ChartCellAttributes *out) {
  if (!chart_lookup(origin, sheet, row_offset, column_offset)) return 0;
  WorksheetDocument *document = chart_document();
  const CellImage cell = cell_lookup_state.image;
  if (document) {
    cell_to_text(document, DOC_OPTION_SHOW_VALUES, text, sheet, origin[0] + row_offset,
                 origin[2] + column_offset, CHART_GENERAL_DIGITS);
  } else {
    text[0] = 0;
  }
  // The text formatting may look other cells up.
  cell_lookup_state.image = cell;
  return chart_fill_attributes(out);
}

void cell_store_note_cell(SheetBounds *block, int row, int column) {
  const auto at = static_cast<int16_t>(column);
  if (block->first_row < 0) {
    *block = SheetBounds{static_cast<int16_t>(row), static_cast<int16_t>(row), at, at};
    return;
  }
  if (at < block->first_column) block->first_column = at;
  if (at > block->last_column) block->last_column = at;
}
