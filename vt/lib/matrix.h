// A rectangular grid of rows x columns cells of counted objects in one
// row-major slot array; cells may be empty. Positions are slot addresses.
// Changing the shape is flat: a new column count reflows the kept cells.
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

  virtual int CompareContents(const VtMatrix *other) const;
  virtual int DeleteColumns(int first, int n);
  virtual int DeleteRows(int first, int n);
  virtual VtObject *GetAt(int row, int col) const;
  virtual VtObject *GetAt(int row, int col, VtPosition *position) const;
  virtual VtObject *GetAtIndex(int index) const;
  virtual VtObject *GetAtIndex(int index, VtPosition *position) const;
  virtual int GetColumnCount() const { return cols; }
  virtual int GetRowCount() const { return rows; }
  virtual int InsertColumns(int at, int n);
  virtual int InsertRows(int at, int n);
  // The cells' text forms, tab between cells and CR LF between rows.
  virtual int ToText(VtString *text);
  virtual int MoveBlock(int firstRow, int firstCol, int lastRow, int lastCol, int colShift,
                        int rowShift);
  virtual int SetAt(int row, int col, VtObject *object);
  virtual int SetAtIndex(int index, VtObject *object);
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
