/*
 * Cuts a rectangular block of worksheet cells into series of points with their labels and titles,
 * and reads those cells back as values or text. The source range is set first; SetOrientation then
 * inspects its first cells, splits off label ranges and makes one range per row or column of what
 * remains. Editing a series or label range by hand turns the grid custom, after which
 * SetOrientation leaves it alone until ResetSourceRange. Cell reads go through CellKind, which
 * fills the shared lookup state, and KindValue, which turns that state into one of the grid's
 * scratch objects, so a returned value or label lasts only until the next read. The grid observes
 * its ranges and relays their changes through Update.
 */
#include "vt/lib/data_grid.h"

#include <algorithm>

#include "foundation/numtext.h"
#include "sheet/cell_store.h"
#include "sheet/cell_text.h"
#include "sheet/document.h"
#include "sheet/format_table.h"
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"

VT_CONCRETE(VtDataGrid)

namespace {

// Caps the row or column number in CutSeries, not the count of series: a source that starts at 5
// and runs past the cap gives 32762 series.
constexpr int kLastSeriesIndex = 32766;
// Number formats below this code are shown in the general format.
constexpr int kFirstShownCode = 16;
// Replaces the low byte of a format word in shown_code, and is the code GetCellText hands to
// cell_to_text.
constexpr uint16_t kGeneralCode = 10;
// The cell text as the user sees it: values, never formulas.
constexpr uint16_t kShownText = DOC_OPTION_SHOW_VALUES;
// The part of a format word that gives a number's precision.
constexpr int kPrecisionBits = 0x800F;

// Dates count as labels here, so that a first column of dates beside numbers names the points
// instead of becoming data.
bool text_like(int kind) { return vt_grid_kind_is_text(kind) || kind == VT_CELL_DATE; }

// The low byte of a format word is its code. A code under 16 is replaced, bits 8 to 14 are kept
// and bit 15 is dropped: 0x8203 becomes 0x020A, while 0x8210 passes unchanged.
uint16_t shown_code(uint16_t format) {
  if ((format & 0xFF) >= kFirstShownCode) return format;
  return static_cast<uint16_t>((format & 0x7F00) | kGeneralCode);
}

// First corner, last corner, sheet: this is the stored order and read_bounds must match it. The
// record's own fields run differently, both rows before both columns.
void write_bounds(VtArchive &archive, const VtGridRange &range) {
  GridRangeRecord r{};
  range.GetRange(&r);
  archive.WriteShort(r.firstRow).WriteShort(r.firstCol).WriteShort(r.lastRow);
  archive.WriteShort(r.lastCol).WriteShort(r.sheet);
}

void read_bounds(VtArchive &archive, GridRangeRecord *r) {
  archive.ReadShort(&r->firstRow).ReadShort(&r->firstCol).ReadShort(&r->lastRow);
  archive.ReadShort(&r->lastCol).ReadShort(&r->sheet);
}

int16_t sheet_of(const WorksheetDocument *document) {
  return document != nullptr ? document->current_sheet : -1;
}

}  // namespace

// A first row of 1 over a last row of 0 describes no cells, so the data and label ranges start
// empty. The ranges are attached once they have their bounds.
VtDataGrid::VtDataGrid() {
  data.SetBounds({1, 0, 0, 0, 0});
  Fixed(kCategoryLabels).SetBounds({1, 0, 1, 0, 0});
  Fixed(kSeriesLabels).SetBounds({1, 0, 1, 0, 0});
  for (int slot = kTitle; slot < kFixedCount; slot++) Fixed(slot).SetBounds({0, 1, 0, 0, 0});
  AttachFixed();
}

// The observer links go first, while the ranges they refer to still exist; emptying the series may
// destroy its ranges.
VtDataGrid::~VtDataGrid() {
  DetachSubjects();
  series.RemoveAll();
}

// Covers only the ranges that are members of the grid. Series ranges are attached one by one as
// they are made, adopted or loaded.
void VtDataGrid::AttachFixed() {
  for (VtGridRange &range : fixed) Attach(&range);
  Attach(&source);
  Attach(&data);
}

// Storing

int VtDataGrid::WriteContents(VtArchive &archive) {
  // This order is the stored format, and ReadContents takes it back step by step. The source and
  // data go out as bare bounds without their document, so the reader has to link them again.
  archive.WriteShort(static_cast<int16_t>(orientation)).WriteInt(labelColumn).WriteInt(labelRow);
  write_bounds(archive, source);
  write_bounds(archive, data);
  for (VtGridRange &range : fixed) archive.WriteObject(&range);
  archive.WriteObject(&series);
  if (archive.IsGood()) vt_write_part(archive, static_cast<VtObject *>(this));
  return archive.GetStatus();
}

