// What the user sets about the drawing of surface and contour charts: the
// contour levels (ascending), how bands are coloured (series colours, a
// 37-step gradient, or the user's), whether levels follow the level axis,
// which parts are shown, and the band and line tables rebuilt from the
// levels before every drawing. Every change is told to the observers
// with code 13.
//
// Stored form: surface brush, surface pen, the two smoothing steps
// (unsigned), separate level data, the level array and the own axis (as
// objects), automatic levels, the two gradient items (as objects), then
// as shorts the element flags, contour flags, projection mode, both mesh
// intervals and the colour mode, then the VtObject part. Smoothing steps
// are bounded to 0..50 on setting and reading (a larger count multiplies
// the mesh cells past what can be drawn); stored levels are sorted
// ascending after reading, as contour tracing needs them.
#ifndef VORLA_VT_PLOT_SURFACE_DESC_H
#define VORLA_VT_PLOT_SURFACE_DESC_H

#include "vt/base/archive.h"
#include "vt/base/array.h"
#include "vt/chart/axis.h"
#include "vt/graphics/brush.h"
#include "vt/graphics/pen.h"
#include "vt/lib/observer.h"
#include "vt/plot/surface_items.h"

class VtChart;
class VtChartDataSource;
class VtChartPlot;
class VtString;
class VtRect2i;

// Element flags.
enum : int {
  VT_SURFACE_SOLID = 0x01,
  VT_SURFACE_BASE_CONTOUR = 0x04,
  VT_SURFACE_SIDES = 0x08,
};

// Contour flags.
enum : int {
  VT_CONTOUR_BANDS = 0x01,
  VT_CONTOUR_BASE_BANDS = 0x02,
  VT_CONTOUR_LINES = 0x04,
  VT_CONTOUR_BASE_LINES = 0x08,
};

// Colour modes.
enum : int {
  VT_SURFACE_SERIES_COLORS = 0,
  VT_SURFACE_GRADIENT = 1,
  VT_SURFACE_USER_COLORS = 2,
};

class VtSurfaceDesc : public VtObject, public VtObserverLink {
  VT_CLASS(VtSurfaceDesc)

 public:
  static constexpr int kSurfaceChanged = 13;
  static constexpr int kGradientBands = 37;
  static constexpr int kMaxSmoothing = 50;
  static constexpr float kOwnAxisLength = 720.0f;

  VtSurfaceDesc();
  ~VtSurfaceDesc() override;

  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  // Same class and CompareContents 0; the order is the classes', then it.
  bool IsEqual(const VtObject *other) const override;
  int Compare(const VtObject *other) const override;
  // Assign from a description, else 1114.
  int CopyFrom(const VtObject *source) override;
  bool IsPersistent() const override { return true; }
  // 0 when every setting (gradient items by level only) agrees, else 1.
  virtual int CompareContents(const VtSurfaceDesc &other) const;
  // A null sender stands for this class.
  void Notify(int what, intptr_t data, const VtClassInfo *sender) override;

  void SetDefaults();
  void Reset(VtChartPlot *plot);
  // Settings, both gradient items and the level axis (this one's own
  // when the other has its own or none); the levels are shared, the own
  // axis and the tables are not copied. 0, or 1100 from a label clone.
  int Assign(const VtSurfaceDesc &other);

  // Shown parts.
  void SetShowBands(int flag) { SetContourFlag(VT_CONTOUR_BANDS, flag); }
  void SetShowBaseBands(int flag) { SetContourFlag(VT_CONTOUR_BASE_BANDS, flag); }
  void SetShowLines(int flag) { SetContourFlag(VT_CONTOUR_LINES, flag); }
  void SetShowBaseLines(int flag) { SetContourFlag(VT_CONTOUR_BASE_LINES, flag); }
  // Stores and notifies only when it differs.
  void SetContourFlags(uint16_t flags);
  uint16_t GetContourFlags() const { return contourFlags; }
  void SetElementFlags(int flags) { elementFlags = static_cast<int16_t>(flags); }
  int GetElementFlags() const { return elementFlags; }
  void SetProjectionMode(int mode) { projectionMode = mode; }
  int GetProjectionMode() const { return projectionMode; }
  void SetMeshIntervals(int first, int second);
  int GetMeshInterval(int direction) const { return meshInterval[direction != 0]; }
  // Both bounded to 0..50.
  void SetSmoothing(int first, int second);
  int GetSmoothing(int direction) const { return smoothing[direction != 0]; }
  void SetSeparateLevelData(int flag) { separateLevelData = flag; }
  int GetSeparateLevelData() const { return separateLevelData; }
  int GetColorMode() const { return colorMode; }
  void SetAutomaticLevels(int flag) { automaticLevels = flag; }
  int GetAutomaticLevels() const { return automaticLevels; }
  const VtBrush &GetSurfaceBrush() const { return surfaceBrush; }
  void SetSurfaceBrush(const VtBrush &brush) { surfaceBrush = brush; }
  const VtPen &GetSurfacePen() const { return surfacePen; }
  void SetSurfacePen(const VtPen &pen) { surfacePen = pen; }
  VtArray &GetLevels() { return levels; }
  VtAxis &GetOwnAxis() { return ownAxis; }
  VtAxis *GetLevelAxis() const { return levelAxis; }
  const VtCLineItem &GetGradientStart() const { return gradientStart; }
  const VtCLineItem &GetGradientEnd() const { return gradientEnd; }
  // Level, brush and pen into the gradient item; no notification.
  void SetGradientStart(const VtCLineItem &item);
  void SetGradientEnd(const VtCLineItem &item);

