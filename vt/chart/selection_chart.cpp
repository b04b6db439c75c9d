// The chart's side of item selection: picking by drawing, admitting,
// reading and setting the selected item, and layout editing.
#include <atomic>

#include "sheet/current_window.h"
#include "vt/base/collection.h"
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/chart.h"
#include "vt/chart/item_tag.h"
#include "vt/chart/select_manager.h"
#include "vt/chart/selection_classes.h"
#include "vt/graphics/display_driver.h"
#include "vt/graphics/pick_render_driver.h"
#include "vt/plot/plot.h"

namespace {

// The pick rectangle reaches this far from the pointer on every side.
constexpr float kPickReach = 6.0f;
// Layout editing off: the sections' default places.
constexpr int kPlotPosition = 1;
constexpr int kLegendPosition = 4;
constexpr int kTitlePosition = 1;
constexpr int kFootnotePosition = 5;

// The selection list and the pick results can be null or of another class, so a result that comes
// from them is tested for null before use.
VtChartItemSelection *as_item(VtObject *object) {
  return static_cast<VtChartItemSelection *>(
      vt_cast_check(object, &VtChartItemSelection::classInfo));
}

// A new selection of the identity's kind for the chart, or null.
VtChartItemSelection *make_item(VtChart *chart, const ChartItemId &item) {
  // How many index numbers count depends on the kind: a series uses one, a point uses series and
  // point, and an axis label uses all four (axis, group, first and second number).
  const int *i = item.index;
  switch (item.kind) {
    case VT_ITEM_CHART:
      return vt_new<VtChartSelection>(chart);
    case VT_ITEM_TITLE:
      return vt_new<VtChTitleSelection>(chart);
    case VT_ITEM_FOOTNOTE:
      return vt_new<VtChFootnoteSelection>(chart);
    case VT_ITEM_LEGEND:
      return vt_new<VtChLegendSelection>(chart);
    case VT_ITEM_PLOT:
      return vt_new<VtChPlotSelection>(chart);
    case VT_ITEM_SERIES:
      return vt_new<VtChSeriesSelection>(chart, i[0]);
    case VT_ITEM_SERIES_LABEL:
      return vt_new<VtChSeriesLabelSelection>(chart, i[0]);
    case VT_ITEM_POINT:
      return vt_new<VtChDataPointSelection>(chart, i[0], i[1]);
    case VT_ITEM_POINT_LABEL:
      return vt_new<VtChDataPointLabelSelection>(chart, i[0], i[1]);
    case VT_ITEM_AXIS:
      return vt_new<VtChAxisSelection>(chart, i[0]);
    case VT_ITEM_AXIS_LABEL:
      return vt_new<VtChAxisLabelSelection>(chart, i[0], i[1], i[2], i[3]);
    case VT_ITEM_AXIS_TITLE:
      return vt_new<VtChAxisTitleSelection>(chart, i[0]);
    // An unknown kind gives null just as a failed allocation does, and SelectItem answers
    // VT_NO_MEMORY for both.
    default:
      return nullptr;
  }
}

// Whether a selection already in the list keeps the new one out.
bool refuses(const ChartItemId &held, const ChartItemId &next) {
  if (held.kind != next.kind) return false;
  // Kinds up to VT_ITEM_PLOT are matched on kind alone, so this line depends on the order of the
  // enum: a kind moved before VT_ITEM_PLOT would be held to one selection whatever its index.
  if (held.kind <= VT_ITEM_PLOT) return true;
  // With series 2 held, another series 2 is refused and series 3 is let in. Points, labels and
  // axis titles pass even when an equal one is held.
  if (held.kind == VT_ITEM_SERIES || held.kind == VT_ITEM_AXIS)
    return held.index[0] == next.index[0];
  return false;
}

}  // namespace

// The first number given out is 1, and the atomic increment keeps numbers distinct across threads.
uint64_t vt_chart_next_creation_number() {
  static std::atomic<uint64_t> next{0};
  return ++next;
}

