// A cell's format and the column and row sizes, as add-in libraries read
// them.
#include "extern/addin_cell_format.h"

#include "foundation/memory.h"
#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/format_table.h"
#include "sheet/row_table.h"

namespace {

// Answers add-in questions about a cell's look and about row and column sizes. The format call
// looks the cell up through the shared lookup state and fills one static record from the cell's
// image and either its style entry or the document's heading font. The size call keeps no state
// and searches the runs of the document or, for a sheet that is not current, of its sheet record.
enum { FORMAT_FIELDS = 7, FONT_STYLE_BITS = 3, ALIGN_SHIFT = 12 };

AddinCellFormat record;

WorksheetDocument *document_or_current(void *document) {
  return document != nullptr ? static_cast<WorksheetDocument *>(document) : current_document;
}

// The style's font when the cell carries a style of its own, else the
// document's default font.
void fill_font(const WorksheetDocument *d, uint16_t style) {
  const FormatEntry *entry =
      style != 0 && d->formats != nullptr && style < d->format_count ? &d->formats[style] : nullptr;
  const FontSpec &base = d->heading_font;
  const LenString *name = entry != nullptr ? entry->font_name : base.name;
  uint32_t colour = 0;
  __builtin_memcpy(&colour, &base.color, sizeof colour);
  record.font_name = name != nullptr ? pstr_dup(name) : nullptr;
  record.font_word = int32_t(entry != nullptr ? entry->text_color : colour);
  record.font_style = (entry != nullptr ? entry->style_bits : base.style) & FONT_STYLE_BITS;
  record.font_size = entry != nullptr ? entry->font_size : base.size;
}

}  // namespace

int addin_cell_format(const AddinCellFormat **out, void *document, int sheet, int row, int column) {
  WorksheetDocument *d = document_or_current(document);
  *out = &record;
  // Freed before the record is cleared, since clearing would lose the pointer to the copied name.
  // A font name handed out earlier is gone after the next call, even one without a document.
  mem_free_and_null(&record.font_name);
  record = AddinCellFormat{};
  if (d == nullptr) return 0;
  cell_lookup(d, sheet == -2 ? d->current_sheet : sheet, row, column);
  const CellImage &image = cell_lookup_state.image;
  const bool exists = cell_lookup_state.slot != nullptr;
  record.number_format = exists ? image.format : 0;
  fill_font(d, exists ? image.style : 0);
  // The alignment field becomes a single set bit: a field value of 2 gives 1 << 2 = 4, and a
  // missing cell, whose format is 0, gives 1.
  record.alignment = 1 << ((record.number_format & CELL_ALIGN_MASK) >> ALIGN_SHIFT);
  record.marks = exists ? image.marks & CELL_MARK_DISPLAY : 0;
  return FORMAT_FIELDS;
}

int addin_size_entry(int rows, void *document, int sheet, int index) {
  const WorksheetDocument *d = document_or_current(document);
  if (d == nullptr) return 0;
  if (sheet == -2) sheet = d->current_sheet;
  const SizeRun *runs = rows ? d->row_heights : d->column_widths;
  int count = rows ? d->row_height_count : d->column_width_count;
  if (sheet != d->current_sheet) {
    const SheetRecord *s = sheet_record_of(d, sheet);
    if (s == nullptr) return 0;
    runs = rows ? s->row_heights : s->column_widths;
    count = rows ? s->row_height_count : s->column_width_count;
  }
  // Relies on runs in ascending order of last index: with runs ending at 3 and 9, index 5 takes
  // the second. An index past the final run gives 0.
  for (int i = 0; runs != nullptr && i < count; i++)
    if (runs[i].last >= index) return runs[i].size;
  return 0;
}
