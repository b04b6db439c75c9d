#include "vt/chart/chart.h"

#include "foundation/hooks.h"
#include "sheet/current_window.h"
#include "sheet/repaint.h"
#include "vt/base/status.h"

VT_CONCRETE(VtChart)

VtChart::VtChart() : backdrop(VtBackdrop::Default) {
  SetMouseManager(GetDefaultMouseManager());
  SetHostWindow(current_sheet_window);
}

VtChart::~VtChart() {
  SetDataGrid(nullptr);
  DeleteDrivers();
}

void VtChart::SetDataGrid(VtDataGrid *grid) {
  if (grid == dataGrid.Get()) return;
  if (dataGrid.Get() != nullptr) Detach(dataGrid.Get());
  dataGrid.Assign(grid);
  if (grid != nullptr) Attach(grid);
}

int VtChart::ReadContents(VtArchive &, int) { return VT_UNKNOWN_CLASS; }

int VtChart::WriteContents(VtArchive &) { return VT_NOT_SUPPORTED; }

bool VtChart::IsEqual(const VtObject *other) const {
  return other != nullptr && GetClassInfo() == other->GetClassInfo() && CompareContents(other) == 0;
}

int VtChart::Compare(const VtObject *other) const {
  const int byClass = VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo());
  return byClass != 0 ? byClass : CompareContents(other);
}

int VtChart::CompareContents(const VtObject *) const { return 0; }

void VtChart::KeyDown(int key) {
  if (key == VT_KEY_ESCAPE && selectionEnabled == 0) return;
  VtWindow::KeyDown(key);
}

bool VtChart::IsScreenUpdating() { return screen_updating[0] != 0; }

bool VtChart::IsInterrupted() {
  return foundation_hooks.poll_interrupt() || foundation_hooks.interrupt_pending();
}