VtMouseManager *VtChart::GetDefaultMouseManager() { return vt_ch_select_manager(); }

// A repeated call replaces the whole-chart selection but leaves alone the selections that sections
// already have.
int VtChart::AttachSelections() {
  VtChartSelection *whole = vt_new<VtChartSelection>(this);
  if (whole == nullptr) return VT_NO_MEMORY;
  chartSelection.Adopt(whole);
  VtChartSection *sections[4];
  GetSections(sections);
  int status = VT_OK;
  for (VtChartSection *section : sections) {
    // After the first failure the remaining sections are skipped, so the caller gets the status of
    // that failure.
    if (section != nullptr && section->GetSelection() == nullptr && status == VT_OK)
      status = section->AttachSelection(this);
  }
  return status;
}

// The whole-chart tag goes around everything, so that the background
// picks the chart; `only` draws one section alone (the refining pass).
VtSelection *VtChart::RunPickPass(VtPoint2i point, int mode, VtChartSection *only) {
  // Cleared first, so that a pass that finds nothing returns null and not the answer of an earlier
  // pass.
  pickedSelection = nullptr;
  if (pickDriver == nullptr || displayDriver == nullptr) return nullptr;
  const VtPoint2f at = VtPoint2fFromInt(point);
  const VtPoint2f reach(kPickReach, kPickReach);
  // With a reach of 6, a pointer at (100, 50) picks in the rectangle from (94, 44) to (106, 56).
  pickDriver->BeginPick(mode, VtRect2f(at - reach, at + reach));
  VtChItemTag whole(as_item(chartSelection.Get()), 0);
  vt_begin_item(*pickDriver, vt_chart_tag_sink(), &whole);
  if (only == nullptr) {
    DrawWith(pickDriver, displayDriver, VtRect2iFromFloat(bounds));
  } else {
    // The section is drawn directly here and not through DrawWith, so the render state is reset
    // first.
    ResetRenderState(*pickDriver);
    only->Draw(*pickDriver, this);
  }
  pickDriver->EndPick();
  vt_end_item(*pickDriver, &whole);
  return pickedSelection;
}

VtSelection *VtChart::HitTest(VtPoint2i point) {
  // The current selections are asked before any drawing, so a handle wins over whatever item lies
  // beneath it.
  for (int i = 0; i < GetSelectionCount(); i++) {
    VtSelection *s = GetSelectionAt(i);
    if (!s->HitTest(point)) continue;
    // A body hit does not settle the matter, because a smaller item may lie under the pointer; the
    // search stops and the pick pass decides.
    if (s->GetHitPart() == VT_HIT_BODY) break;
    pickedSelection = s;
    return s;
  }
  VtAttachedDrivers attached(this);
  if (!attached.Ok()) return nullptr;
  return RunPickPass(point, 1, nullptr);
}

// A fresh pick inside a section draws that section again alone, so that
// the items inside it refine the pick; it keeps the first answer when
// the second finds nothing.
VtSelection *VtChart::CopySelectionAt(VtPoint2i point) {
  pickPoint = point;
  pickedSelection = nullptr;
  // Held across both passes: HitTest gives up its own attachment when it returns, and RunPickPass
  // does not attach drivers itself.
  VtAttachedDrivers attached(this);
  if (!attached.Ok()) return nullptr;
  VtSelection *found = HitTest(point);
  VtChartItemSelection *item = as_item(found);
  // A handle hit is already exact, and the whole chart has no section to draw again, so neither is
  // refined.
  if (item != nullptr && item->GetSection() != nullptr && item->GetHitPart() == VT_HIT_BODY) {
    VtSelection *refined = RunPickPass(point, 2, item->GetSection());
    found = refined != nullptr ? refined : found;
    // The refining pass cleared pickedSelection, so the final answer is stored again, also when
    // the first one is kept.
    pickedSelection = found;
  }
  // The caller owns the clone, as GetItemAt shows by adopting it. The found selection itself stays
  // with the chart, where a later pick may refill it.
  return found != nullptr ? static_cast<VtSelection *>(found->Clone()) : nullptr;
}

