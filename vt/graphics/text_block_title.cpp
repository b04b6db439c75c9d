// A text block as the host's title record of old chart records.
#include "vt/graphics/text_block.h"
#include "vt/lib/data_grid.h"
#include "vt/lib/grid_range.h"

void VtTextBlock::ToTitleRecord(TitleRecord *record) const {
  if (backdrop.Get() != nullptr) backdrop->ToHostBackdrop(&record->backdrop);
  record->rotation = placement.orientation == VtTextPlacement::kStacked ? 90 : 0;
  ChartDataRef &ref = record->ref;
  if (IsLinked()) {
    GridRangeRecord bounds{};
    linkedRange->GetBounds(&bounds);
    ref.kind = DATAREF_CELLS;
    ref.has_range = 1;
    ref.range = SheetBounds{bounds.firstRow, bounds.lastRow, bounds.firstCol, bounds.lastCol};
    return;
  }
  if (text.Get() == nullptr || text->IsEmpty()) return;
  WriteLiteral(&ref);
}

// One literal: the text cut to 254 characters and the block's font. A
// text or font name that cannot be copied leaves kind 0 and nothing
// owned.
void VtTextBlock::WriteLiteral(ChartDataRef *ref) const {
  ref->kind = DATAREF_NONE;
  ref->range = SheetBounds{};
  LenString *counted = nullptr;
  if (text->ToCountedString(&counted) != 0) return;
  HostFont host{};
  if (const_cast<VtFont &>(font).ToHostFont(&host) != 0) {
    mem_free_and_null(&counted);
    mem_free_and_null(&host.name);
    return;
  }
  ref->kind = DATAREF_LITERAL;
  ref->has_range = 0;
  ref->text = counted;
  ref->literal_font.color =
      ColorSpec{host.colour[0], host.colour[1], host.colour[2], host.colour_kind};
  ref->literal_font.size = host.size;
  ref->literal_font.style = host.style;
  ref->literal_font.name = host.name;
}
