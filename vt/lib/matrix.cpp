/*
 * Holds a grid of counted objects in one flat array, row by row, so cell (row, col) is slot row *
 * cols + col and an empty cell is a null pointer. Each filled slot owns one reference, and `count`
 * is the number of filled slots, not of cells; code that writes a slot directly must keep both
 * true. SetSize allocates the array, and inserting or deleting rows and columns goes through
 * Rebuild, which fills a new array from the old. Positions are slot addresses, so they go stale
 * once the array is replaced.
 */
#include "vt/lib/matrix.h"

#include <cstdint>
#include <cstring>

#include "foundation/memory.h"
#include "vt/base/status.h"
#include "vt/base/string_value.h"
#include "vt/base/value.h"
#include "vt/base/vt_memory.h"

VT_CONCRETE(VtMatrix)

namespace {

// The old row or column a new one comes from when `n` are inserted at
// `at` (n >= 0) or -n deleted from there; -1 for an inserted one.
int source_of(int i, int at, int n) {
  if (i < at) return i;
  // Inserting 2 at 1 maps new 0 to 0, 1 and 2 to -1, and 3 to 1. With n 0 an index maps to itself,
  // which Rebuild relies on for the direction that does not change.
  if (n >= 0) return i < at + n ? -1 : i - n;
  // Here n is negative, so this skips over the deleted ones: with 2 deleted at 1, new 1 comes from
  // old 3.
  return i - n;
}

bool inside(int i, int from, int length) { return i >= from && i < from + length; }

}  // namespace

VtMatrix::~VtMatrix() { SetSize(0, 0); }

// Cells keep their flat index, not their row and column: going from 2 by 3 to 2 by 2 keeps slots 0
// to 3, and the old cell (1, 0), slot 3, becomes (1, 1). Only the insert and delete calls keep the
// layout.
int VtMatrix::SetSize(int newRows, int newCols) {
  if (newRows < 0 || newCols < 0) return VT_OUT_OF_RANGE;
  const int64_t cells = static_cast<int64_t>(newRows) * newCols;
  if (cells * static_cast<int64_t>(sizeof(VtObject *)) > INT32_MAX) return VT_OUT_OF_RANGE;
  const int n = static_cast<int>(cells);
  // A zero in one direction frees the array, yet the other dimension is still recorded, so a 0 by
  // 5 grid can later gain rows of 5 columns.
  if (n == 0) {
    for (int i = 0; i < size; i++) {
      if (slots[i] != nullptr) slots[i]->Release();
    }
    mem_free_and_null(&slots);
    count = 0;
  } else if (n != size || slots == nullptr) {
    auto **fresh =
        static_cast<VtObject **>(mem_alloc_zero(sizeof(VtObject *) * static_cast<size_t>(n)));
    // Allocated before anything is let go, so running out of memory leaves the grid unchanged.
    if (fresh == nullptr) return VT_NO_MEMORY;
    const int kept = n < size ? n : size;
    if (kept > 0) std::memcpy(fresh, slots, sizeof(VtObject *) * static_cast<size_t>(kept));
    for (int i = kept; i < size; i++) {
      if (slots[i] != nullptr) slots[i]->Release();
    }
    mem_free_and_null(&slots);
    slots = fresh;
    count = 0;
    for (int i = 0; i < n; i++) count += slots[i] != nullptr;
  }
  rows = newRows;
  cols = newCols;
  size = n;
  return VT_OK;
}

int VtMatrix::SetAtIndex(int index, VtObject *object) {
  if (index < 0 || index >= size) return VT_OUT_OF_RANGE;
  VtObject *old = slots[index];
  count += (object != nullptr) - (old != nullptr);
  // The new reference is taken before the old one is dropped, so storing the object a cell already
  // holds cannot destroy it.
  if (object != nullptr) object->AddRef();
  slots[index] = object;
  if (old != nullptr) old->Release();
  return VT_OK;
}

// Only the combined index is range-checked: in a 2 by 3 grid (0, 3) means slot 3, which is (1, 0),
// so the caller must keep `col` below cols.
int VtMatrix::SetAt(int row, int col, VtObject *object) {
  return SetAtIndex(row * cols + col, object);
}

