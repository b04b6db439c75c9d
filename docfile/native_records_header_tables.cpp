// After record 0: the document's tables sized from the header's counts
// before their records arrive, and the sheet the header belongs to given
// its settings, size lists and row table.
#include "docfile/native_records.h"
#include "foundation/memory.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/format_table.h"
#include "sheet/formula_table.h"
#include "sheet/links.h"
#include "sheet/names.h"
#include "sheet/row_table.h"
#include "sheet/sheets.h"
#include "sheet/sort_command.h"

namespace {

// One table: where its block and count live, the entry size and the most
// entries it may have.
struct TableSpec {
  void **block;
  uint16_t *count;
  int16_t HeaderCounts::*wanted;
  size_t entry_size;
  int limit;
};

// Allocates `*block` with `count` zeroed entries (none for 0).
int table_alloc(void **block, int count, size_t entry_size) {
  if (count == 0) return 1;
  *block = mem_alloc_zero(static_cast<size_t>(count) * entry_size);
  return *block != nullptr;
}

bool count_sound(int count, int limit) { return count >= 0 && count <= limit; }

}  // namespace

int header_size_tables(WorksheetDocument *d, const HeaderCounts *c, bool first) {
  const TableSpec tables[] = {
      {reinterpret_cast<void **>(&d->links), &d->link_count, &HeaderCounts::links, sizeof(DocLink),
       DOC_LINKS_MAX},
      {reinterpret_cast<void **>(&d->referrers), &d->referrer_count, &HeaderCounts::referrers,
       sizeof(DocLink), DOC_LINKS_MAX},
      {reinterpret_cast<void **>(&d->names), &d->name_count, &HeaderCounts::names,
       sizeof(NameRecord *), SHEET_INDEX_MAX},
      {reinterpret_cast<void **>(&d->formulas), &d->formula_slot_count, &HeaderCounts::formulas,
       sizeof(FormulaRecord *), SHEET_INDEX_MAX},
      {reinterpret_cast<void **>(&d->formats), &d->format_count, &HeaderCounts::formats,
       sizeof(FormatEntry), SHEET_INDEX_MAX},
      {reinterpret_cast<void **>(&d->font_names), &d->font_name_count, &HeaderCounts::font_names,
       sizeof(LenString *), SHEET_INDEX_MAX},
      {reinterpret_cast<void **>(&d->modules), &d->module_count, &HeaderCounts::modules,
       sizeof(DocModule), DOC_MODULES_MAX},
      {reinterpret_cast<void **>(&d->externals), &d->external_count, &HeaderCounts::externals,
       sizeof(DocExternalName), SHEET_INDEX_MAX},
      {reinterpret_cast<void **>(&d->range_list), &d->range_list_count, &HeaderCounts::range_list,
       sizeof(SheetBounds), SHEET_INDEX_MAX},
  };
  if (!count_sound(c->sort_keys, SORT_KEYS_MAX)) return 0;
  for (const TableSpec &t : tables) {
    if (!count_sound(c->*t.wanted, t.limit)) return 0;
  }
  // Later headers of a version-10 file repeat the document's counts.
  if (!first) {
    for (const TableSpec &t : tables) {
      if (*t.count != c->*t.wanted) return 0;
    }
    return d->sort_key_count == c->sort_keys;
  }
  // The document was emptied: every table is new.
  for (const TableSpec &t : tables) {
    if (!table_alloc(t.block, c->*t.wanted, t.entry_size)) return 0;
    *t.count = static_cast<uint16_t>(c->*t.wanted);
  }
  d->format_room = d->format_count;
  if (!table_alloc(reinterpret_cast<void **>(&d->formula_deps), c->formulas, sizeof(RefList *)) ||
      !table_alloc(reinterpret_cast<void **>(&d->range_list_keys), c->range_list,
                   sizeof(int16_t)) ||
      !table_alloc(reinterpret_cast<void **>(&d->sort_keys), 2 * c->sort_keys, sizeof(int16_t))) {
    return 0;
  }
  d->sort_key_count = c->sort_keys;
  return 1;
}

