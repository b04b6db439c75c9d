/*
 * Holds a legend's font, entry placement and measured entry grid, and leaves the measuring and
 * drawing of the entries to a painter. Layout has the painter compute the entry sizes when the
 * grid or the layout is invalid, then runs the general section layout. The grid's valid flag ties
 * this together: reading from an archive or changing the font or placement clears it. Without a
 * painter nothing is measured or drawn. The last two methods exchange the legend with the host's
 * record.
 */
#include "vt/chart/chart_legend.h"

#include <cstring>

#include "docfile/chart_legend_record.h"
#include "vt/base/status.h"
#include "vt/chart/position_codes.h"

VT_CONCRETE(VtChartLegend)

VtChartLegend::VtChartLegend() : font(VtFont::DefaultFont) {}

// ReadContents takes the parts in this same order, font, entry placement, section, so a change
// here needs the same change there.
int VtChartLegend::WriteContents(VtArchive &archive) {
  archive.WriteObject(&font);
  if (archive.IsGood()) entryPlacement.Write(archive);
  if (archive.IsGood()) VtChartSection::Write(archive);
  return archive.GetStatus();
}

int VtChartLegend::ReadContents(VtArchive &archive, int) {
  archive.ReadObject(&font, &VtFont::classInfo);
  if (archive.IsGood()) entryPlacement.Read(archive);
  if (archive.IsGood()) VtChartSection::Read(archive);
  // Rows, columns and sizes are not in the archive, so they must be computed again.
  gridValid = 0;
  return archive.GetStatus();
}

// The section part is copied first; a failure there or in the font returns before the grid fields
// are touched.
int VtChartLegend::CopyFrom(const VtObject *source) {
  if (source == nullptr || !source->IsKindOf(&classInfo)) return VT_INCOMPATIBLE;
  int status = VtChartSection::CopyFrom(source);
  const auto *other = static_cast<const VtChartLegend *>(source);
  if (status == VT_OK) status = font.CopyFrom(&other->font);
  if (status != VT_OK) return status;
  // The flag travels with the rows, columns and sizes it vouches for.
  gridValid = other->gridValid;
  entryPlacement = other->entryPlacement;
  rows = other->rows;
  columns = other->columns;
  entryCount = other->entryCount;
  symbolSize = other->symbolSize;
  textSize = other->textSize;
  return VT_OK;
}

// The cast is unchecked, so the other section must be a legend.
int VtChartLegend::CompareSection(const VtChartSection *other) const {
  return CompareLegend(static_cast<const VtChartLegend *>(other));
}

// Any two legends count as equal here.
int VtChartLegend::CompareLegend(const VtChartLegend *) const { return 0; }

void VtChartLegend::DrawContents(VtRenderDriverBase &driver, const VtRect2f &content,
                                 VtChart *chart) {
  if (painter.Get() != nullptr) painter->DrawEntries(driver, content, chart, *this);
}

// Acts only when the grid was invalidated since the layout measured it.
void VtChartLegend::ArrangeContent(VtRenderDriverBase &driver, const VtRect2f &content,
                                   VtChart *chart) {
  // The measured size is thrown away; the call matters for the arrangement it leaves behind.
  if (painter.Get() == nullptr) return;
  VtPoint2f scratch;
  painter->Measure(driver, chart, *this, VtPoint2f(content.Width(), content.Height()), &scratch);
}

int VtChartLegend::MeasureContent(VtRenderDriverBase &driver, VtPoint2f available, VtChart *chart,
                                  VtPoint2f *size) {
  if (painter.Get() == nullptr) return VT_NOTHING_DONE;
  return painter->Measure(driver, chart, *this, available, size) != 0 ? VT_OK : VT_NOTHING_DONE;
}

// The change goes in the second byte and the source number in the low one, which VtChart::Update
// splits into flags and event id.
void VtChartLegend::SectionChanged(int16_t change) {
  Notify((change << 8) + VT_LEGEND_SOURCE, reinterpret_cast<intptr_t>(&change), nullptr);
}

int VtChartLegend::Layout(VtRenderDriverBase &driver, VtRect2f *free, VtChart *chart) {
  if ((gridValid == 0 || IsLayoutValid() == 0) && painter.Get() != nullptr)
    painter->ComputeEntrySizes(driver, chart, *this);
  return VtChartSection::Layout(driver, free, chart);
}

// Moves the legend to the right but keeps its present shown state.
int VtChartLegend::SetDefaults() {
  const int status = VtChartSection::SetDefaults();
  if (status == VT_OK) SetPlacementQuietly(VT_SECTION_RIGHT, IsShown());
  return status;
}

// An equal font returns early, without a notification or a new layout.
void VtChartLegend::SetFont(const VtFont &next) {
  if (!font.Differs(&next)) return;
  font.CopyFrom(&next);
  SectionChanged(VT_SECTION_LAYOUT_CHANGED);
  SetLayoutValid(0);
  gridValid = 0;
}

void VtChartLegend::SetEntryPlacement(const VtTextPlacement &next) {
  if (entryPlacement == next) return;
  entryPlacement = next;
  SectionChanged(VT_SECTION_LAYOUT_CHANGED);
  SetLayoutValid(0);
  gridValid = 0;
}

// Both steps get the one spacing, and any nonzero orientation is stored as compressed 1. A hidden
// legend stores the hidden code in place of its position.
void VtChartLegend::ToHostLegend(LegendRecord *record) const {
  GetBackdropRef().ToHostBackdrop(&record->backdrop);
  record->entries = static_cast<int16_t>(entryCount);
  record->column_step = record->row_step = GetSpacing();
  record->compressed = entryPlacement.orientation != 0 ? 1 : 0;
  record->position =
      IsShown() != 0 ? chart_glue_code_from_position(GetPosition()) : HOST_LEGEND_HIDDEN;
}

// A negative entry count is read as 0, so -3 does not turn into a huge unsigned number. The hidden
// code gives a shown state of 0, every other code -1.
void VtChartLegend::FromHostLegend(const LegendRecord &record) {
  GetBackdropRef().FromHostBackdrop(&record.backdrop);
  entryCount = static_cast<uint32_t>(record.entries < 0 ? 0 : record.entries);
  SetPlacementQuietly(chart_glue_position_from_code(record.position),
                      record.position == HOST_LEGEND_HIDDEN ? 0 : -1);
}
