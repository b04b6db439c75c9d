// The table copies of a save for version 2 or 3: the document's module,
// external-function and formula tables are swapped for converted copies
// while its records are written, and swapped back afterwards.
#include "docfile/native_convert.h"

#include <cstring>

#include "docfile/docio.h"
#include "docfile/external_descriptors.h"
#include "docfile/native_convert_impl.h"
#include "foundation/chartables.h"
#include "foundation/memory.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheet/formula_table.h"
#include "sheet/links.h"
#include "sheet/range_walk.h"

namespace {

// Version 2's extents: the used range and this many rows and columns more.
constexpr int EXTENT_MARGIN = 100;
constexpr uint8_t KIND_STORED_MASK = 0x7F;

void free_module_copy(DocModule **modules, uint16_t count) {
  for (int i = 0; *modules != nullptr && i < count; i++) mem_free_and_null(&(*modules)[i].name);
  mem_free_and_null(modules);
}

void free_external_copy(DocExternalName **externals, uint16_t count) {
  for (int i = 0; *externals != nullptr && i < count; i++) mem_free_and_null(&(*externals)[i].data);
  mem_free_and_null(externals);
}

void free_formula_copy(FormulaRecord ***formulas, uint16_t count) {
  for (int i = 0; *formulas != nullptr && i < count; i++) mem_free_and_null(&(*formulas)[i]);
  mem_free_and_null(formulas);
}

// Copies of the module and external-function tables, entry by entry.
int copy_external_tables(const NativeConversion *own, WorksheetDocument *document) {
  if (own->module_count > 0) {
    document->modules =
        static_cast<DocModule *>(mem_alloc_zero(own->module_count * sizeof(DocModule)));
    if (document->modules == nullptr) return 0;
    for (int i = 0; i < own->module_count; i++) {
      const LenString *name = own->modules[i].name;
      if (name != nullptr && (document->modules[i].name = pstr_dup(name)) == nullptr) return 0;
    }
  }
  if (own->external_count > 0) {
    document->externals = static_cast<DocExternalName *>(
        mem_alloc_zero(own->external_count * sizeof(DocExternalName)));
    if (document->externals == nullptr) return 0;
    for (int i = 0; i < own->external_count; i++) {
      const uint8_t *data = own->externals[i].data;
      if (data == nullptr) continue;
      size_t size = 2u + data[EXTERNAL_AT_LENGTH];
      auto *copy = static_cast<uint8_t *>(mem_alloc_raw(size));
      if (copy == nullptr) return 0;
      std::memcpy(copy, data, size);
      // Old versions hold no typed value: the copy is the descriptor alone.
      copy[EXTERNAL_AT_KIND] &= KIND_STORED_MASK;
      document->externals[i].data = copy;
    }
  }
  return 1;
}

// Converted copies of every formula record, use counts kept.
int convert_formulas(NativeConversion *own, WorksheetDocument *document, int version,
                     uint8_t *scratch) {
  for (unsigned i = 0; i < own->formula_slot_count; i++) {
    const FormulaRecord *record = own->formulas[i];
    if (record == nullptr) continue;
    uint8_t flags;
    size_t length =
        convert_formula_code(document, version, record, scratch, &flags, &own->refs_lost);
    if (length == 0) return 0;
    auto *copy = static_cast<FormulaRecord *>(mem_alloc_raw(sizeof(FormulaRecord) + length));
    if (copy == nullptr) return 0;
    *copy = *record;
    copy->length = static_cast<uint16_t>(length);
    copy->flags = flags;
    std::memcpy(copy + 1, scratch, length);
    document->formulas[i] = copy;
  }
  return 1;
}

// Version 2 keeps its descriptors in the old shape, which the reader
// widens again: a procedure loses its attribute byte, and the name goes
// into the old character set.
void narrow_descriptors(WorksheetDocument *document) {
  for (int i = 0; i < document->external_count; i++) {
    uint8_t *data = document->externals[i].data;
    if (data == nullptr) continue;
    size_t name_at = EXTERNAL_GLOBAL_NAME_AT;
    // Real-time functions have a shape of their own (no attribute byte).
    bool realtime = data[EXTERNAL_AT_KIND] == EXTERNAL_REALTIME_CLASS1 ||
                    data[EXTERNAL_AT_KIND] == EXTERNAL_REALTIME_CLASS2 ||
                    data[EXTERNAL_AT_KIND] == EXTERNAL_REALTIME_OTHER;
    if (data[EXTERNAL_AT_KIND] != EXTERNAL_GLOBAL && !realtime &&
        data[EXTERNAL_AT_LENGTH] + 2 >= EXTERNAL_PROCEDURE_NAME_AT) {
      size_t name = data[EXTERNAL_AT_LENGTH] + 2u - EXTERNAL_PROCEDURE_NAME_AT;
      std::memmove(data + EXTERNAL_AT_ATTRIBUTES, data + EXTERNAL_PROCEDURE_NAME_AT, name);
      data[EXTERNAL_AT_LENGTH]--;
      name_at = EXTERNAL_AT_ATTRIBUTES;  // the old shape's name follows the argument byte
    }
    if (2u + data[EXTERNAL_AT_LENGTH] > name_at) {
      convert_text_charset(data + name_at, data + name_at, 2 + data[EXTERNAL_AT_LENGTH] - name_at,
                           XLAT_KIND_TO_OLD);
    }
  }
}

int clamp_extent(int last) { return last + EXTENT_MARGIN > 0x7fff ? 0x7fff : last + EXTENT_MARGIN; }

// Version 2's record 0 says how far the sheet is used, unless the whole
// sheet is printed.
void set_old_extents(WorksheetDocument *document) {
  const SheetBounds &print = document->print_area;
  bool whole_sheet = print.first_row == 0 && print.first_column == 0 &&
                     print.last_row == SHEET_LAST_ROW && print.last_column == SHEET_LAST_COLUMN;
  if (whole_sheet) return;
  CurrentCellGuard saved_cell;
  current_document = document;
  sheet_used_range_with_objects();
  saved_cell.restore();
  document->scroll_last_row = static_cast<int16_t>(clamp_extent(used_last_row));
  document->scroll_last_column = static_cast<int16_t>(clamp_extent(used_last_col));
}

int convert(NativeConversion *own, WorksheetDocument *document, int version) {
  if (!copy_external_tables(own, document)) return 0;
  if (own->formula_slot_count > 0) {
    document->formulas = static_cast<FormulaRecord **>(
        mem_alloc_zero(own->formula_slot_count * sizeof(FormulaRecord *)));
    if (document->formulas == nullptr) return 0;
  }
  auto *scratch = static_cast<uint8_t *>(mem_alloc_raw(CONVERT_CODE_MAX));
  if (scratch == nullptr) return 0;
  int ok = convert_formulas(own, document, version, scratch);
  mem_free_and_null(&scratch);
  if (!ok) return 0;
  if (version == NATIVE_V2) {
    narrow_descriptors(document);
    set_old_extents(document);
  }
  return 1;
}

}  // namespace