// The document is not in the archive: a loaded grid belongs to whichever document is current at
// the time.
int VtDataGrid::ReadContents(VtArchive &archive, int) {
  document = current_document;
  int16_t stored = 0;
  archive.ReadShort(&stored).ReadInt(&labelColumn).ReadInt(&labelRow);
  orientation = stored;
  GridRangeRecord sourceRecord{};
  GridRangeRecord dataRecord{};
  read_bounds(archive, &sourceRecord);
  read_bounds(archive, &dataRecord);
  for (VtGridRange &range : fixed) archive.ReadObject(&range, &VtGridRange::classInfo);
  // The old series must be detached and released before the array is read over, or the grid would
  // go on observing ranges it no longer holds.
  RemoveAllSeries();
  archive.ReadObject(&series, &VtArray::classInfo);
  // Checks each element before anything uses it as a range. A wrong or null one sets the archive's
  // status, which also ends the loop.
  for (int i = 0; i < series.GetSize() && archive.IsGood(); i++) {
    VtObject *element = series.GetAt(i);
    if (element == nullptr || !element->IsKindOf(&VtGridRange::classInfo)) {
      archive.SetStatus(VT_WRONG_CLASS);
    }
  }
  // A damaged series list is dropped whole: every series must be a range.
  if (!archive.IsGood()) series.RemoveAll();
  if (!archive.IsGood()) return archive.GetStatus();
  source.LinkGridRange(document, sourceRecord, false);
  data.LinkGridRange(document, dataRecord, false);
  // Reading fills the array directly, past AdoptSeries, so the links are made here; without them a
  // change in a series would not reach Update.
  for (int i = 0; i < series.GetSize(); i++) Attach(GetSeriesRangeAt(i));
  vt_read_part(archive, static_cast<VtObject *>(this));
  return archive.GetStatus();
}

// Comparing and copying

int VtDataGrid::SameGrid(const VtDataGrid *other) const {
  // Answers -1 for the same and 0 for different; it gives no order. Orientation, series, footnote
  // and axis titles take no part.
  if (other == this) return -1;
  const bool same = document == other->document && source.SameRange(&other->source) &&
                    data.SameRange(&other->data) &&
                    Fixed(kTitle).SameRange(&other->Fixed(kTitle)) &&
                    Fixed(kSeriesLabels).SameRange(&other->Fixed(kSeriesLabels)) &&
                    Fixed(kCategoryLabels).SameRange(&other->Fixed(kCategoryLabels));
  return same ? -1 : 0;
}

// The class test comes first because it is what makes the cast valid. The other object must not be
// null.
bool VtDataGrid::IsEqual(const VtObject *other) const {
  return VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo()) == 0 &&
         SameGrid(static_cast<const VtDataGrid *>(other)) != 0;
}

// Orders by class, then by the first of five ranges that differs: source, data, title, series
// labels, category labels. SameGrid is asked beforehand, so a result of 0 means the same thing
// here as in IsEqual.
int VtDataGrid::Compare(const VtObject *other) const {
  const int byClass = VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo());
  if (byClass != 0) return byClass;
  const auto *grid = static_cast<const VtDataGrid *>(other);
  if (SameGrid(grid) != 0) return 0;
  const VtGridRange *mine[] = {&source, &data, &Fixed(kTitle), &Fixed(kSeriesLabels),
                               &Fixed(kCategoryLabels)};
  const VtGridRange *theirs[] = {&grid->source, &grid->data, &grid->Fixed(kTitle),
                                 &grid->Fixed(kSeriesLabels), &grid->Fixed(kCategoryLabels)};
  for (int i = 0; i < 5; i++) {
    const int order = mine[i]->Compare(theirs[i]);
    if (order != 0) return order;
  }
  // With the ranges alike, the documents tell the grids apart. Their addresses decide, so this
  // order means nothing beyond the running process.
  return document < grid->document ? -1 : 1;
}

// The parameter hides the member range of the same name; CopyGrid, whose parameter is called
// otherwise, does the work on the members.
int VtDataGrid::CopyFrom(const VtObject *source) {
  if (!source->IsKindOf(&VtDataGrid::classInfo)) return VT_INCOMPATIBLE;
  return CopyGrid(static_cast<const VtDataGrid *>(source));
}

int VtDataGrid::CopyGrid(const VtDataGrid *other) {
  // Copying a grid onto itself has to stop here, since RemoveAllSeries below would empty the very
  // list being copied.
  if (other == this) return VT_OK;
  // The copy joins the current document, not the one the other grid belongs to.
  document = current_document;
  source.CopyRange(&other->source);
  data.CopyRange(&other->data);
  for (int slot = 0; slot < kFixedCount; slot++) Fixed(slot).CopyRange(&other->Fixed(slot));
  orientation = other->orientation;
  labelColumn = other->labelColumn;
  labelRow = other->labelRow;
  RemoveAllSeries();
  for (int i = 0; i < other->GetSeriesCount(); i++) {
    auto *copy = vt_new<VtGridRange>();
    if (copy == nullptr) break;
    copy->CopyRange(other->GetSeriesRangeAt(i));
    AdoptSeries(copy, GetSeriesCount());
  }
  return VT_OK;
}

