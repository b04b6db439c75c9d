// The end of an import: the tables of names, shared strings, external
// references and shared formulas are freed on every way out.
#include "formats/excel/biff_names_impl.h"
#include "formats/excel/biff_records.h"
#include "foundation/memory.h"

namespace {

void free_names() {
  for (int i = 0; i < biff_state.name_count; i++) {
    BiffNameEntry *entry = &biff_state.names[i];
    mem_free_and_null(&entry->name);
    mem_free_and_null(&entry->definition);
    mem_free_and_null(&entry->tokens);
  }
  mem_free_and_null(&biff_state.names);
  biff_state.name_count = 0;
}

void free_shared_formulas() {
  for (int i = 0; i < biff_state.shared_count; i++) mem_free_and_null(&biff_state.shared[i].tokens);
  mem_free_and_null(&biff_state.shared);
  biff_state.shared_count = 0;
}

}  // namespace

void biff_free_name_tables() {
  biff_free_string_table();
  free_names();
  biff_free_extern_tables();
  free_shared_formulas();
  biff_state.string_result = 0;
}
