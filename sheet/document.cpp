#include "sheet/document.h"

#include "foundation/memory.h"
#include "sheet/names.h"

WorksheetDocument *doc_list = nullptr;
WorksheetDocument *current_document = nullptr;
int16_t current_sheet = -1;
int16_t current_row = 0;
int16_t current_column = 0;

void doc_free(WorksheetDocument *document, int free_record) {
  if (document == nullptr) return;
  for (int i = 0; i < document->sheet_index_count; i++) {
    mem_free_and_null(&document->sheet_index[i].name);
  }
  mem_free_and_null(&document->sheet_index);
  mem_free_and_null(&document->sheets);
  for (int i = 0; i < document->name_count; i++) mem_free_and_null(&document->names[i]);
  mem_free_and_null(&document->names);
  for (int i = 0; i < document->link_count; i++) {
    mem_free_and_null(&document->links[i].name);
    mem_free_and_null(&document->links[i].path);
  }
  mem_free_and_null(&document->links);
  for (int i = 0; i < document->module_count; i++) mem_free_and_null(&document->modules[i].name);
  mem_free_and_null(&document->modules);
  for (int i = 0; i < document->external_count; i++) {
    mem_free_and_null(&document->externals[i].data);
  }
  mem_free_and_null(&document->externals);
  mem_free_and_null(&document->name);
  mem_free_and_null(&document->path);
  document->sheet_index_count = document->sheet_count = 0;
  document->name_count = document->link_count = 0;
  document->module_count = document->external_count = 0;
  if (free_record) mem_free_and_null(&document);
}

bool doc_is_open(const WorksheetDocument *document) {
  for (const WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (d == document) return true;
  }
  return false;
}