// A null sender is replaced by the grid's own class record, so observers get a class in either
// case. The data parameter hides the member range of that name, here and in Update.
void VtDataGrid::Notify(int what, intptr_t data, const VtClassInfo *sender) {
  VtObserverLink::Notify(what, data, sender != nullptr ? sender : &classInfo);
}

void VtDataGrid::Update(VtObserverLink *subject, const VtClassInfo *sender, int what,
                        intptr_t data) {
  // Every subject of a grid is one of its ranges.
  const auto *range = static_cast<const VtGridRange *>(subject);
  // A cell change inside the source is announced by the source itself as long as it listens, so
  // the same news from a range within it is dropped and observers hear it once. With a source of
  // rows 0 to 5 and columns 0 to 3, a series in column 1 stays silent, while a title in row 8 is
  // passed on.
  if (what == 0 && data == VT_RANGE_CELLS_CHANGED && range != &source &&
      source.GetListener() >= 0) {
    GridRangeRecord inner{}, outer{};
    range->GetRange(&inner);
    source.GetRange(&outer);
    if (inner.sheet == outer.sheet && inner.firstRow >= outer.firstRow &&
        inner.lastRow <= outer.lastRow && inner.firstCol >= outer.firstCol &&
        inner.lastCol <= outer.lastCol)
      return;
  }
  Notify(what, data, sender);
}

// Series

void VtDataGrid::AdoptSeries(VtGridRange *range, int index) {
  VtPosition at = nullptr;
  // Takes over the caller's reference whether or not the insertion works. An index past the end is
  // cut down to an append, which InsertSeriesCopies relies on.
  const int status = series.InsertAt(std::min(index, series.GetSize()), range, &at);
  if (status == VT_OK) Attach(range);
  // The series holds it now (or, when it could not, nobody does).
  range->Release();
}

// Makes one series per column, or per row, of the given block: rows 1 to 5 and columns 1 to 3 cut
// by columns give three series of five points. It fills the array from index 0, so the old series
// must already have been removed and detached.
void VtDataGrid::CutSeries(bool columns, int r1, int r2, int c1, int c2, int16_t sheet) {
  const int first = columns ? c1 : r1;
  const int last = std::min(columns ? c2 : r2, kLastSeriesIndex);
  // Sized once: growing the array a series at a time copies it each time.
  if (last < first || series.SetSize(last - first + 1) != VT_OK) return;
  int made = 0;
  for (int i = first; i <= last; i++, made++) {
    auto *range = vt_new<VtGridRange>();
    if (range == nullptr) break;
    if (columns) {
      range->SetRangeFromCorners(document, r1, i, r2, i);
    } else {
      range->SetRangeFromCorners(document, i, c1, i, c2);
    }
    // The series names the source's sheet; its listener stays where it is.
    range->SetSheet(sheet);
    // The array keeps its own reference, so the one from vt_new is given up below.
    series.SetAt(made, range);
    Attach(range);
    range->Release();
  }
  // Changes the size only if an allocation ended the loop early; the slots that got no range must
  // not count as series.
  series.SetSize(made);
}

void VtDataGrid::RemoveAllSeries() {
  // Every subject let go at once, the fixed ranges taken back: linear in
  // the series, where detaching them one by one is not.
  DetachSubjects();
  series.RemoveAll();
  AttachFixed();
}

// The point comes first and the series second, the reverse of the order GetPointValueText takes
// them in.
int VtDataGrid::ValidIndex(int point, int seriesIndex) const {
  const bool valid =
      point >= 0 && point < GetPointCount() && seriesIndex >= 0 && seriesIndex < GetSeriesCount();
  return valid ? VT_OK : VT_OUT_OF_RANGE;
}

void VtDataGrid::GetSeriesRange(int n, GridRangeRecord *out) const {
  // An index without a series yields the bounds of the whole data range.
  const VtGridRange *range = GetSeriesRangeAt(n);
  (range != nullptr ? range : &data)->GetRange(out);
}

// The result is a scratch object of the grid: the caller must not release it and has to use it
// before the next cell is read. Null stands for a bad index as well as for an empty cell.
VtValue *VtDataGrid::GetValue(int point, int seriesIndex) {
  const VtGridRange *range = GetSeriesRangeAt(seriesIndex);
  if (range == nullptr || point < 0 || point >= GetPointCount()) return nullptr;
  // The record goes in with the point number as its row, and CellAt turns it into the cell's place
  // on the sheet.
  GridCellRecord cell = {static_cast<int16_t>(point), 0, range->GetSheet()};
  range->CellAt(&cell, true);
  // An empty cell is a missing value, which the series skip, not a 0.
  const int kind = CellKind(cell.row, cell.column, cell.sheet);
  return kind == VT_CELL_EMPTY ? nullptr : KindValue(kind);
}

