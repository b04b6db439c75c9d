#include "sheet/sheets.h"

#include "sheet/document.h"

const LenString *sheet_name(const WorksheetDocument *document, int sheet) {
  if (document == nullptr || sheet < 0 || sheet >= document->sheet_index_count) return nullptr;
  const SheetIndexEntry &entry = document->sheet_index[sheet];
  if (entry.position < 0) return nullptr;
  return entry.name;
}

int sheet_find_by_name(const WorksheetDocument *document, const LenString *name) {
  if (document == nullptr) return -1;
  for (int sheet = 0; sheet < document->sheet_index_count; sheet++) {
    const LenString *candidate = sheet_name(document, sheet);
    if (candidate != nullptr && pstr_compare_nocase(candidate, name) == 0) return sheet;
  }
  return -1;
}

int sheet_position(const WorksheetDocument *document, int sheet) {
  if (document == nullptr || sheet < 0 || sheet >= document->sheet_index_count) return -1;
  return document->sheet_index[sheet].position;
}

int sheet_at_position(const WorksheetDocument *document, int position) {
  if (document == nullptr || position < 0 || position >= document->sheet_count) return -1;
  return document->sheets[position].sheet_id;
}
