/*
 * Presents rows of differing lengths as one collection by handing each cell operation to the row
 * array that owns the cell. A cell is reached by row and column, by a flat index that Locate
 * splits into the two, or by a slot address that IndexOfPosition turns back into a flat index.
 * Locate, Add and the iteration calls trust the cached total and count, so operations that may
 * alter either sum finish with Recount. Slots of the row table must hold arrays, because most
 * callers use Row(r) without a null test.
 */
#include "vt/lib/matrix2.h"

#include <cstdio>

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"

VT_CONCRETE(VtMatrix2)

VtMatrix2::~VtMatrix2() { RemoveAll(); }

// Rebuilds both sums from the rows instead of adjusting them, so it is also right after an
// operation that failed halfway.
void VtMatrix2::Recount() {
  total = 0;
  count = 0;
  for (int r = 0; r < rowTable.GetSize(); r++) {
    VtArray *row = Row(r);
    if (row == nullptr) continue;
    total += row->GetSize();
    count += row->GetCount();
  }
}

int VtMatrix2::AppendEmptyRow() {
  VtArray *row = vt_new<VtArray>();
  if (row == nullptr) return VT_NO_MEMORY;
  // Storing at the current size lengthens the table by one; the growing loops in SetShape and
  // SetRowCount end only because of this.
  const int status = rowTable.SetAt(rowTable.GetSize(), row);
  // Drops the creation reference, leaving the table as the owner, or freeing the row if it could
  // not be stored.
  row->Release();
  return status;
}

// Sizes below 1 are refused before anything changes. With a rowCount of 0 `sizes` is never read,
// which lets RemoveAll pass null. A later failure keeps the changes made so far.
int VtMatrix2::SetShape(int rowCount, const int *sizes) {
  if (rowCount < 0) return VT_OUT_OF_RANGE;
  for (int r = 0; r < rowCount; r++) {
    if (sizes[r] < 1) return VT_OUT_OF_RANGE;
  }
  // This call only shrinks or keeps the table; growth goes through AppendEmptyRow so that each new
  // slot gets an array. Going from 3 rows to 5 keeps 3 here and appends 2.
  int status = rowTable.SetSize(rowCount < rowTable.GetSize() ? rowCount : rowTable.GetSize());
  while (status == VT_OK && rowTable.GetSize() < rowCount) status = AppendEmptyRow();
  for (int r = 0; r < rowCount && status == VT_OK; r++) status = Row(r)->SetSize(sizes[r]);
  Recount();
  return status;
}

int VtMatrix2::SetRowCount(int n) {
  if (n < 0) return VT_OUT_OF_RANGE;
  int status = rowTable.SetSize(n < rowTable.GetSize() ? n : rowTable.GetSize());
  while (status == VT_OK && rowTable.GetSize() < n) status = AppendEmptyRow();
  Recount();
  return status;
}

int VtMatrix2::SetRowSize(int row, int rowSize) {
  if (row < 0 || row >= GetRowCount() || rowSize <= 0) return VT_OUT_OF_RANGE;
  const int status = Row(row)->SetSize(rowSize);
  Recount();
  return status;
}

// Unlike SetRowSize, a length of 0 is accepted, so CopyFrom can reproduce a row without cells.
int VtMatrix2::InsertRow(int index, int rowSize) {
  if (index < 0 || rowSize < 0) return VT_OUT_OF_RANGE;
  VtArray *row = vt_new<VtArray>();
  if (row == nullptr) return VT_NO_MEMORY;
  int status = row->SetSize(rowSize);
  VtPosition made = nullptr;
  if (status == VT_OK) status = rowTable.InsertAt(index, row, &made);
  row->Release();
  Recount();
  return status;
}

int VtMatrix2::DeleteRow(int index) {
  if (index < 0 || index >= GetRowCount()) return VT_OUT_OF_RANGE;
  VtObject *row = nullptr;
  // The removed row comes back with a reference that is released here; the table's length is then
  // cut separately.
  rowTable.RemoveAtIndex(index, &row);
  if (row != nullptr) row->Release();
  const int status = rowTable.SetSize(rowTable.GetSize() - 1);
  Recount();
  return status;
}

int VtMatrix2::InsertAt(int row, int col, VtObject *object, VtPosition *position) {
  if (row < 0 || row >= GetRowCount()) return VT_OUT_OF_RANGE;
  const int status = Row(row)->InsertAt(col, object, position);
  Recount();
  return status;
}

int VtMatrix2::InsertEmptyAt(int row, int col) {
  VtPosition made = nullptr;
  return InsertAt(row, col, nullptr, &made);
}

int VtMatrix2::RemoveAtIndex(int row, int col, VtObject **removed) {
  *removed = nullptr;
  if (row < 0 || row >= GetRowCount()) return VT_OUT_OF_RANGE;
  const int status = Row(row)->RemoveAtIndex(col, removed);
  Recount();
  return status;
}

VtObject *VtMatrix2::GetAt(int row, int col, VtPosition *position) const {
  *position = nullptr;
  if (row < 0 || row >= GetRowCount()) return nullptr;
  return Row(row)->GetAtIndex(col, position);
}

