// The batch entry for timing the program beside other spreadsheets:
//   vp_batch [--recalc] [--raw] IN OUT.csv
// opens IN through the program's own open path without a display and
// without questions (conversion problems are counted, not asked about; a
// large Excel file is read on: the question whether to go on is answered
// yes), recalculates everything with --recalc, and writes the
// values of the first sheet as CSV (--raw: without their formats): the
// cells of the file alone, without the names the program shows as cells. An IN
// named .csv is read as CSV as the program opens it, dates in the user's
// order (its fields beginning with "=" are formulas); one named .html or
// .htm is read as HTML tables. A file some of whose items could not be
// converted is written with the rest, the notice on standard error. Exit
// status 0, or 1 with the reason on standard error (2: wrong arguments); a
// CSV with more rows than the sheet holds fails and writes nothing.
#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "charts/chart_glue.h"
#include "data/messages.h"
#include "docfile/export_values.h"
#include "docfile/model_hooks.h"
#include "docfile/open_document.h"
#include "docfile/open_state.h"
#include "extern/extern_hooks_install.h"
#include "extern/externals.h"
#include "formats/excel/excel_read_switches.h"
#include "formats/lotus/lotus_prompt.h"
#include "formula/dependencies.h"
#include "formula/function_table.h"
#include "formula/keyword_index.h"
#include "formula/recalc.h"
#include "foundation/chartables.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/hooks.h"
#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "graphics/postscript_hooks.h"
#include "graphics/screen_pixel_hooks.h"
#include "objects/control_hooks_install.h"
#include "objects/object_copy.h"
#include "objects/object_file_install.h"
#include "objects/object_list.h"
#include "print/font_face_name.h"
#include "script/dispatch_impl.h"
#include "sheet/document.h"
#include "sheet/sheets.h"
#include "sheet/text_import.h"
#include "sheet/user_hooks.h"
#include "sheetwin/open_hooks.h"
#include "sheetwin/view_hooks_install.h"
#include "shell/core_init.h"
#include "shell/document_executors.h"
#include "shell/message_box.h"
#include "shell/message_box_function.h"
#include "shell/window_find_install.h"
#include "shell/window_info.h"
#include "shell/window_registry.h"

namespace {

// The question before a large Excel file is read.
constexpr int EXCEL_LARGE_FILE_QUESTION = 8500;

// The text of that question as the Excel reader shows it.
char large_file_question[PSTR_MAX_LEN * 4];

struct BatchOptions {
  bool recalc;
  bool raw;
  const char *in;
  const char *out;
};

// Options in any order, then exactly two names. False on anything else.
bool parse_arguments(int argc, char **argv, BatchOptions *options) {
  *options = BatchOptions{false, false, nullptr, nullptr};
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "--recalc") == 0) {
      options->recalc = true;
    } else if (std::strcmp(argv[i], "--raw") == 0) {
      options->raw = true;
    } else if (argv[i][0] == '-' && argv[i][1] == '-') {
      return false;
    } else if (options->in == nullptr) {
      options->in = argv[i];
    } else if (options->out == nullptr) {
      options->out = argv[i];
    } else {
      return false;
    }
  }
  return options->out != nullptr;
}

// The data files come from the product directory VORLA3 when it is set,
// else from the build's own.
int load_data_file(int (*loader)(const LenString *), const char *name) {
  const char *dir = std::getenv("VORLA3");
  std::string path = std::string(dir != nullptr && *dir ? dir : VORLA_BUILD_DATA_DIR) + "/" + name;
  LenString pname[PSTR_MAX_LEN + 2];
  return path.size() <= PSTR_MAX_LEN && loader(c_to_pstr(path.c_str(), pname));
}

// `what` and the text of the pending error, if any, on standard error.
void print_pending(const char *what) {
  const char *reason =
      pending_error.pending_code != 0 ? reinterpret_cast<const char *>(pending_error.text + 1) : "";
  std::fprintf(stderr, "vp-batch: %s%s%.*s\n", what, *reason ? ": " : "",
               pending_error.pending_code != 0 ? pending_error.text[0] : 0, reason);
}

int fail(const char *what) {
  print_pending(what);
  return 1;
}

bool named(const char *path, const char *suffix) {
  const size_t n = std::strlen(path);
  const size_t k = std::strlen(suffix);
  return n >= k && strcasecmp(path + n - k, suffix) == 0;
}

// A page is read as HTML tables, as the user answers for it.
int import_kind_of(const char *path) {
  return named(path, ".html") || named(path, ".htm") ? IMPORT_KIND_HTML : 0;
}

