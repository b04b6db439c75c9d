// A document for the record tests that holds every record type this
// module writes and every cell kind, made through the model's own
// functions where it has them and freed with doc_free.
#ifndef VORLA_DOCFILE_TESTS_NATIVE_RECORDS_DOCUMENT_H
#define VORLA_DOCFILE_TESTS_NATIVE_RECORDS_DOCUMENT_H

#include <cstring>
#include <string>

#include "docfile/tests/native_records_fixture.h"

namespace records_test {

// The empty formula: an error value and the end.
constexpr uint8_t kCode[] = {0x90, 0xff};

inline LenString *dup_text(const std::string &text) {
  LenString buf[258];
  return pstr_dup(to_pstr(text, buf));
}

inline CellSlot *slot_at(WorksheetDocument *d, int sheet, int row, int column) {
  if (cell_make_room(d, sheet, row, column, column) != 1) return nullptr;
  return cell_store_state.slot;
}

// A cell of kind 2 to 6, its value for the caller to set.
inline CellSlot *valued(WorksheetDocument *d, int sheet, int row, int column, uint8_t state) {
  CellSlot *slot = slot_at(d, sheet, row, column);
  slot->state = state;
  d->cell_count++;
  d->sheet_index[sheet].cell_count++;
  return slot;
}

inline void short_text(WorksheetDocument *d, int sheet, int row, int column,
                       const std::string &text) {
  CellSlot *ext = valued(d, sheet, row, column, CELL_SHORT_TEXT);
  CellImage image{};
  LenString buf[258];
  cell_image_set_short_text(&image, to_pstr(text, buf));
  ext->value = image.value;
  ext->extra = image.extra;
}

inline void number(WorksheetDocument *d, int sheet, int row, int column, double value) {
  valued(d, sheet, row, column, CELL_NUMBER)->value.number = value;
}

// Every kind on sheet 0, a number on sheet 2; sheet 1 stays absent.
inline void fill_cells(WorksheetDocument *d, uint16_t formula) {
  CellSlot *n = valued(d, 0, 0, 0, CELL_NUMBER | CELL_FORMULA);
  n->value.number = 1.5;
  n->formula = formula;
  n->style = 1;
  short_text(d, 0, 0, 1, "abc");
  short_text(d, 0, 0, 2, "123456789");
  valued(d, 0, 0, 3, CELL_LONG_TEXT)->value.long_text = dup_text("a long text of many characters");
  valued(d, 0, 0, 4, CELL_ERROR)->value.error = 7;
  CellSlot *datum = valued(d, 0, 0, 5, CELL_DATUM);
  datum->value.datum = static_cast<char *>(mem_alloc_raw(7));
  std::memcpy(datum->value.datum, "datum!", 7);
  datum->extra = DATUM_BYTES;
  CellSlot *blank = slot_at(d, 0, 0, 6);
  blank->state = CELL_BLANK;
  blank->format = 0x12;
  blank->style = 1;
  blank->marks = 3;
  d->cell_count++;
  d->sheet_index[0].cell_count++;
  // Columns 3 to 5 of row 2 with one number: empty entries beside it.
  slot_at(d, 0, 2, 3);
  slot_at(d, 0, 2, 5);
  number(d, 0, 2, 4, -2.25);
  // Extra values: stored, and kept back for a cell of list 1.
  CellSlot *linked = slot_at(d, 0, 3, 0);
  linked->dep_link = 77;
  CellSlot *listed = slot_at(d, 0, 3, 1);
  listed->dep_link = 5;
  listed->link_flags = 0x0004 | 1;
  number(d, 2, 1, 1, 42);
}

inline void fill_tables(WorksheetDocument *d) {
  LenString buf[258];
  // Styles: two in use, one free.
  install_test_formats(d, 3);
  d->formats[0].font_name = dup_text("Helvetica");
  d->formats[0].ref_count = 5;
  d->formats[0].font_size = 10;
  d->formats[0].inherit = 0xffffffff;
  d->formats[1].font_name = dup_text("Times");
  d->formats[1].picture = dup_text("\x01\x02");
  d->formats[1].ref_count = 2;
  d->formats[1].text_color = 0x00ff0000;
  d->formats[1].inherit = 6;
  // Names 0, 1, 2 and 4; 3 free.
  d->names = static_cast<NameRecord **>(mem_alloc_zero(5 * sizeof(NameRecord *)));
  d->name_count = 5;
  for (int i : {0, 1, 2, 4}) {
    d->names[i] = name_record_new(to_pstr("Name" + std::to_string(i), buf), kCode, 2);
  }
  d->names[4]->usage = 3;
  // Links, a referrer, modules and external functions.
  doc_find_or_add_link(d, to_pstr("Other.vws", buf));
  d->links[0].path = dup_text("/tmp/Other.vws");
  d->referrers = static_cast<DocLink *>(mem_alloc_zero(2 * sizeof(DocLink)));
  d->referrer_count = 2;
  d->referrers[1].name = dup_text("Ref.vws");
  d->modules = static_cast<DocModule *>(mem_alloc_zero(2 * sizeof(DocModule)));
  d->module_count = 2;
  d->modules[0].name = dup_text("LIBA");
  d->externals = static_cast<DocExternalName *>(mem_alloc_zero(3 * sizeof(DocExternalName)));
  d->external_count = 3;
  const uint8_t plain[] = {0, 5, 1, 0xff, 0, 'F', 'N'};
  const uint8_t typed[] = {0, 3, 0x81, 'A', 'B', 2, 0x34, 0x12};
  mem_dup_block(plain, reinterpret_cast<void **>(&d->externals[0].data), sizeof plain);
  mem_dup_block(typed, reinterpret_cast<void **>(&d->externals[1].data), sizeof typed);
  d->font_names = static_cast<LenString **>(mem_alloc_zero(2 * sizeof(LenString *)));
  d->font_name_count = 2;
  d->font_names[0] = dup_text("Courier");
  // Sort keys, a recalculation range and the data block.
  d->sort_keys = static_cast<int16_t *>(mem_alloc_zero(4 * sizeof(int16_t)));
  d->sort_key_count = 2;
  d->sort_keys[0] = 0;
  d->sort_keys[1] = 1;
  d->sort_keys[2] = 2;
  d->sort_orientation = 1;
  d->range_list = static_cast<SheetBounds *>(mem_alloc_zero(sizeof(SheetBounds)));
  d->range_list_keys = static_cast<int16_t *>(mem_alloc_zero(sizeof(int16_t)));
  d->range_list[0] = SheetBounds{3, 4, 3, 3};
  d->range_list_count = 1;
  const uint8_t block[] = {9, 8, 7, 6, 5};
  mem_dup_block(block, reinterpret_cast<void **>(&d->owned_block), sizeof block);
  d->owned_block_size = sizeof block;
}

// Settings of the current sheet that the header carries.
inline void fill_settings(WorksheetDocument *d) {
  d->document_value = 2.5;
  d->max_change = 0.001;
  d->heading_color = ColorSpec{1, 2, 3, 4};
  d->line_styles[2].width = 3;
  d->view.zoom = 150;
  d->view.pointer_row = 4;
  d->stored_ranges[0] = SheetBounds{1, 2, 3, 4};
  d->print_area = SheetBounds{0, 0x7fff, 0, 0x7fff};
  d->protection = 1;
  d->grid_width = 20;
  d->row_breaks = static_cast<BreakRun *>(mem_alloc_zero(sizeof(BreakRun)));
  d->row_breaks[0] = BreakRun{0x7fff, 40};
  d->row_break_count = 1;
}

// The whole test document: "Source" with three sheets (ids 0, 1, 2),
// sheet 1 absent.
inline WorksheetDocument *make_full_document() {
  WorksheetDocument *d = nullptr;
  if (new_test_document("Source", 3, &d) != 1) return d;
  current_document = d;
  d->sheet_index[0].untouched = 0;
  d->sheet_index[2].untouched = 0;
  fill_tables(d);
  uint16_t formula = 0;
  formula_store(d, 0, kCode, sizeof kCode, &formula, 0);
  fill_cells(d, formula);
  doc_load_sheet_settings(d, 0);
  fill_settings(d);
  doc_save_sheet_settings(d, 0);
  return d;
}

}  // namespace records_test

#endif
