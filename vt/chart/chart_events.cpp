// The chart's events and its reaction to the changes of its parts and of
// its data grid.
#include "vt/chart/chart_events.h"

#include <cstdio>

#include "sheet/current_window.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "vt/base/host_hooks.h"
#include "vt/base/status.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart.h"
#include "vt/graphics/display_driver.h"
#include "vt/graphics/text_driver.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"
#include "vt/window/selection.h"

namespace {

// The grid's codes.
enum GridCode : int {
  kRangesChanged = 0,
  kGridChanged = 1,
  kCellsChanged = 2,
  kSeriesLabelsChanged = 3,
  kCategoryLabelsChanged = 4,
};

// Reads 16 bits at a byte offset, not an index; a notification without data reads as 0.
int16_t word_at(intptr_t data, int offset) {
  return data != 0 ? *reinterpret_cast<const int16_t *>(data + offset) : 0;
}

bool derives(const VtClassInfo *sender, const VtClassInfo &base) {
  return sender != nullptr && IsDerivedFrom(sender, &base);
}

// The model classes whose notifications carry flags and an event id.
bool is_model_sender(const VtClassInfo *sender) {
  return derives(sender, VtChartSection::classInfo) || derives(sender, VtChart::classInfo) ||
         derives(sender, VtAxis::classInfo) || derives(sender, VtSeries::classInfo);
}

}  // namespace

// The order matters: the first test adds content flags that the next two turn into look flags.
// VT_CHANGE_SERIES (0x10) becomes 0x1a, then 0x1e, then 0x1f.
int vt_chart_change_flags(int flags) {
  if ((flags & (VT_CHANGE_ALL | VT_CHANGE_SERIES)) != 0)
    flags |= VT_CHANGE_PLOT_CONTENT | VT_CHANGE_LEGEND_CONTENT;
  if ((flags & VT_CHANGE_LEGEND_CONTENT) != 0) flags |= VT_CHANGE_LEGEND_LOOK;
  if ((flags & VT_CHANGE_PLOT_CONTENT) != 0) flags |= VT_CHANGE_PLOT_LOOK;
  return flags;
}

// Valid ids run from 0 to 40; others are ignored. A null handler switches the event off, as
// FireEvent then answers 0.
void VtChart::SetEventHandler(int id, VtChartEventHandler handler, void *userData) {
  if (id < 0 || id >= kVtChartEventCount) return;
  eventTable[id].handler = handler;
  eventTable[id].userData = userData;
}

// An id out of range leaves both outputs untouched, so the caller should preset them.
void VtChart::GetEventHandler(int id, VtChartEventHandler *handler, void **userData) const {
  if (id < 0 || id >= kVtChartEventCount) return;
  *handler = eventTable[id].handler;
  *userData = eventTable[id].userData;
}

// The message needs both counts above zero; FireDetached clears them before it calls here. An
// answer of 0 means either no handler or a handler that returned 0.
int VtChart::FireEvent(int id, void *data) {
  if (textAttachCount > 0 && displayAttachCount > 0)
    std::fputs("FireEvent() called with drivers attached to window\n", stdout);
  if (id < 0 || id >= kVtChartEventCount || eventTable[id].handler == nullptr) return 0;
  return eventTable[id].handler(this, static_cast<int16_t>(id), data, eventTable[id].userData);
}

int VtChart::FireNullEvent() {
  int32_t zero = 0;
  return FireEvent(VT_EVENT_NULL, &zero);
}

// Returns the remaining count while events stay suspended or when none is pending, otherwise the
// handler's answer. Events held back during the suspension collapse into one VT_EVENT_OTHER,
// without their ids and data.
int VtChart::ResumeEvents() {
  if (eventSuspendCount > 0) eventSuspendCount--;
  if (eventSuspendCount > 0 || eventPending == 0) return eventSuspendCount;
  // Cleared before firing, so that an event held back during the handler's call stays marked as
  // pending.
  eventPending = 0;
  int16_t zero = 0;
  return FireEvent(VT_EVENT_OTHER, &zero);
}

// A detail of 10 gives the word 0x0a1a: Update reads 0x1a (26) as the event id and 0x0a as the
// change flags. The data points at the parameter and is valid only during the call.
void VtChart::NotifyChanged(int16_t detail) {
  Notify((detail << 8) | VT_CHART_SOURCE, reinterpret_cast<intptr_t>(&detail), &classInfo);
}

void VtChart::UpdateSelf(int16_t detail) {
  Update(this, &classInfo, (detail << 8) | VT_CHART_SOURCE, reinterpret_cast<intptr_t>(&detail));
}

// Takes the path of a grid notification, with a code that reads no data.
void VtChart::NotifyDataChanged() {
  Update(dataGrid.Get(), &VtDataGrid::classInfo, kRangesChanged, 0);
}

