// The axis, its scale labels and its title.
#include "vt/base/status.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart.h"
#include "vt/chart/item_tag.h"
#include "vt/chart/selection_classes.h"
#include "vt/graphics/font.h"
#include "vt/plot/plot.h"

// Lets a selected axis, scale label or axis title be compared, copied, announced as an event,
// outlined and formatted. Constructors and item ids use an identity index from 0 to 3, while
// events and comparisons use the axis id, and kAxisIds links the two. Label selections extend the
// axis selection; title selections stand apart and act on the axis's title block. The axis may be
// null, so methods test for it or fall back to id 0.
VT_CONCRETE(VtChAxisSelection)
VT_CONCRETE(VtChAxisLabelSelection)
VT_CONCRETE(VtChAxisTitleSelection)

namespace {

// Axis ids by identity index: X, Y, second Y, Z.
constexpr int kAxisIds[4] = {1, 3, 4, 2};
constexpr int kXAxisId = 1;
constexpr int kZAxisId = 2;

// 0 stands for no axis; none of the four ids uses it.
int axis_id_of(const VtAxis *axis) { return axis != nullptr ? axis->GetId() : 0; }

// Event record: axis id, 0, [label numbers,] press flags, cancel.
void fill_axis_id(ChartItemId *out, int kind, const VtAxis *axis) {
  *out = ChartItemId{};
  out->kind = kind;
  out->index[0] = vt_axis_item_index(axis);
}

}  // namespace

// Reverse of vt_axis_for_index: id 4 gives index 2. A null axis or an id outside the table gives
// -1.
int vt_axis_item_index(const VtAxis *axis) {
  for (int i = 0; i < 4; i++)
    if (axis != nullptr && axis->GetId() == kAxisIds[i]) return i;
  return -1;
}

// Returns null for no chart, no plot or an index outside 0 to 3, so the constructors below can end
// up with no axis.
VtAxis *vt_axis_for_index(VtChart *chart, int axisIndex) {
  VtChartPlot *plot = chart != nullptr ? chart->GetPlot() : nullptr;
  if (plot == nullptr || axisIndex < 0 || axisIndex > 3) return nullptr;
  return plot->GetAxis(kAxisIds[axisIndex]);
}

// The chart must not be null, since its plot is read at once; a bad index only leaves axis null.
VtChAxisSelection::VtChAxisSelection(VtChart *chart, int axisIndex) {
  SetWindow(chart);
  section = chart->GetPlot();
  axis = vt_axis_for_index(chart, axisIndex);
}

int VtChAxisSelection::CopyFrom(const VtObject *source) {
  // Tests against the object's own runtime class, so when a label selection calls this as its
  // base, a plain axis selection is still refused.
  if (source == nullptr || !source->IsKindOf(GetClassInfo())) return VT_INCOMPATIBLE;
  axis = static_cast<const VtChAxisSelection *>(source)->axis;
  return VtChartItemSelection::CopyFrom(source);
}

// By axis id, not address, so that the order is the same in every run.
int VtChAxisSelection::CompareFields(const VtChartItemSelection *other) const {
  const auto *them = static_cast<const VtChAxisSelection *>(other);
  const int byItem = CompareItem(other);
  if (byItem != 0) return byItem;
  return vt_compare_ints(axis_id_of(axis), axis_id_of(them->axis));
}

int VtChAxisSelection::AxisId() const { return axis_id_of(axis); }

int VtChAxisSelection::Select(bool extend) {
  // Of the four slots, the 3 passed below is the position of the last one, the cancel entry. The
  // id and the press flags are narrowed to 16 bits.
  int16_t record[4] = {static_cast<int16_t>(AxisId()), 0, static_cast<int16_t>(state), 0};
  return SelectWithEvent(VT_EVENT_AXIS_SELECTED, record, 3, extend);
}

void VtChAxisSelection::ComputeHandlePoints(VtRenderDriverBase *driver, VtPath2i *path) {
  if (axis == nullptr || axis->IsHidden() != 0) return;
  if (tagCode == VT_TAG_AXIS_LINE) {
    axis->AddPlaneOutline(driver, *path);
  } else {
    axis->AddAxisOutline(driver, *path);
  }
}

int VtChAxisSelection::GetItemId(ChartItemId *out) const {
  fill_axis_id(out, VT_ITEM_AXIS, axis);
  return VT_OK;
}