VtObject *VtMatrix2::GetAt(int row, int col) const {
  VtPosition unused = nullptr;
  return GetAt(row, col, &unused);
}

// A column equal to the row's length lengthens the row, as AppendEmptyRow does with the table, so
// the total can change as well as the count.
int VtMatrix2::SetAt(int row, int col, VtObject *object) {
  if (row < 0 || row >= GetRowCount()) return VT_OUT_OF_RANGE;
  const int status = Row(row)->SetAt(col, object);
  Recount();
  return status;
}

// Takes row lengths off the index until the rest fits. With lengths 3, 1 and 2, index 4 becomes 1,
// then 0, giving row 2, column 0. Rows of length 0 are passed over.
bool VtMatrix2::Locate(int index, int *row, int *col) const {
  if (index < 0 || index >= total) return false;
  for (int r = 0; r < GetRowCount(); r++) {
    const int length = Row(r)->GetSize();
    if (index < length) {
      *row = r;
      *col = index;
      return true;
    }
    index -= length;
  }
  return false;
}

VtObject *VtMatrix2::GetAtIndex(int index, VtPosition *position) const {
  int row = 0, col = 0;
  if (!Locate(index, &row, &col)) {
    std::fputs("VtMatrix2::GetAt", stdout);
    *position = nullptr;
    return nullptr;
  }
  return GetAt(row, col, position);
}

VtObject *VtMatrix2::GetAtIndex(int index) const {
  VtPosition unused = nullptr;
  return GetAtIndex(index, &unused);
}

// Locate accepts existing cells only, so this call never lengthens a row, as SetAt can.
int VtMatrix2::SetAtIndex(int index, VtObject *object) {
  int row = 0, col = 0;
  if (!Locate(index, &row, &col)) return VT_OUT_OF_RANGE;
  return SetAt(row, col, object);
}

// The inverse of Locate: with lengths 3, 1 and 2, the second slot of the last row is 3 + 1 + 1 =
// 5. A position in none of the rows gives -1.
int VtMatrix2::IndexOfPosition(VtPosition position) const {
  int before = 0;
  for (int r = 0; r < GetRowCount(); r++) {
    const int at = Row(r)->IndexOf(position);
    if (at >= 0) return before + at;
    before += Row(r)->GetSize();
  }
  return -1;
}

// The 0 for a bad row makes every column fail the range test in Swap.
int VtMatrix2::GetColumns(int row) const {
  if (row < 0 || row >= GetRowCount()) {
    if (row >= GetRowCount()) std::fputs("GetColumns called with invalid row", stdout);
    return 0;
  }
  return Row(row)->GetSize();
}

int VtMatrix2::Add(VtObject *object, VtPosition *position) {
  if (total <= 0 || count >= total) return VT_INCONSISTENT;
  for (int r = 0; r < GetRowCount(); r++) {
    VtArray *row = Row(r);
    if (row->GetCount() < row->GetSize()) {
      const int status = row->Add(object, position);
      Recount();
      return status;
    }
  }
  // Reached only when the cached sums promise a free cell that no row has.
  if (count != total) std::fputs("array m_count incorrect", stdout);
  return VT_INCONSISTENT;
}

VtObject *VtMatrix2::GetAt(VtPosition position) const {
  for (int r = 0; r < GetRowCount(); r++) {
    VtObject *found = Row(r)->GetAt(position);
    if (found != nullptr) return found;
  }
  return nullptr;
}

VtObject *VtMatrix2::GetFirst(VtPosition *position) const {
  if (total == 0) {
    *position = nullptr;
    return nullptr;
  }
  for (int r = 0; r < GetRowCount(); r++) {
    VtObject *found = Row(r)->GetFirst(position);
    if (found != nullptr) return found;
  }
  return nullptr;
}

VtObject *VtMatrix2::GetLast(VtPosition *position) const {
  if (total == 0) {
    *position = nullptr;
    return nullptr;
  }
  for (int r = GetRowCount() - 1; r >= 0; r--) {
    VtObject *found = Row(r)->GetLast(position);
    if (found != nullptr) return found;
  }
  return nullptr;
}

VtObject *VtMatrix2::GetNext(VtPosition *position) const {
  // A null position stands before the first cell, as for every collection.
  if (*position == nullptr) return GetFirst(position);
  const int i = IndexOfPosition(*position);
  // The last cell and a foreign position both end the walk. Otherwise the step goes to the next
  // slot, occupied or not.
  if (i < 0 || i >= total - 1) {
    *position = nullptr;
    return nullptr;
  }
  return GetAtIndex(i + 1, position);
}

VtObject *VtMatrix2::GetPrev(VtPosition *position) const {
  const int i = IndexOfPosition(*position);
  if (i <= 0 || i >= total) {
    *position = nullptr;
    return nullptr;
  }
  return GetAtIndex(i - 1, position);
}