// Shown in the current worksheet window: the host object is on the sheet
// it shows and overlaps the rows and columns it shows, edges included.
bool VtChart::IsVisible() const {
  if (GetHostView() == nullptr || hostObject == nullptr) return false;
  bool onSheet = false;
  for (DrawObject *o = vt_host_hooks.current_window_objects(); o != nullptr && !onSheet;
       o = o->next)
    onSheet = o == hostObject;
  // Filled as first row, first column, last row, last column. An object on rows 5 to 10 counts as
  // visible in a window showing rows 10 to 30.
  int32_t shown[4];
  if (!onSheet || !vt_host_hooks.current_window_visible_range(shown)) return false;
  return hostObject->first_row <= shown[2] && hostObject->last_row >= shown[0] &&
         hostObject->first_column <= shown[3] && hostObject->last_column >= shown[1];
}

void VtChart::HideSelectionHandles() {
  for (int i = 0; i < GetSelectionCount(); i++) GetSelectionAt(i)->HideHandles();
}

// The caller's change record starts at its defaults, and only the slots of the given code are
// filled. A series label change writes slots 2 and 4, a category label change slots 3 and 4.
void VtChart::ReactToGrid(int code, intptr_t data, bool visible, VtGridChange *change) {
  if (visible) InvalidateAll();
  VtChartSection *sections[4];
  GetSections(sections);
  // Title, footnote, legend, plot: the last two arrange their content
  // anew.
  for (int i = 0; i < 4; i++) {
    if (sections[i] == nullptr) continue;
    sections[i]->SetLayoutValid(0);
    if (i >= 2) sections[i]->SetContentValid(0);
  }
  layoutValid = 0;
  seriesValid = 0;
  int16_t *values = change->values;
  switch (code) {
    case kRangesChanged:
    case kGridChanged:
      AddSelection(nullptr, false);
      SyncSeries();
      break;
    case kCellsChanged:
      values[0] = word_at(data, 0);
      values[1] = word_at(data, 4);
      break;
    case kSeriesLabelsChanged:
    case kCategoryLabelsChanged:
      UpdateSeriesLabels();
      values[code == kSeriesLabelsChanged ? 2 : 3] = word_at(data, 0);
      values[4] = word_at(data, 4);
      break;
    default:
      break;
  }
}

// The document is marked modified even when no flags are set or screen updating is off; only the
// layout work is skipped then.
void VtChart::ReactToModel(int flags, bool visible) {
  WorksheetDocument *document = vt_host_hooks.current_window_document();
  if (document != nullptr) document->modified = 1;
  if (flags == 0 || !IsScreenUpdating()) return;
  VtChartSection *sections[4];
  GetSections(sections);
  if ((flags & VT_CHANGE_ALL) != 0) {
    if (visible) InvalidateAll();
    for (VtChartSection *section : sections)
      if (section != nullptr) section->SetLayoutValid(0);
  }
  if ((flags & VT_CHANGE_SERIES) != 0) {
    layoutValid = 0;
    seriesValid = 0;
  }
  const struct {
    VtChartSection *section;
    int look, content;
  } parts[] = {{sections[3], VT_CHANGE_PLOT_LOOK, VT_CHANGE_PLOT_CONTENT},
               {sections[2], VT_CHANGE_LEGEND_LOOK, VT_CHANGE_LEGEND_CONTENT}};
  for (const auto &part : parts) {
    // The look flag guards the content flag too, which works because vt_chart_change_flags adds
    // the look to every content change.
    if ((flags & part.look) == 0 || part.section == nullptr || part.section->IsShown() == 0)
      continue;
    if (visible) InvalidateModelRect(part.section->GetRect());
    if ((flags & part.content) != 0) part.section->SetContentValid(0);
  }
}

// The handler runs with the drivers released and both counts at zero. The saved counts are put
// back afterwards and the drivers pointed at this chart again.
int VtChart::FireDetached(int id, void *data) {
  const int32_t text = textAttachCount, display = displayAttachCount;
  if (text > 0) {
    ReleaseTextDriver(textDriver);
    textAttachCount = 0;
  }
  if (display > 0) {
    ReleaseDisplayDriver(displayDriver);
    displayAttachCount = 0;
  }
  int answer = 0;
  if (eventSuspendCount > 0) {
    // Only the fact that something happened is kept; ResumeEvents fires for it later.
    eventPending = -1;
  } else {
    answer = FireEvent(id, data);
  }
  if (text > 0) {
    textAttachCount = text;
    textDriver->SetChart(this);
  }
  if (display > 0) {
    displayAttachCount = display;
    displayDriver->SetChart(this);
  }
  return answer;
}

// The host view is refreshed even while notifications are off. Layout switches them off, so what
// the sections report while being placed stops here.
void VtChart::Update(VtObserverLink *, const VtClassInfo *sender, int what, intptr_t data) {
  SetHostView(current_view);
  const bool visible = IsVisible();
  if (notificationsEnabled == 0) return;
  HideSelectionHandles();
  int id = VT_EVENT_OTHER;
  void *eventData = reinterpret_cast<void *>(data);
  VtGridChange change;
  if (derives(sender, VtDataGrid::classInfo)) {
    id = VT_EVENT_GRID_CHANGED;
    // The change record lives on this stack frame, so a handler must copy what it wants to keep.
    eventData = &change;
    ReactToGrid(what, data, visible, &change);
  } else if (is_model_sender(sender)) {
    id = what & 0xff;
    ReactToModel(vt_chart_change_flags((what >> 8) & 0xff), visible);
  }
  FireDetached(id, eventData);
}
