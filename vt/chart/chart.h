// The root object of one chart: a chart window that owns its sections,
// its backdrop and the four drivers through which it measures, draws and
// picks. Measuring and drawing attach the display and text drivers first
// and detach them afterwards; the counts make nested attachment cheap and
// an extra detach harmless (it prints a warning and keeps the count 0).
//
// A chart is not stored yet: until its plot and series can be read back,
// reading one answers 1107 (the host says "not available", as for any
// class it does not know) and writing one 1004, so that no document
// holds half a chart.
#ifndef VORLA_VT_CHART_CHART_H
#define VORLA_VT_CHART_CHART_H

#include <cstdint>

#include "vt/base/window.h"
#include "vt/graphics/backdrop.h"
#include "vt/lib/data_grid.h"

class VtDisplayDriver;
class VtPickRenderDriver;
class VtRenderDriver;
class VtSelection;
class VtTextDriver;

class VtChart : public VtWindow {
  VT_CLASS(VtChart)

 public:
  VtChart();
  ~VtChart() override;

  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  // Same class: charts compare equal whatever their contents.
  bool IsEqual(const VtObject *other) const override;
  int Compare(const VtObject *other) const override;
  int CompareContents(const VtObject *other) const override;
  // The chart keys go to the window, but escape only while items may be
  // selected.
  void KeyDown(int key) override;

  // Deletes any drivers, then makes text, display, render and pick
  // drivers and initialises them; 1100 when one cannot be made (those
  // made stay).
  int CreateDrivers();
  void DeleteDrivers();
  int AttachDisplayDriver();
  int AttachTextDriver();
  int AttachDrivers();
  void DetachDisplayDriver();
  void DetachTextDriver();
  void DetachDrivers();
  // Each is null, with a warning on standard output, while not attached.
  VtDisplayDriver *GetDisplayDriver();
  VtTextDriver *GetTextDriver();
  VtRenderDriver *GetRenderDriver();
  VtPickRenderDriver *GetPickDriver() const { return pickDriver; }
  int GetDisplayAttachCount() const { return displayAttachCount; }
  int GetTextAttachCount() const { return textAttachCount; }

  // Stops observing the old grid and observes the new one (counted).
  void SetDataGrid(VtDataGrid *grid);
  VtDataGrid *GetDataGrid() const { return dataGrid.Get(); }
  int GetChartType() const { return chartType; }
  VtBackdrop &GetBackdrop() { return backdrop; }
  const VtRect2f &GetBounds() const { return bounds; }
  int GetSeriesOrientation() const { return seriesOrientation; }
  int GetLayoutOption() const { return layoutOption; }
  int IsRotationEnabled() const { return rotationEnabled; }
  int IsSelectionEnabled() const { return selectionEnabled; }
  int IsSeriesFirst() const { return seriesFirst; }
  int IsLayoutEditing() const { return layoutEditing; }
  void SetRotationEnabled(int value) { rotationEnabled = value; }
  void SetSelectionEnabled(int value) { selectionEnabled = value; }
  void SetSeriesFirst(int value) { seriesFirst = value; }
  int GetLabelTextOption() const { return labelTextOption; }
  int GetUseBitmap() const { return useBitmap; }
  VtPoint2i GetPickPoint() const { return pickPoint; }
  void SetPickedSelection(VtSelection *selection) { pickedSelection = selection; }
  VtSelection *GetPickedSelection() const { return pickedSelection; }
  // A model point (twips) in window pixels, through the render driver's
  // 2D mapping; unchanged before the drivers are made.
  VtPoint2f ModelToWindow(VtPoint2f point) const;
  // The host's screen updating is on.
  static bool IsScreenUpdating();
  // The user pressed an interrupt key, or one is pending.
  static bool IsInterrupted();

 private:
  int32_t textAttachCount = 0;
  int32_t displayAttachCount = 0;
  VtDisplayDriver *displayDriver = nullptr;
  VtRenderDriver *renderDriver = nullptr;
  VtTextDriver *textDriver = nullptr;
  VtPickRenderDriver *pickDriver = nullptr;
  VtRect2f bounds;
  VtRef<VtDataGrid> dataGrid;
  VtBackdrop backdrop;
  int32_t chartType = 1;
  int32_t seriesOrientation = 0;
  int32_t layoutOption = 1;
  VtPoint2i pickPoint;
  VtSelection *pickedSelection = nullptr;  // borrowed
  int32_t rotationEnabled = -1;
  int32_t selectionEnabled = -1;
  int32_t seriesFirst = -1;
  int32_t layoutEditing = -1;
  int32_t labelTextOption = 1;
  int32_t useBitmap = 0;
};

#endif