bool VtChart::CanAddSelection(VtSelection *selection) {
  const VtChartItemSelection *next = as_item(selection);
  ChartItemId nextId;
  // A selection without an identity cannot be compared with the held ones, so it is let in.
  if (next == nullptr || next->GetItemId(&nextId) != VT_OK) return true;
  for (int i = 0; i < GetSelectionCount(); i++) {
    const VtChartItemSelection *held = as_item(GetSelectionAt(i));
    ChartItemId heldId;
    if (held != nullptr && held->GetItemId(&heldId) == VT_OK && refuses(heldId, nextId))
      return false;
  }
  return true;
}

// Only the first selection counts, even when several are selected; out is not written when there
// is none.
int VtChart::GetSelectedItem(ChartItemId *out) {
  const VtChartItemSelection *first = as_item(GetSelectionAt(0));
  if (first == nullptr) return VT_NOT_FOUND;
  return first->GetItemId(out);
}

int VtChart::GetItemAt(VtPoint2i point, ChartItemId *out) {
  VtRef<VtSelection> copy;
  copy.Adopt(CopySelectionAt(point));
  const VtChartItemSelection *item = as_item(copy.Get());
  if (item == nullptr) return VT_NOT_FOUND;
  return item->GetItemId(out);
}

int VtChart::SelectItem(const ChartItemId &item) {
  VtRef<VtChartItemSelection> made;
  made.Adopt(make_item(this, item));
  if (made.Get() == nullptr) return VT_NO_MEMORY;
  // VT_OK means that the selection was built and asked to select itself; the status of Select is
  // not passed on.
  made->Select(false);
  return VT_OK;
}

void VtChart::CollectPartSelection(VtCollection *collection, int part) {
  VtChartSection *section = nullptr;
  if (part == 1) section = title.Get();
  if (part == 2) section = footnote.Get();
  if (part == 3) section = legend.Get();
  if (part == 5) section = plot.Get();
  // Parts 1, 2, 3 and 5 name sections; any other number, 4 included, means the whole chart.
  const bool whole = part != 1 && part != 2 && part != 3 && part != 5;
  VtObject *found = whole ? chartSelection.Get() : nullptr;
  if (!whole && section != nullptr) found = section->GetSelection();
  // For a section part, found is still null here when the section is absent or has no selection.
  collection->AddObject(found);
}

int VtChart::RunDefaultAction() {
  VtSelection *first = GetSelectionAt(0);
  return first != nullptr ? first->DoOpen() : VT_MISSING_PART;
}

// On: plot and legend free, every section's handles shown with the
// chart's. Off: the default places and the chart alone selected.
void VtChart::SetLayoutEditing(int flag) {
  layoutEditing = flag;
  VtChartSection *sections[4];
  GetSections(sections);
  if (flag != 0) {
    if (plot.Get() != nullptr) plot->SetPosition(VT_SECTION_FREE);
    if (legend.Get() != nullptr) legend->SetPosition(VT_SECTION_FREE);
    SetHostView(current_view);
    VtRef<VtChartSelection> whole;
    whole.Adopt(vt_new<VtChartSelection>(this));
    if (whole.Get() != nullptr) whole->Select(true);
    // The array holds title, footnote, legend and plot, so this activates the plot first and the
    // title last.
    VtChartSection *const order[] = {sections[3], sections[2], sections[1], sections[0]};
    for (VtChartSection *section : order)
      if (section != nullptr) section->ActivateSelection();
    return;
  }
  const int positions[4] = {kTitlePosition, kFootnotePosition, kLegendPosition, kPlotPosition};
  for (int i = 0; i < 4; i++)
    if (sections[i] != nullptr) sections[i]->SetPosition(positions[i]);
  // The layout is redone only after all the positions are back, and before the chart is selected,
  // so that its handles are not placed by the old layout.
  Relayout();
  if (chartSelection.Get() != nullptr) chartSelection->Select(false);
}
