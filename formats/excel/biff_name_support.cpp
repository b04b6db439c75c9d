// Small services of the formula, name and string steps: table growth, the
// sheet cells go to, text cells, and compiling with the import flag.
#include <cstring>

#include "formats/excel/biff_import.h"
#include "formats/excel/biff_names_impl.h"
#include "formula/compile.h"
#include "formula/compile_state.h"
#include "foundation/memory.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/names.h"

int biff_grow_array(void **array, uint32_t count, size_t element_size) {
  // Rooms are 4, 8, 16 ...: full exactly when count is one of them.
  const bool full = count == 0 || (count >= 4 && (count & (count - 1)) == 0);
  if (!full) return 1;
  const size_t old_room = count == 0 ? 0 : count;
  const size_t new_room = count == 0 ? 4 : 2 * static_cast<size_t>(count);
  return mem_resize(array, old_room * element_size, new_room * element_size);
}

int biff_cell_sheet(ExcelReader *r) {
  const int sheet = r->state.sheet_counter == 0 ? 0 : static_cast<int>(r->state.sheet_counter) - 1;
  if (r->document == nullptr || sheet >= r->document->sheet_count) return -1;
  return sheet;
}

int biff_store_text_at(ExcelReader *r, int row, int column, const LenString *text,
                       const CellImage *image) {
  const int sheet = biff_cell_sheet(r);
  if (sheet < 0 || row < 0 || row > SHEET_LAST_ROW || column < 0 || column > SHEET_LAST_COLUMN)
    return 1;
  biff_clear_cell(r, sheet, row, column);
  return store_cell(r->document, sheet, row, column, text, image, STORE_TEXT, 0);
}

// Compiled like typed input: the import flag keeps formulas from a file
// away from scripts' globals, and the kept layout (parentheses) lets the
// formula be listed as it was read.
int biff_compile_imported(const char *text) {
  compile_import_mode = 1;
  compile_keep_layout++;
  const int length = compile_formula_text(text);
  compile_keep_layout--;
  compile_import_mode = 0;
  return length;
}

int biff_define_imported(const LenString *name, const LenString *reference) {
  compile_import_mode = 1;
  const int ok = name_define(name, reference);
  compile_import_mode = 0;
  return ok;
}