int VtDataGrid::GetPointValueText(int seriesIndex, int point, LenString *out) {
  // Set before the index check, so that a failure leaves an empty text. The first element of such
  // a text is its length and the characters follow it.
  out[0] = 0;
  if (ValidIndex(point, seriesIndex) != VT_OK) return VT_OUT_OF_RANGE;
  const VtGridRange *range = GetSeriesRangeAt(seriesIndex);
  GridCellRecord cell = {static_cast<int16_t>(point), 0, range->GetSheet()};
  range->CellAt(&cell, true);
  double value = 0;
  // This read also leaves the cell's image in the lookup state, and the format and style are taken
  // from there. No other cell may be looked up in between.
  GetCellValue(cell)->GetDouble(&value);
  const CellImage &image = cell_lookup_state.image;
  FormatNumber(value, image.format, image.style, out);
  return VT_OK;
}

int VtDataGrid::GetPointValueString(VtString *out, int seriesIndex, int point) {
  LenString text[PSTR_MAX_LEN + 2];
  const int status = GetPointValueText(seriesIndex, point, text);
  out->SetTextN(reinterpret_cast<const char *>(text + 1), text[0]);
  return status;
}

void VtDataGrid::AddSeries(const GridRangeRecord &record) {
  auto *range = vt_new<VtGridRange>();
  if (range == nullptr) return;
  const int points = GetPointCount();
  range->LinkGridRange(document, record, true);
  // The first series sets the point count; later ones take it.
  if (GetSeriesCount() > 0) range->SetLength(points);
  AdoptSeries(range, GetSeriesCount());
  // Stops SetOrientation from cutting the source again, which would throw the added series away.
  orientation = VT_GRID_CUSTOM;
  NotifyChanged();
}

// With n 1 and count 2 the copies go to indexes 3 and 4, or to the end if there are fewer series.
// The first covers the model's own cells and the second is moved by 1.
void VtDataGrid::InsertSeriesCopies(int n, int count) {
  const VtGridRange *model = GetSeriesRangeAt(n);
  if (model == nullptr) return;
  for (int i = 0; i < count; i++) {
    auto *copy = vt_new<VtGridRange>();
    if (copy == nullptr) break;
    copy->CopyRange(model);
    copy->MoveBy(i);
    AdoptSeries(copy, n + count + i);
  }
  orientation = VT_GRID_CUSTOM;
  NotifyChanged();
}

void VtDataGrid::RemoveSeries(int n, int count) {
  for (int i = 0; i < count; i++) {
    VtObject *removed = nullptr;
    VtGridRange *range = GetSeriesRangeAt(n);
    // The link has to go while the series still holds the range, since the Release below may
    // destroy it. Observers are notified once per pass, not once per call.
    if (range != nullptr) Detach(range);
    if (series.RemoveAtIndex(n, &removed) == VT_OK) series.SetSize(series.GetSize() - 1);
    if (removed != nullptr) removed->Release();
    orientation = VT_GRID_CUSTOM;
    NotifyChanged();
  }
}

void VtDataGrid::SetSeriesRange(int n, const GridRangeRecord &record) {
  VtGridRange *range = GetSeriesRangeAt(n);
  if (range == nullptr) return;
  // Taken before the range is linked anew: the first series sets the point count, so for n 0 the
  // answer would otherwise come from the new record.
  const int points = GetPointCount();
  range->LinkGridRange(document, record, true);
  range->SetLength(points);
  orientation = VT_GRID_CUSTOM;
  NotifyChanged();
}

void VtDataGrid::GetSeriesBlockValue(GridRangeRecord *out) const {
  const VtGridRange *first = GetSeriesRangeAt(0);
  const VtGridRange *last = GetSeriesRangeAt(GetSeriesCount() - 1);
  // Series of a custom grid need not lie side by side, so the source stands in for them, as it
  // does when there are none. Otherwise the first series gives the top left corner and the last
  // one the bottom right, which leaves the labels out.
  if (orientation == VT_GRID_CUSTOM || first == nullptr || last == nullptr) {
    GetSourceRangeValue(out);
    return;
  }
  GridRangeRecord a{};
  GridRangeRecord b{};
  first->GetRange(&a);
  last->GetRange(&b);
  *out = {a.firstRow, b.lastRow, a.firstCol, b.lastCol, VT_RANGE_VALUE_KIND};
}

// Works in place, and changes neither number unless both are valid. The row is checked as a point
// and the column as a series.
int VtDataGrid::ToAbsoluteCell(int *row, int *column) const {
  const int status = ValidIndex(*row, *column);
  if (status != VT_OK) return status;
  GridRangeRecord r{};
  source.GetRange(&r);
  *row += r.firstRow;
  *column += r.firstCol;
  return VT_OK;
}

// Layout

int VtDataGrid::SetSourceRange(const GridRangeRecord &record, WorksheetDocument *newDocument) {
  // Relinks the source only when its bounds or sheet differ. Series, labels and orientation stay
  // as they were and nobody is notified here; cutting again is left to SetOrientation.
  GridRangeRecord held{};
  source.GetRange(&held);
  if (held.firstRow != record.firstRow || held.lastRow != record.lastRow ||
      held.firstCol != record.firstCol || held.lastCol != record.lastCol ||
      held.sheet != record.sheet) {
    source.LinkGridRange(newDocument, record, false);
  }
  if (newDocument != nullptr) document = newDocument;
  return VT_OK;
}