namespace {

// The document's lists of the current sheet, which a sheet record takes
// over when the settings are saved into it.
template <typename T>
void **document_list(WorksheetDocument *d, T *WorksheetDocument::*field) {
  return reinterpret_cast<void **>(&(d->*field));
}
template <typename T>
void **sheet_list(SheetRecord *s, T *SheetRecord::*field) {
  return reinterpret_cast<void **>(&(s->*field));
}

// Makes `*owned` the document's own list, given that sheet `position`
// is about to take the header's: a list the document shares with that
// sheet stays the document's, one it shares with another sheet stays
// that sheet's, and the sheet's own old list is freed.
void detach_list(WorksheetDocument *d, int position, void **doc_field,
                 void **(*of_sheet)(SheetRecord *), int16_t *doc_count) {
  SheetRecord *target = &d->sheets[position];
  for (int p = 0; p < d->sheet_count; p++) {
    void **field = of_sheet(&d->sheets[p]);
    if (*doc_field == nullptr || *field != *doc_field) continue;
    if (p == position) {
      *field = nullptr;
    } else {
      *doc_field = nullptr;
      *doc_count = 0;
    }
  }
  mem_free_and_null(of_sheet(target));
}

int resize_list(void **list, int16_t *count, int wanted, size_t entry_size) {
  const size_t old_size = *list != nullptr ? static_cast<size_t>(*count) * entry_size : 0;
  if (*list != nullptr && old_size == 0) mem_free_and_null(list);
  if (!mem_resize(list, old_size, static_cast<size_t>(wanted) * entry_size)) return 0;
  *count = static_cast<int16_t>(wanted);
  return 1;
}

// The lists a header sizes, by sheet-record accessor.
void **sheet_widths(SheetRecord *s) { return sheet_list(s, &SheetRecord::column_widths); }
void **sheet_heights(SheetRecord *s) { return sheet_list(s, &SheetRecord::row_heights); }
void **sheet_row_breaks(SheetRecord *s) { return sheet_list(s, &SheetRecord::row_breaks); }
void **sheet_column_breaks(SheetRecord *s) { return sheet_list(s, &SheetRecord::column_breaks); }
void **sheet_manual_breaks(SheetRecord *s) { return sheet_list(s, &SheetRecord::manual_breaks); }

// The sheet's row table for rows 0 to `last_row`; a sheet that already
// holds rows keeps them and the header is refused.
int size_row_table(SheetRecord *sheet, int last_row) {
  for (int r = 0; sheet->rows != nullptr && r <= sheet->last_row; r++) {
    if (sheet->rows[r] != nullptr) return 0;
  }
  mem_free_and_null(&sheet->rows);
  sheet->last_row = -1;
  if (last_row < 0) return 1;
  sheet->rows =
      static_cast<RowVector **>(mem_alloc_zero(row_table_entries(last_row) * sizeof(RowVector *)));
  if (sheet->rows == nullptr) return 0;
  sheet->last_row = static_cast<int16_t>(last_row);
  return 1;
}

}  // namespace

int header_size_sheet(WorksheetDocument *d, const HeaderCounts *c, int position, int version) {
  struct ListSpec {
    void **doc_field;
    void **(*of_sheet)(SheetRecord *);
    int16_t *doc_count;
    int16_t wanted;
    size_t entry_size;
  };
  const ListSpec lists[] = {
      {document_list(d, &WorksheetDocument::column_widths), sheet_widths, &d->column_width_count,
       c->column_widths, sizeof(SizeRun)},
      {document_list(d, &WorksheetDocument::row_heights), sheet_heights, &d->row_height_count,
       c->row_heights, sizeof(SizeRun)},
      {document_list(d, &WorksheetDocument::row_breaks), sheet_row_breaks, &d->row_break_count,
       c->row_breaks, sizeof(BreakRun)},
      {document_list(d, &WorksheetDocument::column_breaks), sheet_column_breaks,
       &d->column_break_count, c->column_breaks, sizeof(BreakRun)},
      {document_list(d, &WorksheetDocument::manual_breaks), sheet_manual_breaks,
       &d->manual_break_count, c->manual_breaks, sizeof(ManualBreak)},
  };
  const int list_count = sizeof lists / sizeof lists[0];
  // Counts that cannot be right change nothing.
  if (c->last_row < -1 || c->last_row > SHEET_LAST_ROW) return 0;
  for (int i = 0; i < list_count; i++) {
    if (lists[i].wanted < 0 || lists[i].wanted > SHEET_LAST_ROW + 2) return 0;
  }
  // Every list becomes the document's before any is resized: the sheet
  // then takes them all, also when a resize fails, so each list has one
  // owner for the document to free.
  for (const ListSpec &l : lists) detach_list(d, position, l.doc_field, l.of_sheet, l.doc_count);
  bool ok = true;
  for (int i = 0; ok && i < list_count; i++) {
    const ListSpec &l = lists[i];
    ok = resize_list(l.doc_field, l.doc_count, l.wanted, l.entry_size);
  }
  doc_save_sheet_settings(d, position);
  SheetRecord *sheet = &d->sheets[position];
  ok = ok && size_row_table(sheet, c->last_row);
  if (version >= NATIVE_V10) {
    d->column_widths = d->row_heights = nullptr;
    d->row_breaks = d->column_breaks = nullptr;
  }
  return ok;
}
