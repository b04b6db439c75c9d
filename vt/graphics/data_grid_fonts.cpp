// The data grid's fonts: a label's or a range's text as the cell shows it,
// taken from the cell's style. Kept with the fonts: the grid's own header
// only names them, so the data below the drawing stays free of it.
#include <cstring>

#include "sheet/cell_store.h"
#include "sheet/color_spec.h"
#include "sheet/document.h"
#include "sheet/format_table.h"
#include "vt/base/vt_memory.h"
#include "vt/graphics/font.h"
#include "vt/lib/data_grid.h"

namespace {

// Whether the font already names the face of a counted text.
bool names_face(VtFont *font, const LenString *face) {
  const VtString *name = font->GetName();
  return name != nullptr && name->EqualsCounted(face) != 0;
}

}  // namespace

void VtDataGrid::GetCellFont(WorksheetDocument *doc, VtFont *font, const GridCellRecord &cell) {
  if (doc == nullptr) return;
  cell_lookup(doc, cell.sheet, cell.row, cell.column);
  const uint16_t style = cell_lookup_state.image.style;
  if (doc->formats == nullptr || style >= doc->format_count) return;
  const FormatEntry &entry = doc->formats[style];
  const ColorSpec ink = color_spec(entry.text_color, 0);
  VtColor colour = font->GetColor();
  colour.SetValues(ink.red, ink.green, ink.blue);
  font->SetColor(colour);
  font->SetSize(static_cast<float>(entry.font_size));
  font->SetStyle(entry.style_bits);
  if (entry.font_name == nullptr || names_face(font, entry.font_name)) return;
  auto *name = vt_new<VtString>();
  if (name == nullptr) return;
  if (name->SetTextN(reinterpret_cast<const char *>(entry.font_name + 1), entry.font_name[0]) ==
      VT_OK) {
    font->SetName(name);
  }
  // The font holds the name now (or, when it could not be set, nobody does).
  name->Release();
}

void VtDataGrid::GetRangeFont(const VtGridRange *range, VtFont *font) {
  GridCellRecord cell{};
  range->GetCellAt(&cell, 0);
  GetCellFont(document, font, cell);
}

void VtDataGrid::GetCategoryLabelFont(int i, VtFont *font) {
  const VtGridRange *range = HasCategoryLabels() ? &Fixed(kCategoryLabels) : GetSeriesRangeAt(0);
  if (range == nullptr) return;
  GridCellRecord cell{};
  range->GetCellAt(&cell, i);
  GetCellFont(document, font, cell);
}

void VtDataGrid::GetSeriesLabelFont(int i, VtFont *font) {
  GridCellRecord cell{};
  if (HasSeriesLabels()) {
    Fixed(kSeriesLabels).GetCellAt(&cell, i);
  } else if (const VtGridRange *range = GetSeriesRangeAt(i)) {
    range->GetCellAt(&cell, 0);
  } else {
    return;
  }
  GetCellFont(document, font, cell);
}
