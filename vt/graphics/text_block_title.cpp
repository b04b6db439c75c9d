// A text block as the host's title record of old chart records.
#include "foundation/memory.h"
#include "vt/graphics/text_block.h"
#include "vt/lib/data_grid.h"
#include "vt/lib/grid_range.h"

void VtTextBlock::ToTitleRecord(TitleRecord *record) const {
  if (backdrop.Get() != nullptr) backdrop->ToHostBackdrop(&record->backdrop);
  record->rotation = placement.orientation == VtTextPlacement::kStacked ? 90 : 0;
  DataRef &ref = record->lines;
  if (IsLinked()) {
    GridRangeRecord bounds{};
    linkedRange->GetBounds(&bounds);
    ref = DataRef{bounds.firstRow, bounds.lastRow, bounds.firstCol,
                  bounds.lastCol,  DATAREF_CELLS,  nullptr};
    return;
  }
  if (text.Get() == nullptr || text->IsEmpty()) return;
  WriteLiteral(&ref);
}

// One literal: the text cut to 254 characters and the block's font. A
// text or font name that cannot be copied leaves kind 0 and nothing
// owned.
void VtTextBlock::WriteLiteral(DataRef *ref) const {
  *ref = DataRef{};
  auto *literal = static_cast<LiteralText *>(mem_alloc_zero(sizeof(LiteralText)));
  if (literal == nullptr) return;
  if (text->ToCountedString(&literal->text) != 0 ||
      const_cast<VtFont &>(font).ToHostFont(&literal->font) != 0) {
    mem_free_and_null(&literal->text);
    mem_free_and_null(&literal->font.name);
    mem_free_and_null(&literal);
    return;
  }
  ref->kind = DATAREF_LITERAL;
  ref->literal = literal;
}
