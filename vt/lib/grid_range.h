// Grid ranges: a rectangular block of cells on one sheet of a worksheet
// document that stays tied to the live cells. A linked range holds a range
// listener of the worksheet model: a change of its cells is told to its
// observers once, whatever windows show the document (the sheet charts
// repaint a chart in each view of its document); an insertion or deletion
// of rows or columns moves it once as the document's stored ranges move,
// and it listens on its new cells from then on.
//
// Also the plain records in which ranges and cells pass between the
// library and the sheet charts, and the cell kind the charts read.
#ifndef VORLA_VT_LIB_GRID_RANGE_H
#define VORLA_VT_LIB_GRID_RANGE_H

#include <cstdint>
#include <cstdlib>

#include "vt/base/archive.h"
#include "vt/base/object.h"
#include "vt/lib/observer.h"

struct ListenerEvent;
struct WorksheetDocument;

// A block: rows, columns, then the sheet index (or, in the data-reference
// form of the old chart records, that form's kind: 6 for a cell range).
struct GridRangeRecord {
  int16_t firstRow;
  int16_t lastRow;
  int16_t firstCol;
  int16_t lastCol;
  int16_t sheet;
};

struct GridCellRecord {
  int16_t row;
  int16_t column;
  int16_t sheet;
};

// The data-reference kind of a cell range.
constexpr int16_t VT_RANGE_VALUE_KIND = 6;

// Grid cell kinds: the worksheet's cell kind, with a number whose format
// is of a date or time family counted as a date.
enum VtGridCellKind : int {
  VT_CELL_EMPTY = 0,
  VT_CELL_SHORT_TEXT = 2,
  VT_CELL_LONG_TEXT = 3,
  VT_CELL_ERROR = 4,
  VT_CELL_NUMBER = 5,
  VT_CELL_DATE = 6,
};

// Looks the cell up (the worksheet's lookup state then holds it) and
// answers its grid cell kind; a null document gives an empty cell.
int vt_grid_cell_kind(WorksheetDocument *document, int sheet, int row, int column);
inline bool vt_grid_kind_is_text(int kind) {
  return kind == VT_CELL_SHORT_TEXT || kind == VT_CELL_LONG_TEXT;
}

// The data with which a range tells that values of its cells changed.
constexpr intptr_t VT_RANGE_CELLS_CHANGED = 1;

class VtGridRange : public VtObject, public VtObserverLink {
  VT_CLASS(VtGridRange)

 public:
  VtGridRange();
  // Linked to the block with the single-column flag set.
  VtGridRange(WorksheetDocument *document, const GridRangeRecord &record);
  VtGridRange(WorksheetDocument *document, int row1, int col1, int row2, int col2);
  ~VtGridRange() override;

  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  bool IsEqual(const VtObject *other) const override;
  // 0 for the same block on the same sheet, else by sheet, then bounds.
  int Compare(const VtObject *other) const override;
  int CopyFrom(const VtObject *source) override;
  bool IsPersistent() const override { return true; }
  virtual bool SameRange(const VtGridRange *other) const;

  // Observers only ever hear what 0, with the data of a what 0 (cell
  // values changed, or 0); what 1 first links the listener again, on the
  // document passed as data (the current one for null).
  void Notify(int what, intptr_t data, const VtClassInfo *sender) override;
  void Update(VtObserverLink *subject, const VtClassInfo *sender, int what, intptr_t data) override;

  // Setting: each orders the corners, links and notifies (what 0).
  int LinkGridRange(WorksheetDocument *document, const GridRangeRecord &record, bool singleColumn);
  int SetRangeFromCorners(WorksheetDocument *document, int row1, int col1, int row2, int col2);
  int SetRangeFromCells(WorksheetDocument *document, const GridCellRecord &a,
                        const GridCellRecord &b);
  // The other's bounds on the current document's current sheet. 0.
  int CopyRange(const VtGridRange *other);
  void MoveBy(int n);
  void SetLength(int n);
  void GrowBy(int n);

  // Reading.
  void GetRange(GridRangeRecord *out) const;
  void GetBounds(GridRangeRecord *out) const;
  void GetRangeValue(GridRangeRecord *out) const;
  bool IsValid() const { return lastRow >= firstRow && lastCol >= firstCol; }
  bool HasLabelCell() const { return labelFlag != 0; }
  int CountCells() const {
    return (std::abs(lastRow - firstRow) + 1) * (std::abs(lastCol - firstCol) + 1);
  }
  bool ContainsIndex(int i) const {
    return firstRow < lastRow ? lastRow >= firstRow + i : lastCol >= firstCol + i;
  }
  void GetCellAt(GridCellRecord *out, int i) const;
  // On entry cell->row holds the index along the range.
  void CellAt(GridCellRecord *cell, bool skipLabel) const {
    const int i = cell->row + (labelFlag && skipLabel ? 1 : 0);
    if (firstRow < lastRow) {
      cell->row = static_cast<int16_t>(firstRow + i);
      cell->column = lastCol;
    } else {
      cell->row = firstRow;
      cell->column = static_cast<int16_t>(firstCol + i);
    }
  }
  bool UpdateLabelFlag(WorksheetDocument *document);
  int16_t GetSheet() const { return sheet; }
  void SetSheet(int16_t s) { sheet = s; }
  int32_t GetListener() const { return listener; }
  // Sets the bounds and sheet as given, keeping the listener as it is.
  void SetBounds(const GridRangeRecord &record);

  // The worksheet's range-listener callback (user data: the range).
  static void OnGridRangeChanged(int32_t handle, const ListenerEvent *event, void *range);

 private:
  void ReleaseListener();
  // Releases the held listener, then registers one on the document.
  void Relink(WorksheetDocument *document);
  bool FollowEdit(const ListenerEvent *event);
  void Changed(const ListenerEvent *event);

  int16_t firstRow = 0;
  int16_t lastRow = 0;
  int16_t firstCol = 0;
  int16_t lastCol = 0;
  int16_t sheet = 0;
  int labelFlag = 0;
  int32_t listener = -1;
};

#endif
