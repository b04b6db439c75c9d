/*
 * Keeps a rectangle of cells on one sheet, with inclusive bounds, and tells its observers when
 * those cells change. Linking stores the bounds and registers a listener with the sheet model; the
 * model calls OnGridRangeChanged, and Changed then either passes a value change on or moves the
 * bounds along with inserted or deleted rows and columns. The listener handle is the shared state:
 * -1 means unlinked, and the handle is released before a new one is taken and when the range is
 * destroyed.
 */
#include "vt/lib/grid_range.h"

#include <algorithm>
#include <cstdlib>

#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/listeners.h"
#include "sheet/ref_adjust.h"
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"

VT_CONCRETE(VtGridRange)

namespace {

constexpr int kLastIndex = 32767;
// Cells stored and error cells: the events a range listens for.
constexpr int32_t kRangeEvents = LISTEN_VALUES | LISTEN_KIND4;
// Format families of dates and times.
constexpr int kFirstDateFamily = 0x50;
constexpr int kLastDateFamily = 0xD0;

// Clamps before narrowing: 40000 becomes 32767 instead of wrapping to a negative index, and -3
// becomes 0.
int16_t capped(int value) { return static_cast<int16_t>(std::clamp(value, 0, kLastIndex)); }

int16_t sheet_of(const WorksheetDocument *document) {
  return document != nullptr ? document->current_sheet : -1;
}

// Relies on the order of the CHANGE_ constants: a new kind numbered between these two would count
// as structural as well.
bool structural(int kind) { return kind >= CHANGE_ROWS_DELETED && kind <= CHANGE_COLUMNS_INSERTED; }

}  // namespace

// The lookup leaves its cell in the shared cell_lookup_state, where a caller can go on reading it
// until the next lookup. A null document makes no lookup, so that state then still holds an
// earlier cell.
int vt_grid_cell_kind(WorksheetDocument *document, int sheet, int row, int column) {
  if (document == nullptr) return VT_CELL_EMPTY;
  cell_lookup(document, sheet, row, column);
  const CellImage &cell = cell_lookup_state.image;
  const int kind = cell_kind(cell.state);
  const int family = cell.format & CELL_FORMAT_FAMILY;
  if (kind == VT_CELL_NUMBER && family >= kFirstDateFamily && family <= kLastDateFamily) {
    return VT_CELL_DATE;
  }
  return kind;
}

VtGridRange::VtGridRange() = default;

VtGridRange::VtGridRange(WorksheetDocument *document, const GridRangeRecord &record) {
  LinkGridRange(document, record, true);
}

VtGridRange::VtGridRange(WorksheetDocument *document, int row1, int col1, int row2, int col2) {
  SetRangeFromCorners(document, row1, col1, row2, col2);
}

// The model holds a raw pointer to this range as callback context, so the listener must go before
// the object does.
VtGridRange::~VtGridRange() { ReleaseListener(); }

// Storing

int VtGridRange::WriteContents(VtArchive &archive) {
  // Only a linked range is live: an unlinked one is stored empty.
  if (listener == -1) firstRow = static_cast<int16_t>(lastRow + 1);
  // The stored order alternates row and column, unlike GridRangeRecord, and ReadContents must
  // match it.
  archive.WriteShort(firstRow).WriteShort(firstCol).WriteShort(lastRow).WriteShort(lastCol);
  archive.WriteShort(sheet);
  return archive.GetStatus();
}

int VtGridRange::ReadContents(VtArchive &archive, int) {
  archive.ReadShort(&firstRow).ReadShort(&firstCol).ReadShort(&lastRow).ReadShort(&lastCol);
  archive.ReadShort(&sheet);
  if (archive.IsGood() && IsValid()) Relink(current_document);
  return archive.GetStatus();
}

// Comparing and copying

bool VtGridRange::SameRange(const VtGridRange *other) const {
  // The label flag takes no part: ranges over the same cells are equal whatever it says.
  return other == this ||
         (firstRow == other->firstRow && firstCol == other->firstCol && lastRow == other->lastRow &&
          lastCol == other->lastCol && sheet == other->sheet);
}

// The class test comes first because the cast is valid only for another VtGridRange.
bool VtGridRange::IsEqual(const VtObject *other) const {
  return VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo()) == 0 &&
         SameRange(static_cast<const VtGridRange *>(other));
}

