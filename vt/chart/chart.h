// The root object of one chart: a chart window that owns its title,
// footnote, legend and plot sections, its series, its backdrop, its data
// grid and the data source over it, and the four drivers through which it
// measures, draws and picks. Measuring and drawing attach the display and
// text drivers first and detach them afterwards; the counts make nested
// attachment cheap and an extra detach harmless (it prints a warning and
// keeps the count 0).
//
// Stored form (schema 6): the data grid reference, short series
// orientation, the bounds as four doubles, the backdrop, footnote, legend
// and plot references, the series array, the title reference, the
// auxiliary list, int layout option, rotation base as a double, ints
// rotation enabled, layout editing, selection enabled, series first,
// shorts chart type, label text option and use bitmap, then the window
// part. A chart read is initialised only when the archive read well.
#ifndef VORLA_VT_CHART_CHART_H
#define VORLA_VT_CHART_CHART_H

#include <cstdint>

#include "vt/base/array.h"
#include "vt/chart/chart_data_source.h"
#include "vt/chart/chart_events.h"
#include "vt/chart/chart_legend.h"
#include "vt/chart/chart_text.h"
#include "vt/graphics/backdrop.h"
#include "vt/graphics/bitmap.h"
#include "vt/lib/btree.h"
#include "vt/lib/data_grid.h"
#include "vt/lib/list.h"
#include "vt/window/window.h"

class VtChartPlot;
class VtCollection;
class VtMouseManager;
struct ChartItemId;
class VtRenderDriverBase;
struct ValueRecord;
class VtDisplayDriver;
class VtPickRenderDriver;
class VtRenderDriver;
class VtSelection;
class VtSeries;
class VtTextDriver;
struct DrawObject;