void VtDataGrid::ResetSourceRange(const GridRangeRecord &record) {
  source.LinkGridRange(document, record, false);
  // SetOrientation does nothing for a custom grid or for the orientation already set. This value
  // passes both tests, so the new source is cut in any case.
  orientation = VT_GRID_NEW;
  SetOrientation(VT_GRID_ROWS);
  NotifyChanged();
}

// Besides returning the kind, the lookup leaves the cell's image in cell_lookup_state, where
// KindValue, GetCellFormat and FormatRangeNumber pick it up. A second lookup replaces it.
int VtDataGrid::CellKind(int row, int column, int sheet) {
  return vt_grid_cell_kind(document, sheet, row, column);
}

// Finds the labels from up to four cells at the top left, then cuts the rest. The d record narrows
// to the cells without labels, while r1 and c1 keep the source's corner until the label ranges
// have been placed.
int VtDataGrid::SetOrientation(int o) {
  if (orientation == VT_GRID_CUSTOM || orientation == o) return VT_OK;
  orientation = o;
  GridRangeRecord d{};
  source.GetRange(&d);
  int r1 = d.firstRow, r2 = d.lastRow, c1 = d.firstCol, c2 = d.lastCol;
  const int16_t sheet = d.sheet;
  RemoveAllSeries();
  labelColumn = labelRow = 0;
  // A first row of 2 over a last row of 0 empties both label ranges, so labels of the previous cut
  // do not linger when none are found now.
  Fixed(kCategoryLabels).SetBounds({2, 0, 0, 0, sheet});
  Fixed(kSeriesLabels).SetBounds({2, 0, 0, 0, sheet});
  // The corner, the cell below it, the cell right of it and the diagonal
  // one tell which of the first row and column hold labels.
  int corner = 1, diagonal = 1, below = 1, right = 1;
  if (r1 < r2 || c1 < c2) {
    corner = CellKind(r1, c1, sheet);
    diagonal = CellKind(r1 + 1, c1 + 1, sheet);
  }
  if (r1 < r2) below = CellKind(r1 + 1, c1, sheet);
  if (c1 < c2) right = CellKind(r1, c1 + 1, sheet);
  // Text or a date below a corner that is no number makes the first column labels. If the cell to
  // the right is text too, the first row holds labels as well: an empty corner with "North" below
  // and "Q1" to its right sets both flags. A date on the right counts as a heading only if the
  // diagonal cell is not a date, since dates under dates are data.
  if (corner != VT_CELL_NUMBER && text_like(below)) {
    if (r1 < r2 &&
        (vt_grid_kind_is_text(right) || (right == VT_CELL_DATE && diagonal != VT_CELL_DATE))) {
      if (vt_grid_kind_is_text(corner)) {
        const GridCellRecord at = {static_cast<int16_t>(r1), static_cast<int16_t>(c1), sheet};
        Fixed(kTitle).SetRangeFromCells(document, at, at);
      }
      labelRow = labelColumn = -1;
      d.firstRow++;
      d.firstCol++;
    } else if (c1 < c2) {
      labelColumn = -1;
      d.firstCol++;
    }
  } else if (corner != VT_CELL_NUMBER && text_like(corner)) {
    if (r1 < r2) {
      labelRow = -1;
      d.firstRow++;
    } else {
      labelColumn = -1;
    }
  }
  // Take a source of rows 0 to 4 and columns 0 to 3 with both kinds of labels. Categories are rows
  // 1 to 4 of column 0, series labels are columns 1 to 3 of row 0, and three series of four points
  // remain. Moving c1 between the two steps keeps the corner out of the series labels.
  if (o == VT_GRID_COLUMNS) {
    if (labelColumn) {
      Fixed(kCategoryLabels).SetRangeFromCorners(document, d.firstRow, c1, r2, c1);
      c1++;
    }
    if (labelRow) {
      Fixed(kSeriesLabels).SetRangeFromCorners(document, r1, c1, r1, c2);
      r1++;
    }
    CutSeries(true, r1, r2, c1, c2, sheet);
  } else {
    // The same source cut by rows: categories are columns 1 to 3 of row 0, series labels are rows
    // 1 to 4 of column 0, and four series of three points remain. Here d.firstCol keeps the corner
    // out of the categories.
    if (labelRow) {
      Fixed(kCategoryLabels).SetRangeFromCorners(document, r1, d.firstCol, r1, c2);
      r1++;
    }
    if (labelColumn) {
      Fixed(kSeriesLabels).SetRangeFromCorners(document, r1, c1, r2, c1);
      c1++;
    }
    CutSeries(false, r1, r2, c1, c2, sheet);
  }
  data.LinkGridRange(document, d, false);
  return VT_OK;
}

