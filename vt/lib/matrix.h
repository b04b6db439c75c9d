// A rectangular grid of rows x columns cells of counted objects in one
// row-major slot array; cells may be empty. Positions are slot addresses.
// Changing the shape is flat: a new column count reflows the kept cells.
// The collection calls keep the contracts of collection.h, with the
// matrix's own answers noted there: Add fills the first empty cell and
// answers VT_CONVERSION when none is left; Remove empties every cell
// holding the object and answers VT_OK even when none did. RemoveAt of an
// empty cell or a foreign position is VT_OUT_OF_RANGE.
//
// Cells are addressed by a flat index, row * columns + column: only that
// index is checked against the cell count, so a column past the row's end
// reaches into the next row.
#ifndef VORLA_VT_LIB_MATRIX_H
#define VORLA_VT_LIB_MATRIX_H

#include "vt/base/collection.h"

class VtString;

class VtMatrix : public VtCollection {
  VT_CLASS(VtMatrix)

 public:
  VtMatrix() : slots(nullptr), rows(0), cols(0), size(0) {}
  ~VtMatrix() override;
  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  bool IsEqual(const VtObject *other) const override;
  int Compare(const VtObject *other) const override;
  int CopyFrom(const VtObject *source) override;
  int CloneElements() override;
  bool IsPersistent() const override { return true; }

  using VtCollection::GetAt;
  int Add(VtObject *object, VtPosition *position) override;
  VtObject *GetAt(VtPosition position) const override;
  VtObject *GetFirst(VtPosition *position) const override;
  VtObject *GetLast(VtPosition *position) const override;
  VtObject *GetNext(VtPosition *position) const override;
  VtObject *GetPrev(VtPosition *position) const override;
  int Remove(VtObject *object, VtObject **removed) override;
  int RemoveAll() override { return SetSize(0, 0); }
  int RemoveAt(VtPosition position, VtObject **removed) override;

  // Cell by cell in flat order, an empty cell after a full one, fewer
  // cells first: <0, 0 or >0.
  virtual int CompareContents(const VtMatrix *other) const;
  // Take out `n` columns (rows) from `first`, releasing their cells.
  // VT_OK, VT_OUT_OF_RANGE when they do not all lie inside, VT_NO_MEMORY
  // with the matrix as it was.
  virtual int DeleteColumns(int first, int n);
  virtual int DeleteRows(int first, int n);
  // The cell's element, borrowed; null for an empty cell or a flat index
  // outside the cells (then `*position` is null too).
  virtual VtObject *GetAt(int row, int col) const;
  virtual VtObject *GetAt(int row, int col, VtPosition *position) const;
  virtual VtObject *GetAtIndex(int index) const;
  virtual VtObject *GetAtIndex(int index, VtPosition *position) const;
  virtual int GetColumnCount() const { return cols; }
  virtual int GetRowCount() const { return rows; }
  // Put `n` empty columns (rows) before `at` (at the count: after the
  // last). VT_OK, VT_OUT_OF_RANGE for `at` outside 0 .. count or a
  // negative `n`, VT_NO_MEMORY with the matrix as it was.
  virtual int InsertColumns(int at, int n);
  virtual int InsertRows(int at, int n);
  // The cells' text forms, tab between cells and CR LF between rows, into
  // `text` (the caller's). VT_OK; VT_INCOMPATIBLE for a cell that is no
  // value, or the value's or string's status: `text` is then empty.
  virtual int ToText(VtString *text);
  // Moves the block of cells by the shifts; the cells it lands on that it
  // does not come from release their elements, those it leaves are empty.
  // VT_OK, or VT_OUT_OF_RANGE with nothing moved when the block or its
  // new place is not inside the matrix.
  virtual int MoveBlock(int firstRow, int firstCol, int lastRow, int lastCol, int colShift,
                        int rowShift);
  // Puts `object` (null empties the cell), taking a reference and
  // releasing the old element. VT_OK, or VT_OUT_OF_RANGE for a flat index
  // outside the cells; the matrix never grows here.
  virtual int SetAt(int row, int col, VtObject *object);
  virtual int SetAtIndex(int index, VtObject *object);
  // Reshapes flat: the first cells in flat order are kept, the rest
  // released, new ones empty. VT_OK, VT_OUT_OF_RANGE for a negative side
  // or more cells than a slot array can hold, VT_NO_MEMORY with the matrix
  // as it was.
  virtual int SetSize(int newRows, int newCols);

 private:
  // Rebuilds the grid as newRows x newCols with rows and columns inserted
  // (n > 0) or deleted (n < 0) at the given places; VT_NO_MEMORY keeps the old one.
  int Rebuild(int newRows, int newCols, int rowAt, int rowN, int colAt, int colN);
  int IndexOf(VtPosition position) const;

  VtObject **slots;
  int rows;
  int cols;
  int size;
};

#endif