int native_convert_begin(NativeConversion *conversion, WorksheetDocument *document, int version) {
  *conversion = NativeConversion{};
  if (version != NATIVE_V2 && version != NATIVE_V3) return 1;
  NativeConversion &own = *conversion;
  own.document = document;
  own.modules = document->modules;
  own.module_count = document->modules != nullptr ? document->module_count : 0;
  own.externals = document->externals;
  own.external_count = document->externals != nullptr ? document->external_count : 0;
  own.formulas = document->formulas;
  own.formula_slot_count = document->formulas != nullptr ? document->formula_slot_count : 0;
  own.formula_index = document->formula_index;
  own.scroll_last_row = document->scroll_last_row;
  own.scroll_last_column = document->scroll_last_column;
  // The copies stand in from here on, empty until made.
  document->modules = nullptr;
  document->externals = nullptr;
  document->formulas = nullptr;
  document->formula_index = nullptr;
  document->module_count = own.module_count;
  document->external_count = own.external_count;
  document->formula_slot_count = own.formula_slot_count;
  if (convert(&own, document, version)) return 1;
  native_convert_end(conversion);
  return 0;
}

void native_convert_end(NativeConversion *conversion) {
  WorksheetDocument *document = conversion->document;
  if (document == nullptr) return;
  free_module_copy(&document->modules, document->module_count);
  free_external_copy(&document->externals, document->external_count);
  free_formula_copy(&document->formulas, document->formula_slot_count);
  document->modules = conversion->modules;
  document->module_count = conversion->module_count;
  document->externals = conversion->externals;
  document->external_count = conversion->external_count;
  document->formulas = conversion->formulas;
  document->formula_slot_count = conversion->formula_slot_count;
  document->formula_index = conversion->formula_index;
  document->scroll_last_row = conversion->scroll_last_row;
  document->scroll_last_column = conversion->scroll_last_column;
  conversion->document = nullptr;
}
