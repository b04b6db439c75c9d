#include "bench/workload_entry.h"

#include <cstring>

#include "formula/cmdfile.h"
#include "formula/recalc.h"
#include "foundation/pstring.h"
#include "sheet/cell_entry.h"
#include "sheet/document.h"
#include "sheet/new_document.h"
#include "sheet/row_table.h"
#include "sheet/sheets.h"
#include "sheet/window_helpers.h"
#include "shell/window_registry.h"

bool workload_commands_loaded() {
  static const bool loaded = [] {
    LenString path[257];
    c_to_pstr(VORLA_BUILD_DATA_DIR "/cmds.dat", path);
    return load_commands_file(path) != 0;
  }();
  return loaded;
}

WorksheetDocument *workload_new_document(const char *name) {
  if (!workload_commands_loaded()) return nullptr;
  LenString buf[257];
  current_document = nullptr;
  // New sheets copy the first sheet the process makes: let that be a
  // full document's, as the program's first document is, and not this
  // bare record's, or later documents (a printed one) get bare sheets.
  if (sheet_template_pending) {
    if (WorksheetDocument *first = doc_new_worksheet(c_to_pstr(name, buf), 1, 0, 0, 1))
      doc_free(first, 0);
  }
  WorksheetDocument *document = doc_new_record(nullptr, c_to_pstr(name, buf));
  if (document == nullptr || !doc_create_sheets(document, 1)) return nullptr;
  document->reference_style = REF_STYLE_A1;
  document->auto_recalc = 1;
  document->next = nullptr;
  doc_list = document;
  current_document = document;
  current_sheet = 0;
  recalc_switches.automatic = recalc_switches.automatic_background = 0;
  recalc_state.foreground = 1;
  return document;
}

int workload_enter_cell(WorksheetDocument *document, int row, int column, const char *typed) {
  EntryRequest request{};
  request.range.first_row = request.range.last_row = static_cast<int16_t>(row);
  request.range.first_column = request.range.last_column = static_cast<int16_t>(column);
  request.range.document = document;
  LenString text[PSTR_MAX_LEN + 2];
  if (typed[0] == '=') {
    request.formula = typed;
  } else {
    request.text = c_to_pstr(typed, text);
  }
  const int result = enter_cell(&request);
  entry_release_held(nullptr);
  return result;
}

namespace {

struct LoadContext {
  WorksheetDocument *document;
  bool ok;
};

void load_cell(void *ctx, int row, int column, const char *text) {
  auto *load = static_cast<LoadContext *>(ctx);
  if (!workload_enter_cell(load->document, row, column, text)) load->ok = false;
}

}  // namespace

bool workload_load(WorksheetDocument *document, WorkloadKind kind) {
  LoadContext load = {document, true};
  // As a file reader that knows the document's extent does, the row table
  // is made once rather than grown a block of rows at a time.
  if (!sheet_reserve_rows(document, 0, workload_last_row(kind))) return false;
  entry_bulk_begin(document);
  workload_generate(kind, load_cell, &load);
  entry_bulk_end(document);
  workload_recalc(document);
  return load.ok;
}

void workload_recalc(WorksheetDocument *document) {
  doc_recalc_requested(document) = 1;
  recalculate(1);
}

void workload_close_opened(WorksheetDocument *document) {
  for (WindowRecord *w = win_next(nullptr); w != nullptr; w = win_next(w)) {
    if (win_document(w) == document) {
      doc_window_close(w);
      return;
    }
  }
  doc_free(document, 1);
}

std::string workload_column_name(int column) {
  std::string name(1, static_cast<char>('A' + column % 26));
  if (column >= 26) name.insert(name.begin(), static_cast<char>('A' + column / 26 - 1));
  return name;
}
