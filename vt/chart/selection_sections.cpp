// The whole chart, its title, footnote, legend and plot.
#include "vt/base/host_hooks.h"
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/chart.h"
#include "vt/chart/item_tag.h"
#include "vt/chart/selection_classes.h"
#include "vt/graphics/font.h"
#include "vt/graphics/render_driver.h"
#include "vt/plot/plot.h"

// Selections that stand for the whole chart or for its title, footnote, legend or plot. The
// constructors that take a chart bind the selection to it with SetWindow, and the section ones
// also keep the part they stand for in `section`, which the font and handle methods cast back to
// its real class. A font setter packs its argument into a VtFontCommand; ApplyFont then runs that
// command on a copy of the section's font and hands the copy back. Select reports the current
// state through SelectWithEvent, with an event that depends on the kind of item.
VT_CONCRETE(VtChartSelection)
VT_ABSTRACT(VtChTextSectionSelection)
VT_CONCRETE(VtChTitleSelection)
VT_CONCRETE(VtChFootnoteSelection)
VT_CONCRETE(VtChLegendSelection)
VT_CONCRETE(VtChPlotSelection)

namespace {

// The whole chart's rectangle stays this far inside its bounds.
constexpr int kChartInset = 3;

// The id is cleared before the kind is set, so index values left in a reused `out` do not survive.
void fill_kind_only(ChartItemId *out, int kind) {
  *out = ChartItemId{};
  out->kind = kind;
}

}  // namespace

// Changes the one attribute the command names. A colour command must carry a valid pointer,
// because it is dereferenced here without a test.
void vt_apply_font_command(const VtFontCommand &command, VtFont *font) {
  switch (command.kind) {
    case VtFontCommand::kColor:
      font->SetColor(*command.color);
      break;
    case VtFontCommand::kName: {
      VtRef<VtString> name;
      name.Adopt(vt_new<VtString>());
      // When the string cannot be made or filled, the font keeps the name it had.
      if (name.Get() != nullptr && name->AssignString(command.name) == VT_OK)
        font->SetName(name.Get());
      break;
    }
    case VtFontCommand::kSize:
      font->SetSize(static_cast<float>(command.size));
      break;
    case VtFontCommand::kStyle:
      // `mask` holds the style bits to keep and `bits` those to switch on. Style 5 with a mask
      // that drops bit 1, and bits 2, gives 4 | 2 = 6.
      font->SetStyle((font->GetStyle() & command.mask) | command.bits);
      break;
  }
  font->SetStyleFlag(-1);
}

// The command holds the address of the caller's colour, so it must be used while that colour
// lives. The kind is not set here: the function relies on a fresh VtFontCommand being a colour
// command.
VtFontCommand vt_font_color_command(const VtColor &color) {
  VtFontCommand command;
  command.color = &color;
  return command;
}

VtFontCommand vt_font_name_command(const VtString &name) {
  VtFontCommand command;
  command.kind = VtFontCommand::kName;
  command.name = &name;
  return command;
}

VtFontCommand vt_font_size_command(int size) {
  VtFontCommand command;
  command.kind = VtFontCommand::kSize;
  command.size = size;
  return command;
}

VtFontCommand vt_font_style_command(int mask, int bits) {
  VtFontCommand command;
  command.kind = VtFontCommand::kStyle;
  command.mask = mask;
  command.bits = bits;
  return command;
}

// These selections are made without a chart to take a window or section from, so the caller has to
// supply both. The result can be null when memory runs out.
VtSelection *VtChartTitle::CreateSelection() { return vt_new<VtChTitleSelection>(); }
VtSelection *VtChartFootnote::CreateSelection() { return vt_new<VtChFootnoteSelection>(); }
VtSelection *VtChartLegend::CreateSelection() { return vt_new<VtChLegendSelection>(); }
VtSelection *VtChartPlot::CreateSelection() { return vt_new<VtChPlotSelection>(); }

VtChartSelection::VtChartSelection(VtChart *chart) { SetWindow(chart); }

int VtChartSelection::CopyFrom(const VtObject *source) {
  // The class is tested first because the static_cast below checks nothing.
  if (source == nullptr || !source->IsKindOf(GetClassInfo())) return VT_INCOMPATIBLE;
  SetWindow(static_cast<const VtChartSelection *>(source)->GetWindow());
  return VT_OK;
}

int VtChartSelection::Select(bool extend) {
  int16_t record[2] = {static_cast<int16_t>(state), 0};
  return SelectWithEvent(VT_EVENT_CHART_SELECTED, record, 1, extend);
}

// The sheet object's handles stand for the whole chart.
void VtChartSelection::DrawHandles(VtRenderDriverBase *driver) {
  VtChartItemSelection::DrawHandles(driver);
  VtChart *chart = GetChart();
  if (chart != nullptr) vt_host_hooks.chart_glue_show_handles(chart, -1);
}

VtRect2i VtChartSelection::GetItemRect(VtRenderDriverBase *driver) {
  const VtChart *chart = GetChart();
  if (chart == nullptr || driver == nullptr) return VtRect2i();
  const VtRect2f &model = chart->GetBounds();
  // The two corners may come out of the transform swapped, so they are put in order before the
  // inset is applied. Pixels 0 to 200 across become 3 to 197.
  VtRect2f pixels(driver->TransformPoint2(model.min), driver->TransformPoint2(model.max));
  pixels.Normalize();
  VtRect2i r = VtRect2iFromFloat(pixels);
  const VtPoint2i inset(kChartInset, kChartInset);
  return VtRect2i(r.min + inset, r.max - inset);
}