  // The own axis when the levels have data of their own or the plot has
  // no value axis, else the plot's value axis.
  virtual VtAxis *ChooseLevelAxis(VtChartPlot *plot);
  // A value painter and a linear or log scale for the own axis. 1100.
  int CreateOwnAxisScale();
  // The level axis scale and the levels from the chart. 0.
  virtual int Recompute(VtChart *chart);
  // Everything a drawing needs: axis, levels, colours, tables. 0.
  int Prepare(VtChart *chart);
  // Mode 2 with automatic levels becomes 1. The tables' status.
  int SetColorMode(VtChart *chart, int mode, int automatic);
  // The own axis's range from the level data, rounded to 10 divisions.
  virtual void SetOwnAxisRangeFromData(VtChart *chart);
  void GetDataRange(const VtChartDataSource *source, double *minimum, double *maximum) const;
  // The height and the level rectangles of the data (point, series).
  void ComputeGrid(const VtChartDataSource *source, VtRect2i *heights, VtRect2i *levelData) const;
  // Series colours for the levels (colour mode 0 only).
  void ApplySeriesColors();
  // The line and band tables from the levels. 2000 without levels, 1100.
  virtual int BuildTables();
  int BuildGradientBands();

  // The tables; an index must be below the table's count.
  virtual VtString *GetLineLabel(int n) const;
  float GetLinePosition(int n) const { return LineAt(n)->position; }
  virtual double GetLevel(int n) const { return LineAt(n)->level; }
  virtual const VtPen &GetLinePen(int n) const { return LineAt(n)->pen; }
  // The last index of the line table, 0 when it is empty.
  virtual int GetLastBand() const;
  virtual int GetBandCount() const { return bandTable.GetSize(); }
  virtual const VtBrush &GetBandBrush(int n) const { return BandAt(n)->brush; }
  float GetBandPosition(int n) const { return BandAt(n)->position; }
  virtual double GetBandLevel(int n) const { return BandAt(n)->level; }

 private:
  void SetContourFlag(int flag, int on);
  const VtCLineItem *LineAt(int n) const {
    return static_cast<const VtCLineItem *>(lineTable.GetAt(n));
  }
  const VtCBandItem *BandAt(int n) const {
    return static_cast<const VtCBandItem *>(bandTable.GetAt(n));
  }
  void FitOwnAxis();
  void ComputeAutomaticLevels(VtChart *chart);
  void SetUserLevelRange(VtChart *chart);
  int BuildLineTable();
  void RecolorGradientLines();
  void SortLevels();
  VtCLineItem *LevelAt(int i) const { return static_cast<VtCLineItem *>(levels.GetAt(i)); }

  VtBrush surfaceBrush;
  VtPen surfacePen;
  int16_t elementFlags = 0x0F;
  uint16_t contourFlags = 0x3201;
  int32_t projectionMode = 0;
  int32_t meshInterval[2] = {1, 1};
  int32_t smoothing[2] = {0, 0};
  int32_t separateLevelData = 0;
  int32_t colorMode = VT_SURFACE_SERIES_COLORS;
  int32_t automaticLevels = -1;
  VtAxis ownAxis;
  VtArray levels;
  VtAxis *levelAxis = nullptr;  // the own axis or the plot's
  VtCLineItem gradientStart{VtColor(255, 0, 0)};
  VtCLineItem gradientEnd{VtColor(255, 255, 0)};
  VtArray bandTable;
  VtArray lineTable;
};

#endif
