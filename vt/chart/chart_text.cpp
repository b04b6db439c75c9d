/*
 * Makes a section out of one text block, which measuring and drawing share. MeasureContent lays
 * the block out at its natural size and wraps it when the room offered is too small; DrawContents
 * then gives the same block the position and size of the content rectangle. The text setters
 * change the block first and then derive the shown flag from it.
 */
#include "vt/chart/chart_text.h"

#include "vt/base/status.h"
#include "vt/chart/chart.h"
#include "vt/graphics/render_driver_base.h"

VT_CONCRETE(VtChartText)

namespace {

VtPoint2i truncated(VtPoint2f p) { return VtPoint2i(static_cast<int>(p.x), static_cast<int>(p.y)); }

// Back to a new block's text, font, placement, backdrop and link.
void reset_text_block(VtTextBlock &block) {
  // Detached first, while the block still holds its old link; the explicit nulls after Assign
  // leave no text, backdrop or link behind.
  block.DetachSubjects();
  const VtTextBlock fresh;
  block.Assign(fresh);
  block.SetText(nullptr);
  block.SetBackdrop(nullptr);
  block.SetTextLink(nullptr, nullptr, 0);
  block.SetMeasureOption(fresh.GetMeasureOption());
}

}  // namespace

int VtChartText::WriteContents(VtArchive &archive) {
  archive.WriteObject(&textBlock);
  if (archive.IsGood()) VtChartSection::Write(archive);
  return archive.GetStatus();
}

int VtChartText::ReadContents(VtArchive &archive, int) {
  archive.ReadObject(&textBlock, &VtTextBlock::classInfo);
  if (archive.IsGood()) VtChartSection::Read(archive);
  return archive.GetStatus();
}

// The class asked for is that of this object at run time, so a title refuses a footnote although
// both are VtChartText. When the section part fails, the text block stays untouched.
int VtChartText::CopyFrom(const VtObject *source) {
  if (source == nullptr || !source->IsKindOf(GetClassInfo())) return VT_INCOMPATIBLE;
  const int status = VtChartSection::CopyFrom(source);
  if (status != VT_OK) return status;
  return textBlock.Assign(static_cast<const VtChartText *>(source)->textBlock);
}

// The cast relies on IsEqual and Compare, which call this only for two objects of the same class.
int VtChartText::CompareSection(const VtChartSection *other) const {
  return CompareText(static_cast<const VtChartText *>(other));
}

int VtChartText::CompareText(const VtChartText *) const { return 0; }

int VtChartText::MeasureContent(VtRenderDriverBase &driver, VtPoint2f available, VtChart *chart,
                                VtPoint2f *size) {
  textBlock.SetAutoPlacement(-1);
  if (chart != nullptr) textBlock.SetMeasureOption(chart->GetLabelTextOption());
  textBlock.Layout(driver);
  VtPoint2f extent = VtPoint2fFromInt(textBlock.GetOffset());
  const int orientation = textBlock.GetOrientation();
  // Upright text is limited in width only: a block 500 wide offered 200 is laid out again at 200
  // and takes the height of the wrapped text, even if that exceeds the height offered. Turned text
  // is limited in height in the same way.
  if (available.x <= extent.x && orientation == 0) {
    extent.x = available.x;
    textBlock.SetOffset(truncated(extent));
    textBlock.Layout(driver);
    extent.y = static_cast<float>(textBlock.GetTextSize().y);
  } else if (available.y <= extent.y && orientation != 0) {
    extent.y = available.y;
    textBlock.SetOffset(truncated(extent));
    textBlock.Layout(driver);
    const VtPoint2i text = textBlock.GetTextSize();
    extent.x = static_cast<float>(orientation == 1 ? text.x : text.y);
  }
  *size = extent;
  return VT_OK;
}

void VtChartText::DrawContents(VtRenderDriverBase &driver, const VtRect2f &content, VtChart *) {
  driver.Disable3D(-1);
  textBlock.SetPosition(truncated(content.min));
  // The offset is the content's width and height, not its far corner.
  textBlock.SetOffset(truncated(VtPoint2f(content.Width(), content.Height())));
  textBlock.Draw(driver);
}

int VtChartText::SetDefaults() {
  const int status = VtChartSection::SetDefaults();
  if (status != VT_OK) return status;
  reset_text_block(textBlock);
  // The base has just set 120, so this is a change and notifies a second time, now with the block
  // already reset.
  SetSpacing(100);
  return status;
}

int VtChartText::SetHiddenDefaults(int position) {
  // The qualified call is needed: the title's and footnote's SetDefaults call this method, and a
  // virtual call would recurse without end.
  const int status = VtChartText::SetDefaults();
  if (status == VT_OK) SetPlacementQuietly(position, 0);
  return status;
}

void VtChartText::SetText(VtString *text) {
  textBlock.SetText(text);
  UpdateShownFromText();
}

void VtChartText::SetTextLink(VtDataGrid *grid, VtGridRange *range) {
  textBlock.SetTextLink(grid, range, 0);
  UpdateShownFromText();
}

void VtChartText::SetFont(const VtFont &font) {
  if (!textBlock.GetFont().Differs(&font)) return;
  textBlock.SetFont(font);
  Invalidate();
}

// Reads the block, so the new text must be set before. A new section starts with -1, so its first
// text still counts as a change, to 1.
void VtChartText::UpdateShownFromText() {
  const VtString *text = textBlock.GetText();
  SetShown(text != nullptr && text->GetLength() > 0 ? 1 : 0);
}

void VtChartText::NotifyChart(int16_t change, int source) {
  // Change 32 from the title gives 32 * 256 + 27 = 8219. The data is the address of a parameter,
  // so an observer must read it during the call and not keep it.
  Notify((change << 8) + source, reinterpret_cast<intptr_t>(&change), nullptr);
}
