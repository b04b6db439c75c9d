// Freeing a document: every cell, then every table the document owns, in
// a fixed order, and with the unlink flag the record itself.
#include <cstring>

#include "data/messages.h"
#include "formula/value_ref.h"
#include "formula/vm_statements.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/script_quote.h"
#include "sheet/cell_entry.h"
#include "sheet/cell_release.h"
#include "sheet/cell_storage.h"
#include "sheet/current_cell.h"
#include "sheet/doc_attach_file.h"
#include "sheet/doc_table.h"
#include "sheet/document.h"
#include "sheet/format_table.h"
#include "sheet/formula_hooks.h"
#include "sheet/formula_table.h"
#include "sheet/links.h"
#include "sheet/names.h"
#include "sheet/object_list_free.h"
#include "sheet/oprec.h"
#include "sheet/page_setup.h"
#include "sheet/range_walk.h"
#include "sheet/repaint.h"
#include "sheet/sheet_view.h"
#include "sheet/sheets.h"

namespace {

// External functions whose library asks to be unloaded when the document
// closes: a function (kind not 0) whose flags word has bit 0x4000.
constexpr uint8_t EXTERNAL_KIND_MASK = 0x7f;
constexpr uint8_t EXTERNAL_UNLOAD_BIT = 0x40;  // in the flags word's high byte

// Runs the unload command once for every library that the document's
// external functions ask to be unloaded. The name comes from the
// document's file, so it goes into the script only as a quoted literal.
void unload_libraries(const WorksheetDocument *document) {
  int modules = document->module_count;
  if (modules == 0) return;
  auto *done = static_cast<uint8_t *>(mem_alloc_zero(static_cast<size_t>(modules)));
  if (done == nullptr) return;
  for (int i = 0; i < document->external_count; i++) {
    const uint8_t *data = document->externals[i].data;
    if (data == nullptr || data[1] < 3) continue;
    if ((data[2] & EXTERNAL_KIND_MASK) == 0 || !(data[4] & EXTERNAL_UNLOAD_BIT)) continue;
    int module = data[0];
    if (module >= modules || done[module]) continue;
    done[module] = 1;
    const LenString *name = document->modules[module].name;
    LenString literal[PSTR_MAX_LEN + 2];
    if (name == nullptr || !script_quote_pstr(name, literal)) continue;
    char command[512];
    format_text(command, sizeof command, msg_cstr(MSG_UNLOAD_LIBRARY), literal);
    formula_hooks->run_script_text(command);
  }
  mem_free_and_null(&done);
}

// Frees the entries of a link table from the last to the first (with
// their shadow documents) and the table.
void free_link_table(DocLink **table, uint16_t *count) {
  for (int i = *count - 1; i >= 0; i--) {
    DocLink &link = (*table)[i];
    mem_free_and_null(&link.name);
    mem_free_and_null(&link.path);
    if (link.shadow != nullptr) {
      WorksheetDocument *shadow = link.shadow;
      link.shadow = nullptr;
      doc_free(shadow, 1);
    }
  }
  mem_free_and_null(table);
  *count = 0;
}

template <typename T>
void free_pointer_table(T ***table, uint16_t *count) {
  for (int i = 0; *table != nullptr && i < *count; i++) mem_free_and_null(&(*table)[i]);
  mem_free_and_null(table);
  *count = 0;
}

void free_external_tables(WorksheetDocument *document) {
  for (int i = 0; i < document->library_name_count; i++) {
    mem_free_and_null(&document->library_names[i].name);
  }
  mem_free_and_null(&document->library_names);
  document->library_name_count = 0;
  for (int i = 0; i < document->external_count; i++)
    mem_free_and_null(&document->externals[i].data);
  mem_free_and_null(&document->externals);
  document->external_count = 0;
  for (int i = 0; i < document->module_count; i++) mem_free_and_null(&document->modules[i].name);
  mem_free_and_null(&document->modules);
  document->module_count = 0;
}

void free_parameters(WorksheetDocument *document) {
  if (document->parameters != nullptr) mem_free_and_null(&document->parameters->data);
  mem_free_and_null(&document->parameters);
}

void unlink_from_list(WorksheetDocument *document) {
  for (WorksheetDocument **link = &doc_list; *link != nullptr; link = &(*link)->next) {
    if (*link == document) {
      *link = document->next;
      break;
    }
  }
  document->next = nullptr;
  if (current_document == document) current_document = nullptr;
}

}  // namespace

void doc_free(WorksheetDocument *document, int unlink) {
  if (document == nullptr) return;
  // What runs while a document goes (its library unloads, its objects'
  // scripts) reports no run-time check findings.
  const uint32_t check_switches = vm_check_switches;
  vm_check_switches = 0;
  // The last entry's previous content and an operation recorded on the
  // document still refer to its cells and tables: end them while they exist.
  oprec_forget_document(document);
  entry_release_held(document);
  // Releasing cells may tell listeners, which may walk ranges of their own.
  RangeIterState saved_walk;
  range_iter_save(&saved_walk);
  bool has_sheets = document->sheets != nullptr && document->sheet_count > 0;
  if (has_sheets) {
    int position = sheet_position(document, document->current_sheet);
    doc_save_sheet_settings(document, position);
  }
  unload_libraries(document);

  // From here on dependency work on the document is skipped.
  document->recalc_phase = RECALC_CLOSING;
  CurrentCellGuard saved_cell;
  current_document = document;
  doc_free_objects(document);
  saved_cell.restore();

  if (has_sheets) {
    for (int p = 0; p < document->sheet_count; p++) {
      sheet_release_cells(document, &document->sheets[p]);
    }
  }
  formula_hooks->free_document_state(document, unlink);
  if (unlink) doc_free_sheets(document);

  mem_free_and_null(&document->name_block);
  free_link_table(&document->links, &document->link_count);
  free_link_table(&document->referrers, &document->referrer_count);
  free_pointer_table(&document->names, &document->name_count);
  formula_table_free(document);
  doc_formats_free(document);
  free_pointer_table(&document->font_names, &document->font_name_count);
  free_external_tables(document);
  free_parameters(document);
  mem_free_and_null(&document->parameter_tail);

  doc_clear_pending_repaints(document);
  formula_hooks->release_script(&document->script);
  page_setup_free_document(document);
  PrintConfig &print = document->print_config;
  mem_free_and_null(&print.printer_record);
  print.printer_kind = print.printer_size = 0;
  mem_free_and_null(&document->owned_block);
  document->owned_block_size = 0;
  free_pointer_table(&document->number_formats, &document->number_format_count);
  document->number_format_room = 0;
  mem_free_and_null(&document->range_list);
  mem_free_and_null(&document->range_list_keys);
  document->range_list_count = 0;
  mem_free_and_null(&document->sort_keys);
  document->sort_key_count = 0;
  mem_free_and_null(&document->heading_font.name);
  mem_free_and_null(&document->autosave_file);

  if (unlink) {
    mem_free_and_null(&document->title_block);
    unlink_from_list(document);
    sheet_views_forget_document(document);
    doc_release_file(document);
    // Reference values still naming it must not take a later document
    // at the same address for it.
    val_forget_document(document);
    doc_table_close(document);
    mem_free_and_null(&document);
    doc_resolve_links();
    doc_resolve_second_links();
  }
  range_iter_restore(&saved_walk);
  vm_check_switches = check_switches;
}