// An empty cell gives null with a position, an index outside the grid null with a null position,
// so a walk must test the position to find its end.
VtObject *VtMatrix::GetAtIndex(int index, VtPosition *position) const {
  if (slots == nullptr || index < 0 || index >= size) {
    *position = nullptr;
    return nullptr;
  }
  *position = &slots[index];
  return slots[index];
}

VtObject *VtMatrix::GetAtIndex(int index) const {
  VtPosition unused = nullptr;
  return GetAtIndex(index, &unused);
}

VtObject *VtMatrix::GetAt(int row, int col, VtPosition *position) const {
  return GetAtIndex(row * cols + col, position);
}

VtObject *VtMatrix::GetAt(int row, int col) const { return GetAtIndex(row * cols + col); }

int VtMatrix::IndexOf(VtPosition position) const {
  auto *slot = static_cast<VtObject **>(position);
  if (slots == nullptr || slot < slots || slot >= slots + size) return -1;
  return static_cast<int>(slot - slots);
}

// Fills the first empty cell in row order; the grid does not grow, and a full one gives
// VT_CONVERSION.
int VtMatrix::Add(VtObject *object, VtPosition *position) {
  for (int i = 0; i < size; i++) {
    if (slots[i] != nullptr) continue;
    SetAtIndex(i, object);
    *position = &slots[i];
    return VT_OK;
  }
  return VT_CONVERSION;
}

VtObject *VtMatrix::GetAt(VtPosition position) const {
  const int index = IndexOf(position);
  return index < 0 ? nullptr : slots[index];
}

VtObject *VtMatrix::GetFirst(VtPosition *position) const { return GetAtIndex(0, position); }
VtObject *VtMatrix::GetLast(VtPosition *position) const { return GetAtIndex(size - 1, position); }

VtObject *VtMatrix::GetNext(VtPosition *position) const {
  // A null position stands before the first cell, as for every collection.
  if (*position == nullptr) return GetFirst(position);
  const int index = IndexOf(*position);
  return GetAtIndex(index < 0 ? -1 : index + 1, position);
}

VtObject *VtMatrix::GetPrev(VtPosition *position) const {
  const int index = IndexOf(*position);
  return GetAtIndex(index < 0 ? -1 : index - 1, position);
}

// Empties every cell holding this object. The result is VT_OK even when there is none, so the
// caller must look at `*removed`.
int VtMatrix::Remove(VtObject *object, VtObject **removed) {
  *removed = nullptr;
  for (int i = 0; i < size && object != nullptr; i++) {
    if (slots[i] != object) continue;
    slots[i] = nullptr;
    count--;
    // The caller gets one slot's reference; the other slots' go.
    if (*removed == nullptr) {
      *removed = object;
    } else {
      object->Release();
    }
  }
  return VT_OK;
}

int VtMatrix::RemoveAt(VtPosition position, VtObject **removed) {
  *removed = nullptr;
  if (size == 0) return VT_NOT_FOUND;
  const int index = IndexOf(position);
  if (index < 0 || slots[index] == nullptr) return VT_OUT_OF_RANGE;
  *removed = slots[index];
  slots[index] = nullptr;
  count--;
  return VT_OK;
}

int VtMatrix::Rebuild(int newRows, int newCols, int rowAt, int rowN, int colAt, int colN) {
  // `old` takes over the array with its references. Cells copied below gain a reference of their
  // own, and the destructor of `old` then drops the former ones, which lets go of the objects in
  // deleted rows or columns.
  VtMatrix old;
  old.slots = slots;
  old.rows = rows;
  old.cols = cols;
  old.size = size;
  old.count = count;
  slots = nullptr;
  rows = cols = size = count = 0;
  if (SetSize(newRows, newCols) != VT_OK) {
    slots = old.slots;
    rows = old.rows;
    cols = old.cols;
    size = old.size;
    count = old.count;
    // Disarms the destructor of `old`, which would otherwise release the cells just handed back.
    old.slots = nullptr;
    old.size = 0;
    return VT_NO_MEMORY;
  }
  for (int r = 0; r < newRows; r++) {
    const int fromRow = source_of(r, rowAt, rowN);
    for (int c = 0; c < newCols && fromRow >= 0; c++) {
      const int fromCol = source_of(c, colAt, colN);
      if (fromCol >= 0) SetAt(r, c, old.GetAt(fromRow, fromCol));
    }
  }
  return VT_OK;
}

