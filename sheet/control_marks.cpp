/*
 * Rebuilds the marks that tell a cell which controls are linked to it. The old marks are cleared
 * first, then the objects of each sheet are scanned and every matching control ORs its bits into
 * the target cell's slot. Clearing has to come first because the scan only adds bits. Cells are
 * reached through the shared cell_lookup_state, which each cell_lookup overwrites.
 */
#include "sheet/control_marks.h"

#include "sheet/cell_store.h"
#include "sheet/control_record.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/range_walk.h"
#include "sheet/reference.h"
#include "sheet/row_table.h"

namespace {

enum : uint16_t {
  MARK_DRIVEN = 0x8000,
  MARK_OUTPUT = 0x4000,
  MARK_NO_ENTRY = CELL_LINK_CONTROL,  // 0x2000
};

// The cell a control's marks go to.
struct Target {
  int sheet, row, column;
  bool operator==(const Target &other) const = default;
};

// Driven and no-entry exclude each other for one control, while output is added to either. Link
// flags 0x05 give 0x8000 | 0x4000 = 0xC000, and 0x02 gives 0x2000 | 0x4000 = 0x6000.
uint16_t marks_of(int16_t link_flags) {
  uint16_t marks = (link_flags & CONTROL_LINK_DRIVEN) ? MARK_DRIVEN : MARK_NO_ENTRY;
  if (link_flags & CONTROL_LINK_OUTPUT) marks |= MARK_OUTPUT;
  return marks;
}

// The linked control of a live control host, or null.
const ControlRecord *linked_control(const DrawObject *object) {
  if (object->type != OBJECT_CONTROL_HOST || object->data == nullptr) return nullptr;
  const auto *control = static_cast<const ControlRecord *>(object->data);
  // CONTROL_LINK_CELL covers only the bits 0x07, so a control that merely takes its items from a
  // range (0x08) is not linked to a cell.
  if ((control->link_flags & CONTROL_LINK_CELL) == 0 || control->linked_row < 0 ||
      control->linked_column < 0)
    return nullptr;
  return control;
}

// A control without a sheet of its own links into the sheet it is on.
Target target_of(const ControlRecord &control, int host_sheet) {
  return Target{control.linked_sheet >= 0 ? control.linked_sheet : host_sheet, control.linked_row,
                control.linked_column};
}

void clear_document(WorksheetDocument *document) {
  if (document->sheet_count == 0) return;
  RangeRef whole;
  range_whole_document(document, &whole);
  range_walk_saved(whole, WALK_EVERY_SLOT, cell_clear_control_flags_step, nullptr);
}

// The cell's slot, made as an empty cell (a text one for controls that
// write text) when it has none; null when it could not be made.
CellSlot *slot_for(WorksheetDocument *document, const Target &at, int16_t link_flags) {
  cell_lookup(document, at.sheet, at.row, at.column);
  if (cell_lookup_state.slot != nullptr) return cell_lookup_state.slot;
  static const LenString kEmpty[1] = {0};
  const CellImage blank{};
  const int kind = (link_flags & CONTROL_LINK_WRITES_TEXT) ? STORE_TEXT : STORE_NUMBER;
  if (!store_cell(document, at.sheet, at.row, at.column, kEmpty, &blank, kind, 0)) return nullptr;
  // The store leaves no slot pointer here, so the new slot is fetched by a second lookup.
  cell_lookup(document, at.sheet, at.row, at.column);
  return cell_lookup_state.slot;
}

}  // namespace

int16_t sheet_mark_control_cells(WorksheetDocument *document, int sheet, int row, int column) {
  if (document == nullptr) return 0;
  const bool whole = row == CONTROL_MARKS_ALL;
  const Target cell{sheet == SHEET_CURRENT ? document->current_sheet : sheet, row, column};
  if (whole) {
    clear_document(document);
  } else {
    cell_lookup(document, cell.sheet, row, column);
    if (cell_lookup_state.slot != nullptr)
      cell_lookup_state.slot->link_flags &= static_cast<uint16_t>(~CELL_LINK_CONTROL_MASK);
  }
  // All sheets are scanned even for a single cell, since a control may link to a cell on another
  // sheet.
  for (int p = 0; p < document->sheet_count; p++) {
    const SheetRecord &record = document->sheets[p];
    for (const DrawObject *object = record.objects; object != nullptr; object = object->next) {
      const ControlRecord *control = linked_control(object);
      if (control == nullptr) continue;
      const Target at = target_of(*control, record.sheet_id);
      if (!whole && !(at == cell)) continue;
      // A link to a sheet the document does not have is skipped before slot_for could try to store
      // a cell there.
      if (sheet_record_of(document, at.sheet) == nullptr) continue;
      CellSlot *slot = slot_for(document, at, control->link_flags);
      // Marks set before this failure stay in place, so the result may be partial.
      if (slot == nullptr) return 0;
      slot->link_flags |= marks_of(control->link_flags);
      // Bits are only ever added in this loop, so once the mask is full later controls cannot
      // change it.
      if (!whole && (slot->link_flags & CELL_LINK_CONTROL_MASK) == CELL_LINK_CONTROL_MASK) return 1;
    }
  }
  if (whole) return 1;
  // Looked up again because slot_for may have created the slot during the scan.
  cell_lookup(document, cell.sheet, row, column);
  if (cell_lookup_state.slot != nullptr && cell_lookup_state.slot->state == 0) {
    row_trim(document, cell.sheet, row);
    sheet_shrink_row_table(document, cell.sheet);
  }
  return 1;
}