// Item selection: the next number in creation order.
uint64_t vt_chart_next_creation_number();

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
  // CopyContents from a chart, 1114 from anything else.
  int CopyFrom(const VtObject *source) override;
  // The data grid becomes a deep clone of itself; 1114 when none can be
  // made.
  int CloneElements() override;
  bool IsPersistent() const override { return true; }
  // The chart keys go to the window, but escape only while items may be
  // selected.
  void KeyDown(int key) override;
  // The chart's reaction to a change of its parts or its data grid.
  void Update(VtObserverLink *subject, const VtClassInfo *sender, int what, intptr_t data) override;

  // Drivers, the missing sections, observing them, the data source; the
  // first failing status.
  int Initialize();
  // Releases everything the chart holds.
  void Clear();
  // Type 1, the default view, backdrop and sections, series in step with
  // the grid.
  int ResetToDefaults();
  // Initialize, ResetToDefaults, then the grid; the first failing status.
  int AttachDataGrid(VtDataGrid *grid);
  // This chart becomes a copy of `other`, keeping its own extent. The
  // grid is shared within the current document and cloned into it from
  // another.
  int CopyContents(const VtChart &other);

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

  // Events: handlers for ids 0..40 (others are ignored or answer 0).
  void SetEventHandler(int id, VtChartEventHandler handler, void *userData);
  void GetEventHandler(int id, VtChartEventHandler *handler, void **userData) const;
  // The handler's answer, 0 without one.
  int FireEvent(int id, void *data);
  int FireNullEvent();
  void SuspendEvents() { eventSuspendCount++; }
  // The new count, or the answer of the one event standing for those
  // dropped while suspended.
  int ResumeEvents();
  int GetEventSuspendCount() const { return eventSuspendCount; }
  // Tells the chart's observers: (detail << 8) | 26.
  virtual void NotifyChanged(int16_t detail);
  // The chart's own reaction, as if it had notified itself.
  virtual void UpdateSelf(int16_t detail);
  // The reaction to a complete change of the data grid.
  virtual void NotifyDataChanged();

  DrawObject *GetHostObject() const { return hostObject; }
  void SetHostObject(DrawObject *object) { hostObject = object; }
  VtDataGrid *GetDataGrid() const { return dataGrid.Get(); }
  VtChartDataSource *GetDataSource() const { return dataSource.Get(); }
  int GetChartType() const { return chartType; }
  VtChartTitle *GetTitle() const { return title.Get(); }
  VtChartFootnote *GetFootnote() const { return footnote.Get(); }
  VtChartLegend *GetLegend() const { return legend.Get(); }
  VtChartPlot *GetPlot() const;
  VtBackdrop &GetBackdrop() { return backdrop; }
  // Copies a different backdrop and relays the chart out; 0 when equal.
  int SetBackdrop(const VtBackdrop &next);
  const VtRect2f &GetBounds() const { return bounds; }
  VtArray *GetSeriesArray() { return &seriesArray; }
  // After the series pass: the side-by-side positions, which the pass
  // counts with the stacks on the second axis.
  int GetClusterCount();
  VtBtree *GetElementList() { return &elementList; }
  VtList *GetAuxiliaryObjects() { return &auxiliaryObjects; }
  int GetSeriesOrientation() const { return seriesOrientation; }
  int GetLayoutOption() const { return layoutOption; }
  // Plot and legend are arranged anew.
  void SetLayoutOption(int value);
  int IsRotationEnabled() const { return rotationEnabled; }
  int IsSelectionEnabled() const { return selectionEnabled; }
  int IsSeriesFirst() const { return seriesFirst; }
  int IsLayoutEditing() const { return layoutEditing; }
  // The host's manual layout: its sections placed by hand, so that the
  // chart menus leave their entries alone. Not stored with the chart.
  int IsManualLayout() const { return manualLayout; }
  void SetManualLayout(int value) { manualLayout = value; }
  void SetRotationEnabled(int value) { rotationEnabled = value; }
  void SetSelectionEnabled(int value) { selectionEnabled = value; }
  void SetSeriesFirst(int value) { seriesFirst = value; }
  int GetLabelTextOption() const { return labelTextOption; }
  void SetLabelTextOption(int value);
  int GetUseBitmap() const { return useBitmap; }
  void SetUseBitmap(int value);
  VtPoint2i GetPickPoint() const { return pickPoint; }
  void SetPickedSelection(VtSelection *selection) { pickedSelection = selection; }
  VtSelection *GetPickedSelection() const { return pickedSelection; }
  VtSelection *GetChartSelection() const { return chartSelection.Get(); }
  VtSeries *GetLastMovedSeries() const { return lastMovedSeries; }
  int IsLayoutValid() const { return layoutValid; }
  // How often the sections were placed and the chart drawn on its host
  // window, so that the window's tests and benchmarks can tell a change
  // costs one of each.
  int GetLayoutCount() const { return layoutCount; }
  int GetDrawCount() const { return drawCount; }
  int IsSeriesValid() const { return seriesValid; }
  // A model point (twips) in window pixels, through the render driver's
  // 2D mapping; unchanged before the drivers are made.
  VtPoint2f ModelToWindow(VtPoint2f point) const;
  // The host's screen updating is on.
  static bool IsScreenUpdating();
  // The user pressed an interrupt key, or one is pending.
  static bool IsInterrupted();

  // Type, series and binding
  // The type's painter on the plot and every series' method for the
  // type; the data source's status.
  int CreatePainter(int type);
  // A new type in 0..26: its painter, labels back on their anchors, and
  // the chart placed anew (event 26). Others are ignored.
  void SetChartType(int type);
  // Stops observing the old grid, holds and observes the new one, makes
  // the data source anew and reacts as to a complete change of data.
  void SetDataGrid(VtDataGrid *grid);
  // 0 and 2 put the series in columns, 1 and 3 in rows; the grid cuts
  // its series anew.
  int SetSeriesOrientation(int orientation);
  // Makes the data source when missing and gives the grid the series
  // orientation; the grid's status.
  int UpdateDataSource();
  // As many series as the data source has; 1100 when one cannot be made
  // (those made stay).
  int SyncSeries();
  void UpdateSeriesLabels();
  // Plotting positions and stack levels in sort order.
  VtArray *AssignSeriesSlots();
  // The plot's series pass when the series are stale; its status.
  int UpdateSeries();
  // After UpdateSeries: the series in plotting order, their number and
  // the stacks the pass found.
  const VtArray &GetSeriesList();
  int GetSeriesCount();
  int GetStackCount();
  int GetSecondAxisStackCount();
  // Adds the selection objects of the series a script value names to
  // `found`.
  void FindSeries(VtCollection *found, const ValueRecord &key);
  // The series last added to the grid go after the given series' group;
  // 1101 when it is not in the array or there are none to move.
  int InsertSeriesAfter(VtSeries *after);
  // A series group and its grid ranges go; 1101 for no such group.
  int DeleteSeries(int group);
  // The view's rotation plus the whole quadrants the chart keeps; an
  // angle that is not finite is refused (1101).
  float GetRotation() const;
  int SetRotation(float degrees);
  // Clamped to 0..90; an angle that is not a number is refused (1101).
  float GetElevation() const;
  int SetElevation(float degrees);
  int GetPlotDisplayOption() const;
  void SetPlotDisplayOption(int value);

  // Layout and drawing
  // Draws on the host window unless screen updating is off or the user
  // interrupted; a failure fires event 39.
  void Draw() override;
  int Draw(int update);
  // Backdrop and every section through the given drivers (picking and
  // export).
  int DrawWith(VtRenderDriver *render, VtDisplayDriver *display, const VtRect2i &rect);
  // The chart on another device: `target` in its pixels at `resolution`.
  int RenderTo(VtDisplayDriver *display, VtPoint2i resolution, const VtRect2i &target,
               int fitLayout, int fitScale);
  int ExportTo(VtDisplayDriver *display, int kind, int flags);
  // Places the sections when needed. 0.
  int Layout(VtRenderDriverBase *render, VtDisplayDriver *display);
  int Relayout();
  bool LayoutNeeded();
  void SetBounds(const VtRect2f &next);
  // The bounds follow the window: the extent less one pixel each way.
  int SetExtent(VtPoint2i extent) override;
  int SetOrigin(VtPoint2i origin) override;
  void SetResolution(VtPoint2i resolution);
  // 1104 while the chart draws or picks.
  int InvalidateModelRect(const VtRect2f &rect);
  void ResetRenderState(VtRenderDriverBase &driver);
  void ResetSectionLayout(int flag);

  // Item selection
  // The chart's select manager.
  VtMouseManager *GetDefaultMouseManager() override;
  // A selected item's handle under the point, else the pick pass.
  VtSelection *HitTest(VtPoint2i point) override;
  // A copy of what the pick at the point finds, refined within its
  // section; null for nothing.
  VtSelection *CopySelectionAt(VtPoint2i point) override;
  // One chart, title, footnote, legend or plot selection of each, one
  // series selection per series, one axis selection per axis.
  bool CanAddSelection(VtSelection *selection) override;
  // The whole chart's selection and each section's (1100 when one
  // cannot be made).
  int AttachSelections();
  // The first selection's identity; 1102 with none.
  int GetSelectedItem(ChartItemId *out);
  // The identity of what a pick at the point finds; 1102 for nothing.
  int GetItemAt(VtPoint2i point, ChartItemId *out);
  // The kind's selection alone in the list; 1100 for a kind outside
  // 0..11 or when it cannot be made.
  int SelectItem(const ChartItemId &item);
  // Part 1 title, 2 footnote, 3 legend, 5 plot, else the chart.
  void CollectPartSelection(VtCollection *collection, int part);
  // The first selection's default action; 1104 without one.
  int RunDefaultAction();
  void SetLayoutEditing(int flag);
  // Orders charts the same way in every run.
  uint64_t GetCreationNumber() const { return creationNumber; }
  // Export and data points
  // The window point of plot coordinates (x, y, z), rounded down; 1004
  // without a plot, its painter or a render driver, else the painter's
  // status.
  int ProjectDataPoint(const VtPoint3f &data, VtPoint2i *out);
  // The chart drawn for export through a new display driver that the
  // window attaches over the bounds (kinds 1 and 3, else 1004). The
  // window keeps no image: `*out` stays 0 and the window's end of the
  // export answers 1500, which is returned when the drawing succeeded.
  int ExportToHost(intptr_t *out, int kind, int flags);
  // As ExportToHost; with no image to write, no file is made.
  int ExportToFile(const char *name, int kind, int flags);

 private:
  // The title, footnote, legend and plot, in that order, null where
  // missing.
  void GetSections(VtChartSection *out[4]) const;
  // Makes the missing sections (1100 when one cannot be made).
  int MakeSections();
  // Observes `subject` once, however often it is called.
  void Observe(VtObserverLink *subject);
  void StopObserving(VtObserverLink *subject);
  // The series leave the array; the chart stops observing them.
  void RemoveAllSeries();
  // The grid's share of `other`'s grid: the same grid within the current
  // document, else a clone given to it.
  int GridForCopy(const VtChart &other, VtRef<VtDataGrid> *grid) const;
  int CopySections(const VtChart &other);
  void CopySettings(const VtChart &other);
  int ReadParts(VtArchive &archive, int *type);
  // 1109 when the series array read holds anything but series.
  int CheckSeriesRead() const;

  // The reaction's parts.
  bool IsVisible() const;
  void HideSelectionHandles();
  void ReactToGrid(int code, intptr_t data, bool visible, VtGridChange *change);
  void ReactToModel(int flags, bool visible);
  // Detaches the drivers around a handler and attaches them again.
  int FireDetached(int id, void *data);

  DrawObject *hostObject = nullptr;  // borrowed
  int32_t textAttachCount = 0;
  int32_t displayAttachCount = 0;
  VtDisplayDriver *displayDriver = nullptr;
  VtRenderDriver *renderDriver = nullptr;
  VtTextDriver *textDriver = nullptr;
  VtPickRenderDriver *pickDriver = nullptr;
  VtRect2f bounds;
  VtBackdrop backdrop;
  VtRef<VtChartFootnote> footnote;
  VtRef<VtChartLegend> legend;
  VtRef<VtChartPlot> plot;
  VtArray seriesArray;
  VtArray orderedSeries;
  int32_t stackCount = -1;
  int32_t secondAxisStackCount = -1;
  VtBtree elementList;
  VtRef<VtChartTitle> title;
  VtList auxiliaryObjects;
  int32_t chartType = 1;
  VtRef<VtDataGrid> dataGrid;
  VtRef<VtChartDataSource> dataSource;
  int32_t seriesOrientation = 0;
  int32_t layoutOption = 1;
  float rotationBase = 0;
  int32_t layoutValid = 0;
  int32_t seriesValid = 0;
  int32_t layoutCount = 0;
  int32_t drawCount = 0;
  int32_t invalidateEnabled = -1;
  int32_t notificationsEnabled = -1;
  VtPoint2i pickPoint;
  VtSelection *pickedSelection = nullptr;  // borrowed
  VtChartEventEntry eventTable[kVtChartEventCount];
  int32_t eventPending = 0;
  int16_t eventSuspendCount = 0;
  int32_t rotationEnabled = -1;
  int32_t selectionEnabled = -1;
  int32_t seriesFirst = -1;
  int32_t layoutEditing = -1;
  int32_t manualLayout = 0;
  int32_t labelTextOption = 1;
  int32_t useBitmap = 0;
  VtBitmap bitmap;
  VtSeries *lastMovedSeries = nullptr;  // borrowed from seriesArray
  VtRef<VtSelection> chartSelection;
  // Item selection: a pick pass in `mode` at the point; the picked
  // selection or null.
  VtSelection *RunPickPass(VtPoint2i point, int mode, VtChartSection *only);
  uint64_t creationNumber = vt_chart_next_creation_number();

  // Type, series and binding: a series leaves the array.
  void Forget(VtSeries *series);
  // Layout and drawing: the steps.
  void PlaceSections(VtRenderDriverBase &render);
  int DrawDirect();
  int DrawBitmap();
  void MapForWindow(VtRenderDriver &render, VtPoint2i resolution) const;
  // RenderTo's drawing with the new render driver, the text driver
  // attached.
  int RenderThrough(VtRenderDriver *render, VtDisplayDriver *display, VtPoint2i resolution,
                    const VtRect2i &target, int fitLayout, int fitScale);
};

#endif