void VtDataGrid::SetLabelRange(int slot, const GridRangeRecord &record, bool seriesLabels) {
  Fixed(slot).LinkGridRange(document, record, true);
  // Which flag the labels set: the first column's or the first row's.
  const bool firstColumn = (orientation == VT_GRID_ROWS) == seriesLabels;
  if (orientation == VT_GRID_ROWS || orientation == VT_GRID_COLUMNS) {
    (firstColumn ? labelColumn : labelRow) = -1;
  }
  // Observers are told while the old orientation still stands, so HasSeriesLabels and
  // HasCategoryLabels answer by the flag just set. Once the grid is custom both answer false, and
  // LabelCell goes by the label range itself.
  NotifyChanged();
  orientation = VT_GRID_CUSTOM;
}

void VtDataGrid::SetSeriesLabelRange(const GridRangeRecord &record) {
  SetLabelRange(kSeriesLabels, record, true);
}

void VtDataGrid::SetCategoryLabelRange(const GridRangeRecord &record) {
  SetLabelRange(kCategoryLabels, record, false);
}

void VtDataGrid::SetSeriesLabelRangeValue(const GridRangeRecord &record) {
  // In a range value the sheet field carries a marker in place of a sheet. A record without the
  // marker is ignored; otherwise the document's current sheet is put in, or -1 without a document.
  if (record.sheet != VT_RANGE_VALUE_KIND) return;
  GridRangeRecord r = record;
  r.sheet = sheet_of(document);
  SetSeriesLabelRange(r);
}

void VtDataGrid::SetCategoryLabelRangeValue(const GridRangeRecord &record) {
  if (record.sheet != VT_RANGE_VALUE_KIND) return;
  GridRangeRecord r = record;
  r.sheet = sheet_of(document);
  SetCategoryLabelRange(r);
}

// Labels

bool VtDataGrid::HasCategoryLabels() const {
  // The flags name a place, the first row or first column, and the orientation decides which of
  // them holds categories. A custom grid has neither by this test.
  return (orientation == VT_GRID_ROWS && labelRow) ||
         (orientation == VT_GRID_COLUMNS && labelColumn);
}

bool VtDataGrid::HasSeriesLabels() const {
  return (orientation == VT_GRID_COLUMNS && labelRow) ||
         (orientation == VT_GRID_ROWS && labelColumn);
}

VtGridRange *VtDataGrid::GetCategoryLabelRange() {
  return HasCategoryLabels() ? &Fixed(kCategoryLabels) : nullptr;
}

VtGridRange *VtDataGrid::GetSeriesLabelRange() {
  return HasSeriesLabels() ? &Fixed(kSeriesLabels) : nullptr;
}

void VtDataGrid::GetCategoryLabelRangeValue(GridRangeRecord *out) const {
  // Without labels the output is left untouched, so the caller has to fill it beforehand.
  // GetCategoryLabelRangeRecord gives the bounds in either case, even those of an empty range.
  if (HasCategoryLabels()) Fixed(kCategoryLabels).GetRangeValue(out);
}

void VtDataGrid::GetSeriesLabelRangeValue(GridRangeRecord *out) const {
  if (HasSeriesLabels()) Fixed(kSeriesLabels).GetRangeValue(out);
}

void VtDataGrid::GetCategoryLabelRangeRecord(GridRangeRecord *out) const {
  Fixed(kCategoryLabels).GetRange(out);
}

void VtDataGrid::GetSeriesLabelRangeRecord(GridRangeRecord *out) const {
  Fixed(kSeriesLabels).GetRange(out);
}

// Returns the scratch text, or null if there is no label or its cell shows nothing. When the flags
// report no labels, as in a custom grid, the label range is still used if it is valid and reaches
// the index.
VtString *VtDataGrid::LabelCell(const VtGridRange &labels, bool has, int index) {
  ClearScratch();
  if (!has && !(labels.IsValid() && labels.ContainsIndex(index))) return nullptr;
  GridCellRecord cell = {static_cast<int16_t>(index), 0, labels.GetSheet()};
  labels.CellAt(&cell, false);
  // Called for its side effect: a text cell puts its text into scratchText. Any other cell leaves
  // it empty, and the next line fetches the text the cell shows.
  GetCellValue(cell);
  if (scratchText.IsEmpty()) GetCellText(cell, &scratchText);
  return scratchText.IsEmpty() ? nullptr : &scratchText;
}

VtString *VtDataGrid::Label(const VtGridRange &labels, bool has, int index) {
  // Unlike LabelCell this never gives null: index 0 without a label reads "1".
  if (LabelCell(labels, has, index) == nullptr) {
    // Unnamed series and points are called by their number from 1.
    scratchNumber.SetValue(index + 1);
    scratchNumber.SetPrecision(0);
    scratchNumber.GetString(&scratchText);
  }
  return &scratchText;
}

VtString *VtDataGrid::GetSeriesLabelCell(int index) {
  if (index < 0 || index >= GetSeriesCount()) return nullptr;
  return LabelCell(Fixed(kSeriesLabels), HasSeriesLabels(), index);
}