int VtMatrix::DeleteColumns(int first, int n) {
  if (first < 0 || n < 0 || first + n > cols) return VT_OUT_OF_RANGE;
  return Rebuild(rows, cols - n, 0, 0, first, -n);
}

int VtMatrix::DeleteRows(int first, int n) {
  if (first < 0 || n < 0 || first + n > rows) return VT_OUT_OF_RANGE;
  return Rebuild(rows - n, cols, first, -n, 0, 0);
}

int VtMatrix::InsertColumns(int at, int n) {
  if (at < 0 || at > cols || n < 0) return VT_OUT_OF_RANGE;
  return Rebuild(rows, cols + n, 0, 0, at, n);
}

int VtMatrix::InsertRows(int at, int n) {
  if (at < 0 || at > rows || n < 0) return VT_OUT_OF_RANGE;
  return Rebuild(rows + n, cols, at, n, 0, 0);
}

// The shifts come column first, while the corners are row first. Source and destination must both
// lie in the grid and may overlap. Moved cells keep their references; `count` falls only by the
// cells overwritten.
int VtMatrix::MoveBlock(int firstRow, int firstCol, int lastRow, int lastCol, int colShift,
                        int rowShift) {
  if (firstRow > lastRow || firstCol > lastCol || firstRow < 0 || firstCol < 0 || lastRow >= rows ||
      lastCol >= cols || firstRow + rowShift < 0 || lastRow + rowShift >= rows ||
      firstCol + colShift < 0 || lastCol + colShift >= cols) {
    return VT_OUT_OF_RANGE;
  }
  if (colShift == 0 && rowShift == 0) return VT_OK;
  const int length = lastCol - firstCol + 1;
  // A block moving down is taken from its last row up, so that no row is overwritten before it has
  // moved.
  const int step = rowShift > 0 ? -1 : 1;
  for (int r = rowShift > 0 ? lastRow : firstRow; r >= firstRow && r <= lastRow; r += step) {
    const int from = r * cols + firstCol;
    const int to = from + rowShift * cols + colShift;
    // The cells the block lands on let go, except those it comes from.
    for (int i = to; i < to + length; i++) {
      if (!inside(i, from, length) && slots[i] != nullptr) {
        slots[i]->Release();
        slots[i] = nullptr;
        count--;
      }
    }
    // A sideways move can overlap itself: shifting A B in A B C D one to the right releases C,
    // this copy gives A A B D, and the loop below clears slot 0, leaving an empty cell, A, B, D.
    std::memmove(slots + to, slots + from, sizeof(VtObject *) * static_cast<size_t>(length));
    for (int i = from; i < from + length; i++) {
      if (!inside(i, to, length)) slots[i] = nullptr;
    }
  }
  return VT_OK;
}

// Tabs and line breaks go only between cells and between rows, and an empty cell adds no text of
// its own: A and an empty cell above C and D give A, tab, line break, C, tab, D.
int VtMatrix::ToText(VtString *text) {
  text->FreeBuffer();
  VtString scratch;
  int status = VT_OK;
  for (int r = 0; r < rows; r++) {
    for (int c = 0; c < cols; c++) {
      VtObject *cell = slots[r * cols + c];
      if (cell != nullptr) {
        if (!cell->IsKindOf(&VtValue::classInfo)) {
          status = VT_INCOMPATIBLE;
        } else {
          status = static_cast<VtValue *>(cell)->GetString(&scratch);
          if (status == VT_OK) status = text->AppendString(&scratch);
        }
      }
      if (status == VT_OK && c < cols - 1) status = text->AppendChar('\t');
    }
    if (status == VT_OK && r < rows - 1) status = text->AppendText("\r\n");
  }
  if (status != VT_OK) text->FreeBuffer();
  return status;
}

int VtMatrix::CopyFrom(const VtObject *source) {
  if (!source->IsKindOf(GetClassInfo())) return VT_INCOMPATIBLE;
  auto *other = static_cast<const VtMatrix *>(source);
  int status = SetSize(other->rows, other->cols);
  // The cells share the source's objects; CloneElements gives the grid its own copies.
  for (int i = 0; i < size && status == VT_OK; i++) status = SetAtIndex(i, other->slots[i]);
  return status;
}

