// Stand-ins until the BIFF formula, name, shared-string and external
// reference records land (their owner deletes this file).
#include "formats/excel/biff_records.h"

// Answers the formula, name and reference calls with empty results: zero status, zero lengths and
// null pointers, with no table built or kept between calls.
void biff_pstr_from_unicode(const uint8_t *, LenString *out) { out[0] = 0; }
int biff_formula_cell(CellImage *) { return 0; }
int biff_string_record() { return 0; }
int biff_array_record() { return 0; }
int biff_sst_record() { return 0; }
int biff_name_record() { return 0; }
int biff_externcount_record() { return 0; }
int biff_externsheet_record() { return 0; }
int biff_supbook_record() { return 0; }
int biff_externname_record() { return 0; }
int biff_decode_pending_names() { return 0; }
// Length 0 accompanies the null pointer, so a loop bounded by the length never dereferences it.
const uint8_t *biff_shared_formula_tokens(uint16_t, uint16_t, uint16_t *length) {
  *length = 0;
  return nullptr;
}
void biff_decode_document_name(LenString *book, const uint8_t **sheet_name, const uint8_t *) {
  book[0] = 0;
  // Callers may pass null for the sheet name, but the book buffer is written unconditionally.
  if (sheet_name != nullptr) *sheet_name = nullptr;
}
void biff_free_name_tables() {}