VtString *VtDataGrid::GetCategoryLabelCell(int index) {
  if (index < 0 || index >= GetPointCount()) return nullptr;
  return LabelCell(Fixed(kCategoryLabels), HasCategoryLabels(), index);
}

VtString *VtDataGrid::GetSeriesLabel(int index, int level) {
  // The level is only checked against the point count and does not choose among labels. A grid
  // without points therefore has no series labels here.
  if (index < 0 || index >= GetSeriesCount() || level < 0 || level >= GetPointCount()) {
    return nullptr;
  }
  return Label(Fixed(kSeriesLabels), HasSeriesLabels(), index);
}

VtString *VtDataGrid::GetCategoryLabel(int index, int level) {
  // There is no upper bound: an index past the last point still gets a label cell or its number.
  if (index < 0 || level < 0) return nullptr;
  return Label(Fixed(kCategoryLabels), HasCategoryLabels(), index);
}

// The map gives the original index of each shown item. If that one has no label, the items skipped
// since the previous entry are tried backwards: with a map of 2, 5 and index 1, the order is 5, 4,
// 3. The entries must ascend for this to work.
VtString *VtDataGrid::Mapped(LabelGetter getter, int index, int level, const int *map) {
  if (map == nullptr) return (this->*getter)(index, level);
  VtString *label = (this->*getter)(map[index], level);
  const int previous = index > 0 ? map[index - 1] : -1;
  for (int i = map[index] - 1; label == nullptr && i > previous; i--) {
    label = (this->*getter)(i, level);
  }
  return label;
}

VtString *VtDataGrid::GetSeriesLabelMapped(int index, int level, const int *map) {
  return Mapped(&VtDataGrid::GetSeriesLabel, index, level, map);
}

VtString *VtDataGrid::GetCategoryLabelMapped(int index, int level, const int *map) {
  return Mapped(&VtDataGrid::GetCategoryLabel, index, level, map);
}

int VtDataGrid::Name(LabelGetter getter, int count, int index, VtString *out) {
  // Emptied first, so a bad index leaves no old name behind. The label is copied out of the
  // scratch text and outlives the next read.
  out->SetText("");
  if (index < 0 || index >= count) return VT_OUT_OF_RANGE;
  VtString *label = (this->*getter)(index, 0);
  if (label != nullptr) label->GetString(out);
  return VT_OK;
}

int VtDataGrid::GetSeriesName(int index, VtString *out, int) {
  return Name(&VtDataGrid::GetSeriesLabel, GetSeriesCount(), index, out);
}

int VtDataGrid::GetCategoryName(int index, VtString *out, int) {
  return Name(&VtDataGrid::GetCategoryLabel, GetPointCount(), index, out);
}

// The caller owns the returned string and must release it, in contrast to the labels from the
// other getters, which belong to the grid.
VtString *VtDataGrid::NewLabelString(int kind, int index, int level) {
  const VtString *label =
      kind == VT_SERIES_LABEL ? GetSeriesLabel(index, level) : GetCategoryLabel(index, level);
  if (label == nullptr) return nullptr;
  auto *copy = vt_new<VtString>();
  if (copy != nullptr && copy->AssignString(label) != VT_OK) {
    copy->Release();
    return nullptr;
  }
  return copy;
}

// Cells

VtValue *VtDataGrid::GetCellValue(const GridCellRecord &cell) {
  return KindValue(CellKind(cell.row, cell.column, cell.sheet));
}

// Reads the image left by the last lookup, so the kind must come from that same lookup. Text,
// numbers and dates each have their own scratch object: reading a number does not clear an earlier
// text, which is why callers that test scratchText clear it first.
VtValue *VtDataGrid::KindValue(int kind) {
  // Reset for every kind, so that GetCellPrecision reports 0 for a cell that is not a number.
  scratchNumber.SetPrecision(0);
  const CellImage &image = cell_lookup_state.image;
  if (vt_grid_kind_is_text(kind)) {
    const LenString *text = cell_image_text(&image);
    scratchText.SetTextN(reinterpret_cast<const char *>(text + 1), text[0]);
    return &scratchText;
  }
  if (kind == VT_CELL_NUMBER) {
    scratchNumber.SetValue(image.value.number);
    // Keeps bits 0 to 3 and bit 15 of the format word: 0x8212 gives 0x8002.
    scratchNumber.SetPrecision(image.format & kPrecisionBits);
    return &scratchNumber;
  }
  if (kind == VT_CELL_DATE) {
    // A datum cell's value bytes are its text, not a day number.
    const bool datum = cell_kind(image.state) == CELL_DATUM;
    scratchDate.SetDouble(datum ? 0.0 : image.value.number);
    return &scratchDate;
  }
  // What is left, empty cells among them, reads as 0. GetValue filters empty cells out before it
  // comes to this.
  scratchNumber.SetValue(0.0);
  return &scratchNumber;
}

