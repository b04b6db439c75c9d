// The save statement's selection forms: the script form saves at once;
// the dialog form offers the formats in the file dialog and runs the
// script form for the choice as script text, so that a macro records it.
#include "script/save_selection_command.h"

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "foundation/script_quote.h"
#include "foundation/stream.h"
#include "script/args.h"
#include "script/run_script.h"
#include "sheet/save_selection.h"
#include "sheet/save_selection_impl.h"
#include "sheet/sheet_view.h"
#include "sheet/user_hooks.h"
#include "sheet/window_helpers.h"

namespace {

// One format of the dialog's list: the message numbers of its name, its
// file pattern and the statement words that save in it.
struct FormatRow {
  int name;
  int pattern;
  int statement;
};

// The list, in the order the dialog shows it.
constexpr FormatRow kFormats[] = {
    {1461, 1730, 1401}, {1462, 1731, 1402}, {1463, 1732, 1403},
    {1464, 1733, 1404}, {1465, 1734, 1405}, {1467, 1739, 1407},
};
constexpr int kFormatCount = 6;
// The format a selection without cells and text cannot be saved in.
constexpr int kCellsOnlyFormat = 2;

// The formats the dialog offers, with where each stands in kFormats.
struct FormatList {
  const LenString *names[kFormatCount];
  const LenString *patterns[kFormatCount];
  int row[kFormatCount];
  int count;
};

FormatList offered_formats(const SelectionCounts &counts) {
  FormatList list{};
  const bool cells_or_text = counts.ranges > 0 || counts.texts > 0;
  for (int i = 0; i < kFormatCount; i++) {
    if (i == kCellsOnlyFormat && !cells_or_text) continue;
    list.names[list.count] = msg_lookup(kFormats[i].name);
    list.patterns[list.count] = msg_lookup(kFormats[i].pattern);
    list.row[list.count++] = i;
  }
  return list;
}

// The list position of the remembered choice (a format left out gives
// the one after it).
int position_of_choice(const FormatList &list) {
  for (int k = 0; k < list.count; k++)
    if (list.row[k] >= save_selection_choice) return k;
  return 0;
}

// Runs the script form for list row `row` and `path` as script text; the
// result is what the script form left.
int run_save_statement(int row, const LenString *path) {
  char command[SAVE_SELECTION_STATEMENT_SIZE];
  save_selection_result = 0;
  if (save_selection_statement(row, path, command, sizeof command)) run_script_text(command);
  return save_selection_result;
}

int run_dialog() {
  SheetView *view = nullptr;
  if (front_sheet_document(&view) == nullptr) return 0;
  const SelectionCounts counts = save_selection_count(&view->sel.head);
  if (counts.ranges + counts.objects + counts.texts == 0) {
    report_error(ERR_SAVE_NOTHING_SELECTED);
    return 0;
  }
  const FormatList list = offered_formats(counts);
  int choice = position_of_choice(list);
  LenString title[PSTR_MAX_LEN + 2];
  format_pstr(title, msg_cstr(MSG_SAVE_SELECTION_TITLE),
              msg_lookup(kFormats[list.row[choice]].pattern));
  LenString path[PSTR_MAX_LEN + 2] = {0};
  save_selection_result = 0;
  while (
      user_hooks.choose_file_to_save(path, list.names, list.patterns, list.count, &choice, title)) {
    if (choice < 0 || choice >= list.count) choice = 0;
    save_selection_choice = static_cast<int16_t>(list.row[choice]);
    if (run_save_statement(list.row[choice], path)) break;
    report_flush_error();  // why it failed, before the dialog comes back
  }
  return save_selection_result;
}

}  // namespace

int save_selection_statement(int row, const LenString *path, char *out, size_t size) {
  out[0] = '\0';
  if (row < 0 || row >= kFormatCount) return 0;
  LenString quoted[PSTR_MAX_LEN + 2];
  if (!script_quote_pstr(path, quoted)) {
    stream_status = IO_NAME_TOO_LONG;
    report_io_error();
    return 0;
  }
  char format[PSTR_MAX_LEN + 1];
  msg_copy_cstr(MSG_SAVE_SELECTION_COMMAND, format);
  const LenString *words = msg_lookup(kFormats[row].statement);
  // A statement cut by the buffer would save somewhere else: refused whole.
  const size_t length = static_cast<size_t>(format_text(out, size, format, words, quoted));
  if (length + 1 >= size) {
    out[0] = '\0';
    return 0;
  }
  return 1;
}

int save_selection_command(const uint8_t *arguments, int form) {
  if (form == SAVE_SELECTION_DIALOG_FORM) return run_dialog();
  const uint8_t *cursor = arguments;
  const int format = arg_raw_byte(&cursor);
  LenString name[PSTR_MAX_LEN + 2];
  save_selection_result = 0;
  if (arg_as_string(&cursor, name))
    save_selection_result = static_cast<int16_t>(save_selection_to_file(name, format));
  return save_selection_result;
}