// Only the Z axis line's fill commands change anything: the wall brush.
template <typename F>
void VtChAxisSelection::ChangeFill(F change) {
  VtChartPlot *plot = GetPlotSection();
  if (axis == nullptr || plot == nullptr) return;
  if (axis->GetId() != kZAxisId || tagCode != VT_TAG_AXIS_LINE) return;
  // The brush is edited as a copy and set back whole, so a change to one field leaves the rest as
  // they were.
  VtBrush brush = plot->GetWallBrush();
  change(brush);
  plot->SetWallBrush(brush);
}

// The X axis line's pen is the wall's; other axes keep their own.
template <typename F>
void VtChAxisSelection::ChangeLine(F change) {
  if (axis == nullptr) return;
  VtChartPlot *plot = GetPlotSection();
  // Without a plot even the X axis line falls through to the axis's own pen.
  if (axis->GetId() == kXAxisId && tagCode == VT_TAG_AXIS_LINE && plot != nullptr) {
    VtPen pen = plot->GetWallPen();
    change(pen);
    plot->SetWallPen(pen);
    return;
  }
  VtPen pen = axis->GetLinePen();
  change(pen);
  axis->SetLinePen(pen);
}

// The setters from here to SetLineValueC pass a one-field change to ChangeFill or ChangeLine,
// which decide whether and where it applies.
void VtChAxisSelection::SetFillColor(const VtColor &color) {
  ChangeFill([&](VtBrush &b) { b.foreground = color; });
}
void VtChAxisSelection::SetFillBackColor(const VtColor &color) {
  ChangeFill([&](VtBrush &b) { b.background = color; });
}
void VtChAxisSelection::SetFillPattern(int16_t pattern) {
  ChangeFill([&](VtBrush &b) { b.pattern = pattern; });
}
// The style is read through the pointer, so it must not be null; the same holds for the two value
// setters that follow.
void VtChAxisSelection::SetLineStyle(int *style) {
  ChangeLine([&](VtPen &p) { p.style = *style; });
}
void VtChAxisSelection::SetLineValueA(int *value) {
  ChangeLine([&](VtPen &p) { p.join = *value; });
}
void VtChAxisSelection::SetLineValueB(int *value) {
  ChangeLine([&](VtPen &p) { p.cap = *value; });
}
void VtChAxisSelection::SetLineColor(const VtColor &color) {
  ChangeLine([&](VtPen &p) { p.colour = color; });
}
void VtChAxisSelection::SetLineBackColor(const VtColor &color) {
  ChangeLine([&](VtPen &p) { p.backColour = color; });
}
void VtChAxisSelection::SetLineWidth(int width) {
  ChangeLine([&](VtPen &p) { p.width = static_cast<float>(width); });
}
void VtChAxisSelection::SetLineValueC(int16_t value) {
  ChangeLine([&](VtPen &p) { p.pattern = value; });
}

// The base constructor runs first and looks up axis, so axisId can be read from it here.
VtChAxisLabelSelection::VtChAxisLabelSelection(VtChart *chart, int axisIndex, int group, int first,
                                               int second)
    : VtChAxisSelection(chart, axisIndex),
      axisId(axis_id_of(axis)),
      labelGroup(group),
      firstLabelNumber(first),
      secondLabelNumber(second) {}

// Keeps axisId in step with the axis, since CompareFields also compares the stored id.
void VtChAxisLabelSelection::SetAxis(VtAxis *owner) {
  VtChAxisSelection::SetAxis(owner);
  axisId = axis_id_of(owner);
}

int VtChAxisLabelSelection::CopyFrom(const VtObject *source) {
  if (source == nullptr || !source->IsKindOf(GetClassInfo())) return VT_INCOMPATIBLE;
  const auto *other = static_cast<const VtChAxisLabelSelection *>(source);
  axisId = other->axisId;
  labelGroup = other->labelGroup;
  firstLabelNumber = other->firstLabelNumber;
  secondLabelNumber = other->secondLabelNumber;
  return VtChAxisSelection::CopyFrom(source);
}

int VtChAxisLabelSelection::CompareFields(const VtChartItemSelection *other) const {
  const int byAxis = VtChAxisSelection::CompareFields(other);
  if (byAxis != 0) return byAxis;
  const auto *them = static_cast<const VtChAxisLabelSelection *>(other);
  // The first difference decides, so on one axis group 0 label 5 sorts before group 1 label 2.
  const int mine[] = {axisId, labelGroup, firstLabelNumber, secondLabelNumber};
  const int theirs[] = {them->axisId, them->labelGroup, them->firstLabelNumber,
                        them->secondLabelNumber};
  for (int i = 0; i < 4; i++)
    if (mine[i] != theirs[i]) return vt_compare_ints(mine[i], theirs[i]);
  return 0;
}