void VtDataGrid::GetCellText(const GridCellRecord &cell, VtString *out) {
  LenString text[PSTR_MAX_LEN + 2];
  text[0] = 0;
  if (document != nullptr) {
    // This moves the shared lookup state, so an image the caller still needs has to be read before
    // the call.
    cell_lookup(document, cell.sheet, cell.row, cell.column);
    cell_to_text(document, kShownText, text, cell.sheet, cell.row, cell.column, kGeneralCode);
  }
  out->SetTextN(reinterpret_cast<const char *>(text + 1), text[0]);
}

void VtDataGrid::GetLabelTextAt(const GridRangeRecord &record, VtString *out) {
  GetCellText({record.firstRow, record.firstCol, record.sheet}, out);
}

VtString *VtDataGrid::GetCellTextAt(const VtGridRange *range, int i) {
  ClearScratch();
  GridCellRecord cell{};
  range->GetCellAt(&cell, i);
  // The value sits in a scratch object by now, so the second lookup for the kind does not disturb
  // it. A text cell has already filled scratchText and skips the formatting; a cell that is
  // neither text, number nor date gives an empty string, not null.
  VtValue *value = GetCellValue(cell);
  const int kind = CellKind(cell.row, cell.column, cell.sheet);
  if ((kind == VT_CELL_NUMBER || kind == VT_CELL_DATE) && scratchText.IsEmpty()) {
    FormatRangeNumber(value, range);
  }
  return &scratchText;
}

void VtDataGrid::FormatNumber(double value, uint16_t format, uint16_t style, LenString *out) const {
  const FormatPicture *picture = nullptr;
  // A style number outside the document's table, or a grid without a document, means formatting by
  // the code alone, with no picture.
  if (document != nullptr && document->formats != nullptr && style < document->format_count) {
    picture = document->formats[style].picture;
  }
  format_number(&value, out, shown_code(format), picture);
}

// The whole range is shown in the format and style of its first cell, whichever cell the value
// came from.
VtString *VtDataGrid::FormatRangeNumber(VtValue *value, const VtGridRange *range) {
  GridRangeRecord r{};
  range->GetRange(&r);
  double number = 0;
  value->GetDouble(&number);
  // Looked up after the value was read: the lookup state is shared.
  CellKind(r.firstRow, r.firstCol, r.sheet);
  const CellImage &first = cell_lookup_state.image;
  LenString text[PSTR_MAX_LEN + 2];
  FormatNumber(number, first.format, first.style, text);
  scratchText.SetTextN(reinterpret_cast<const char *>(text + 1), text[0]);
  return &scratchText;
}

int VtDataGrid::GetRangeText(const GridRangeRecord &record) {
  ClearScratch();
  // Only a range within one row is joined; a taller one leaves the scratch text empty.
  if (record.firstRow != record.lastRow) return VT_NOTHING_DONE;
  // Collected apart from scratchText, which every cell read overwrites. The texts are joined
  // without a separator, so "Total" and "2" give "Total2".
  VtString joined;
  for (int column = record.firstCol; column <= record.lastCol; column++) {
    const GridCellRecord cell = {record.firstRow, static_cast<int16_t>(column), record.sheet};
    // A cell that holds no text gives the text it shows.
    ClearScratch();
    if (!GetCellValue(cell)->IsString()) GetCellText(cell, &scratchText);
    joined.AppendString(&scratchText);
  }
  scratchText.AssignString(&joined);
  return VT_OK;
}

int VtDataGrid::RangeText(const VtGridRange &range, VtString *out) {
  GridRangeRecord r{};
  range.GetRange(&r);
  const int status = GetRangeText(r);
  // The output keeps its old text when the range spans several rows.
  if (status == VT_OK) out->AssignString(&scratchText);
  return status;
}

// Gives the masked format bits for a cell of any kind, where GetCellPrecision gives them for
// numbers only.
int VtDataGrid::GetCellFormat(const GridCellRecord &cell) {
  CellKind(cell.row, cell.column, cell.sheet);
  return cell_lookup_state.image.format & kPrecisionBits;
}

int VtDataGrid::GetCellPrecision(const GridCellRecord &cell) {
  GetCellValue(cell);
  return scratchNumber.GetPrecision();
}

// Titles

void VtDataGrid::SetTitleRange(const GridRangeRecord &record) {
  // Leaves the orientation alone, so a later SetOrientation that finds a text corner above both
  // kinds of labels puts that cell in place of this range.
  Fixed(kTitle).LinkGridRange(document, record, true);
}

void VtDataGrid::SetFootnoteRange(const GridRangeRecord &record) {
  Fixed(kFootnote).LinkGridRange(document, record, true);
}

void VtDataGrid::GetAxisTitleRangeRecord(int axis, GridRangeRecord *out) const {
  Fixed(AxisSlot(axis)).GetRange(out);
}

void VtDataGrid::SetAxisTitleRange(int axis, const GridRangeRecord &record) {
  // Axes are numbered 1 to 4; any other number is ignored without a report.
  if (axis < 1 || axis > 4) return;
  Fixed(AxisSlot(axis)).LinkGridRange(document, record, true);
}