int VtMatrix::CloneElements() {
  for (int i = 0; i < size; i++) {
    if (slots[i] == nullptr) continue;
    VtObject *copy = slots[i]->DeepClone();
    if (copy == nullptr) return VT_NO_MEMORY;
    const int status = SetAtIndex(i, copy);
    // SetAtIndex took its own reference, so the one from cloning is dropped.
    copy->Release();
    if (status != VT_OK) return status;
  }
  return VT_OK;
}

bool VtMatrix::IsEqual(const VtObject *other) const {
  if (VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo()) != 0) return false;
  auto *them = static_cast<const VtMatrix *>(other);
  if (them->rows != rows || them->cols != cols) return false;
  for (int i = 0; i < size; i++) {
    VtObject *a = slots[i];
    VtObject *b = them->slots[i];
    if (a == nullptr || b == nullptr) {
      if (a != b) return false;
    } else if (!a->IsEqual(b)) {
      return false;
    }
  }
  return true;
}

int VtMatrix::Compare(const VtObject *other) const {
  const int byClass = VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo());
  return byClass != 0 ? byClass : CompareContents(static_cast<const VtMatrix *>(other));
}

// Cells are compared in flat order and the shape takes no part. An empty cell sorts after a filled
// one, and when all common slots tie, the grid with fewer cells comes first.
int VtMatrix::CompareContents(const VtMatrix *other) const {
  for (int i = 0; i < size; i++) {
    if (i >= other->size) return 1;
    VtObject *a = slots[i];
    VtObject *b = other->slots[i];
    if (a == nullptr && b != nullptr) return 1;
    if (a != nullptr && b == nullptr) return -1;
    if (a != nullptr) {
      const int order = a->Compare(b);
      if (order != 0) return order;
    }
  }
  return size == other->size ? 0 : -1;
}

// Stored form: the VtCollection part, rows and columns as ints, then one
// reference a cell, row by row.
int VtMatrix::WriteContents(VtArchive &archive) {
  VtCollection::Write(archive);
  if (!archive.IsGood()) return archive.GetStatus();
  archive.WriteInt(rows).WriteInt(cols);
  for (int i = 0; i < size && archive.IsGood(); i++) archive.WriteObject(slots[i]);
  return archive.GetStatus();
}

// The cells are gathered first and the grid sized when all are read: a cut
// or lying stream stops on its own bytes before much is allocated.
int VtMatrix::ReadContents(VtArchive &archive, int) {
  const int had = count;
  VtCollection::Read(archive);
  // Puts back the number of slots really filled: the old cells stay until SetSize and SetAtIndex
  // below, which adjust `count` as they replace them.
  count = had;
  int newRows = 0, newCols = 0;
  archive.ReadInt(&newRows).ReadInt(&newCols);
  if (!archive.IsGood()) return archive.GetStatus();
  if (newRows < 0 || newCols < 0) return VT_OUT_OF_RANGE;
  const int64_t cells = static_cast<int64_t>(newRows) * newCols;
  VtObject **read = nullptr;
  int64_t got = 0, room = 0;
  while (got < cells && archive.IsGood()) {
    if (got == room) {
      const int64_t bigger = room == 0 ? 16 : room * 2;
      if (!mem_resize(&read, sizeof(VtObject *) * static_cast<size_t>(room),
                      sizeof(VtObject *) * static_cast<size_t>(bigger))) {
        archive.SetStatus(VT_NO_MEMORY);
        break;
      }
      room = bigger;
    }
    read[got] = archive.ReadObject(nullptr, &VtObject::classInfo);
    if (archive.IsGood()) got++;
  }
  // Up to here the grid's old cells are untouched, so a stream that fails earlier leaves them in
  // place.
  if (archive.IsGood()) archive.SetStatus(SetSize(newRows, newCols));
  for (int64_t i = 0; i < got; i++) {
    if (archive.IsGood()) SetAtIndex(static_cast<int>(i), read[i]);
    // The grid holds its own reference by now if the cell was stored, so the one gained by reading
    // is dropped either way.
    if (read[i] != nullptr) read[i]->Release();
  }
  mem_free_and_null(&read);
  return archive.GetStatus();
}