// Sorts by class, then sheet, then rows, then columns: rows 5 to 9 on sheet 0 come before rows 0
// to 3 on sheet 1.
int VtGridRange::Compare(const VtObject *other) const {
  const int byClass = VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo());
  if (byClass != 0) return byClass;
  const auto *r = static_cast<const VtGridRange *>(other);
  const int16_t mine[] = {sheet, firstRow, lastRow, firstCol, lastCol};
  const int16_t theirs[] = {r->sheet, r->firstRow, r->lastRow, r->firstCol, r->lastCol};
  for (int i = 0; i < 5; i++) {
    if (mine[i] != theirs[i]) return mine[i] < theirs[i] ? -1 : 1;
  }
  return 0;
}

int VtGridRange::CopyFrom(const VtObject *source) {
  if (!source->IsKindOf(&VtGridRange::classInfo)) return VT_INCOMPATIBLE;
  return CopyRange(static_cast<const VtGridRange *>(source));
}

// Takes the bounds and label flag of the other range but the current sheet of current_document,
// and registers a listener of its own.
int VtGridRange::CopyRange(const VtGridRange *other) {
  if (other == this) return VT_OK;
  firstRow = other->firstRow;
  lastRow = other->lastRow;
  firstCol = other->firstCol;
  lastCol = other->lastCol;
  labelFlag = other->labelFlag;
  sheet = sheet_of(current_document);
  Relink(current_document);
  return VT_OK;
}

// Setting

void VtGridRange::SetBounds(const GridRangeRecord &record) {
  firstRow = record.firstRow;
  lastRow = record.lastRow;
  firstCol = record.firstCol;
  lastCol = record.lastCol;
  sheet = record.sheet;
}

int VtGridRange::LinkGridRange(WorksheetDocument *document, const GridRangeRecord &record,
                               bool singleColumn) {
  firstRow = std::min(record.firstRow, record.lastRow);
  lastRow = std::max(record.firstRow, record.lastRow);
  firstCol = std::min(record.firstCol, record.lastCol);
  lastCol = std::max(record.firstCol, record.lastCol);
  sheet = record.sheet;
  // A block shrinks to its first column: rows 2 to 5 by columns 3 to 6 becomes rows 2 to 5 of
  // column 3. A single row keeps all its columns.
  if (singleColumn && lastRow > firstRow && lastCol > firstCol) lastCol = firstCol;
  // Bounds, listener and label flag are settled before observers are told, since they may read the
  // range at once.
  Relink(document);
  UpdateLabelFlag(document);
  Notify(0, 0, nullptr);
  return VT_OK;
}

int VtGridRange::SetRangeFromCorners(WorksheetDocument *document, int row1, int col1, int row2,
                                     int col2) {
  const GridRangeRecord record = {static_cast<int16_t>(row1), static_cast<int16_t>(row2),
                                  static_cast<int16_t>(col1), static_cast<int16_t>(col2),
                                  sheet_of(document)};
  return LinkGridRange(document, record, true);
}

// The sheet comes from the first cell; that of the second is not looked at.
int VtGridRange::SetRangeFromCells(WorksheetDocument *document, const GridCellRecord &a,
                                   const GridCellRecord &b) {
  return LinkGridRange(document, {a.row, b.row, a.column, b.column, a.sheet}, true);
}

// Shifts across the range's direction: a range of several rows moves n columns, a single row or
// cell moves n rows. A column range at column 2 moved by 3 lands on column 5.
void VtGridRange::MoveBy(int n) {
  if (n == 0) return;
  if (lastRow > firstRow) {
    firstCol = lastCol = capped(firstCol + n);
  } else {
    firstRow = lastRow = capped(firstRow + n);
  }
  Relink(current_document);
}

// n counts the cells without the label: with the flag set, firstRow 2 and n 4 give five cells, so
// lastRow is 6. A single cell extends downwards.
void VtGridRange::SetLength(int n) {
  const int cells = n + (labelFlag ? 1 : 0);
  if (firstCol < lastCol) {
    lastCol = capped(firstCol + cells - 1);
  } else {
    lastRow = capped(firstRow + cells - 1);
  }
}

// Works from the current end, not the start: rows 2 to 6 grown by 3 end at row 9.
void VtGridRange::GrowBy(int n) {
  if (firstCol < lastCol) {
    lastCol = capped(lastCol + n);
  } else {
    lastRow = capped(lastRow + n);
  }
  Notify(0, 0, nullptr);
}

// Reading

void VtGridRange::GetRange(GridRangeRecord *out) const {
  *out = {firstRow, lastRow, firstCol, lastCol, sheet};
}

// Leaves the caller's sheet field untouched, unlike GetRange.
void VtGridRange::GetBounds(GridRangeRecord *out) const {
  out->firstRow = firstRow;
  out->lastRow = lastRow;
  out->firstCol = firstCol;
  out->lastCol = lastCol;
}

