// A series' legend entry: its key drawn by its method and its name beside
// it, in the legend's font or the font of its label cell.
#include <algorithm>

#include "vt/base/status.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_data_source.h"
#include "vt/chart/item_tag.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/lib/data_grid.h"
#include "vt/plot/series.h"

namespace {

// The legend font when set by hand, else the label cell's font of the
// series' column, made explicit.
VtFont entry_font(const VtFont &legendFont, VtChart *chart, int group) {
  VtFont font(legendFont);
  if (legendFont.IsManual() != 0) return font;
  VtDataGrid *grid = chart != nullptr ? chart->GetDataGrid() : nullptr;
  if (grid != nullptr) grid->GetSeriesLabelFont(group, &font);
  font.SetStyleFlag(1);
  return font;
}

// A legend text: one horizontal line without a block margin, measured as
// the chart measures its labels.
void prepare_entry_text(VtTextBlock &block, VtChart *chart, const VtFont &font) {
  block.SetOrientation(0);
  block.SetMargin(0);
  if (chart != nullptr) block.SetMeasureOption(chart->GetLabelTextOption());
  block.SetFont(font);
}

// The rectangle with its lower left corner first.
VtRect2f normalized(const VtRect2f &r) {
  return VtRect2f(VtPoint2f(std::min(r.min.x, r.max.x), std::min(r.min.y, r.max.y)),
                  VtPoint2f(std::max(r.min.x, r.max.x), std::max(r.min.y, r.max.y)));
}

VtPoint2i truncated(VtPoint2f p) { return VtPoint2i(static_cast<int>(p.x), static_cast<int>(p.y)); }

// Links a legend text of no cell to the first cell of the series' range;
// the range linked, or null.
VtGridRange *link_to_series_range(VtTextBlock &block, VtChart *chart, int group) {
  if (block.GetTextLink() != nullptr) return nullptr;
  VtDataGrid *grid = chart != nullptr ? chart->GetDataGrid() : nullptr;
  VtGridRange *range = grid != nullptr ? grid->GetSeriesRangeAt(group) : nullptr;
  if (range != nullptr) block.SetTextLink(grid, range, 0);
  return range;
}

// Ends a link made for one measuring: the block stops observing the
// range and keeps the font it was measured in.
void unlink_from(VtTextBlock &block, VtGridRange *range) {
  if (range == nullptr) return;
  const VtFont measured(block.GetFont());
  block.SetTextLink(nullptr, nullptr, 0);
  block.Detach(range);
  block.SetFont(measured);
}

}  // namespace

int VtSeries::MeasureLegendEntry(VtRenderDriverBase &driver, VtChart *owner, VtPoint2f *symbol,
                                 VtPoint2f *text, const VtFont &legendFont) {
  if (!method) return VT_MISSING_PART;
  VtGridRange *borrowed = link_to_series_range(legendText, owner, GetValueColumn());
  prepare_entry_text(legendText, owner, entry_font(legendFont, owner, GetValueColumn()));
  float key[2] = {0, 0};
  const int status = method->PlaceLabel(&driver, this, key, text);
  *symbol = VtPoint2f(key[0], key[1]);
  unlink_from(legendText, borrowed);
  return status;
}

void VtSeries::DrawLegendEntry(VtRenderDriverBase &driver, VtChart *owner, const VtRect2f &symbol,
                               const VtRect2f &text, const VtFont &legendFont) {
  if (!method) return;
  // A pick on the key names the series itself.
  VtChPointTag key;
  key.seriesOnly = -1;
  BeginPick(driver, &key);
  method->DrawLegendSymbol(&driver, this, normalized(symbol));
  vt_end_item(driver, &key);
  VtTextBlock block;
  if (block.Assign(legendText) != VT_OK) return;
  block.SetBackdrop(nullptr);
  // The copy lives for this drawing only: its link ends with it.
  link_to_series_range(block, owner, GetValueColumn());
  prepare_entry_text(block, owner, entry_font(legendFont, owner, GetValueColumn()));
  // The block grows up from its position: the rectangle's lower corner.
  const VtRect2f at = normalized(text);
  block.SetPosition(truncated(at.min));
  block.SetOffset(truncated(VtPoint2f(at.Width(), at.Height())));
  block.Draw(driver);
}
