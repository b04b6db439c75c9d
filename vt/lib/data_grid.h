// The data grid: a chart's view of its data in the sheet. Given the block
// of cells the user charted (its source), it decides which of its first row
// and first column hold labels and which corner cell holds the title, cuts
// the rest into series (one grid range per row or per column) and answers
// the chart's questions about the data: counts, point values, series and
// category names, label fonts, title texts. It observes every range it
// holds, so a change of a charted cell reaches its observers.
//
// Values handed out are the grid's scratch objects: each stays valid until
// the next call that uses the same scratch object; the caller does not
// release it.
#ifndef VORLA_VT_LIB_DATA_GRID_H
#define VORLA_VT_LIB_DATA_GRID_H

#include <cstdint>

#include "foundation/pstring.h"
#include "vt/base/array.h"
#include "vt/base/date_time.h"
#include "vt/base/numbers.h"
#include "vt/base/string_value.h"
#include "vt/lib/grid_range.h"

class VtFont;

// Orientations of a data grid.
enum VtGridOrientation : int {
  VT_GRID_NEW = -2,     // new, or rebuilt from the source on the next SetOrientation
  VT_GRID_CUSTOM = -1,  // series or labels set by hand
  VT_GRID_ROWS = 0,     // each series is a row
  VT_GRID_COLUMNS = 1,  // each series is a column
};

// Label kinds of NewLabelString and GetLabelSpan.
constexpr int VT_SERIES_LABEL = 1;

class VtDataGrid : public VtObject, public VtObserverLink {
  VT_CLASS(VtDataGrid)

 public:
  VtDataGrid();
  ~VtDataGrid() override;

  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  bool IsEqual(const VtObject *other) const override;
  // 0 for the same grid, else by its ranges (sheet, then bounds).
  int Compare(const VtObject *other) const override;
  int CopyFrom(const VtObject *source) override;
  bool IsPersistent() const override { return true; }
  virtual int SameGrid(const VtDataGrid *other) const;

  // Notifications without a sender go out as this class's.
  void Notify(int what, intptr_t data, const VtClassInfo *sender) override;
  void NotifyChanged() { Notify(1, 0, nullptr); }
  // A change of cell values inside the linked source is told once, as the
  // source's: the ranges within it hear the same change.
  void Update(VtObserverLink *subject, const VtClassInfo *sender, int what, intptr_t data) override;

  // Series and points.
  int GetSeriesCount() const { return series.GetSize(); }
  int GetColumnCount() const { return GetSeriesCount(); }
  int GetPointCount() const {
    const VtGridRange *first = GetSeriesRangeAt(0);
    return first != nullptr ? first->CountCells() : 0;
  }
  int GetRowCount() const { return GetPointCount(); }
  int ValidIndex(int point, int seriesIndex) const;
  VtGridRange *GetSeriesRangeAt(int n) const { return static_cast<VtGridRange *>(series.GetAt(n)); }
  void GetSeriesRange(int n, GridRangeRecord *out) const;
  // The point's value; null for an empty cell (a missing value) or an
  // index out of range.
  VtValue *GetValue(int point, int seriesIndex);
  int GetPointValueText(int seriesIndex, int point, LenString *out);
  int GetPointValueString(VtString *out, int seriesIndex, int point);

  // Labels.
  bool HasCategoryLabels() const;
  bool HasSeriesLabels() const;
  VtGridRange *GetCategoryLabelRange();
  VtGridRange *GetSeriesLabelRange();
  void GetCategoryLabelRangeValue(GridRangeRecord *out) const;
  void GetSeriesLabelRangeValue(GridRangeRecord *out) const;
  void GetCategoryLabelRangeRecord(GridRangeRecord *out) const;
  void GetSeriesLabelRangeRecord(GridRangeRecord *out) const;
  VtString *GetSeriesLabel(int index, int level);
  VtString *GetCategoryLabel(int index, int level);
  VtString *GetSeriesLabelMapped(int index, int level, const int *map);
  VtString *GetCategoryLabelMapped(int index, int level, const int *map);
  // The text of the label cell of series (category) `index`; null when
  // the index is out of range or there is no label cell or it is empty.
  VtString *GetSeriesLabelCell(int index);
  VtString *GetCategoryLabelCell(int index);
  int GetSeriesName(int index, VtString *out, int flag);
  int GetCategoryName(int index, VtString *out, int flag);
  VtString *NewLabelString(int kind, int index, int level);
  int GetSeriesLabelLevels() const { return 1; }
  int GetCategoryLabelLevels() const { return 1; }
  int GetLabelSpan(int, int, int, const int *) const { return 1; }
  // Label fonts: cell i of the labels, or without labels cell i of the
  // first series (categories) or the first cell of series i (series).
  void GetCategoryLabelFont(int i, VtFont *font);
  void GetSeriesLabelFont(int i, VtFont *font);
  // The font of the range's first cell.
  void GetRangeFont(const VtGridRange *range, VtFont *font);