// Stops at the first row that reports success, so later rows holding the same object keep it.
int VtMatrix2::Remove(VtObject *object, VtObject **removed) {
  *removed = nullptr;
  int status = VT_NOT_FOUND;
  for (int r = 0; r < GetRowCount() && status != VT_OK; r++)
    status = Row(r)->Remove(object, removed);
  Recount();
  return status;
}

int VtMatrix2::RemoveAt(VtPosition position, VtObject **removed) {
  *removed = nullptr;
  int status = VT_NOT_FOUND;
  for (int r = 0; r < GetRowCount() && status != VT_OK; r++) {
    // Only the row that owns the slot is asked to remove it.
    if (Row(r)->IndexOf(position) >= 0) status = Row(r)->RemoveAt(position, removed);
  }
  Recount();
  return status;
}

int VtMatrix2::Swap(int row1, int col1, int row2, int col2) {
  if (row1 < 0 || row2 < 0 || col1 < 0 || col2 < 0 || col1 >= GetColumns(row1) ||
      col2 >= GetColumns(row2)) {
    return VT_OUT_OF_RANGE;
  }
  VtObjectRef first;
  // Holds a reference across the first SetAt, which may drop the cell's own. No Recount is needed,
  // since a swap changes neither sum.
  first.Assign(GetAt(row1, col1));
  Row(row1)->SetAt(col1, GetAt(row2, col2));
  Row(row2)->SetAt(col2, first.Get());
  return VT_OK;
}

int VtMatrix2::SwapRows(int a, int b) {
  if (a < 0 || b < 0 || a >= GetRowCount() || b >= GetRowCount()) return VT_OUT_OF_RANGE;
  VtObjectRef first;
  // Keeps row a alive while its slot is overwritten; the arrays trade places and no cell is
  // touched.
  first.Assign(Row(a));
  rowTable.SetAt(a, Row(b));
  rowTable.SetAt(b, first.Get());
  return VT_OK;
}

int VtMatrix2::MoveRowContents(int from, int to) {
  if (from < 0 || to < 0 || from >= GetRowCount() || to >= GetRowCount()) return VT_OUT_OF_RANGE;
  int status = Row(to)->AddContents(Row(from));
  // The source is emptied only after the add succeeded, so a failed add does not clear it.
  if (status == VT_OK) status = Row(from)->RemoveAll();
  Recount();
  return status;
}

// The row arrays are made anew, but the cells are given the source's own element pointers.
int VtMatrix2::CopyFrom(const VtObject *source) {
  if (!source->IsKindOf(GetClassInfo())) return VT_INCOMPATIBLE;
  auto *other = static_cast<const VtMatrix2 *>(source);
  RemoveAll();
  int status = VT_OK;
  for (int r = 0; r < other->GetRowCount(); r++) {
    const int length = other->Row(r)->GetSize();
    status = InsertRow(r, length);
    for (int c = 0; c < length && status == VT_OK; c++)
      status = Row(r)->SetAt(c, other->GetAt(r, c));
  }
  Recount();
  return status;
}

bool VtMatrix2::IsEqual(const VtObject *other) const {
  // Equal classes are required first, which makes the cast below valid.
  if (VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo()) != 0) return false;
  return rowTable.IsEqual(&static_cast<const VtMatrix2 *>(other)->rowTable);
}

int VtMatrix2::Compare(const VtObject *other) const {
  const int byClass = VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo());
  return byClass != 0 ? byClass : CompareContents(static_cast<const VtMatrix2 *>(other));
}

int VtMatrix2::CompareContents(const VtMatrix2 *other) const {
  return rowTable.CompareContents(&other->rowTable);
}

// Stored form: the VtCollection part, the total, then the row table as an
// object reference whose slots refer to the row arrays.
int VtMatrix2::WriteContents(VtArchive &archive) {
  // ReadContents takes these parts in the same order, so the two must change together.
  VtCollection::Write(archive);
  if (!archive.IsGood()) return archive.GetStatus();
  archive.WriteInt(total);
  archive.WriteObject(&rowTable);
  return archive.GetStatus();
}

// The row table is read as an object of its own and its rows taken over,
// so that a stream referring back to it never reaches the table held here.
// Every row must be an array; the total and count are recomputed.
int VtMatrix2::ReadContents(VtArchive &archive, int) {
  // Restored after the base part is read, so that an early return leaves the count matching the
  // rows still held.
  const int had = count;
  VtCollection::Read(archive);
  count = had;
  int storedTotal = 0;
  // Read only to keep the stream in step; the value is not used.
  archive.ReadInt(&storedTotal);
  VtRef<VtArray> table;
  archive >> table;
  if (!archive.IsGood()) return archive.GetStatus();
  if (table.Get() == nullptr) return VT_STREAM_BAD;
  // All rows are checked before the held table is touched, because Row() casts without checking. A
  // bad row leaves the old contents in place.
  for (int r = 0; r < table->GetSize(); r++) {
    VtObject *row = table->GetAt(r);
    if (row == nullptr) return VT_STREAM_BAD;
    if (!row->IsKindOf(&VtArray::classInfo)) return VT_WRONG_CLASS;
  }
  const int status = rowTable.CopyContents(table.Get());
  Recount();
  return status;
}
