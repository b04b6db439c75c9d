#include "formula/dependencies.h"

#include "foundation/memory.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"

// Until dependency tracking exists, registering keeps only the cell's
// link flag; a formula is evaluated when it is stored.

namespace {

bool tracking(const WorksheetDocument *document) {
  return document != nullptr && document->recalc_phase != RECALC_CLOSING &&
         document->recalc_phase != RECALC_NO_DEPS;
}

}  // namespace

void deps_register_cell(WorksheetDocument *document, CellSlot *slot, int, int, int) {
  if (tracking(document) && slot != nullptr && cell_is_formula(slot->state)) {
    slot->link_flags |= CELL_LINK_REFS_REGISTERED;
  }
}

void deps_register_cell_at(WorksheetDocument *, const CellImage *, int, int, int) {}

void deps_unregister_cell(WorksheetDocument *document, CellSlot *slot, int, int, int) {
  if (tracking(document) && slot != nullptr) {
    slot->link_flags &= static_cast<uint16_t>(~CELL_LINK_REFS_REGISTERED);
  }
}

void deps_unregister_cell_at(WorksheetDocument *, const CellImage *, int, int, int) {}

void recalc_free_document_state(WorksheetDocument *document, int free_it) {
  if (free_it) {
    mem_free_and_null(&document->recalc_work);
    mem_free_and_null(&document->deps_data);
  }
}
