// The end of an import: the tables of names, shared strings, external
// references and shared formulas are freed on every way out.
#include "formats/excel/biff_names_impl.h"
#include "formats/excel/biff_records.h"
#include "foundation/memory.h"

namespace {

void free_names(ExcelReader *r) {
  for (int i = 0; i < r->state.name_count; i++) {
    BiffNameEntry *entry = &r->state.names[i];
    mem_free_and_null(&entry->name);
    mem_free_and_null(&entry->definition);
    mem_free_and_null(&entry->tokens);
  }
  mem_free_and_null(&r->state.names);
  r->state.name_count = 0;
}

void free_shared_formulas(ExcelReader *r) {
  for (int i = 0; i < r->state.shared_count; i++) mem_free_and_null(&r->state.shared[i].tokens);
  mem_free_and_null(&r->state.shared);
  r->state.shared_count = 0;
}

}  // namespace

void biff_free_name_tables(ExcelReader *r) {
  biff_free_string_table(r);
  free_names(r);
  biff_free_extern_tables(r);
  free_shared_formulas(r);
  r->state.string_result = 0;
}