int VtChAxisLabelSelection::Select(bool extend) {
  // Two label numbers sit between the fixed 0 and the press flags, which moves the cancel entry to
  // slot 5.
  int16_t record[6] = {static_cast<int16_t>(AxisId()),
                       0,
                       static_cast<int16_t>(firstLabelNumber),
                       static_cast<int16_t>(secondLabelNumber),
                       static_cast<int16_t>(state),
                       0};
  return SelectWithEvent(VT_EVENT_AXIS_LABEL_SELECTED, record, 5, extend);
}

int VtChAxisLabelSelection::GetItemId(ChartItemId *out) const {
  // Resets the whole record, so it has to come before the label fields are set.
  fill_axis_id(out, VT_ITEM_AXIS_LABEL, axis);
  out->index[1] = labelGroup;
  out->index[2] = firstLabelNumber;
  out->index[3] = secondLabelNumber;
  return VT_OK;
}

VtChAxisTitleSelection::VtChAxisTitleSelection(VtChart *chart, int axisIndex) {
  SetWindow(chart);
  section = chart->GetPlot();
  axis = vt_axis_for_index(chart, axisIndex);
}

int VtChAxisTitleSelection::CopyFrom(const VtObject *source) {
  if (source == nullptr || !source->IsKindOf(GetClassInfo())) return VT_INCOMPATIBLE;
  axis = static_cast<const VtChAxisTitleSelection *>(source)->axis;
  return VtChartItemSelection::CopyFrom(source);
}

int VtChAxisTitleSelection::CompareFields(const VtChartItemSelection *other) const {
  const int byItem = CompareItem(other);
  if (byItem != 0) return byItem;
  return vt_compare_ints(axis_id_of(axis),
                         axis_id_of(static_cast<const VtChAxisTitleSelection *>(other)->axis));
}

int VtChAxisTitleSelection::Select(bool extend) {
  int16_t record[4] = {static_cast<int16_t>(axis_id_of(axis)), 0, static_cast<int16_t>(state), 0};
  return SelectWithEvent(VT_EVENT_AXIS_TITLE_SELECTED, record, 3, extend);
}

void VtChAxisTitleSelection::ComputeHandlePoints(VtRenderDriverBase *driver, VtPath2i *path) {
  if (axis != nullptr && axis->IsTitleHidden() == 0) axis->AddTitleOutline(driver, *path);
}

int VtChAxisTitleSelection::GetItemBackdrop(VtBackdrop *out) {
  const VtBackdrop *backdrop = axis != nullptr ? axis->GetTitle().GetBackdrop() : nullptr;
  // The title may have no backdrop, or there may be no axis; out is then left as it was.
  if (backdrop == nullptr) return VT_MISSING_PART;
  out->Assign(*backdrop);
  return VT_OK;
}

void VtChAxisTitleSelection::SetItemBackdrop(const VtBackdrop &backdrop) {
  VtBackdrop *own = axis != nullptr ? axis->GetTitle().GetBackdrop() : nullptr;
  // Without a backdrop to assign to, the command does nothing; none is created here.
  if (own != nullptr) own->Assign(backdrop);
}

void VtChAxisTitleSelection::ApplyFont(const VtFontCommand &command) {
  if (axis == nullptr) return;
  VtTextBlock &title = axis->GetTitle();
  // The command is applied to a copy that SetFont puts back; NotifyTitle comes last so that it
  // reports a title already changed.
  VtFont copy(title.GetFont());
  vt_apply_font_command(command, &copy);
  title.SetFont(copy);
  axis->NotifyTitle(1);
}

// The four font setters differ only in the command they build; ApplyFont does the work, and drops
// the command when there is no axis.
void VtChAxisTitleSelection::SetFontColor(const VtColor &color) {
  ApplyFont(vt_font_color_command(color));
}
void VtChAxisTitleSelection::SetFontName(const VtString &name) {
  ApplyFont(vt_font_name_command(name));
}
void VtChAxisTitleSelection::SetFontSize(int *size) { ApplyFont(vt_font_size_command(*size)); }
void VtChAxisTitleSelection::SetFontStyle(int *mask, int *bits) {
  ApplyFont(vt_font_style_command(*mask, *bits));
}

int VtChAxisTitleSelection::GetItemId(ChartItemId *out) const {
  fill_axis_id(out, VT_ITEM_AXIS_TITLE, axis);
  return VT_OK;
}