// Questions of the batch: the large-file question answers "go on" (its
// first button); a box of one button answers it, every other question
// cancel, so that nothing else goes ahead unasked.
int batch_ask(const char *text, int buttons) {
  if (text != nullptr && std::strcmp(text, large_file_question) == 0) return BOX_ANSWER_FIRST;
  const bool one_button = buttons == MSGBOX_INFO || buttons == MSGBOX_OK ||
                          buttons == MSGBOX_NOTICE || buttons == MSGBOX_CONTINUE;
  return one_button ? BOX_ANSWER_FIRST : BOX_ANSWER_CANCEL;
}

int batch_box(const char *text, const char *, int buttons) { return batch_ask(text, buttons); }

// The model's own hooks and questions answered without a box, and the
// alert statement, whose boxes give their default answer unshown. The
// drawing objects and controls are read, written and freed, and the
// script-file statement loads externals, windows have their ports and
// fonts their printer's face names, as in the program. Of the windows only the opening of a
// worksheet window, what the model asks of its view and the finding of windows are installed: a
// read document is shown in one, which needs no display. The charts' entries come before the core
// set-up starts the chart library through them, so documents keep their charts. The worksheet
// functions on windows and message boxes join the function table as they do in the program.
void install_batch_hooks() {
  model_hooks_install();
  chart_glue_install_hooks();
  objects_install_file_hooks();
  externals_install_script_file_hooks();
  screen_pixel_hooks.window_port = win_port;
  postscript_hooks.font_face_name = printer_font_face_name;
  sheetwin_install_open_hooks();
  sheetwin_install_view_hooks();
  extern_install_hooks();
  objects_install_control_hooks();
  objects_install_free_hooks();
  objects_install_copy_hooks();
  document_executors_install();
  shell_install_window_find_hooks();
  function_table_install(&window_info_function_list);
  function_table_install(&message_box_function_list);
  foundation_hooks.message_box = batch_box;
  user_hooks.ask = batch_ask;
  pending_executors.alert_command = alert_command;
}

int write_to_file(const char *bytes, size_t n, void *context) {
  return std::fwrite(bytes, 1, n, static_cast<FILE *>(context)) == n;
}

int write_csv_file(WorksheetDocument *document, const char *path, bool raw) {
  FILE *out = std::fopen(path, "wb");
  if (out == nullptr) {
    std::fprintf(stderr, "vp-batch: %s: %s\n", path, std::strerror(errno));
    return 1;
  }
  const bool written = export_values_csv(document, raw, write_to_file, out) != 0;
  if (std::fclose(out) != 0 || !written) {
    std::fprintf(stderr, "vp-batch: %s: the values could not be written\n", path);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  BatchOptions options;
  if (!parse_arguments(argc, argv, &options)) {
    std::fprintf(stderr, "usage: vp-batch [--recalc] [--raw] IN OUT.csv\n");
    return 2;
  }
  install_batch_hooks();
  if (!load_data_file(load_charset_file, "charset.dat") ||
      !load_data_file(load_message_file, "msgs.dat") || !load_data_file(core_init, "cmds.dat"))
    return fail("the program's data files could not be loaded");
  keyword_index_build();
  format_text(large_file_question, sizeof large_file_question, msg_cstr(EXCEL_LARGE_FILE_QUESTION));

  LenString in[PSTR_MAX_LEN + 2];
  if (std::strlen(options.in) > PSTR_MAX_LEN) return fail("the file name is too long");
  // The sweep after reading keeps its order for the full recalculation.
  if (options.recalc) recalc_switches.keep_orders = 1;
  // Only the workbook's cells are written: its names stay out of them.
  excel_read_switches.names_as_cells = 0;
  OpenRequest request{.path = c_to_pstr(options.in, in), .import_kind = import_kind_of(options.in)};
  if (!open_document(&request) || current_document == nullptr) return fail(options.in);
  if (import_lines_left) {
    std::fprintf(stderr, "vp-batch: %s: %s\n", options.in, msg_cstr(MSG_IMPORT_ROWS_FULL));
    return 1;
  }
  // Items a reader could not convert are left out, as the program opens
  // the file: the notice is printed and the rest is written.
  if (pending_error.pending_code == ERR_CONVERT_PROBLEMS) {
    print_pending(options.in);
    pending_error = PendingError{};
  }
  WorksheetDocument *document = current_document;
  if (options.recalc) {
    recalc_everything(document);
  }
  // An error the reading or the recalculation posted leaves values that
  // cannot be trusted.
  if (pending_error.pending_code != 0) return fail(options.in);
  return write_csv_file(document, options.out, options.raw);
}
