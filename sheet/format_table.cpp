/*
 * Keeps the reference counts of a document's cell formats and frees what the entries own. Entries
 * stay in place when their count reaches 0, so the style indexes held by cells remain valid.
 */
#include "sheet/format_table.h"

#include "foundation/memory.h"
#include "sheet/document.h"

namespace {

FormatEntry *entry_at(WorksheetDocument *document, int style) {
  if (document == nullptr || document->formats == nullptr) return nullptr;
  // An index outside the table gives null, which makes adding or dropping a reference to it do
  // nothing.
  if (style < 0 || style >= document->format_count) return nullptr;
  return &document->formats[style];
}

}  // namespace

void doc_format_addref(WorksheetDocument *document, int style) {
  FormatEntry *entry = entry_at(document, style);
  if (entry != nullptr) entry->ref_count++;
}

void doc_format_release(WorksheetDocument *document, int style) {
  FormatEntry *entry = entry_at(document, style);
  if (entry == nullptr) return;
  // Tested before the count drops, so the name goes just once, on the step from 1 to 0. The
  // picture stays with the entry until the slot is reused or the table is freed.
  if (entry->ref_count == 1) mem_free_and_null(&entry->font_name);
  entry->ref_count = entry->ref_count > 0 ? entry->ref_count - 1 : 0;
}

void doc_formats_free(WorksheetDocument *document) {
  for (int i = 0; i < document->format_count; i++) {
    mem_free_and_null(&document->formats[i].font_name);
    mem_free_and_null(&document->formats[i].picture);
  }
  mem_free_and_null(&document->formats);
  // With the count at 0, entry_at turns down every later style index.
  document->format_count = document->format_room = 0;
}