  // Cells.
  VtValue *GetCellValue(const GridCellRecord &cell);
  // Fill the caller's string: the grid's scratch text is never handed out to be kept.
  void GetCellText(const GridCellRecord &cell, VtString *out);
  void GetLabelTextAt(const GridRangeRecord &record, VtString *out);
  VtString *GetCellTextAt(const VtGridRange *range, int i);
  VtString *FormatRangeNumber(VtValue *value, const VtGridRange *range);
  int GetRangeText(const GridRangeRecord &record);
  int GetCellFormat(const GridCellRecord &cell);
  int GetCellPrecision(const GridCellRecord &cell);
  // The colour, size, style bits and face of the cell's style, the face
  // only when it differs from the font's.
  void GetCellFont(WorksheetDocument *doc, VtFont *font, const GridCellRecord &cell);

  // Titles.
  VtGridRange *GetTitleRange() { return &Fixed(kTitle); }
  VtGridRange *GetFootnoteRange() { return &Fixed(kFootnote); }
  void GetTitleRangeRecord(GridRangeRecord *out) const { Fixed(kTitle).GetRange(out); }
  void GetFootnoteRangeRecord(GridRangeRecord *out) const { Fixed(kFootnote).GetRange(out); }
  void SetTitleRange(const GridRangeRecord &record);
  void SetFootnoteRange(const GridRangeRecord &record);
  int GetTitleText(VtString *out) { return RangeText(Fixed(kTitle), out); }
  int GetFootnoteText(VtString *out) { return RangeText(Fixed(kFootnote), out); }
  VtGridRange *GetAxisTitleRange(int axis) { return &Fixed(AxisSlot(axis)); }
  void GetAxisTitleRangeRecord(int axis, GridRangeRecord *out) const;
  int GetAxisTitleText(int axis, VtString *out) { return RangeText(Fixed(AxisSlot(axis)), out); }
  void SetAxisTitleRange(int axis, const GridRangeRecord &record);

  // Layout.
  int SetSourceRange(const GridRangeRecord &record, WorksheetDocument *newDocument);
  void ResetSourceRange(const GridRangeRecord &record);
  int SetOrientation(int o);
  int GetOrientation() const { return orientation; }
  // The next SetOrientation cuts the series anew, whatever was set.
  void ForgetOrientation() { orientation = VT_GRID_NEW; }
  void GetSourceRangeRecord(GridRangeRecord *out) const { source.GetRange(out); }
  void GetDataRangeRecord(GridRangeRecord *out) const { data.GetRange(out); }
  void GetSourceRangeValue(GridRangeRecord *out) const { source.GetRangeValue(out); }
  void GetSeriesBlockValue(GridRangeRecord *out) const;
  void AddSeries(const GridRangeRecord &record);
  void InsertSeriesCopies(int n, int count);
  void RemoveSeries(int n, int count);
  void SetSeriesRange(int n, const GridRangeRecord &record);
  void SetSeriesLabelRange(const GridRangeRecord &record);
  void SetCategoryLabelRange(const GridRangeRecord &record);
  void SetSeriesLabelRangeValue(const GridRangeRecord &record);
  void SetCategoryLabelRangeValue(const GridRangeRecord &record);
  int CopyGrid(const VtDataGrid *other);
  int ToAbsoluteCell(int *row, int *column) const;

  WorksheetDocument *GetDocument() const { return document; }
  void SetDocument(WorksheetDocument *d) { document = d; }

 private:
  // The eight fixed ranges, side by side in this order.
  enum FixedSlot {
    kCategoryLabels,
    kSeriesLabels,
    kTitle,
    kFootnote,
    kAxisTitle1,
    kFixedCount = kAxisTitle1 + 4,
  };
  static int AxisSlot(int axis) {
    return axis >= 2 && axis <= 4 ? kAxisTitle1 + axis - 1 : kAxisTitle1;
  }
  VtGridRange &Fixed(int slot) { return fixed[slot]; }
  const VtGridRange &Fixed(int slot) const { return fixed[slot]; }

  using LabelGetter = VtString *(VtDataGrid::*)(int, int);
  VtString *LabelCell(const VtGridRange &labels, bool has, int index);
  VtString *Label(const VtGridRange &labels, bool has, int index);
  VtString *Mapped(LabelGetter getter, int index, int level, const int *map);
  int Name(LabelGetter getter, int count, int index, VtString *out);
  int RangeText(const VtGridRange &range, VtString *out);
  int CellKind(int row, int column, int sheet);
  // The value of the cell just looked up, whose kind is given: 0 for an
  // empty or error cell.
  VtValue *KindValue(int kind);
  void FormatNumber(double value, uint16_t format, uint16_t style, LenString *out) const;
  void SetLabelRange(int slot, const GridRangeRecord &record, bool seriesLabels);
  // One range per column (or row) of the block r1..r2 x c1..c2 as the
  // series, each attached; the loop ends at a range that cannot be made.
  void CutSeries(bool columns, int r1, int r2, int c1, int c2, int16_t sheet);
  void AdoptSeries(VtGridRange *range, int index);
  void RemoveAllSeries();
  // Empties the scratch text, keeping its buffer for the next text.
  void ClearScratch() { scratchText.Truncate(0); }
  void AttachFixed();

  int orientation = VT_GRID_NEW;
  WorksheetDocument *document = nullptr;
  VtGridRange source;
  VtGridRange data;
  VtArray series;
  int labelColumn = 0;
  int labelRow = 0;
  VtDateTime scratchDate;
  VtDouble scratchNumber;
  VtString scratchText;
  VtGridRange fixed[kFixedCount];
};

#endif