void VtChartSelection::SetupHighlightDriver(VtRenderDriverBase *driver) {
  VtChart *chart = GetChart();
  if (chart != nullptr && driver != nullptr) chart->ResetRenderState(*driver);
}

int VtChartSelection::GetItemBackdrop(VtBackdrop *out) {
  VtChart *chart = GetChart();
  // Without a chart `out` is left untouched, so the caller must look at the status first.
  if (chart == nullptr) return VT_MISSING_PART;
  out->Assign(chart->GetBackdrop());
  return VT_OK;
}

void VtChartSelection::SetItemBackdrop(const VtBackdrop &backdrop) {
  VtChart *chart = GetChart();
  if (chart != nullptr) chart->SetBackdrop(backdrop);
}

int VtChartSelection::GetItemId(ChartItemId *out) const {
  fill_kind_only(out, VT_ITEM_CHART);
  return VT_OK;
}

int VtChTextSectionSelection::Select(bool extend) {
  int16_t record[2] = {static_cast<int16_t>(state), 0};
  // The event, like the item kind in GetItemId, comes from the concrete class, which lets the text
  // sections share this code.
  return SelectWithEvent(GetEvent(), record, 1, extend);
}

int VtChTextSectionSelection::GetItemId(ChartItemId *out) const {
  fill_kind_only(out, GetItemKind());
  return VT_OK;
}

VtFont *VtChTextSectionSelection::GetSectionFont() const {
  auto *text = static_cast<VtChartText *>(vt_cast_check(section, &VtChartText::classInfo));
  return text != nullptr ? &text->GetFont() : nullptr;
}

void VtChTextSectionSelection::SetSectionFont(const VtFont &font) {
  auto *text = static_cast<VtChartText *>(vt_cast_check(section, &VtChartText::classInfo));
  if (text != nullptr) text->SetFont(font);
}

// The change is made on a copy and goes back through SetSectionFont, so the section receives the
// complete new font in one call. A section without a font is left alone.
void VtChTextSectionSelection::ApplyFont(const VtFontCommand &command) {
  const VtFont *current = GetSectionFont();
  if (current == nullptr) return;
  VtFont copy(*current);
  vt_apply_font_command(command, &copy);
  SetSectionFont(copy);
}

void VtChTextSectionSelection::SetFontColor(const VtColor &color) {
  ApplyFont(vt_font_color_command(color));
}
void VtChTextSectionSelection::SetFontName(const VtString &name) {
  ApplyFont(vt_font_name_command(name));
}
void VtChTextSectionSelection::SetFontSize(int *size) { ApplyFont(vt_font_size_command(*size)); }
void VtChTextSectionSelection::SetFontStyle(int *mask, int *bits) {
  ApplyFont(vt_font_style_command(*mask, *bits));
}

// The chart is read at once and must not be null. The same holds for the footnote, legend and plot
// constructors.
VtChTitleSelection::VtChTitleSelection(VtChart *chart) {
  SetWindow(chart);
  section = chart->GetTitle();
}

VtChFootnoteSelection::VtChFootnoteSelection(VtChart *chart) {
  SetWindow(chart);
  section = chart->GetFootnote();
}

VtChLegendSelection::VtChLegendSelection(VtChart *chart) {
  SetWindow(chart);
  section = chart->GetLegend();
}

// The legend keeps its font in its own class and not in a VtChartText, so it needs its own pair of
// accessors for ApplyFont to work on.
VtFont *VtChLegendSelection::GetSectionFont() const {
  auto *legend = static_cast<VtChartLegend *>(vt_cast_check(section, &VtChartLegend::classInfo));
  return legend != nullptr ? &legend->GetFont() : nullptr;
}

void VtChLegendSelection::SetSectionFont(const VtFont &font) {
  auto *legend = static_cast<VtChartLegend *>(vt_cast_check(section, &VtChartLegend::classInfo));
  if (legend != nullptr) legend->SetFont(font);
}

VtChPlotSelection::VtChPlotSelection(VtChart *chart) {
  SetWindow(chart);
  section = chart->GetPlot();
}

int VtChPlotSelection::Select(bool extend) {
  int16_t record[2] = {static_cast<int16_t>(state), 0};
  return SelectWithEvent(VT_EVENT_PLOT_SELECTED, record, 1, extend);
}

void VtChPlotSelection::ComputeHandlePoints(VtRenderDriverBase *driver, VtPath2i *path) {
  auto *plot = static_cast<VtChartPlot *>(vt_cast_check(section, &VtChartPlot::classInfo));
  // The inner plot area has handles that the plot itself works out. Other tags, or a section that
  // is not a plot, get the ordinary item handles.
  if (tagCode == VT_TAG_PLOT_INNER && plot != nullptr) {
    plot->AddInnerHandles(driver, path);
    return;
  }
  VtChartItemSelection::ComputeHandlePoints(driver, path);
}

int VtChPlotSelection::GetItemId(ChartItemId *out) const {
  fill_kind_only(out, VT_ITEM_PLOT);
  return VT_OK;
}