void VtGridRange::GetRangeValue(GridRangeRecord *out) const {
  *out = {firstRow, lastRow, firstCol, lastCol, VT_RANGE_VALUE_KIND};
}

// Walks along the columns of a one-row range, otherwise down the first column. With rows 3 to 8
// from column 2, i = 2 is row 5, column 2. The index is not checked against the bounds.
void VtGridRange::GetCellAt(GridCellRecord *out, int i) const {
  out->sheet = sheet;
  if (firstRow >= lastRow) {
    out->row = firstRow;
    out->column = static_cast<int16_t>(firstCol + i);
  } else {
    out->row = static_cast<int16_t>(firstRow + i);
    out->column = firstCol;
  }
}

// A text in the first cell marks it as a label, which SetLength then counts on top of the data
// cells.
bool VtGridRange::UpdateLabelFlag(WorksheetDocument *document) {
  GridCellRecord first{};
  GetCellAt(&first, 0);
  labelFlag = vt_grid_kind_is_text(vt_grid_cell_kind(document, sheet, first.row, first.column));
  return labelFlag != 0;
}

// The listener

void VtGridRange::ReleaseListener() {
  if (listener == -1) return;
  remove_range_listener(listener);
  listener = -1;
}

void VtGridRange::Relink(WorksheetDocument *document) {
  // Release first: the slot freed last is taken again, so the listener
  // keeps its place and an edit being told does not reach it twice.
  ReleaseListener();
  // The model keeps this pointer, so a linked range must stay at its address.
  listener = add_range_listener(document, sheet, sheet, firstRow, lastRow, firstCol, lastCol,
                                kRangeEvents, OnGridRangeChanged, this);
}

// A what of 1 asks for a relink, its data being a document pointer or 0 for current_document.
// Observers hear 0 in either case, and the pointer is never passed on to them.
void VtGridRange::Notify(int what, intptr_t data, const VtClassInfo *) {
  if (what == 1) {
    Relink(data != 0 ? reinterpret_cast<WorksheetDocument *>(data) : current_document);
  }
  VtObserverLink::Notify(0, what == 0 ? data : 0, nullptr);
}

void VtGridRange::Update(VtObserverLink *, const VtClassInfo *sender, int what, intptr_t data) {
  Notify(what, data, sender);
}

bool VtGridRange::FollowEdit(const ListenerEvent *event) {
  if (event->count < 2) return false;
  const ListenerCell *corners = listener_event_cells(event);
  if (corners[0].sheet != sheet) return false;
  // A band moves the range only when it lies across all of it.
  const bool rows = event->kind == CHANGE_ROWS_DELETED || event->kind == CHANGE_ROWS_INSERTED;
  const int across[2] = {rows ? firstCol : firstRow, rows ? lastCol : lastRow};
  const int band[2] = {rows ? corners[0].column : corners[0].row,
                       rows ? corners[1].column : corners[1].row};
  // For row edits the range's columns must lie within the band: a range over columns 2 to 4
  // ignores a deletion across columns 0 to 3.
  if (across[0] < band[0] || across[1] > band[1]) return false;
  SheetBounds bounds = {firstRow, lastRow, firstCol, lastCol};
  // The edit is tried on a copy, so a refusal leaves the range's own bounds as they were.
  if (!stored_range_follow(&bounds, event)) return false;
  SetBounds({bounds.first_row, bounds.last_row, bounds.first_column, bounds.last_column, sheet});
  return true;
}

void VtGridRange::OnGridRangeChanged(int32_t handle, const ListenerEvent *event, void *range) {
  auto *self = static_cast<VtGridRange *>(range);
  // A call for a handle this range has since replaced is dropped.
  if (self == nullptr || event == nullptr || handle != self->listener) return;
  self->Changed(event);
}

void VtGridRange::Changed(const ListenerEvent *event) {
  // The model drops the document's listeners after this event: the handle
  // may soon name another listener.
  if (event->kind == CHANGE_DOCUMENT_GONE) {
    listener = -1;
    return;
  }
  // The end of a recalculation tells nothing of the range's cells: those
  // it changed come as values of their own.
  if (event->kind == CHANGE_RECALC_DONE) return;
  // Told once, whatever windows show the document: the sheet charts
  // repaint the chart in each of its views.
  if (!structural(event->kind)) {
    // Value changes keep the bounds and the listener. A followed move reaches observers with data
    // 0 instead, and a structural edit that does not move the range tells them nothing here.
    Notify(0, VT_RANGE_CELLS_CHANGED, nullptr);
    return;
  }
  // Moved with its cells, it listens on its new place from now on.
  if (FollowEdit(event)) Notify(1, reinterpret_cast<intptr_t>(event->document), nullptr);
}
