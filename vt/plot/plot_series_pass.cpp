// The plot's series pass: which series are plotted (a method that takes
// several grid columns consumes the series after its own), and how the
// plotted ones form stacks and side-by-side clusters.
#include "foundation/memory.h"
#include "vt/base/collection.h"
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/chart_data_source.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"

namespace {

// The stack being formed while the plotted series are walked.
struct StackWalk {
  VtCollection *plotted = nullptr;
  int *columns = nullptr;  // the plot's series columns
  int columnCount = 0;
  VtRef<VtSeriesStack> stack;
  VtPosition first = nullptr;  // the stack's first member
  int members = 0;
  bool open = false;
  bool stackable = false;
  int key = 0;
  bool flag1 = true;
  bool flag2 = true;
  bool slotTaken = false;
  int stacks = -1;
  int clusters = -1;
};

// Every member gets the stack's flags; a lone series gets both.
void close_stack(StackWalk &walk) {
  if (!walk.open) return;
  const bool alone = walk.members == 1;
  const int flags = alone ? 3 : (walk.flag1 ? 1 : 0) | (walk.flag2 ? 2 : 0);
  walk.stack->SetStacking(!alone);
  VtPosition at = walk.first;
  VtObject *member = walk.plotted->GetAt(at);
  for (int i = 0; i < walk.members && member != nullptr; i++) {
    static_cast<VtSeries *>(member)->SetLayoutFlags(flags);
    member = walk.plotted->GetNext(&at);
  }
  walk.members = 0;
}

bool starts_stack(const StackWalk &walk, const VtSeries &series, bool stackable) {
  return !walk.open || !stackable || !walk.stackable || series.GetPosition() != walk.key;
}

int open_stack(StackWalk &walk, const VtSeries &series, bool stackable, VtPosition at) {
  close_stack(walk);
  VtSeriesStack *made = vt_new<VtSeriesStack>();
  if (made == nullptr) return VT_NO_MEMORY;
  walk.stack.Adopt(made);
  walk.stacks++;
  walk.open = true;
  walk.stackable = stackable;
  walk.key = series.GetPosition();
  walk.flag1 = walk.flag2 = true;
  walk.slotTaken = false;
  walk.first = at;
  return VT_OK;
}

// A series is plotted when its method's columns fit the grid and it is
// not excluded; the series its method takes as further columns are not.
int choose_plotted(VtChartPlot *plot, int n, VtCollection *series, VtCollection *plotted) {
  int skip = 0;
  VtPosition at = nullptr;
  for (VtObject *o = series->GetFirst(&at); o != nullptr; o = series->GetNext(&at)) {
    auto *s = static_cast<VtSeries *>(o);
    if (skip > 0) {
      skip--;
      continue;
    }
    if (s->GetMethod() != nullptr) s->GetMethod()->PrepareSeries(s, plot);
    skip = s->GetMethodColumns();
    // A series without a method consumes nothing after it.
    if (skip > 0) skip--;
    if (n >= s->GetIndex() + s->GetMethodColumns() && !s->IsMethodOptionSet()) {
      const int status = plotted->AddObject(s);
      if (status != VT_OK) return status;
    }
  }
  return VT_OK;
}

// Consecutive stackable series with one stack key share a stack; each
// stack with a series that takes a cluster slot takes one.
int form_stacks(StackWalk &walk) {
  int next = 0;
  VtPosition at = nullptr;
  VtCollection *plotted = walk.plotted;
  for (VtObject *o = plotted->GetFirst(&at); o != nullptr; o = plotted->GetNext(&at)) {
    auto *s = static_cast<VtSeries *>(o);
    const VtChartMethod *method = s->GetMethod();
    const bool stackable = method != nullptr && method->IsStackable();
    if (starts_stack(walk, *s, stackable)) {
      const int status = open_stack(walk, *s, stackable, at);
      if (status != VT_OK) return status;
    }
    walk.members++;
    if (walk.flag1) walk.flag1 = method != nullptr && method->GetStackFlag1();
    if (walk.flag2) walk.flag2 = method != nullptr && method->GetStackFlag2();
    const bool takesSlot = method != nullptr && method->TakesClusterSlot();
    if (takesSlot && !walk.slotTaken) {
      walk.clusters++;
      walk.slotTaken = true;
    }
    s->SetSlot(walk.stacks);
    s->SetClusterIndex(takesSlot ? walk.clusters : 0);
    s->SetStack(walk.stack.Get());
    // Duplicate indexes from an archive can plot more series than the
    // grid has: the table keeps one entry per grid series.
    if (next < walk.columnCount) walk.columns[next] = s->GetIndex();
    next++;
  }
  close_stack(walk);
  return VT_OK;
}

}  // namespace

int VtChartPlot::UpdateSeries(VtChartDataSource *source, VtCollection *series,
                              VtCollection *plotted, int *stackCount, int *clusterCount) {
  dateSeriesIndex = -1;
  const int n = source != nullptr ? source->GetSeriesCount() : 0;
  mem_free_and_null(reinterpret_cast<void **>(&seriesColumns));
  seriesColumnCount = 0;
  int status = VT_OK;
  if (n > 0) {
    seriesColumns = static_cast<int *>(mem_alloc_zero(sizeof(int) * static_cast<size_t>(n)));
    if (seriesColumns == nullptr) status = VT_NO_MEMORY;
    if (seriesColumns != nullptr) seriesColumnCount = n;
  }
  plotted->RemoveAll();
  if (status == VT_OK) status = choose_plotted(this, n, series, plotted);
  StackWalk walk;
  walk.plotted = plotted;
  walk.columns = seriesColumns;
  walk.columnCount = seriesColumnCount;
  if (status == VT_OK) status = form_stacks(walk);
  *stackCount = walk.stacks + 1;
  *clusterCount = walk.clusters + 1;
  return status;
}
