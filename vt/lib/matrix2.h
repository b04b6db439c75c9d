// A ragged matrix: a table of rows, each a VtArray of its own length,
// addressed by (row, column) or by a flat index counting cell slots row
// after row. Positions are slot addresses inside one row. The element
// count is kept equal to the occupied cells, and the total to the sum of
// the row lengths.
#ifndef VORLA_VT_LIB_MATRIX2_H
#define VORLA_VT_LIB_MATRIX2_H

#include "vt/base/array.h"

class VtMatrix2 : public VtCollection {
  VT_CLASS(VtMatrix2)

 public:
  VtMatrix2() : total(0) {}
  ~VtMatrix2() override;
  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  bool IsEqual(const VtObject *other) const override;
  int Compare(const VtObject *other) const override;
  int CopyFrom(const VtObject *source) override;
  bool IsPersistent() const override { return true; }

  using VtCollection::GetAt;
  int Add(VtObject *object, VtPosition *position) override;
  VtObject *GetAt(VtPosition position) const override;
  VtObject *GetFirst(VtPosition *position) const override;
  VtObject *GetLast(VtPosition *position) const override;
  VtObject *GetNext(VtPosition *position) const override;
  VtObject *GetPrev(VtPosition *position) const override;
  int Remove(VtObject *object, VtObject **removed) override;
  int RemoveAll() override { return SetShape(0, nullptr); }
  int RemoveAt(VtPosition position, VtObject **removed) override;

  virtual int CompareContents(const VtMatrix2 *other) const;
  virtual int InsertAt(int row, int col, VtObject *object, VtPosition *position);
  virtual int InsertEmptyAt(int row, int col);
  virtual int InsertRow(int index, int rowSize);
  virtual VtObject *GetAt(int row, int col) const;
  virtual VtObject *GetAt(int row, int col, VtPosition *position) const;
  virtual VtObject *GetAtIndex(int index) const;
  virtual VtObject *GetAtIndex(int index, VtPosition *position) const;
  virtual int IndexOfPosition(VtPosition position) const;
  virtual int RemoveAtIndex(int row, int col, VtObject **removed);
  virtual int DeleteRow(int index);
  virtual int SetAt(int row, int col, VtObject *object);
  virtual int SetAtIndex(int index, VtObject *object);
  virtual int SetShape(int rowCount, const int *sizes);
  virtual int SetRowSize(int row, int rowSize);
  virtual int SetRowCount(int n);
  virtual int Swap(int row1, int col1, int row2, int col2);
  virtual int SwapRows(int a, int b);
  virtual int MoveRowContents(int from, int to);

  int GetRowCount() const { return rowTable.GetSize(); }
  int GetColumns(int row) const;
  int GetTotal() const { return total; }

 private:
  VtArray *Row(int row) const { return static_cast<VtArray *>(rowTable.GetAt(row)); }
  // Finds the row and column of a flat index; false outside.
  bool Locate(int index, int *row, int *col) const;
  // Adds an empty row array at the end of the table.
  int AppendEmptyRow();
  void Recount();

  VtArray rowTable;
  int total;
};

#endif
